/*
 * Tells what format a block of bytes is in and hands it to the reader of that format. Recognition
 * tests contents first, then the name's ending and the caller's raw options, and last the grey
 * Targa header, so the order of the tests decides between formats. Reading runs recognition unless
 * the caller already has its answer, and puts the file's name before the reason when a reader
 * refuses. The file check runs recognition alone, on the first 64 bytes.
 */
#include "HeightFieldReader.h"

#include "Formats.h"
#include "ReaderSupport.h"
#include "platform/bytes/Files.h"

#include <cctype>
#include <cstring>

namespace loamgraft {

using namespace reading;

namespace {

// HFZ files are gzipped HF2 files, also named so.
bool IsHfzName(const std::string& name)
{
    // Only the name is lowered, so `tail` must be given in lower case. The cast keeps bytes above
    // 127 from reaching tolower as negative values, which it does not accept.
    const auto ends = [&](const char* tail) {
        const std::size_t n = std::strlen(tail);
        if (name.size() < n)
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != tail[i])
                return false;
        return true;
    };
    return HasExtension(name, "hfz") || ends(".hf2.gz");
}

}  // namespace

std::optional<HeightFormat> RecogniseHeightField(const std::uint8_t* data, std::size_t size, const std::string& name,
                                                 const RawOptions& raw)
{
    // Contents first: a PNG named .tga is still a PNG.
    if (HasPngSignature(data, size))
        return HeightFormat::Png;
    if (HasTiffSignature(data, size))
        return HeightFormat::Tiff;
    if (HasNetpbmSignature(data, size))
        return HeightFormat::Netpbm;
    if (HasAsciiGridHeader(data, size))
        return HeightFormat::AsciiGrid;
    if (HasExrSignature(data, size))
        return HeightFormat::Exr;
    if (HasTerragenSignature(data, size))
        return HeightFormat::Terragen;
    // A gzip signature tells nothing of what was packed, so the name must vouch for it; a gzipped
    // file of another name goes on to the tests below.
    if (HasHf2Signature(data, size) || (HasGzipSignature(data, size) && IsHfzName(name)))
        return HeightFormat::Hf2;
    if (HasBmpSignature(data, size))
        return HeightFormat::Bmp;
    if (RefusedPictureKind(data, size))
        return HeightFormat::RefusedPicture;
    // Tested before the raw options, so a .hgt file stays Hgt even when a width or type is given;
    // the options still reach ReadRaw.
    if (HasExtension(name, "hgt"))
        return HeightFormat::Hgt;
    // Options outrank the endings below: data.png without a known signature but with a width given
    // is Raw. A channel alone does not count as given.
    if (raw.Given())
        return HeightFormat::Raw;
    for (const char* extension : {"r16", "raw", "r32", "f32"})
        if (HasExtension(name, extension))
            return HeightFormat::Raw;
    // Named as a format with a signature but without one: its reader says what is wrong.
    if (HasExtension(name, "png"))
        return HeightFormat::Png;
    if (HasExtension(name, "tif") || HasExtension(name, "tiff"))
        return HeightFormat::Tiff;
    if (HasExtension(name, "pgm") || HasExtension(name, "pfm"))
        return HeightFormat::Netpbm;
    if (HasExtension(name, "asc"))
        return HeightFormat::AsciiGrid;
    if (HasExtension(name, "exr"))
        return HeightFormat::Exr;
    if (HasExtension(name, "ter"))
        return HeightFormat::Terragen;
    if (HasExtension(name, "hf2") || IsHfzName(name))
        return HeightFormat::Hf2;
    if (HasExtension(name, "bmp"))
        return HeightFormat::Bmp;
    // Targa files have no signature: a grey one is told by its header, after every name that
    // says the file is of another kind. Colour ones stay pictures for the Targa decoder.
    if (HasGreyTargaHeader(data, size))
        return HeightFormat::GreyTarga;
    return std::nullopt;
}

HeightField ReadHeightField(const std::uint8_t* data, std::size_t size, const std::string& name, const RawOptions& raw)
{
    return ReadHeightFieldAs(RecogniseHeightField(data, size, name, raw), data, size, name, raw);
}

HeightField ReadHeightFieldAs(std::optional<HeightFormat> format, const std::uint8_t* data, std::size_t size,
                              const std::string& name, const RawOptions& raw)
{
    try {
        // Inside the try, so that this reason gets the file's name in front like a reader's own.
        // It must come before the switch, which dereferences `format`.
        if (!format)
            Refuse(
                "its format is none of PNG, TIFF, PGM, PFM, BMP, grey Targa, ESRI ASCII grid, OpenEXR, Terragen or "
                "HF2/HFZ, "
                "and its name does not end in .r16, .raw, .r32, .f32 or .hgt (loamgraft-cli reads another headerless "
                "file with "
                "--raw-type)");
        switch (*format) {
        case HeightFormat::Png: return DecodePngHeightField(data, size, name);
        case HeightFormat::Tiff: return ReadTiff(data, size);
        case HeightFormat::Netpbm: return ReadNetpbm(data, size);
        case HeightFormat::AsciiGrid: return ReadAsciiGrid(data, size);
        case HeightFormat::Raw: return ReadRaw(data, size, name, raw, false);
        case HeightFormat::Hgt: return ReadRaw(data, size, name, raw, true);
        case HeightFormat::Terragen: return ReadTerragen(data, size);
        case HeightFormat::Hf2: return ReadHf2(data, size);
        case HeightFormat::Exr: return ReadExr(data, size, raw.channel);
        case HeightFormat::Bmp: return ReadBmp(data, size);
        case HeightFormat::GreyTarga: return ReadGreyTarga(data, size);
        // The kind is looked up again and dereferenced, so `data` must be the same bytes that were
        // recognised.
        case HeightFormat::RefusedPicture: Refuse(*RefusedPictureKind(data, size) + "; " + kExportGrey);
        }
    } catch (const NotAHeightField& refused) {
        throw EHeightFieldError(name + " is not a height field: " + refused.Reason());
    }
    return {};
}

bool IsHeightFieldFile(const std::string& path)
{
    const int handle = FileOpen(path, fmOpenRead);
    if (handle < 0)
        return false;
    std::uint8_t head[64] = {};
    int got = 0;
    // One read may bring fewer bytes than asked: after 40, the next asks for 24. A file shorter
    // than 64 bytes ends the loop with `got` at its length.
    while (got < static_cast<int>(sizeof head)) {
        const int n = FileRead(handle, head + got, static_cast<int>(sizeof head) - got);
        if (n <= 0)
            break;
        got += n;
    }
    FileClose(handle);
    // Passing `got` and not 64 keeps the zeros behind a short file's bytes from counting as
    // contents.
    return RecogniseHeightField(head, static_cast<std::size_t>(got), path).has_value();
}

}  // namespace loamgraft
