// Writes the fuzzers' seed corpora: small files from the fixture builders, the example project
// and the real files of the shared test data.
//
//   make_fuzz_seeds OUTPUT_FOLDER SOURCE_FOLDER

#include "BmpBuilder.h"
#include "CliInput.h"
#include "PngWriter.h"
#include "FormEvents.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <filesystem>
#include <zlib.h>
#include <limits>
#include <iostream>

namespace fs = std::filesystem;
using namespace loamgraft::test;

namespace {

// Callers hand over a folder per fuzz target and need not prepare it. Names have to be distinct
// within a folder, because they become the file names there.
void Put(const fs::path& folder, const std::string& name, const Bytes& bytes)
{
    // Makes missing parents too and does not mind a folder that is already there, so repeated
    // calls for one target, and a second run over the same output, get past this step.
    fs::create_directories(folder);
    WriteFileBytes(folder / name, bytes);
}

// Takes the files that lie directly in the folder, not those in subfolders. The extension is
// compared as written, dot and case included: ".tga" matches "a.tga" but not "a.TGA". A file name
// that is already in the target folder is overwritten, so of two source folders the one copied
// later wins.
void CopyFiles(const fs::path& from, const std::string& extension, const fs::path& to)
{
    std::error_code ec;
    // The overload with an error code gives false for a folder that does not exist instead of
    // throwing. A checkout without the optional test data thus yields fewer seeds, not a failed
    // run.
    if (!fs::is_directory(from, ec))
        return;
    // copy_file does not create folders, so the target has to stand before the loop.
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().extension() == extension)
            fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// The height fields other tools wrote for the tests (GDAL, ImageMagick, netpbm, the OpenEXR
// library), each padded to the slot of the height-field target that names it as its kind;
// kinds told by their signatures serve in any slot. Files beyond the targets' input limit are
// left out.
void CopyHeightFixtures(const fs::path& from, const fs::path& to)
{
    // The number is the remainder modulo 8 that the file's length must have for the target to pick
    // a matching name. It is -1 for kinds that need no padding. PGM and PFM share slot 4. The
    // order of the slots has to agree with the one HeightFields pads to.
    const std::pair<const char*, int> kinds[] = {{".tif", 0}, {".r16", 1},  {".r32", 2},  {".hgt", 3},
                                                 {".pgm", 4}, {".pfm", 4},  {".asc", 5},  {".png", 6},
                                                 {".hfz", 7}, {".ter", -1}, {".hf2", -1}, {".exr", -1}};
    std::error_code ec;
    // As in CopyFiles, a folder that was not built is passed over without an error.
    if (!fs::is_directory(from, ec))
        return;
    for (const auto& entry : fs::directory_iterator(from)) {
        // The extensions in the table differ from one another, so at most one kind takes a given
        // file, and a file of an unlisted kind falls through without being written.
        for (const auto& [extension, slot] : kinds) {
            // The 8 bytes taken off 2 MiB leave room for the padding. The longest file let through
            // has 2097144 bytes, and with at most 7 zeros more it ends at 2097151, still below 2
            // MiB.
            if (entry.path().extension() != extension || entry.file_size() > (2u << 20) - 8)
                continue;
            Bytes bytes = ReadFileBytes(entry.path());
            // Appends zeros until the length has the wanted remainder. An .asc file of 16 bytes
            // has remainder 0 and grows to 21, whose remainder is 5; one of 13 bytes stays as it
            // is. With slot -1 the first condition fails at once and nothing is added.
            while (slot >= 0 && static_cast<int>(bytes.size() % 8) != slot)
                bytes.push_back(0);
            Put(to, entry.path().filename().string(), bytes);
        }
    }
}

// One bitmap per header kind, depth and compression, a few pixels wide. The sizes bring out the
// row padding of the format: 5 pixels of 24 bits are 15 bytes, stored as 16, and 9 pixels of 1 bit
// need a second byte, stored as 4.
std::vector<std::pair<std::string, Bytes>> Bitmaps()
{
    using K = BmpBuilder::HeaderKind;
    // A negative height stores the rows from the top down. Compression 3 means that colour masks
    // follow the header. The "rle8" bytes read: a run of 4 pixels of index 5, end of line, 3
    // literal pixels 1, 2, 3 with a zero to make their count even, end of bitmap; the last pixel
    // of that row is left unwritten. In "rle4" the run 4, 0x12 alternates the indices 1, 2, 1, 2,
    // and the literal 4 pixels 3, 4, 5, 6 fill two bytes, so no padding follows.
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

// Project files put together section by section with the builder. main writes the same bytes to
// two targets, the one that reads projects and the one that injects into them, so a project added
// here reaches both.
std::vector<std::pair<std::string, Bytes>> Projects()
{
    std::vector<std::pair<std::string, Bytes>> out;
    out.emplace_back("typical", TypicalProject().Data());
    ProjectBuilder fault;
    // Here the section is spelled out piece by piece, from its tag and filler bytes to its short
    // texts, and not left to one of the builder's section methods as in the projects below.
    fault.Header().Tag("CMVALevel").Fill(12).U8(255).ShortText("b").ShortText("c").ShortText("d").Fill(25);
    out.emplace_back("fault", fault.Data());
    ProjectBuilder texture;
    // The texture holds a complete bitmap file, made by the same builder as the bitmap seeds, so
    // the project carries one format inside another.
    texture.Header().Texture(BmpBuilder().Size(4, 4).Bits(8).Build()).Region();
    out.emplace_back("texture", texture.Data());
    ProjectBuilder perimeter;
    // The callback ignores its two arguments and gives 0.5 for whatever sample it is asked for,
    // which makes the height field flat.
    perimeter.Header().StaticLibrary(2).Static({{"a"}, {"bb"}}, [](int, int) { return 0.5f; });
    out.emplace_back("perimeter", perimeter.Data());
    ProjectBuilder small;
    // Several short sections in a row, with a track of eight bytes of value 1.
    small.Header().Skybox("s").Freeride("f").Race("r").Track(Bytes(8, 1)).Region();
    out.emplace_back("small", small.Data());
    return out;
}

// One byte per character and no terminating zero, so the length is that of the text alone. The
// padding to a slot counts on this.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The first part is taken by value and extended, so the caller's own buffer stays unchanged. It
// serves to put binary samples behind a text header.
Bytes Joined(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes as one gzip member, as HFZ files hold HF2 ones.
Bytes Gzipped(const Bytes& bytes)
{
    // The braces zero the structure. Null allocator fields make zlib use its own allocation, and
    // deflateInit2 requires them to be set before the call.
    z_stream stream{};
    // Adding 16 to the window bits asks for a gzip header and trailer in place of zlib's own.
    // Without it the result would be a zlib stream, which is not a gzip member.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    // deflateBound gives the largest size the output can take with the settings chosen above, so
    // it has to come after deflateInit2. With that much room a single call of deflate can finish
    // the stream.
    Bytes out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    // Unless zlib is built for const input, its input pointer is not const. deflate reads through
    // it and does not write.
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH with enough room must report the end of the stream. Any other result would mean a
    // truncated member, and the tool stops instead of writing a broken seed.
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    // The buffer was sized for the worst case; total_out is what was really written. Without the
    // cut the member would be followed by unused zeros.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Small height fields of each kind. The fuzz target picks a file name by the input's length
// modulo 8 (tif, r16, r32, hgt, pgm, asc, png, hfz), so each seed is padded to its name.
std::vector<std::pair<std::string, Bytes>> HeightFields()
{
    std::vector<std::pair<std::string, Bytes>> out;
    // Pads a copy of the bytes with zeros until the length modulo 8 equals the slot, then stores
    // it. The slot must lie from 0 to 7, or the loop would not end. The caller's buffer stays
    // unpadded, which matters for the HF2 bytes, as they are used a second time below.
    const auto named = [&](const std::string& name, Bytes bytes, std::size_t slot) {
        while (bytes.size() % 8 != slot)
            bytes.push_back(0);
        out.emplace_back(name, bytes);
    };
    // A little-endian 2 x 2 TIFF of 16-bit samples, one strip.
    ByteWriter tiff;
    // "II" announces little-endian numbers, 42 is the format's mark, 8 is the offset of the
    // directory right behind this header, and 9 is the number of its entries.
    tiff.Raw("II").U16(42).U32(8).U16(9);
    // Where the samples start: 8 bytes of header, 2 for the entry count, 9 entries of 12 bytes and
    // 4 for the offset of a next directory, 122 together. An entry added to the table changes the
    // count above, the array's size and this sum.
    const std::uint32_t dataAt = 8 + 2 + 12 * 9 + 4;
    // Tag, type and value, with the tags in rising order as the format demands. Type 3 is a 16-bit
    // value and type 4 a 32-bit one. The strip's length under tag 279 is 2 x 2 samples of 2 bytes,
    // which makes 8.
    const std::uint16_t entries[9][3] = {{256, 3, 2}, {257, 3, 2}, {258, 3, 16}, {259, 3, 1}, {262, 3, 1},
                                         {273, 4, 0}, {277, 3, 1}, {278, 3, 2},  {279, 4, 8}};
    // The strip's offset, tag 273, comes from dataAt in place of the table's 0. Values of 16 bits
    // are written as 32 all the same: in little-endian order the low half comes first, where a
    // reader looks for a short value, and the rest of the field is zero.
    for (const auto& e : entries)
        tiff.U16(e[0]).U16(e[1]).U32(1).U32(e[0] == 273 ? dataAt : e[2]);
    // The zero says that no further directory follows. The four samples after it begin at offset
    // 122, and the file is 130 bytes long before its padding to 136.
    tiff.U32(0).U16(1).U16(2).U16(3).U16(4);
    named("tiff", tiff.Data(), 0);
    named("r16", Bytes(2 * 9, 7), 1);  // padded to 25 bytes: a 5 x 5 grid of 8-bit samples
    // A maximum of 65535 takes two bytes per sample, so 2 x 2 samples need the 8 bytes given. The
    // header has 13 bytes, the sum is 21, and 7 zeros bring it to 28, whose remainder is 4.
    named("pgm", Joined(Text("P5\n2 2\n65535\n"), Bytes(8, 9)), 4);
    // The negative scale in the third line announces little-endian floats. The file shares slot 4
    // with the PGM one, so the two letters at its start have to tell them apart.
    named("pfm", Joined(Text("Pf\n2 1\n-1\n"), ByteWriter().F32(1.5f).F32(-2.0f).Data()), 4);
    // The second sample equals the NODATA value, so this field of four samples has one void.
    named("asc", Text("ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1 -9999\n2.5 4\n"),
          5);
    // Terragen and HF2 are told by their signatures, whatever the name: 2 x 2 and 3 x 2 fields.
    ByteWriter ter;
    // The size chunks hold a 16-bit count and two bytes of padding. Writing the 2 as a 32-bit
    // number gives both at once.
    ter.Raw("TERRAGENTERRAIN XPTS").U32(2).Raw("YPTS").U32(2).Raw("SCAL").F32(10).F32(10).F32(10);
    // After the tag come the height scale, the base height and the signed samples. A height is
    // base + sample x scale / 65536: the first is 7 + 1 x 16384 / 65536 = 7.25, and 0xFFFC, which
    // is -4, gives 6.
    ter.Raw("ALTW").U16(16384).U16(7).U16(1).U16(2).U16(0xFFFC).U16(8);
    named("ter", ter.Data(), 7);
    ByteWriter hf2;
    // The length of 6 is passed because the text holds zero bytes, at which a plain string literal
    // would end. The header goes on with width 3, height 2, tiles of 8, the two scales and an
    // empty extended header. The last two floats already belong to the single tile: its scale 0.5
    // and its offset 100.
    hf2.Raw(std::string("HF2\0\0\0", 6)).U32(3).U32(2).U16(8).F32(0.01f).F32(1).U32(0).F32(0.5f).F32(100);
    // Each row gives the byte width of its differences, a first value of 32 bits, then the
    // differences. The first row is 10, then +1 and -3 (0xFD), so 10, 11, 8, which scale 0.5 and
    // offset 100 turn into heights of 105, 105.5 and 104. The second row uses 16-bit differences:
    // -4, 996, 998, so 98, 598 and 599.
    hf2.U8(1).U32(10).U8(1).U8(0xFD).U8(2).U32(0xFFFFFFFC).U16(1000).U16(2);
    named("hf2", hf2.Data(), 7);
    // HFZ, the same gzipped, is told by its name: the target's slot 7 is "map.hfz".
    named("hfz", Gzipped(hf2.Data()), 7);
    // OpenEXR, 2 x 2 halves of one channel, uncompressed: header, offset table, two lines.
    ByteWriter exr;
    // The four bytes of the format's mark, then version 2 with no flag set, which stands for a
    // single-part file stored in scan lines.
    exr.U8(0x76).U8(0x2F).U8(0x31).U8(0x01).U32(2);
    // An attribute is its name, its type, the size of its value and the value, both texts ended by
    // a zero. The 19 bytes are the channel's name with its zero (2), four 32-bit fields (16) and
    // the zero that closes the list (1). The first of those fields, 1, selects half floats.
    exr.Raw("channels").U8(0).Raw("chlist").U8(0).U32(19).Raw("Y").U8(0).U32(1).U32(0).U32(1).U32(1).U8(0);
    exr.Raw("compression").U8(0).Raw("compression").U8(0).U32(1).U8(0);
    // The window's corners are inclusive, so 0, 0 to 1, 1 means 2 x 2 pixels. The last zero ends
    // the header, and the offset table has to follow at once.
    exr.Raw("dataWindow").U8(0).Raw("box2i").U8(0).U32(16).U32(0).U32(0).U32(1).U32(1).U8(0);
    // The first line lies behind the offset table, whose two entries of 8 bytes make the 16. This
    // must be computed before the table is written, as it counts from the present size.
    const auto lines = static_cast<std::uint32_t>(exr.Size() + 16);
    // Offsets have 64 bits, written as a low and a high half. The second line comes 12 bytes after
    // the first: 4 for its row number, 4 for its data size and 4 for two halves.
    exr.U32(lines).U32(0).U32(lines + 12).U32(0);
    // The halves are 1.0 and 0.5 in the first row, 0 and 2.0 in the second.
    exr.U32(0).U32(4).U16(0x3C00).U16(0x3800).U32(1).U32(4).U16(0).U16(0x4000);
    named("exr", exr.Data(), 7);
    return out;
}

// Small pictures of different image types and depths, with pixel data that fits the size given.
// SaveSeeds takes them too, so one added here also lengthens that corpus.
std::vector<std::pair<std::string, Bytes>> Targas()
{
    std::vector<std::pair<std::string, Bytes>> out;
    TgaWriter raw24;
    // 3 x 2 pixels of 3 bytes each are the 18 bytes filled in.
    raw24.Size(3, 2).Fill(18, 0x40);
    out.emplace_back("raw24.tga", raw24.Build());
    TgaWriter rle32;
    // Type 10 is run-length coded true colour. In the descriptor, 8 stands for eight alpha bits
    // and 0x20 for a first row at the top.
    rle32.ImageType(10).PixelDepth(32).Descriptor(0x28).Size(4, 2);
    // The packets cover 3 + 1 + 4 = 8 pixels, just the 4 x 2 of the picture, and the third one
    // starts with the second row.
    rle32.RunPacket(3, {1, 2, 3, 4}).RawPacket({5, 6, 7, 8}, 4).RunPacket(4, {9, 9, 9, 9});
    out.emplace_back("rle32.tga", rle32.Build());
    TgaWriter mapped;
    // The map's 30 bytes are 10 entries of 3, starting at index 250. Pixels 250 to 252 fall inside
    // it, and pixel 0 lies below its first entry, a case the decoder has to handle.
    mapped.ImageType(1).PixelDepth(8).Size(4, 1).ColorMap(250, 24, Bytes(30, 0x80)).Raw(Bytes{250, 251, 252, 0});
    out.emplace_back("mapped8.tga", mapped.Build());
    TgaWriter grey16;
    // A single run of 4 pixels covers both rows, so it crosses a row's end. Descriptor 0x10 stores
    // the pixels from right to left, and the bytes 0x34, 0x12 are the grey 0x1234.
    grey16.ImageType(11).PixelDepth(16).Size(2, 2).Descriptor(0x10).RunPacket(4, {0x34, 0x12});
    out.emplace_back("rle16.tga", grey16.Build());
    TgaWriter mono;
    // 9 pixels of 1 bit take two bytes a row, so two rows use the four bytes given, with 7 spare
    // bits at the end of each.
    mono.ImageType(3).PixelDepth(1).Size(9, 2).Raw(Bytes{0xA5, 0x80, 0x5A, 0x00});
    out.emplace_back("mono1.tga", mono.Build());
    TgaWriter four;
    // Three pixels of 4 bits take a byte and a half, and the last half byte is spare. The map's 32
    // bytes are 16 entries of 16 bits, one for each value that 4 bits can hold.
    four.ImageType(1).PixelDepth(4).Size(3, 1).ColorMap(0, 16, Bytes(32, 0x1F)).Raw(Bytes{0x12, 0x30});
    out.emplace_back("four4.tga", four.Build());
    return out;
}

// Fields for the fit's target (see FuzzFit.cpp): its 16-byte header, then float samples.
std::vector<std::pair<std::string, Bytes>> FitSeeds()
{
    // Holds one header in readable form. The loop below writes the fields in this order: two bytes
    // and seven 16-bit numbers, 16 bytes in all.
    struct Seed {
        const char* name;
        std::uint8_t options, rule;
        // Sizes are given here as true counts. low and high matter with rule 3 and are left at 0
        // for the other rules.
        std::uint16_t width, height, cropX, cropY, cropSize, low, high;
    };
    // Filters 0 box, 1 linear, 2 cubic; 4 stretch, 8 flip, 16 mirror, 32 crop; kinds 0, 64, 128.
    // Rules 0 default, 1 keep, 2 stretch, 3 between ((v / 4) - 8192 for low and high); turns of
    // 90, 180 and 270 degrees 4, 8 and 12.
    const Seed seeds[] = {
        {"enlarge-box", 0, 0, 4, 4, 0, 0, 0, 0, 0},
        {"enlarge-linear", 1 | 64, 2, 9, 9, 0, 0, 0, 0, 0},
        {"enlarge-cubic", 2 | 128, 1, 33, 33, 0, 0, 0, 0, 0},
        {"shrink-cubic", 2 | 8, 0, 513, 513, 0, 0, 0, 0, 0},
        {"shrink-box", 0 | 16, 3, 300, 300, 0, 0, 0, 32768, 32772},
        {"shrink-linear", 1 | 128, 2, 600, 600, 0, 0, 0, 0, 0},
        {"stretch", 2 | 4, 0, 3, 11, 0, 0, 0, 0, 0},
        {"turned", 1 | 8, 4 | 2, 20, 20, 0, 0, 0, 0, 0},
        {"turned-twice", 2 | 16, 8, 400, 400, 0, 0, 0, 0, 0},
        {"turned-back", 0 | 4 | 32, 12 | 1, 40, 100, 0, 0, 30, 0, 0},
        {"crop", 1 | 32, 0, 400, 400, 10, 20, 300, 0, 0},
        {"everything", 0 | 4 | 8 | 16 | 32 | 64, 3, 120, 90, 1, 2, 60, 32000, 33000},
        {"exact", 2, 1, 257, 257, 0, 0, 0, 0, 0},
    };
    std::vector<std::pair<std::string, Bytes>> out;
    for (const Seed& s : seeds) {
        ByteWriter w;
        // Width and height go out less one: 257 is written as 256. So a size of 0 cannot be
        // expressed, and an entry of 0 in the table would wrap round to 65535.
        w.U8(s.options).U8(s.rule).U16(s.width - 1).U16(s.height - 1).U16(s.cropX).U16(s.cropY).U16(s.cropSize);
        // In the "shrink-box" seed 32768 / 4 - 8192 = 0 and 32772 / 4 - 8192 = 1, so its range is
        // 0 to 1. In "everything", 32000 and 33000 give -192 and 58.
        w.U16(s.low).U16(s.high);
        // A hill and a cliff, enough for the filters and the range; in two a sample of no data
        // (repeated over the field, so that its voids are filled).
        const bool voids = s.rule == 3;
        // Samples 0 to 39 are the squares from 0 to 1521, and from 40 on the value drops to -50.
        // In the seeds with voids, sample 17 is a NaN where 289 would stand. With 61 floats a seed
        // has 16 + 244 = 260 bytes, whatever the size of the field it describes.
        for (int i = 0; i < 61; ++i)
            w.F32(voids && i == 17 ? std::numeric_limits<float>::quiet_NaN()
                  : i < 40         ? static_cast<float>(i * i)
                                   : -50.0f);
        out.emplace_back(s.name, w.Data());
    }
    // Found by the fuzzer, kept as it came: a 513 x 513 field, most of it void, whose filling once
    // took longer than the fuzzer waits.
    out.emplace_back(
        "found-mostly-void",
        Bytes{0x0A, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x01, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x6F,
              0xBC, 0xFF, 0x25, 0xFF, 0xFF, 0x06, 0x00, 0x41, 0x02, 0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x09, 0x00, 0x0A, 0x00, 0x00, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0x70, 0x07, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xDF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
              0xFF, 0xFF, 0xFF, 0x41, 0xFA, 0xFF, 0xF7, 0xFF});
    return out;
}

// PNG files of every colour type, depth and interlace.
std::vector<std::pair<std::string, Bytes>> PngSeeds()
{
    // One picture to be encoded: bits is the depth of a sample, not of a whole pixel.
    struct Seed {
        const char* name;
        PngKind kind;
        int bits;
        bool interlaced;
    };
    const Seed seeds[] = {
        {"grey16", PngKind::Grey, 16, false},
        {"grey8", PngKind::Grey, 8, false},
        {"grey4", PngKind::Grey, 4, false},
        {"grey1", PngKind::Grey, 1, false},
        {"grey-alpha8", PngKind::GreyAlpha, 8, false},
        {"grey-alpha16", PngKind::GreyAlpha, 16, true},
        {"interlaced16", PngKind::Grey, 16, true},
        {"interlaced2", PngKind::Grey, 2, true},
        {"palette8", PngKind::Palette, 8, false},
        {"palette4", PngKind::Palette, 4, true},
        {"rgb8", PngKind::Rgb, 8, false},
        {"rgba16", PngKind::RgbAlpha, 16, true},
    };
    std::vector<std::pair<std::string, Bytes>> out;
    for (const Seed& s : seeds) {
        // Samples per pixel. Grey and palette pictures both have one, since a palette pixel is a
        // single index.
        const int channels = s.kind == PngKind::GreyAlpha  ? 2
                             : s.kind == PngKind::Rgb      ? 3
                             : s.kind == PngKind::RgbAlpha ? 4
                                                           : 1;
        // Nine is one more than the 8 x 8 pattern of PNG's interlacing, so every pass has pixels
        // and the pattern starts a second time. It also makes a row of 1-bit pixels spill into a
        // second byte.
        const int side = 9;
        // A sample takes 16 bits here at every depth; packing it down to the file's depth is left
        // to PngBytes.
        std::vector<std::uint16_t> samples(static_cast<std::size_t>(side * side * channels));
        // The remainder keeps a sample within its depth: at 8 bits, sample 7 is 259 modulo 256,
        // which is 3. As 37 is odd, the steps run through the whole range of the small depths; at
        // 1 bit the samples alternate between 0 and 1.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::uint16_t>((i * 37) % (1u << s.bits));
        out.emplace_back(s.name, PngBytes(side, side, s.kind, s.bits, samples, {s.interlaced, s.bits == 16}));
    }
    return out;
}

// 257 x 257 Targa pictures of every depth, run-length coded to stay small, for the save's
// target: its first byte, then the file.
std::vector<std::pair<std::string, Bytes>> SaveSeeds()
{
    // Completes a writer whose type and depth are set: it adds 257 coded rows, then sets the size
    // and builds the file. The writer comes by value, so each call works on its own. bytes must
    // match the depth given to the writer, or the rows would not fit the picture.
    const auto whole = [](TgaWriter tga, unsigned bytes) {
        // The value changes every 16 pixels along a row and every 8 rows, so neighbours mostly
        // repeat and the runs are long. The largest is 16 + 32 + 3 = 51, well within a byte.
        for (int row = 0; row < 257; ++row) {
            Bytes pixels;
            for (int x = 0; x < 257; ++x)
                for (unsigned b = 0; b < bytes; ++b)
                    pixels.push_back(static_cast<std::uint8_t>(x / 16 + row / 8 + b));
            tga.RunLengthRow(pixels, bytes);
        }
        return tga.Size(257, 257).Build();
    };
    // With no pixels given to the writer, this holds what precedes them; they are appended next.
    Bytes mono = TgaWriter().ImageType(3).PixelDepth(1).Size(257, 257).Build();
    // A row of 257 pixels of 1 bit needs 33 bytes, the last with a single pixel in it. This
    // picture is not run-length coded, so its 8481 bytes of pixels are stored in full.
    mono.resize(mono.size() + 33 * 257, 0xA5);
    std::vector<std::pair<std::string, Bytes>> out = {
        {"grey8", whole(TgaWriter().ImageType(11).PixelDepth(8), 1)},
        {"colour16", whole(TgaWriter().ImageType(10).PixelDepth(16), 2)},
        {"colour24", whole(TgaWriter().ImageType(10).PixelDepth(24).Descriptor(0x20), 3)},
        {"colour32", whole(TgaWriter().ImageType(10).PixelDepth(32).Descriptor(0x28), 4)},
        {"mapped8", whole(TgaWriter().ImageType(9).PixelDepth(8).ColorMap(0, 24, Bytes(3 * 256, 0x33)), 1)},
        {"mono1", mono},
    };
    // The small pictures have to join before the loop below, which puts the target's leading byte
    // in front of each entry. That byte is five times the entry's position, so the 12 seeds carry
    // 0, 5, 10 and so on up to 55. Reordering or inserting entries changes which settings a
    // picture is tried with.
    for (const auto& [name, bytes] : Targas())
        out.emplace_back(name, bytes);
    // Each output mode, height rule and map comes up among the seeds.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].second.insert(out[i].second.begin(), static_cast<std::uint8_t>(i * 5));
    return out;
}

// The reverse of Text. Zero bytes inside a file survive, because the length comes from the
// iterators and not from a terminator.
std::string Chars(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Small files of every kind the command line takes, under the names of CliInput.h.
std::vector<std::pair<std::string, std::string>> CliFiles()
{
    // A field of 17 x 17 samples, rising by 200 from one to the next. The last is 288 x 200 =
    // 57600, which still fits 16 bits.
    std::vector<std::uint16_t> ramp(17 * 17);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::uint16_t>(i * 200);
    TgaWriter map;
    map.Size(257, 257).PixelDepth(24).Descriptor(0x20);
    // Three bytes per pixel, in the file's order of blue, green and red. Blue and green hold the
    // pixel's number, low byte first, and red stays at 0x40. From pixel 65536 on the number needs
    // more than two bytes, so the last 513 pixels repeat the first ones.
    for (int i = 0; i < 257 * 257; ++i)
        map.U8(i & 0xFF).U8((i >> 8) & 0xFF).U8(0x40);
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("p.MVAproject", Chars(TypicalProject("Seed").Data()));
    files.emplace_back("map.tga", Chars(map.Build()));
    files.emplace_back("map.png", Chars(PngBytes(17, 17, PngKind::Grey, 16, ramp)));
    // The height fields come with the padding HeightFields gave them. The r16 file is therefore 25
    // bytes long, which the "heightmap-raw" command line relies on.
    for (const auto& [name, bytes] : HeightFields()) {
        // Seed names serve as extensions here, except for "tiff", which becomes "tif". A new
        // height field whose name is not an extension needs a case of its own.
        const std::string extension = name == "tiff" ? "tif" : name == "pfm" ? "pfm" : name;
        files.emplace_back("map." + extension, Chars(bytes));
    }
    return files;
}

// The file of that name among CliFiles.
std::pair<std::string, std::string> CliFile(const std::string& name)
{
    // Built at the first call and kept, since the seeds for the command line and for the window
    // ask for files many times. Callers get copies.
    static const auto files = CliFiles();
    for (const auto& f : files)
        if (f.first == name)
            return f;
    // A name that is not in the list is a mistake in one of the tables of seeds. Stopping makes it
    // show at once, where an empty file would pass unnoticed into the corpus.
    std::abort();
}

// Command lines of every command, each with the files it names.
std::vector<std::pair<std::string, Bytes>> CliSeeds()
{
    const auto file = CliFile;
    // One command line. A file named in the arguments has to be listed under files as well, since
    // nothing here derives one from the other.
    struct Line {
        const char* name;
        // Starts with the command itself; the program's name is not part of it.
        std::vector<std::string> arguments;
        std::vector<std::string> files;
        std::string input;  // a file's name: it comes on standard input
    };
    // A "-" where a command expects an input file goes with a name in the last field; after "-o"
    // it means standard output. "heightmap-raw" states 5x5 samples of one byte, which agrees with
    // the 25 bytes of map.r16. The lines "no-command" and "help" need no files.
    const Line lines[] = {
        {"info", {"info", "p.MVAproject"}, {"p.MVAproject"}, ""},
        {"info-json-stdin", {"info", "--json", "-"}, {}, "p.MVAproject"},
        {"inject", {"inject", "p.MVAproject", "map.tga", "-o", "out.MVAproject"}, {"p.MVAproject", "map.tga"}, ""},
        {"inject-png",
         {"inject", "p.MVAproject", "map.png", "--perimeter", "--filter", "box", "-o", "-"},
         {"p.MVAproject", "map.png"},
         ""},
        {"inject-stdin-map",
         {"inject", "p.MVAproject", "-", "--no-pov", "-o", "out.MVAproject"},
         {"p.MVAproject"},
         "map.tga"},
        {"extract", {"extract", "p.MVAproject", "--perimeter", "-o", "out.tga"}, {"p.MVAproject"}, ""},
        {"heightmap",
         {"heightmap", "map.png", "--filter", "linear", "--flip", "--mirror", "-o", "out.tga"},
         {"map.png"},
         ""},
        {"heightmap-crop",
         {"heightmap", "map.tif", "--crop", "0,0,2", "--range", "-20:1500", "-o", "-"},
         {"map.tif"},
         ""},
        {"heightmap-raw",
         {"heightmap", "map.r16", "--raw-size", "5x5", "--raw-type", "u8", "--stretch", "-o", "out.tga"},
         {"map.r16"},
         ""},
        {"preview", {"preview", "map.png", "-o", "out.png"}, {"map.png"}, ""},
        {"preview-project", {"preview", "p.MVAproject", "--perimeter", "-o", "-"}, {"p.MVAproject"}, ""},
        {"probe", {"probe", "map.asc"}, {"map.asc"}, ""},
        {"probe-json", {"probe", "--json", "map.pgm"}, {"map.pgm"}, ""},
        {"heightmap-voids", {"heightmap", "map.asc", "--range", "keep", "-o", "out.tga"}, {"map.asc"}, ""},
        {"heightmap-turned", {"heightmap", "map.png", "--rotate", "90", "--decode-gamma", "-o", "-"}, {"map.png"}, ""},
        {"heightmap-hf2", {"heightmap", "map.hf2", "--stretch", "-o", "out.tga"}, {"map.hf2"}, ""},
        {"heightmap-ter", {"heightmap", "map.ter", "--filter", "box", "-o", "-"}, {"map.ter"}, ""},
        {"probe-exr", {"probe", "map.exr", "--channel", "Y"}, {"map.exr"}, ""},
        {"probe-hfz", {"probe", "--json", "map.hfz"}, {"map.hfz"}, ""},
        {"extract-tif", {"extract", "p.MVAproject", "-o", "out.tif"}, {"p.MVAproject"}, ""},
        {"extract-png", {"extract", "p.MVAproject", "--perimeter", "-o", "out.png"}, {"p.MVAproject"}, ""},
        {"extract-r16", {"extract", "p.MVAproject", "-o", "out.r16"}, {"p.MVAproject"}, ""},
        {"extract-pgm", {"extract", "-", "-o", "out.pgm"}, {}, "p.MVAproject"},
        {"no-command", {}, {}, ""},
        {"heightmap-pfm",
         {"heightmap", "map.pfm", "--range", "stretch", "--stretch", "--filter", "cubic", "-o", "-"},
         {"map.pfm"},
         ""},
        {"probe-targa", {"probe", "map.tga"}, {"map.tga"}, ""},
        {"probe-pfm", {"probe", "map.pfm"}, {"map.pfm"}, ""},
        {"decode", {"decode", "map.tga", "--mode", "1", "-o", "out.bmp"}, {"map.tga"}, ""},
        {"decode-stdin", {"decode", "-", "-o", "-"}, {}, "map.tga"},
        {"help", {"inject", "--help"}, {}, ""},
    };
    std::vector<std::pair<std::string, Bytes>> out;
    for (const Line& line : lines) {
        // A fresh input for each line, so that files and standard input do not carry over from the
        // line before.
        loamgraft::fuzz::cli::CliInput input;
        input.arguments = line.arguments;
        for (const std::string& name : line.files)
            input.files.push_back(file(name));
        // Without a name, standard input stays empty. With one, just the content is taken, as a
        // stream has no file name.
        if (!line.input.empty())
            input.standardInput = file(line.input).second;
        // The encoding comes from CliInput.h, the header shared with the target, so a change of
        // the layout there needs no change here.
        out.emplace_back(line.name, loamgraft::fuzz::cli::CliInputBytes(input));
    }
    return out;
}

// Files for the window's target (see FuzzFormFiles.cpp), each way in, with the seeds' maps.
std::vector<std::pair<std::string, Bytes>> FormFileSeeds()
{
    // CliFile for callers that want bytes: it drops the name and converts the content.
    const auto file = [](const std::string& name) {
        const std::string bytes = CliFile(name).second;
        return Bytes(bytes.begin(), bytes.end());
    };
    // Indices into the target's names of maps.
    enum : std::uint8_t { Tga = 0, Png = 1, Tif = 2, R16 = 3, Pgm = 7, Pfm = 8, Asc = 9 };
    // One way of feeding a project and a map to the window. The loop below turns it into a flags
    // byte, a map name byte, the project where one is carried, and the map.
    struct Seed {
        const char* name;
        // The two low bits of flags tell the way in: 0 dialogs, 1 separate drops, 2 one drop, 3
        // names at the start. Value 4 must not be used in the table, as the loop sets it from
        // ownProject. The keys seeds set 64 and the panel seeds 128. In mapName the low four bits
        // are the index; 16 flips, 32 mirrors, and 64, 128 and 192 turn by one, two and three
        // quarters.
        std::uint8_t flags, mapName;
        // The file's name in CliFiles. Its kind has to agree with the index in mapName, because
        // the target names the map by that index.
        std::string map;
        bool ownProject;  // the target's own sound project, else the seeds' typical one in the bytes
    };
    const Seed seeds[] = {
        {"dialogs-tga", 0 | 32, Tga, "map.tga", true},
        {"drops-png-pov-saved", 1 | 8 | 32, Png, "map.png", true},
        {"one-drop-asc", 2 | 16 | 32, Asc, "map.asc", true},
        {"start-tga", 3 | 32, Tga, "map.tga", false},
        {"dialogs-tif", 0 | 32, Tif, "map.tif", true},
        {"drops-r16", 1, R16, "map.r16", true},
        {"dialogs-pgm", 0 | 16 | 32, Pgm, "map.pgm", false},
        {"start-pfm", 3, Pfm, "map.pfm", true},
        {"keys-tga", 0 | 32 | 64, Tga, "map.tga", true},
        {"panel-png-flipped-turned", 0 | 32 | 128, Png | 16 | 64, "map.png", true},
        {"panel-asc-mirrored-half-turn", 1 | 32, Asc | 32 | 128, "map.asc", true},
        {"panel-tif-three-quarters", 2 | 32 | 128, Tif | 16 | 32 | 192, "map.tif", true},
        {"keys-png-perimeter", 0 | 16 | 32 | 64, Png, "map.png", false},
    };
    std::vector<std::pair<std::string, Bytes>> out;
    for (const Seed& s : seeds) {
        // Braces make a vector of these two bytes; with parentheses they would be read as a length
        // and a fill value.
        Bytes bytes{static_cast<std::uint8_t>(s.flags | (s.ownProject ? 4 : 0)), s.mapName};
        // A project carried in the seed has its length in front, so that the target can tell where
        // it ends and the map begins.
        if (!s.ownProject) {
            const Bytes project = file("p.MVAproject");
            // Three bytes, the lowest first: a length of 1000 is written as E8 03 00. Lengths up
            // to 16777215 fit.
            for (int i = 0; i < 3; ++i)
                bytes.push_back(static_cast<std::uint8_t>(project.size() >> (8 * i)));
            bytes.insert(bytes.end(), project.begin(), project.end());
        }
        // The map comes last and carries no length of its own; it takes the rest of the seed.
        const Bytes map = file(s.map);
        bytes.insert(bytes.end(), map.begin(), map.end());
        out.emplace_back(s.name, bytes);
    }
    return out;
}

// The flows of the real-window tests, as the main window's fuzz target takes them.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> FormFlows()
{
    using namespace loamgraft::fuzz::form;
    // Short names for the four buttons, to keep the flows below readable.
    const Place project = Place::ProjectButton, map = Place::MapButton, save = Place::SaveButton,
                exit = Place::ExitButton;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
    // The plain course: project, map, save, then another map and a second save in the same
    // session. A click that opens a dialog is followed by the answer to it; an answer left out
    // would shift the later ones onto the wrong dialogs.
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
    // Each of the three dialogs is cancelled once and then answered on a second try, so a
    // cancelled step must leave the window able to repeat it. The last answer leaves the window
    // inactive, hence the Activated event before the click on Exit.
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
    // The small map takes two answers: the first picks the file, the second dismisses the box that
    // its wrong size brings up. The right map follows, and saving has to work after the refusal.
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
    // Project and map are there from the start, so the first click can go straight to Save.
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
    // 250 + 250 + 160 = 660 pass before the first repeat, split into several ticks, and eight
    // repeats of 40 add 320. That makes 980, the second named above.
    held.Click(Place::CheckBox).Key(Event::KeyDown, Key::Space).Tick(250).Tick(250).Tick(160);
    for (int i = 0; i < 8; ++i)
        held.Key(Event::KeyRepeatX, Key::Space).Tick(40);
    // The one release comes after all the repeats. The save behind it shows that the window still
    // takes clicks once the key is up.
    held.Key(Event::KeyUp, Key::Space).Put(Event::RunLoop).Click(save).Answer(File::Output).Click(exit);
    out.emplace_back("space-held", held.Bytes());
    // Starts with a project but no map, uses no mouse, and ends with a request to close the window
    // instead of a click on Exit.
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
    // The first drop holds a file that is neither a project nor a map and comes before a project
    // is open; the second lists the map ahead of the project. The output that cannot be written
    // takes a second answer, for the box that reports it.
    out.emplace_back("dropped", EventWriter()
                                    .Drop({File::Notes, File::Map})
                                    .Drop({File::Map, File::Project})
                                    .Put(Event::Resized, {200})
                                    .Click(save)
                                    .Answer(File::OutputNowhere)
                                    .Answer(Answer::Cancel)
                                    .Click(exit)
                                    .Bytes());
    // Inputs the fuzzer found, kept as they came: each broke a rule of the keyboard once.
    // A held Space release that clicks while another key goes down.
    out.emplace_back("found-space-release-on-a-key-press",
                     std::vector<std::uint8_t>{0x05, 0x00, 0x02, 0x01, 0xDF, 0x18, 0x00, 0x00, 0x18, 0x06, 0x01, 0x00,
                                               0x60, 0x30, 0x00, 0x01, 0xB0, 0xE3, 0x05, 0x11, 0x50, 0x07, 0x05, 0x11,
                                               0x78, 0x06, 0x06, 0x11, 0x50, 0x07, 0x06, 0x11, 0x78, 0x06, 0x01, 0x11,
                                               0x50, 0x07, 0x4E, 0x39, 0x6C, 0x6F, 0x61, 0x6D, 0x67, 0x72, 0x61, 0x66,
                                               0x74, 0x31, 0x31, 0x54, 0x57, 0x01, 0x11, 0x78, 0x09, 0x03, 0x06, 0x09,
                                               0x11, 0x69, 0x6E, 0x50, 0x07, 0x09, 0x28, 0x00, 0x10, 0x07});
    // Space let go while the mouse tracks the button.
    out.emplace_back("found-space-under-the-mouse",
                     std::vector<std::uint8_t>{
                         0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x1B, 0x00, 0x0C, 0x8D, 0x11, 0x05, 0x00, 0x18, 0x18, 0x00,
                         0x01, 0x5E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x29, 0x00, 0x11, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76,
                         0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x76, 0x28, 0x08, 0x06,
                         0x11, 0xBF, 0x06, 0x28, 0x00, 0x10, 0x07, 0x0C, 0x01, 0x00, 0x00, 0xFF, 0x21, 0xFF, 0xFF, 0x00,
                         0x00, 0x00, 0x00, 0xBA, 0x29, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x01, 0x00,
                         0x12, 0xD8, 0x00, 0x12, 0x03, 0x28, 0x08, 0x00, 0x12, 0x02, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00,
                         0x00, 0x21, 0x00, 0x00, 0x00, 0x12, 0x01, 0x00, 0x00, 0x2D, 0x12});
    // The press that waited behind a held release whose click opened a dialog.
    out.emplace_back("found-press-after-a-held-release-dialog",
                     std::vector<std::uint8_t>{
                         0xFD, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0x00, 0x02, 0x06, 0x02,
                         0x30, 0x00, 0x06, 0x00, 0x84, 0x00, 0x01, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x06, 0x06, 0x07, 0x06, 0x01, 0x00, 0x06, 0x29, 0x00, 0x06, 0x07, 0x00, 0xEE, 0x00,
                         0x00, 0x06, 0x01, 0x00, 0x06, 0xFE, 0xFE, 0x06, 0x05, 0x01, 0x00, 0x00, 0x00, 0x0C, 0x0C,
                         0x02, 0x00, 0x0C, 0x00, 0x06, 0x01, 0x00, 0x06, 0x02, 0x00, 0x06, 0x05, 0x12});
    // The close box clicked while a held Space release waited, whose click opened a dialog.
    out.emplace_back("found-close-after-a-held-release-dialog",
                     std::vector<std::uint8_t>{
                         0x01, 0x06, 0x01, 0x11, 0x50, 0x07, 0x01, 0x11, 0x78, 0x06, 0x06, 0x11, 0x50, 0x07, 0x06, 0x11,
                         0x78, 0x02, 0x00, 0x06, 0x00, 0x11, 0x50, 0x07, 0x00, 0x11, 0x78, 0x06, 0x00, 0x11, 0x50, 0x07,
                         0x00, 0x11, 0x78, 0x06, 0x07, 0x05, 0x00, 0x07, 0x07, 0x06, 0xCA, 0xC8, 0xC8, 0x0F, 0x11, 0x50,
                         0x07, 0x0F, 0x11, 0x78, 0x05, 0x00, 0x07, 0x07, 0x06, 0x50, 0x07, 0x0E, 0x11, 0x78, 0x07, 0x00,
                         0x00, 0x00, 0x06, 0x00, 0x0F, 0x11, 0x50, 0x78, 0x06, 0x07, 0x11, 0x50, 0x07, 0x0D, 0x11, 0x78,
                         0x00, 0x77, 0x0D, 0x01, 0x00, 0xB0, 0x60, 0x00, 0x00, 0x78, 0x06, 0x78, 0x00, 0x00, 0x06, 0x01,
                         0x11, 0x50, 0x07, 0x07, 0x11, 0x50, 0x07, 0x07, 0x11, 0x78});
    // A press behind a held Space release whose click opened a project and so enabled the
    // height-map button beneath the pointer.
    out.emplace_back("found-press-on-what-a-held-release-enabled",
                     std::vector<std::uint8_t>{
                         0xFD, 0xFF, 0xFF, 0xFE, 0x5A, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF, 0x00, 0x02, 0x06,
                         0x02, 0x30, 0x00, 0x06, 0x00, 0x84, 0x08, 0x01, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                         0xFB, 0x00, 0x06, 0x06, 0x07, 0x06, 0x01, 0x00, 0x06, 0x29, 0x00, 0x06, 0x02, 0x00, 0x00,
                         0x02, 0x07, 0x00, 0x00, 0x00, 0xEE, 0x06, 0x08, 0x08, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                         0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01,
                         0x00, 0x00, 0x01, 0x00, 0x00, 0x0D, 0x04, 0x1B, 0x02, 0x00, 0x1B, 0x0E, 0x00, 0x00, 0x01,
                         0x00, 0x00, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x5E, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F});
    return out;
}

}  // namespace

// Writes one folder per fuzz target below the output folder, named as the calls below spell it.
// Files already there under other names are left alone, so seeds dropped from the tables stay
// until the folder is emptied. Exceptions are not caught: a failed write that throws ends the run.
int main(int argc, char** argv)
{
    // The program's own name counts as an argument, hence 3 for two folders.
    if (argc != 3) {
        std::cerr << "usage: make_fuzz_seeds OUTPUT_FOLDER SOURCE_FOLDER\n";
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path source = argv[2];
    for (const auto& [name, bytes] : Bitmaps()) {
        // Braces make this one byte of value 0, which the target reads before the image.
        Bytes seed{0};  // the image starts right at the stream's position
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        Put(out / "bitmap", name, seed);
    }
    for (const auto& [name, bytes] : Projects()) {
        Put(out / "project", name, bytes);
        Put(out / "inject", name, bytes);
    }
    // Has to come after the loop above, whose calls of Put create both folders; copy_file would
    // fail without them. Unlike the folders given to CopyFiles, this example file must exist.
    for (const char* target : {"project", "inject"})
        fs::copy_file(source / "examples" / "sample.MVAproject", out / target / "sample",
                      fs::copy_options::overwrite_existing);
    for (const auto& [name, bytes] : HeightFields())
        Put(out / "heightfield", name, bytes);
    // Files of other tools, where the tests' build made them.
    CopyHeightFixtures(source / "build/tests/heightfield/fixtures", out / "heightfield");
    for (const auto& [name, bytes] : Targas())
        Put(out / "targa", name, bytes);
    // The two shared folders lie beside the source folder, not inside it, and are skipped when
    // absent. A picture with the same file name in a later folder replaces the earlier one.
    CopyFiles(source / "examples", ".tga", out / "targa");
    CopyFiles(source / "../shared/testdata/tga", ".tga", out / "targa");
    CopyFiles(source / "../shared/testdata/povray", ".tga", out / "targa");
    for (const auto& [name, bytes] : FitSeeds())
        Put(out / "fit", name, bytes);
    // Each picture is written twice: unchanged for the PNG target, which needs no particular
    // length, and padded for the height-field target.
    for (const auto& [name, bytes] : PngSeeds()) {
        Put(out / "png", name, bytes);
        // The height-field target reads a file by the name its length picks; slot 6 is "map.png".
        Bytes padded = bytes;
        // A file of 100 bytes has remainder 4 and gets two zeros. They lie behind the chunk that
        // ends a PNG, so the picture itself is unchanged.
        while (padded.size() % 8 != 6)
            padded.push_back(0);
        // The prefix keeps these apart from the seeds of HeightFields and the copied fixtures in
        // the same folder.
        Put(out / "heightfield", "png-" + name, padded);
    }
    for (const auto& [name, bytes] : SaveSeeds())
        Put(out / "save", name, bytes);
    for (const auto& [name, bytes] : CliSeeds())
        Put(out / "cli", name, bytes);
    // These seeds carry whole files, whereas the "form" ones below hold window events and name
    // their files by number.
    for (const auto& [name, bytes] : FormFileSeeds())
        Put(out / "form_files", name, bytes);
    for (const auto& [name, bytes] : FormFlows())
        Put(out / "form", name, bytes);
    return 0;
}
