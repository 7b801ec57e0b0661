// Writes the fuzzers' seed corpora: small files from the fixture builders, the example project
// and the real files of the shared test data.
//
//   make_fuzz_seeds OUTPUT_FOLDER SOURCE_FOLDER

#include "BmpBuilder.h"
#include "FormEvents.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;
using namespace loamgraft::test;

namespace {

void Put(const fs::path& folder, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(folder);
    WriteFileBytes(folder / name, bytes);
}

void CopyFiles(const fs::path& from, const std::string& extension, const fs::path& to)
{
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().extension() == extension)
            fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
}

std::vector<std::pair<std::string, Bytes>> Bitmaps()
{
    using K = BmpBuilder::HeaderKind;
    return {
        {"info24", BmpBuilder().Size(5, 3).Bits(24).Build()},
        {"info8", BmpBuilder().Size(5, 3).Bits(8).Build()},
        {"info4", BmpBuilder().Size(5, 3).Bits(4).Build()},
        {"info1", BmpBuilder().Size(9, 2).Bits(1).Build()},
        {"info32", BmpBuilder().Size(3, 3).Bits(32).Build()},
        {"core8", BmpBuilder().Kind(K::Core).Size(5, 3).Bits(8).Build()},
        {"v5_16", BmpBuilder().Kind(K::V5).Size(5, 3).Bits(16).Compression(3).Masks(0xF800, 0x7E0, 0x1F).Build()},
        {"masks32", BmpBuilder().Size(3, 3).Bits(32).Compression(3).Masks(0xFF0000, 0xFF00, 0xFF).Build()},
        {"topdown", BmpBuilder().Size(4, -4).Bits(24).Build()},
        {"rle8", BmpBuilder().Size(4, 2).Bits(8).Compression(1).Pixels({4, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}).Build()},
        {"rle4",
         BmpBuilder().Size(4, 2).Bits(4).Compression(2).Pixels({4, 0x12, 0, 0, 0, 4, 0x34, 0x56, 0, 1}).Build()},
    };
}

