#pragma once

// What the height-field readers share: the refusal that carries a reason, the one place where a
// field's memory is asked for (after its size was checked), and the summary of what was read.

#include "HeightField.h"
#include "platform/bytes/InputBounds.h"
#include "platform/bytes/LittleEndian.h"

#include <cstdint>
#include <string>

namespace loamgraft::reading {

// A reader's refusal of its bytes: the reason alone, without the file's name, which
// ReadHeightField adds ("NAME is not a height field: REASON").
class NotAHeightField {
public:
    explicit NotAHeightField(std::string reason) : FReason(std::move(reason)) {}
    const std::string& Reason() const { return FReason; }

private:
    std::string FReason;
};

// What a refusal of a picture that is no height field tells the user to do instead.
inline const std::string kExportGrey =
    "export the heights as a greyscale PNG of 16 bits (POV-Ray: +FNg) or as a TIFF of 16 bits or floats";

[[noreturn]] inline void Refuse(const std::string& reason) { throw NotAHeightField(reason); }

inline constexpr std::int64_t kMaxSide = kMaxFieldSide;

// Where a field's samples come from: `bytes` of data (what is left of the file after its
// header, as a rule), packed at best `ratio` to 1 (kRawRatio, kDeflateRatio, ... of
// platform/bytes/InputBounds.h), each sample taking `sampleBytes` bytes unpacked (0.125 for
// 1-bit samples; at least the shortest text a sample has, for numbers written out).
struct SampleInput {
    std::int64_t bytes = 0;
    double sampleBytes = 1;
    std::int64_t ratio = kRawRatio;
};

// A field of width x height samples, all zero and valid, with the source's format set. Refuses
// a size of no samples, a side beyond kMaxSide, more samples than one block of memory holds, or
// more than `input` can hold ("its header claims 65535 x 65535 samples, more than its 23 bytes
// of data can hold"), before any memory is asked for. Every reader makes its field here, so
// that memory follows the bytes and never a header's claim; a reader's own, more telling length
// checks may come first.
HeightField NewField(std::int64_t width, std::int64_t height, const char* format, const SampleInput& input);

// The same for a reader of samples that cannot be void (whole numbers without a no-data value),
// with the samples left to it: room for all of them, none yet, and no no-data marks. The reader
// appends them all, row by row, and so writes each once.
HeightField NewFieldToFill(std::int64_t width, std::int64_t height, const char* format, const SampleInput& input);

// Refuses a size that NewField would refuse for its sides alone (none, or beyond kMaxSide),
// before a reader multiplies them.
void CheckSides(std::int64_t width, std::int64_t height);

// Marks samples that are no finite number, and those equal to the source's no-data value, as
// no data; then counts them and takes the min and max of the rest into the source.
void Summarise(HeightField& field);

// "3601 x 3601"
std::string SizeText(std::int64_t width, std::int64_t height);

// Whether `name` ends in ".EXTENSION", in any case (extension given in lower case).
bool HasExtension(const std::string& name, const char* extension);

inline std::uint16_t LoadBigWord(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t LoadBigDword(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace loamgraft::reading
