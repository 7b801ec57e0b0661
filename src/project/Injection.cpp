// Writing a height map into a project's displacement map.

#include "MVAPrjFile.h"

#include "PreparedMap.h"
#include "heightfield/HeightField.h"

#include "strings/MVAStrings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/ByteCursor.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/LittleEndian.h"
#include "platform/bytes/MemoryStream.h"
#include "platform/bytes/MessageBox.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace loamgraft {

namespace {

// Bytes the perimeter search passes over around the static records.
constexpr std::int64_t kStaticLeadIn = 8;
constexpr std::int64_t kRecordFixedPart = 48;
constexpr std::int64_t kRecordTrailingPart = 10;
constexpr std::int64_t kAfterRecords = 6;
// Between the place the search ends and the map's first byte.
constexpr std::int64_t kBeforeMap = 8;
constexpr std::size_t kStaticLibraryBody = 16;

// Offset of the static-object count in the static library's body.
constexpr std::size_t kStaticCountOffset = 8;

// A cursor over the project's bytes, standing at `at`; one past the end when `at` lies outside.
ByteCursor CursorAt(const TMemoryStream& data, std::int64_t at)
{
    ByteCursor cursor(data.Memory(), static_cast<std::size_t>(data.Size()));
    if (at < 0 || !cursor.Seek(static_cast<std::size_t>(at)))
        cursor.Seek(cursor.Size());
    return cursor;
}

// Stores the heights of a 257 x 257 picture into the map, bottom row first.
void StoreHeights(const TBitmap& picture, bool povMap, std::uint8_t* map)
{
    // Pixels are read as blue, green, red; a 32-bit pixel's fourth byte is passed over.
    const int stride = picture.BitsPerPixel() == 32 ? 4 : 3;
    for (int r = 0; r < kMapSide; ++r) {
        const std::uint8_t* pixel = picture.ScanLine(r);
        std::uint8_t* out = map + 4 * std::int64_t{kMapSide} * (kMapSide - 1 - r);
        for (int c = 0; c < kMapSide; ++c, pixel += stride, out += 4) {
            StoreDword(out, std::bit_cast<std::uint32_t>(HeightOf(pixel[0], pixel[1], pixel[2], povMap)));
        }
    }
}

}  // namespace

float HeightOf(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, bool povMap)
{
    // NOTE: a product with the reciprocal in double precision, rounded to float, equals the
    // exact quotient rounded to the nearest float for every numerator here: the double's error
    // (below 2^-52 of the value) is far smaller than the distance from any v / 65535 or v / 255
    // to a point halfway between two floats (above 2^-40 of the value). It costs a fraction of
    // a division; a test compares all 65536 and 256 values with the division.
    static constexpr double kPlainScale = 1.0 / 255.0;
    return povMap ? HeightOf16(static_cast<std::uint16_t>(b1 + 256 * b2)) : static_cast<float>(b0 * kPlainScale);
}

float HeightOf16(std::uint16_t v)
{
    static constexpr double kPovScale = 1.0 / 65535.0;
    return static_cast<float>(v * kPovScale);
}

void WriteHeights(const Heights16& heights, std::uint8_t* map)
{
    if (heights.width != kMapSide || heights.height != kMapSide)
        throw EInvalidGraphicOperation(kWrongSizeText);
    for (int r = 0; r < kMapSide; ++r) {
        std::uint8_t* out = map + 4 * std::int64_t{kMapSide} * (kMapSide - 1 - r);
        for (int c = 0; c < kMapSide; ++c, out += 4)
            StoreDword(out, std::bit_cast<std::uint32_t>(HeightOf16(heights.At(r, c))));
    }
}

bool TMVAProject::SearchForTag(TBlockTag tag, TMemoryStream& data, std::int64_t& p)
{
    std::optional<int> last;
    while (last != static_cast<int>(tag) && data.Position() < data.Size() - 1) {
        last = FindNextTag(p, data, FSeenBlocks);
        if (!last)
            break;
    }
    return last == static_cast<int>(tag);
}

bool TMVAProject::FindTrackMap(TMemoryStream& data, std::int64_t& p) { return SearchForTag(TBlockTag::Land, data, p); }

