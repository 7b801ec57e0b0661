#pragma once

// The ways a TIFF strip or tile may be compressed, and the predictors that undo the differences
// taken before compressing. Each decoder fills `out` exactly and says whether the data held
// that much; what lies beyond is not looked at.

#include <cstddef>
#include <cstdint>

namespace loamgraft::tiff {

bool DecodeLzw(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize);
bool DecodePackBits(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize);
bool DecodeDeflate(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize);

// Horizontal differences of whole samples of `bytes` bytes in the file's byte order (predictor 2),
// summed back in place over one row of `count` pixels of `channels` samples each, each channel
// on its own.
void UndoHorizontalDifferences(std::uint8_t* row, std::size_t count, int bytes, bool bigEndian, int channels = 1);

// Floating-point differences (predictor 3): the row's bytes were differenced one by one after
// its samples were split into byte planes. Undone in place: the row then holds each sample's
// bytes plane after plane, the first plane's byte first. With several samples a pixel the bytes
// differ from those of the pixel before, and the planes hold all `count` x `channels` samples.
void UndoFloatingPointDifferences(std::uint8_t* row, std::size_t count, int bytes, int channels = 1);

}  // namespace loamgraft::tiff
