#include "MVAPrjFile.h"
#include "TagSearch.h"

#include "strings/MVAStrings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/ByteCursor.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/LittleEndian.h"
#include "platform/bytes/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace loamgraft {

namespace {

constexpr std::string_view kTagNames[kTagCount] = {
    "CMVALevel",  "CMVASkybox", "CMVAActivityFreeride", "CMVAActivityRace", "CMVATrack", "CMVATexture",
    "CMVARegion", "CMVALand",   "CMVAStaticLibrary",    "CMVAStatic",
};

// Name lengths run from 8 to 20; a bit per length that some tag has.
constexpr std::uint32_t TagLengthSet()
{
    std::uint32_t set = 0;
    for (std::string_view name : kTagNames)
        set |= 1u << name.size();
    return set;
}
constexpr std::uint32_t kTagLengths = TagLengthSet();

std::uint8_t LowerAscii(std::uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c; }

bool EqualsIgnoringAsciiCase(const std::uint8_t* bytes, std::string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i)
        if (LowerAscii(bytes[i]) != LowerAscii(static_cast<std::uint8_t>(name[i])))
            return false;
    return true;
}

// Copies up to N bytes into a fixed field; if the data ends first, the rest keeps its value.
template <std::size_t N>
void ReadFixed(TMemoryStream& stream, std::array<std::uint8_t, N>& field)
{
    stream.Read(field.data(), static_cast<std::int64_t>(N));
}

}  // namespace

std::string_view TagName(int index) { return kTagNames[index]; }

std::int32_t TrackCount(const std::array<std::uint8_t, 8>& trackHead) { return LoadInt32(trackHead.data() + 4); }

std::optional<int> TMVAProject::FindNextTag(std::int64_t& p, TMemoryStream& data, std::uint32_t& seenBlocks)
{
    const std::uint8_t* bytes = data.Memory();
    const std::int64_t size = data.Size();
    // NOTE: a name needs its two-byte length word in front of it, so no tag starts before 2.
    for (std::int64_t q = NextTagStart(bytes, size, std::max<std::int64_t>(p, 2)); q < size;
         q = NextTagStart(bytes, size, q + 1)) {
        const unsigned n = LoadWord(bytes + q - 2);
        if (n >= 32 || (kTagLengths & (1u << n)) == 0 || n > size - q)
            continue;
        for (int i = 0; i < kTagCount; ++i) {
            if (kTagNames[i].size() == n && EqualsIgnoringAsciiCase(bytes + q, kTagNames[i])) {
                p = q + n;
                data.SetPosition(p);
                seenBlocks |= 1u << i;
                return i;
            }
        }
    }
    p = std::max(p, size);
    return std::nullopt;
}

TMVAProject::TMVAProject(const std::string& fileName) : FFileName(fileName)
{
    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    ReadProject(stream);
}

TMVAProject::TMVAProject(const std::string& fileName, TMemoryStream& data) : FFileName(fileName)
{
    data.SetPosition(0);
    ReadProject(data);
}

void TMVAProject::ReadProject(TMemoryStream& stream)
{
    ReadFixed(stream, FHeader);
    std::int64_t p = stream.Position();
    FSeenBlocks = 0;
    // Each Texture body replaces the bitmap of the one before, and a project may hold many of
    // them: only the last is built, once the reading is over. The others are still checked
    // as they are met, so a malformed one raises as it would if it were built.
    std::optional<std::int64_t> lastTexture;
    for (;;) {
        const std::optional<int> tag = FindNextTag(p, stream, FSeenBlocks);
        if (!tag)
            break;
        ReadBody(*tag, stream, lastTexture);
        // NOTE: the next search resumes right after the tag's name, not after its body, so tags
        // inside a body are found too; only a body that reaches the last byte ends the reading.
        if (stream.Position() >= stream.Size() - 1)
            break;
    }
    if (lastTexture) {
        stream.SetPosition(*lastTexture);
        auto texture = std::make_unique<TBitmap>();
        texture->LoadFromStream(stream);
        FTexture = std::move(texture);
    }
}

