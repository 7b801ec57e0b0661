// The terrain a project holds, as the window's "before" view shows it: each map's floats read
// back as 16-bit heights, the map's first row at the bottom, values outside 0..1 clamped, and a
// map that the file cuts short left out rather than read past the end.

#include "project/ProjectMaps.h"

#include "platform/bytes/MemoryStream.h"
#include "platform/graphics/Bitmap.h"
#include "project/MVAPrjFile.h"

#include "BmpBuilder.h"
#include "ProjectBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace loamgraft {
namespace {

TMemoryStream StreamOf(const test::Bytes& bytes)
{
    TMemoryStream data;
    data.Assign(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return data;
}

TEST(ProjectTerrain, ReadsBothMapsTheFirstRowAtTheBottom)
{
    test::ProjectBuilder b;
    b.Header().Level("Hills").Skybox("sky").Freeride("f").Race("r").Track(test::Bytes(64, 0x5A));
    b.Texture(test::BmpBuilder().Size(8, 8).Bits(24).Build()).Region();
    // Row 0 of the file's map is the south edge; a few values outside 0..1 and one that is no
    // number are clamped and counted.
    b.Land([](int row, int column) {
        if (row == 0 && column < 3)
            return column == 0 ? -0.5f : column == 1 ? 2.0f : std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(row) / 256.0f;
    });
    b.StaticLibrary(1).Static({{"tree", 0x11}}, [](int, int column) { return static_cast<float>(column) / 256.0f; });
    TMemoryStream data = StreamOf(b.Data());
    TMVAProject project("hills.MVAproject", data);
    const ProjectTerrain terrain = ReadProjectTerrain(data, FindMapOffsets(project, data));

    ASSERT_TRUE(terrain.track && terrain.perimeter);
    EXPECT_EQ(terrain.trackClamped, 3);
    EXPECT_EQ(terrain.perimeterClamped, 0);
    const Heights16& track = *terrain.Of(true);
    EXPECT_EQ(track.At(0, 100), 65535);    // the file's last row, 256 / 256, at the top
    EXPECT_EQ(track.At(128, 100), 32768);  // row 128 of 256
    EXPECT_EQ(track.At(256, 0), 0);        // -0.5 clamped
    EXPECT_EQ(track.At(256, 1), 65535);    // 2 clamped
    EXPECT_EQ(track.At(256, 2), 0);        // no number
    const Heights16& perimeter = *terrain.Of(false);
    EXPECT_EQ(perimeter.At(10, 256), 65535);
    EXPECT_EQ(perimeter.At(200, 64), 16384);
}

// A perimeter map the file cuts short is not found by the injection's search, or found at an
// offset whose floats would run past the end: either way it is left out, the track map kept.
TEST(ProjectTerrain, AMapCutShortIsLeftOut)
{
    test::Bytes bytes = test::TypicalProject().Data();
    TMemoryStream whole = StreamOf(bytes);
    TMVAProject project("p.MVAproject", whole);
    const MapOffsets maps = FindMapOffsets(project, whole);
    ASSERT_TRUE(maps.track && maps.perimeter);
    bytes.resize(static_cast<std::size_t>(*maps.perimeter + kMapBytes - 1));
    const TMemoryStream cut = StreamOf(bytes);
    const ProjectTerrain terrain = ReadProjectTerrain(cut, maps);
    EXPECT_TRUE(terrain.track.has_value());
    EXPECT_FALSE(terrain.perimeter.has_value());
}

// What the window shows as a Targa picture's terrain is what the save writes into the project.
TEST(ProjectTerrain, APicturesHeightsAreWhatTheSaveWrites)
{
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    picture.SetWidth(kMapSide);
    picture.SetHeight(kMapSide);
    for (int y = 0; y < kMapSide; ++y) {
        std::uint8_t* p = picture.ScanLine(y);
        for (int x = 0; x < kMapSide; ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(x);      // blue: the byte the other rule reads
            p[1] = static_cast<std::uint8_t>(y * 7);  // green and red: the 16 bits of the POV rule
            p[2] = static_cast<std::uint8_t>(y / 2);
        }
    }
    test::TempDir dir;
    const auto input = dir.Path() / "in.MVAproject";
    test::TypicalProject().WriteTo(input);
    for (const bool pov : {true, false}) {
        SCOPED_TRACE(pov);
        TMemoryStream original;
        original.LoadFromFile(input.string());
        TMVAProject project(input.string(), original);
        const auto output = dir.Path() / "out.MVAproject";
        ASSERT_TRUE(project.InjectAndSave(output.string(), picture, pov, true));
        TMemoryStream saved;
        saved.LoadFromFile(output.string());
        const ProjectTerrain terrain = ReadProjectTerrain(saved, FindMapOffsets(project, saved));
        ASSERT_TRUE(terrain.track);
        EXPECT_EQ(terrain.track->values, HeightsOfPicture(picture, pov).values);
    }
}

}  // namespace
}  // namespace loamgraft