std::vector<std::pair<std::string, Bytes>> Projects()
{
    std::vector<std::pair<std::string, Bytes>> out;
    out.emplace_back("typical", TypicalProject().Data());
    ProjectBuilder fault;
    fault.Header().Tag("CMVALevel").Fill(12).U8(255).ShortText("b").ShortText("c").ShortText("d").Fill(25);
    out.emplace_back("fault", fault.Data());
    ProjectBuilder texture;
    texture.Header().Texture(BmpBuilder().Size(4, 4).Bits(8).Build()).Region();
    out.emplace_back("texture", texture.Data());
    ProjectBuilder perimeter;
    perimeter.Header().StaticLibrary(2).Static({{"a"}, {"bb"}}, [](int, int) { return 0.5f; });
    out.emplace_back("perimeter", perimeter.Data());
    ProjectBuilder small;
    small.Header().Skybox("s").Freeride("f").Race("r").Track(Bytes(8, 1)).Region();
    out.emplace_back("small", small.Data());
    return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Joined(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Small height fields of each kind. The fuzz target picks a file name by the input's length
// modulo 8 (tif, r16, r32, hgt, pgm, asc, png, none), so each seed is padded to its name.
std::vector<std::pair<std::string, Bytes>> HeightFields()
{
    std::vector<std::pair<std::string, Bytes>> out;
    const auto named = [&](const std::string& name, Bytes bytes, std::size_t slot) {
        while (bytes.size() % 8 != slot)
            bytes.push_back(0);
        out.emplace_back(name, bytes);
    };
    // A little-endian 2 x 2 TIFF of 16-bit samples, one strip.
    ByteWriter tiff;
    tiff.Raw("II").U16(42).U32(8).U16(9);
    const std::uint32_t dataAt = 8 + 2 + 12 * 9 + 4;
    const std::uint16_t entries[9][3] = {{256, 3, 2}, {257, 3, 2}, {258, 3, 16}, {259, 3, 1}, {262, 3, 1},
                                         {273, 4, 0}, {277, 3, 1}, {278, 3, 2},  {279, 4, 8}};
    for (const auto& e : entries)
        tiff.U16(e[0]).U16(e[1]).U32(1).U32(e[0] == 273 ? dataAt : e[2]);
    tiff.U32(0).U16(1).U16(2).U16(3).U16(4);
    named("tiff", tiff.Data(), 0);
    named("r16", Bytes(2 * 9, 7), 1);  // padded to 25 bytes: a 5 x 5 grid of 8-bit samples
    named("pgm", Joined(Text("P5\n2 2\n65535\n"), Bytes(8, 9)), 4);
    named("pfm", Joined(Text("Pf\n2 1\n-1\n"), ByteWriter().F32(1.5f).F32(-2.0f).Data()), 4);
    named("asc", Text("ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1 -9999\n2.5 4\n"),
          5);
    return out;
}

std::vector<std::pair<std::string, Bytes>> Targas()
{
    std::vector<std::pair<std::string, Bytes>> out;
    TgaWriter raw24;
    raw24.Size(3, 2).Fill(18, 0x40);
    out.emplace_back("raw24.tga", raw24.Build());
    TgaWriter rle32;
    rle32.ImageType(10).PixelDepth(32).Descriptor(0x28).Size(4, 2);
    rle32.RunPacket(3, {1, 2, 3, 4}).RawPacket({5, 6, 7, 8}, 4).RunPacket(4, {9, 9, 9, 9});
    out.emplace_back("rle32.tga", rle32.Build());
    TgaWriter mapped;
    mapped.ImageType(1).PixelDepth(8).Size(4, 1).ColorMap(250, 24, Bytes(30, 0x80)).Raw(Bytes{250, 251, 252, 0});
    out.emplace_back("mapped8.tga", mapped.Build());
    TgaWriter grey16;
    grey16.ImageType(11).PixelDepth(16).Size(2, 2).Descriptor(0x10).RunPacket(4, {0x34, 0x12});
    out.emplace_back("rle16.tga", grey16.Build());
    TgaWriter mono;
    mono.ImageType(3).PixelDepth(1).Size(9, 2).Raw(Bytes{0xA5, 0x80, 0x5A, 0x00});
    out.emplace_back("mono1.tga", mono.Build());
    TgaWriter four;
    four.ImageType(1).PixelDepth(4).Size(3, 1).ColorMap(0, 16, Bytes(32, 0x1F)).Raw(Bytes{0x12, 0x30});
    out.emplace_back("four4.tga", four.Build());
    return out;
}

// The flows of the real-window tests, as the main window's fuzz target takes them.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FormFlows()
{
    using namespace loamgraft::fuzz::form;
    const Place project = Place::ProjectButton, map = Place::MapButton, save = Place::SaveButton,
                exit = Place::ExitButton;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    out.emplace_back("steps", EventWriter()
                                  .Click(project)
                                  .Answer(File::Project)
                                  .Click(map)
                                  .Answer(File::Map)
                                  .Click(save)
                                  .Answer(File::Output)
                                  .Click(map)
                                  .Answer(File::PngMap)
                                  .Click(save)
                                  .Answer(File::Output)
                                  .Click(exit)
                                  .Bytes());
    out.emplace_back("cancelled", EventWriter()
                                      .Click(project)
                                      .Answer(Answer::Cancel)
                                      .Click(project)
                                      .Answer(File::Project)
                                      .Click(map)
                                      .Answer(Answer::Cancel, kBlocked)
                                      .Click(map)
                                      .Answer(File::Map)
                                      .Click(save)
                                      .Answer(Answer::Cancel)
                                      .Click(save)
                                      .Answer(File::Output, kInactive)
                                      .Put(Event::Activated)
                                      .Click(exit)
                                      .Bytes());
    out.emplace_back("wrong-size", EventWriter()
                                       .Click(project)
                                       .Answer(File::Project)
                                       .Click(map)
                                       .Answer(File::SmallMap)
                                       .Answer(Answer::Cancel)
                                       .Click(map)
                                       .Answer(File::Map)
                                       .Click(save)
                                       .Answer(File::Output)
                                       .Click(exit)
                                       .Bytes());
    out.emplace_back("named-at-start",
                     EventWriter(kStamps | kStartProjectAndMap).Click(save).Answer(File::Output).Click(exit).Bytes());
    // The project button held down while another window becomes the active one, then let go
    // over the panel; the button works again afterwards.
    out.emplace_back("press-cut-off", EventWriter()
                                          .Move(project)
                                          .Press(project)
                                          .Put(Event::Deactivated)
                                          .Move(Place::Panel)
                                          .Release(Place::Panel)
                                          .Put(Event::Activated)
                                          .Click(project)
                                          .Answer(File::Project)
                                          .Click(exit)
                                          .Bytes());
    // Space held on the check box for a second, repeated as X repeats it.
    EventWriter held(kStamps | kStartProjectAndMap);
    held.Click(Place::CheckBox).Key(Event::KeyDown, Key::Space).Tick(250).Tick(250).Tick(160);
    for (int i = 0; i < 8; ++i)
        held.Key(Event::KeyRepeatX, Key::Space).Tick(40);
    held.Key(Event::KeyUp, Key::Space).Put(Event::RunLoop).Click(save).Answer(File::Output).Click(exit);
    out.emplace_back("space-held", held.Bytes());
    out.emplace_back("keys", EventWriter(kNoStamps | kStartProject)
                                 .Tap(Key::Tab)
                                 .Tap(Key::Down)
                                 .Tap(Key::Space)
                                 .Tap(Key::ShiftTab)
                                 .Key(Event::KeyRepeatWin, Key::Right)
                                 .Tap(Key::AltP)
                                 .Tap(Key::Escape)
                                 .Put(Event::Paint)
                                 .Put(Event::CloseRequested)
                                 .Bytes());
    // The three steps by the keyboard alone: Tab to the project button and Space, Enter on the
    // height-map button, Ctrl+S; then the shortcuts again and Enter on Exit.
    out.emplace_back("keyboard", EventWriter(kStamps)
                                     .Tap(Key::ShiftTab)
                                     .Tap(Key::Space)
                                     .Answer(File::Project)
                                     .Tap(Key::Tab)
                                     .Tap(Key::Tab)
                                     .Key(Event::KeyDown, Key::Return)
                                     .Answer(File::Map)
                                     .Key(Event::KeyUp, Key::Return)
                                     .Tap(Key::CtrlS)
                                     .Answer(File::Output)
                                     .Tap(Key::CtrlM)
                                     .Answer(File::SmallMap)
                                     .Answer(Answer::Cancel)
                                     .Tap(Key::CtrlS)
                                     .Tap(Key::CtrlO)
                                     .Answer(Answer::Cancel)
                                     .Tap(Key::ShiftTab)
                                     .Tap(Key::ShiftTab)
                                     .Tap(Key::Return)
                                     .Bytes());
    // Save held down while a dropped map of the wrong size disables it; the box over the window
    // takes the pointer. The button comes up without a click.
    out.emplace_back("disabled-while-held", EventWriter(kStamps | kStartProjectAndMap)
                                                .Move(save)
                                                .Press(save)
                                                .Drop({File::SmallMap})
                                                .Answer(Answer::Cancel, kBlocked)
                                                .Release(save)
                                                .Drop({File::Map})
                                                .Click(save)
                                                .Answer(Answer::Cancel)
                                                .Click(exit)
                                                .Bytes());
    out.emplace_back("dropped", EventWriter()
                                    .Drop({File::Notes, File::Map})
                                    .Drop({File::Map, File::Project})
                                    .Put(Event::Resized, {200})
                                    .Click(save)
                                    .Answer(File::OutputNowhere)
                                    .Answer(Answer::Cancel)
                                    .Click(exit)
                                    .Bytes());
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_fuzz_seeds OUTPUT_FOLDER SOURCE_FOLDER\n";
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path source = argv[2];
    for (const auto& [name, bytes] : Bitmaps()) {
        Bytes seed{0};  // the image starts right at the stream's position
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        Put(out / "bitmap", name, seed);
    }
    for (const auto& [name, bytes] : Projects()) {
        Put(out / "project", name, bytes);
        Put(out / "inject", name, bytes);
    }
    for (const char* target : {"project", "inject"})
        fs::copy_file(source / "examples" / "sample.MVAproject", out / target / "sample",
                      fs::copy_options::overwrite_existing);
    for (const auto& [name, bytes] : HeightFields())
        Put(out / "heightfield", name, bytes);
    // Files of other tools, where the tests' build made them.
    CopyFiles(source / "build/tests/heightfield/fixtures", ".tif", out / "heightfield");
    for (const auto& [name, bytes] : Targas())
        Put(out / "targa", name, bytes);
    CopyFiles(source / "examples", ".tga", out / "targa");
    CopyFiles(source / "../shared/testdata/tga", ".tga", out / "targa");
    CopyFiles(source / "../shared/testdata/povray", ".tga", out / "targa");
    for (const auto& [name, bytes] : FormFlows())
        Put(out / "form", name, bytes);
    return 0;
}
