// The save's branches on a picture decoded from the bytes, as the command line decodes one in
// memory: the first byte picks the decoder's output mode (bits 0-1), the height rule (bit 2) and
// the map (bit 3); the rest is a Targa file.
// - The BMP writer: what it writes loads back and is written again byte for byte.
// - A picture of 257 x 257 or more, of any depth (those under 24 bits are widened first), is
//   injected into a project and saved; the map read back from the saved file, written as the
//   extraction's Targa file, decodes to the pixels its heights give.

#include "FuzzSupport.h"
#include "cli/Commands.h"
#include "heightfield/HeightField.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"
#include "platform/bytes/Services.h"
#include "platform/graphics/Bitmap.h"
#include "project/MVAPrjFile.h"
#include "targa/QuorlTarga.h"

#include "ProjectBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using namespace loamgraft;

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "save fuzz: %s\n", what);
    std::abort();
}

const std::string& ProjectPath()
{
    static const std::string path = [] {
        const test::Bytes project = test::TypicalProject("Save").Data();
        return fuzz::WriteScratchFile(project.data(), project.size(), "project");
    }();
    return path;
}

bool SameRows(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.RowBytes() != b.RowBytes())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<std::size_t>(a.RowBytes())) != 0)
            return false;
    return true;
}

void CheckInjection(const TBitmap& picture, bool povMap, bool track)
{
    const std::string out = fuzz::ScratchPath("saved");
    std::remove(out.c_str());
    TMVAProject project(ProjectPath());
    try {
        Require(project.InjectAndSave(out, picture, povMap, track), "the injection found no map");
    } catch (const Exception&) {
        // A picture far larger than the map may not be widened within the block limit; the
        // platform's error is the answer then, and nothing is written.
        Require(!std::filesystem::exists(out), "a failed save left a file");
        return;
    }
    TMemoryStream saved;
    saved.LoadFromFile(out);
    const std::optional<std::int64_t> map = project.FindMap(saved, track);
    Require(map.has_value(), "the saved file has no map");

    Heights16 heights;
    HeightsOfMap(saved.Memory() + *map, heights);
    const std::vector<std::uint8_t> targa = TargaOfHeights(heights);
    TBitmap decoded;
    const TQuorlTarga decoder(targa.data(), static_cast<std::int64_t>(targa.size()), decoded, 2);
    TBitmap expected;
    BitmapOfHeights(heights, expected);
    Require(!decoder.Invalid && SameRows(decoded, expected), "the extraction's Targa file decodes otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::LimitMemory();
    Services services = CurrentServices();
    services.messageBox = [](void*, const std::string&, const std::string&, unsigned) { return 1; };
    SetServices(std::move(services));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > fuzz::kMaxInput)
        return -1;
    TBitmap picture;
    try {
        const TQuorlTarga targa(data + 1, static_cast<std::int64_t>(size - 1), picture, data[0] & 3);
        if (targa.Invalid)
            return 0;
    } catch (const Exception&) {
        return 0;
    }

    const std::vector<std::uint8_t> bmp = picture.SaveToBytes();
    TMemoryStream stream;
    stream.Assign(bmp.data(), static_cast<std::int64_t>(bmp.size()));
    TBitmap loaded;
    loaded.LoadFromStream(stream);
    Require(stream.Position() == stream.Size() && loaded.SaveToBytes() == bmp, "the BMP does not load back");

    if (picture.Width() >= kMapSide && picture.Height() >= kMapSide)
        CheckInjection(picture, data[0] & 4, data[0] & 8);
    return 0;
}
