#pragma once

// Builds project files in the track editor's layout, block by block, for tests and examples.
// Every block starts with its tag (a 16-bit name length and the class name); the helpers write
// the bodies the reader expects. Raw() and Tag() allow any malformed variation.

#include "ByteWriter.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace loamgraft::test {

// One static object of the static library, as the perimeter search walks it.
struct StaticRecord {
    std::string name;
    std::uint8_t fill = 0x11;  // the bytes of its fixed and trailing parts
};

// A 257 x 257 displacement map: element (row, column) -> height.
using MapFunction = std::function<float(int row, int column)>;

class ProjectBuilder : public BasicByteWriter<ProjectBuilder> {
public:
    // The file's 8-byte header.
    ProjectBuilder& Header(std::string_view eightBytes = std::string_view("MVAPRJ\x01\x00", 8));

    // A tag: a 16-bit length (the name's own unless given) and the name as written.
    ProjectBuilder& Tag(std::string_view name);
    ProjectBuilder& Tag(std::string_view name, unsigned lengthWord);

    // A short text: a length byte and the bytes.
    ProjectBuilder& ShortText(std::string_view text);

    // Whole blocks, tag included, filled with recognisable bytes.
    ProjectBuilder& Level(std::string_view name, std::string_view text1 = "Level", std::string_view text2 = "",
                          std::string_view text3 = "", std::string_view text5 = "");
    ProjectBuilder& Skybox(std::string_view text);
    ProjectBuilder& Freeride(std::string_view text);
    ProjectBuilder& Race(std::string_view text);
    ProjectBuilder& Track(const Bytes& data);
    ProjectBuilder& Texture(const Bytes& bmpImage);
    ProjectBuilder& Region();
    // The Land block: 8 bytes, the track map, 4 bytes.
    ProjectBuilder& Land(const MapFunction& map);
    ProjectBuilder& StaticLibrary(std::int32_t count);
    // A Static block: lead-in, the records, 6 + 8 bytes and the perimeter map.
    ProjectBuilder& Static(const std::vector<StaticRecord>& records, const MapFunction& perimeter);

    // The file offset the next byte will have.
    std::size_t Offset() const { return Size(); }

    void WriteTo(const std::filesystem::path& path) const;
};

// The 264196 bytes of a map.
Bytes MapBytes(const MapFunction& map);

// The little-endian float at `offset` of a file's bytes.
float FloatAt(const Bytes& bytes, std::size_t offset);

// Where element (row, column) of a map that starts at `map` lies.
inline std::size_t MapElement(std::size_t map, int row, int column)
{
    return map + 4 * (257 * static_cast<std::size_t>(row) + static_cast<std::size_t>(column));
}

// A complete project with all ten blocks in their usual order, for tests that need one.
ProjectBuilder TypicalProject(std::string_view levelName = "Test Level");

}  // namespace loamgraft::test