TMVAProject::~TMVAProject() = default;

void TMVAProject::ReadBody(int tag, TMemoryStream& stream, std::optional<std::int64_t>& lastTexture)
{
    switch (static_cast<TBlockTag>(tag)) {
    case TBlockTag::Level: ReadLevel(stream); break;
    case TBlockTag::Skybox:
        ReadFixed(stream, FSkyboxHead);
        FSkyboxText = ReadShortText(stream);
        ReadFixed(stream, FSkyboxData);
        break;
    case TBlockTag::ActivityFreeride:
        ReadFixed(stream, FFreerideHead);
        FFreerideText = ReadShortText(stream);
        ReadFixed(stream, FFreerideTail);
        break;
    case TBlockTag::ActivityRace:
        ReadFixed(stream, FRaceHead);
        FRaceText = ReadShortText(stream);
        ReadFixed(stream, FRaceTail);
        break;
    case TBlockTag::Track: ReadTrack(stream); break;
    case TBlockTag::Texture: lastTexture = PassTexture(stream); break;
    case TBlockTag::Region: ReadFixed(stream, FRegion); break;
    case TBlockTag::Land: ReadFixed(stream, FLand); break;
    case TBlockTag::StaticLibrary: ReadFixed(stream, FStaticLibrary); break;
    case TBlockTag::Static: ReadFixed(stream, FStatic); break;
    }
}

void TMVAProject::ReadLevel(TMemoryStream& stream)
{
    ReadFixed(stream, FLevelHead);
    FLevelText1 = ReadShortText(stream);
    FLevelText2 = ReadShortText(stream);
    FLevelText3 = ReadShortText(stream);
    FLevelName = ReadShortText(stream);
    ReadFixed(stream, FLevelData);
    FLevelText5 = ReadShortText(stream);
    ReadFixed(stream, FLevelTail);
}

void TMVAProject::ReadTrack(TMemoryStream& stream)
{
    ReadFixed(stream, FTrackHead);
    FTrackData.reset();
    const std::int32_t count = TrackCount(FTrackHead);
    if (count <= 0)
        return;
    CheckBlockSize(count);
    // Bytes past the end of the data stay unwritten; nothing ever reads them.
    FTrackData.reset(new std::uint8_t[static_cast<std::size_t>(count)]);
    stream.Read(FTrackData.get(), count);
}

std::int64_t TMVAProject::PassTexture(TMemoryStream& stream)
{
    ReadFixed(stream, FTextureHead);
    const std::int64_t bitmapAt = stream.Position();
    TBitmap::SkipInStream(stream);
    ReadFixed(stream, FTextureTail);
    return bitmapAt;
}

ShortText TMVAProject::ReadShortText(TMemoryStream& stream)
{
    std::uint8_t length = 0;
    stream.Read(&length, 1);
    if (length == 255) {
        FErrorCode = -2;
        FErrorText = ProjectErrorText(-220) + std::to_string(stream.Position());
        return {};
    }
    // A text cut off by the end of the data keeps what is there.
    ByteCursor rest(stream.Memory(), static_cast<std::size_t>(stream.Size()));
    const std::size_t available =
        rest.Seek(static_cast<std::size_t>(stream.Position())) ? std::min<std::size_t>(length, rest.Remaining()) : 0;
    ShortText result;
    if (available > 0)
        result.assign(reinterpret_cast<const char*>(rest.Here()), available);
    if (const std::size_t zero = result.find('\0'); zero != ShortText::npos)
        result.resize(zero);
    stream.Seek(length, soFromCurrent);
    return result;
}

std::int64_t TMVAProject::TrackDataLength() const { return FTrackData ? TrackCount(FTrackHead) : 0; }

}  // namespace loamgraft
