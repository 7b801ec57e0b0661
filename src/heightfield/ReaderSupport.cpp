/*
 * Makes the checked, empty field a height-field reader writes into, and afterwards sums up what
 * was written. A reader asks for a field first: sides, memory limit and the bytes at hand are
 * checked in turn, and a failure throws through Refuse before room is reserved. The reader then
 * writes its samples, and Summarise settles which are void and what range the rest span. The text
 * helpers word sizes and numbers the same way throughout.
 */
#include "ReaderSupport.h"

#include "platform/bytes/Memory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <limits>

namespace loamgraft::reading {

namespace {

// Checks the size and sets it; the samples get room, none yet.
HeightField SizedField(std::int64_t width, std::int64_t height, const char* format, const SampleInput& input)
{
    // Must come first: it bounds both sides, so the products below cannot overflow 64 bits.
    CheckSides(width, height);
    // A float and a no-data mark for each sample.
    if (width * height * 5 > MaxBlockBytes())
        Refuse("its size, " + SizeText(width, height) + ", is too large to be held in memory");
    // In floating point because a sample can take less than a byte: 3 x 3 samples of 0.125 bytes
    // make 1.125, rounded up to 2.
    const double claimed = static_cast<double>(width) * static_cast<double>(height) * input.sampleBytes;
    if (!BytesCanYield(static_cast<std::int64_t>(std::ceil(claimed)), input.bytes, input.ratio))
        Refuse("its header claims " + SizeText(width, height) + " samples, more than its " +
               std::to_string(std::max<std::int64_t>(input.bytes, 0)) + " bytes of data can hold");
    HeightField field;
    field.width = static_cast<int>(width);
    field.height = static_cast<int>(height);
    ReserveLarge(field.samples, static_cast<std::size_t>(width * height));
    field.source.format = format;
    return field;
}

}  // namespace

void CheckSides(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        Refuse("it holds no samples (" + SizeText(width, height) + ")");
    if (width > kMaxSide || height > kMaxSide)
        Refuse("its size, " + SizeText(width, height) + ", is beyond " + std::to_string(kMaxSide) + " samples a side");
}

HeightField NewFieldToFill(std::int64_t width, std::int64_t height, const char* format, const SampleInput& input)
{
    return SizedField(width, height, format, input);
}

HeightField NewField(std::int64_t width, std::int64_t height, const char* format, const SampleInput& input)
{
    HeightField field = SizedField(width, height, format, input);
    const auto count = static_cast<std::size_t>(width * height);
    ReserveLarge(field.noData, count);
    field.noData.assign(count, 0);
    field.samples.assign(count, 0.0f);
    return field;
}

// Needs one no-data mark for each sample, as NewField gives. Marks the reader has already set are
// kept and counted.
void Summarise(HeightField& field)
{
    HeightSource& source = field.source;
    const bool markedValue = source.noDataValue.has_value();
    const bool markedNan = markedValue && std::isnan(*source.noDataValue);
    // Narrowed to float as the samples were, since 0.1 as a double differs from 0.1 as a float and
    // would match no sample. A NaN marker needs no comparison: the finite test catches it.
    const float marked = markedValue && !markedNan ? static_cast<float>(*source.noDataValue) : 0.0f;
    double low = std::numeric_limits<double>::infinity(), high = -low;
    std::int64_t voids = 0;
    for (std::size_t i = 0; i < field.samples.size(); ++i) {
        const float v = field.samples[i];
        if (field.noData[i] || !std::isfinite(v) || (markedValue && !markedNan && v == marked)) {
            field.noData[i] = 1;
            ++voids;
            continue;
        }
        low = std::min(low, double{v});
        high = std::max(high, double{v});
    }
    source.noDataCount = voids;
    // With no valid sample, low and high are still infinite, so both ends become 0.
    source.min = voids == static_cast<std::int64_t>(field.samples.size()) ? 0 : low;
    source.max = voids == static_cast<std::int64_t>(field.samples.size()) ? 0 : high;
}

std::string SizeText(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

bool HasExtension(const std::string& name, const char* extension)
{
    // Separators are sought too, so that a dot in a folder's name does not count: "a.raw/b" stops
    // at the slash and has no extension.
    const std::size_t dot = name.find_last_of("./\\");
    if (dot == std::string::npos || name[dot] != '.')
        return false;
    const std::string given = name.substr(dot + 1);
    const std::string wanted = extension;
    if (given.size() != wanted.size())
        return false;
    for (std::size_t i = 0; i < given.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(given[i])) != wanted[i])
            return false;
    return true;
}

}  // namespace loamgraft::reading

namespace loamgraft {

std::string NumberText(double value)
{
    // Not printf: the window's locale may write a decimal comma.
    char text[32];
    // Seven significant digits: 1234.56789 gives "1234.568". No terminating zero is written, so
    // the string is built up to the returned end.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7).ptr;
    return std::string(text, end);
}

}  // namespace loamgraft
