/*
 * Assembles project files as byte sequences for tests. Each section method appends a tag with its
 * length, then filler and the section's own fields, and returns the builder so that calls can be
 * chained. Sections stand in the file in the order of the calls, and nothing here checks that
 * order or whether sections agree with each other. TypicalProject shows a full sequence, and
 * WriteTo puts the bytes on disk.
 */
#include "ProjectBuilder.h"

#include "BmpBuilder.h"

#include <bit>
#include <fstream>
#include <stdexcept>

namespace loamgraft::test {

ProjectBuilder& ProjectBuilder::Header(std::string_view eightBytes)
{
    Raw(eightBytes.substr(0, 8));
    // Shorter text is padded to eight bytes: "ABC" gets five more. The min keeps the unsigned
    // subtraction from wrapping when the text is longer and has been cut.
    Fill(8 - std::min<std::size_t>(8, eightBytes.size()));
    return *this;
}

ProjectBuilder& ProjectBuilder::Tag(std::string_view name) { return Tag(name, static_cast<unsigned>(name.size())); }

// The separate length word lets a caller write a tag whose stated length differs from its name.
ProjectBuilder& ProjectBuilder::Tag(std::string_view name, unsigned lengthWord)
{
    U16(lengthWord);
    Raw(name);
    return *this;
}

ProjectBuilder& ProjectBuilder::ShortText(std::string_view text)
{
    // The length has a single byte, so text must not exceed 255 bytes.
    U8(static_cast<unsigned>(text.size()));
    Raw(text);
    return *this;
}

ProjectBuilder& ProjectBuilder::Level(std::string_view name, std::string_view text1, std::string_view text2,
                                      std::string_view text3, std::string_view text5)
{
    Tag("CMVALevel");
    Fill(12, 0xA1);  // head
    // The level's name is the fourth text, although it is the first parameter.
    ShortText(text1).ShortText(text2).ShortText(text3).ShortText(name);
    Fill(20, 0xA2);  // data
    ShortText(text5);
    Fill(5, 0xA3);  // tail
    return *this;
}

ProjectBuilder& ProjectBuilder::Skybox(std::string_view text)
{
    Tag("CMVASkybox");
    Fill(8, 0xB1);
    ShortText(text);
    Fill(60, 0xB2);
    return *this;
}

ProjectBuilder& ProjectBuilder::Freeride(std::string_view text)
{
    Tag("CMVAActivityFreeride");
    Fill(4, 0xC1);
    ShortText(text);
    Fill(8, 0xC2);
    return *this;
}

ProjectBuilder& ProjectBuilder::Race(std::string_view text)
{
    Tag("CMVAActivityRace");
    Fill(4, 0xD1);
    ShortText(text);
    Fill(8, 0xD2);
    return *this;
}

ProjectBuilder& ProjectBuilder::Track(const Bytes& data)
{
    Tag("CMVATrack");
    Fill(4, 0xE1);
    I32(static_cast<std::int32_t>(data.size()));
    Raw(data);
    return *this;
}

ProjectBuilder& ProjectBuilder::Texture(const Bytes& bmpImage)
{
    Tag("CMVATexture");
    Fill(12, 0xF1);
    Raw(bmpImage);
    Fill(4, 0xF2);
    return *this;
}

ProjectBuilder& ProjectBuilder::Region()
{
    Tag("CMVARegion");
    Fill(16, 0x61);
    return *this;
}

ProjectBuilder& ProjectBuilder::Land(const MapFunction& map)
{
    Tag("CMVALand");
    Fill(8, 0x71);
    Raw(MapBytes(map));
    Fill(4, 0x72);
    return *this;
}

ProjectBuilder& ProjectBuilder::StaticLibrary(std::int32_t count)
{
    Tag("CMVAStaticLibrary");
    Fill(8, 0x81);
    I32(count);
    Fill(4, 0x82);
    return *this;
}

ProjectBuilder& ProjectBuilder::Static(const std::vector<StaticRecord>& records, const MapFunction& perimeter)
{
    Tag("CMVAStatic");
    Fill(8, 0x91);  // lead-in
    // No record count is written here; StaticLibrary carries one, and the caller must keep them
    // equal. A record named "tree_pine" takes 48 + 1 + 9 + 10 = 68 bytes.
    for (const StaticRecord& r : records) {
        Fill(48, r.fill);  // fixed part
        ShortText(r.name);
        Fill(10, r.fill);  // trailing part
    }
    Fill(6, 0x92);  // after the records
    Fill(8, 0x93);  // before the map
    Raw(MapBytes(perimeter));
    return *this;
}

void ProjectBuilder::WriteTo(const std::filesystem::path& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data().data()), static_cast<std::streamsize>(Size()));
    // A failed open leaves the stream in a failed state, so this one test covers opening as well.
    if (!out)
        throw std::runtime_error("cannot write fixture " + path.string());
}

Bytes MapBytes(const MapFunction& map)
{
    ByteWriter w;
    // Row by row, so the cell at row 1, column 2 is value 1 * 257 + 2 = 259 and starts at byte
    // 1036.
    for (int row = 0; row < 257; ++row)
        for (int column = 0; column < 257; ++column)
            w.F32(map(row, column));
    return w.Data();
}

float FloatAt(const Bytes& bytes, std::size_t offset)
{
    // Reads four little-endian bytes, highest first: 00 00 80 3E becomes 0x3E800000, which is
    // 0.25. The caller must ensure that offset + 3 lies inside the bytes.
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return std::bit_cast<float>(bits);
}

ProjectBuilder TypicalProject(std::string_view levelName)
{
    ProjectBuilder b;
    b.Header();
    b.Level(levelName, "Level", "Author", "Description", "Notes");
    b.Skybox("sky_evening");
    b.Freeride("Free ride");
    b.Race("Race one");
    b.Track(Bytes(64, 0x5A));
    b.Texture(BmpBuilder().Size(8, 8).Bits(24).Build());
    b.Region();
    // Rises from 0 at the first cell to (256 + 256) / 512 = 1 at the last.
    b.Land([](int row, int column) { return static_cast<float>(row + column) / 512.0f; });
    b.StaticLibrary(2);
    b.Static({{"tree_pine", 0x11}, {"rock_large", 0x22}}, [](int, int) { return 0.25f; });
    return b;
}

}  // namespace loamgraft::test
