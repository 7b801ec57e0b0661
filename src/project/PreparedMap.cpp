/*
 * Holds one file's height map as either a height field or a decoded picture, and later writes
 * whichever it has as a displacement map. The public constructor settles the kind and delegates to
 * the second one, which does the reading; from then on the presence of FField steers Writable and
 * WriteMap. FPicture is allocated for both kinds, so Picture() has a bitmap to refer to even for a
 * height field.
 */
#include "PreparedMap.h"

#include "MVAPrjFile.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/Files.h"
#include "platform/graphics/Bitmap.h"
#include "strings/MVAStrings.h"
#include "targa/QuorlTarga.h"

#include <utility>

namespace loamgraft {

namespace {

// Output mode 2 of the decoder: 24-bit pixels, which the "POV Ray map" rule reads.
constexpr std::uint16_t kTargaTrueColour = 2;

}  // namespace

PreparedMap::PreparedMap(const std::uint8_t* data, std::size_t size, const std::string& name, const RawOptions& raw)
    : PreparedMap(RecogniseHeightField(data, size, name, raw), data, size, name, raw)
{}

PreparedMap::PreparedMap(std::optional<HeightFormat> format, const std::uint8_t* data, std::size_t size,
                         const std::string& name, const RawOptions& raw)
    : FName(name), FFormat(format), FPicture(std::make_unique<TBitmap>())
{
    if (FFormat) {
        FField.emplace(ReadHeightFieldAs(FFormat, data, size, name, raw), name);
        return;
    }
    // The map takes 257 x 257 pictures alone: another size is refused from the header, before a
    // byte of it is decoded, and leaves no picture.
    const auto declared = TQuorlTarga::DeclaredSize(data, static_cast<std::int64_t>(size));
    // A header that fails the decoder's own test declares no size, so it goes on to the decoder; a
    // valid 512 x 512 header returns here.
    if (declared && *declared != std::pair<int, int>{kMapSide, kMapSide})
        return;
    // The decoder's constructor does all the work and fills *FPicture; the object is not needed
    // afterwards.
    const TQuorlTarga decoder(data, static_cast<std::int64_t>(size), *FPicture, kTargaTrueColour);
}

std::unique_ptr<PreparedMap> PreparedMap::ReadFile(const std::string& path, const RawOptions& raw)
{
    FileContent content;
    try {
        content = ReadWholeFile(path);
    } catch (const EFOpenError&) {
        if (RecogniseHeightField(nullptr, 0, path, raw))
            throw;
    }
    return std::make_unique<PreparedMap>(content.bytes.get(), static_cast<std::size_t>(content.size), path, raw);
}

PreparedMap::~PreparedMap() = default;
PreparedMap::PreparedMap(PreparedMap&&) noexcept = default;
PreparedMap& PreparedMap::operator=(PreparedMap&&) noexcept = default;

bool PreparedMap::Writable() const
{
    if (FField)
        return FField->Problem() == FitProblem::None;
    return FPicture->Width() == kMapSide && FPicture->Height() == kMapSide;
}

void PreparedMap::WriteMap(std::uint8_t* map, bool povMap)
{
    if (FField) {
        WriteHeights(FField->Heights(), map);
        return;
    }
    // Tested before anything is stored, so a refused picture leaves `map` untouched.
    if (!Writable())
        throw EInvalidGraphicOperation(kWrongSizeText);
    WriteHeights(*FPicture, povMap, map);
}

}  // namespace loamgraft
