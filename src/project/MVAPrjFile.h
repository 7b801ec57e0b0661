#pragma once

// A project file of the track editor. The file is the editor's serialised archive; we do not
// walk it, but search its bytes for the class-name tags of ten kinds of block and read a fixed
// layout after each tag found.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace loamgraft {

class TBitmap;
class TMemoryStream;
class PreparedMap;
struct Heights16;

// Indices into the tag table: the order in which a candidate is compared, and the bit number
// in the set of block kinds seen.
enum class TBlockTag : int {
    Level = 0,
    Skybox = 1,
    ActivityFreeride = 2,
    ActivityRace = 3,
    Track = 4,
    Texture = 5,
    Region = 6,
    Land = 7,
    StaticLibrary = 8,
    Static = 9,
};
inline constexpr int kTagCount = 10;

// The class names of the tag table, in table order.
std::string_view TagName(int index);

inline constexpr int kMapSide = 257;
inline constexpr std::int64_t kMapBytes = std::int64_t{kMapSide} * kMapSide * 4;  // 264196
inline constexpr std::int64_t kLandBodyBytes = 264208;
inline constexpr std::int64_t kStaticBodyBytes = 264442;

// A short text: up to 255 bytes of 8-bit text.
using ShortText = std::string;

class TMVAProject {
public:
    // Reads the whole file. A damaged file still gives a project: look at FErrorCode. Only
    // platform errors pass out (a file that cannot be opened, memory for a block that cannot be
    // had, a malformed embedded bitmap), and then no project results.
    explicit TMVAProject(const std::string& fileName);
    // Reads a project from the bytes of a whole project file already in memory (read once from
    // a pipe, say), exactly as from the file; `fileName` is kept as FFileName. The bytes are
    // left as they are; the stream's position is not.
    TMVAProject(const std::string& fileName, TMemoryStream& data);
    ~TMVAProject();
    TMVAProject(const TMVAProject&) = delete;
    TMVAProject& operator=(const TMVAProject&) = delete;

    // Searches `data` from position p for the next tag. On a match p and the stream's position
    // stand right after the tag's name, the tag's bit is added to `seenBlocks`, and the tag's
    // index is returned. Otherwise p ends at the end of the data and nothing is returned.
    static std::optional<int> FindNextTag(std::int64_t& p, TMemoryStream& data, std::uint32_t& seenBlocks);

    // Reads a short text at the stream's position. A length byte of 255 records a fault
    // (FErrorCode -2) and gives the empty text.
    ShortText ReadShortText(TMemoryStream& stream);

    // Bytes in FTrackData: the count the Track block gave, or 0 while there is none.
    std::int64_t TrackDataLength() const;

    // Writes the height map into a copy of the project file as it is on disk now, and saves
    // the whole file under `outputPath`: FindMap, then WriteHeights, then the save. The map is the Track map when `track` is set, else the
    // Perimeter map. Each pixel's height is (green + 256 x red) / 65535 with `povMap`, else
    // blue / 255; the picture's bottom row becomes the map's first row. When the map cannot be
    // found, the user is told ("Injection error") and nothing is written: the result is false.
    // Platform errors (the project can no longer be read, the output cannot be written) pass out.
    bool InjectAndSave(const std::string& outputPath, const TBitmap& bitmap, bool povMap, bool track);
    // The same for a map being prepared (PreparedMap::WriteMap): a Targa picture by the rule
    // `povMap` names, a height field's 16-bit heights as they are.
    bool InjectAndSave(const std::string& outputPath, PreparedMap& map, bool povMap, bool track);

    // Finds the chosen map in `data` (a whole project file) with the injection's search, adding
    // the tags it passes to FSeenBlocks. Gives the offset of the map's first byte, or nothing
    // when the injection would report the map as not found. Shows nothing and writes nothing.
    std::optional<std::int64_t> FindMap(TMemoryStream& data, bool track);

    std::array<std::uint8_t, 8> FHeader{};
    std::array<std::uint8_t, 12> FLevelHead{};
    ShortText FLevelText1;
    ShortText FLevelText2;
    ShortText FLevelText3;
    ShortText FLevelName;
    std::array<std::uint8_t, 20> FLevelData{};
    ShortText FLevelText5;
    std::array<std::uint8_t, 5> FLevelTail{};
    std::array<std::uint8_t, 8> FSkyboxHead{};
    ShortText FSkyboxText;
    std::array<std::uint8_t, 60> FSkyboxData{};
    std::array<std::uint8_t, 8> FTrackHead{};
    std::unique_ptr<std::uint8_t[]> FTrackData;
    std::array<std::uint8_t, 12> FTextureHead{};
    std::unique_ptr<TBitmap> FTexture;
    std::array<std::uint8_t, 4> FTextureTail{};
    std::array<std::uint8_t, 16> FRegion{};
    std::array<std::uint8_t, kLandBodyBytes> FLand{};
    std::array<std::uint8_t, 4> FFreerideHead{};
    ShortText FFreerideText;
    std::array<std::uint8_t, 8> FFreerideTail{};
    std::array<std::uint8_t, 4> FRaceHead{};
    ShortText FRaceText;
    std::array<std::uint8_t, 8> FRaceTail{};
    std::array<std::uint8_t, 16> FStaticLibrary{};
    std::array<std::uint8_t, kStaticBodyBytes> FStatic{};
    std::string FFileName;
    std::uint32_t FSeenBlocks = 0;
    std::int32_t FErrorCode = 0;
    std::string FErrorText;

private:
    void ReadProject(TMemoryStream& stream);
    void ReadBody(int tag, TMemoryStream& stream, std::optional<std::int64_t>& lastTexture);
    void ReadLevel(TMemoryStream& stream);
    void ReadTrack(TMemoryStream& stream);
    // Reads a Texture body's items and passes over its bitmap; gives where the bitmap starts.
    std::int64_t PassTexture(TMemoryStream& stream);
    bool SearchForTag(TBlockTag tag, TMemoryStream& data, std::int64_t& p);
    bool FindTrackMap(TMemoryStream& data, std::int64_t& p);
    bool FindPerimeterMap(TMemoryStream& data, std::int64_t& p);
    // Loads the file, finds the map and has `write` store its heights there, then saves.
    template <typename Write>
    bool InjectInto(const std::string& outputPath, bool track, Write write);
};

// Stores the heights of a 257 x 257 picture into the 264196 bytes of a map (see HeightOf), the
// picture's bottom row as the map's first row. Raises EInvalidGraphicOperation ("The
// displacement map isn't 257x257.") for a smaller picture.
void WriteHeights(const TBitmap& bitmap, bool povMap, std::uint8_t* map);

// Stores 257 x 257 heights of 16 bits, row 0 the north edge, into the bytes of a map as
// v / 65535, the north row last: the floats the "POV Ray map" rule gives a pixel whose red and
// green carry v.
void WriteHeights(const Heights16& heights, std::uint8_t* map);

// v / 65535, the exact quotient rounded to the nearest float.
float HeightOf16(std::uint16_t v);

// The height a pixel's bytes (blue, green, red in memory order) give: (b1 + 256 x b2) / 65535
// for a "POV Ray map", else b0 / 255; the exact quotient rounded to the nearest float.
float HeightOf(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, bool povMap);

// The count that bytes 4 to 7 of the Track block's head give.
std::int32_t TrackCount(const std::array<std::uint8_t, 8>& trackHead);

}  // namespace loamgraft