bool TMVAProject::FindPerimeterMap(TMemoryStream& data, std::int64_t& p)
{
    if (!SearchForTag(TBlockTag::StaticLibrary, data, p))
        return false;
    ByteCursor library = CursorAt(data, data.Position());
    std::int32_t count = 0;
    if (!library.Has(kStaticLibraryBody) || !library.Skip(kStaticCountOffset) || !library.ReadInt32(count))
        return false;
    data.Seek(static_cast<std::int64_t>(kStaticLibraryBody), soFromCurrent);
    // NOTE: a library without static objects has no records to lead to the map; writing a map
    // at a guessed place there could overwrite anything, so we report it as not found.
    if (count == 0)
        return false;
    if (!SearchForTag(TBlockTag::Static, data, p))
        return false;
    std::int64_t at = data.Position() + kStaticLeadIn;
    for (std::int32_t i = 0; i < count; ++i) {
        at += kRecordFixedPart;
        // Each record's name is as long as the byte in front of it says.
        std::uint8_t nameLength = 0;
        if (!CursorAt(data, at).ReadByte(nameLength))
            return false;
        at += 1 + nameLength + kRecordTrailingPart;
    }
    at += kAfterRecords;
    data.SetPosition(at);
    return true;
}

std::optional<std::int64_t> TMVAProject::FindMap(TMemoryStream& data, bool track)
{
    data.SetPosition(0);
    std::int64_t p = 0;
    const bool found = track ? FindTrackMap(data, p) : FindPerimeterMap(data, p);
    if (!found)
        return std::nullopt;
    const std::int64_t map = data.Position() + kBeforeMap;
    // A map that does not lie wholly inside the data counts as not found: nothing may be written
    // outside the project's bytes.
    if (!CursorAt(data, map).Has(static_cast<std::size_t>(kMapBytes)))
        return std::nullopt;
    return map;
}

void WriteHeights(const TBitmap& bitmap, bool povMap, std::uint8_t* map)
{
    if (bitmap.Width() < kMapSide || bitmap.Height() < kMapSide)
        throw EInvalidGraphicOperation(kWrongSizeText);
    if (bitmap.BitsPerPixel() >= 24) {
        StoreHeights(bitmap, povMap, map);
        return;
    }
    // Fewer than three bytes a pixel: read the colours the pixels stand for.
    TBitmap wide;
    wide.Assign(bitmap);
    wide.SetPixelFormat(TPixelFormat::pf24bit);
    StoreHeights(wide, povMap, map);
}

template <typename Write>
bool TMVAProject::InjectInto(const std::string& outputPath, bool track, Write write)
{
    TMemoryStream data;
    data.LoadFromFile(FFileName);
    const std::optional<std::int64_t> map = FindMap(data, track);
    if (!map) {
        MessageBoxA(nullptr, kMapNotFoundText, kInjectionErrorCaption, MB_OK);
        return false;
    }
    write(data.Memory() + *map);
    if (data.SaveToFile(outputPath) == SaveOutcome::FolderNotFlushed)
        MessageBoxA(nullptr, FolderNotFlushedText(outputPath).c_str(), kSaveWarningCaption, MB_OK | MB_ICONWARNING);
    return true;
}

bool TMVAProject::InjectAndSave(const std::string& outputPath, const TBitmap& bitmap, bool povMap, bool track)
{
    if (bitmap.Width() < kMapSide || bitmap.Height() < kMapSide)
        throw EInvalidGraphicOperation(kWrongSizeText);
    return InjectInto(outputPath, track, [&](std::uint8_t* map) { WriteHeights(bitmap, povMap, map); });
}

bool TMVAProject::InjectAndSave(const std::string& outputPath, PreparedMap& map, bool povMap, bool track)
{
    // The heights are made before the project is read again: a map that cannot be written
    // leaves no file behind and asks nothing of the project.
    std::vector<std::uint8_t> heights(static_cast<std::size_t>(kMapBytes));
    map.WriteMap(heights.data(), povMap);
    return InjectInto(outputPath, track, [&](std::uint8_t* at) { std::copy(heights.begin(), heights.end(), at); });
}

}  // namespace loamgraft
