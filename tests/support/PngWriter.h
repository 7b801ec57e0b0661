#pragma once

// Writes small PNG files: height-field fixtures and the icons the desktop installs. The bytes are
// made here with zlib alone, so that the fixtures are the same on every platform and owe nothing
// to the decoder under test.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "ByteWriter.h"

namespace loamgraft::test {

enum class PngKind { Grey, GreyAlpha, Rgb, RgbAlpha, Palette };

struct PngOptions {
    bool interlaced = false;  // Adam7: the picture in seven passes of growing detail
    bool gamma = false;       // a gAMA chunk of 1.0, as POV-Ray writes with File_Gamma=1.0
};

// `samples` holds width x height x channels values, rows top first, each below 2^bitDepth.
// Bit depths 1, 2 and 4 are for grey and palette pictures. Palette pictures get a grey palette.
Bytes PngBytes(int width, int height, PngKind kind, int bitDepth, const std::vector<std::uint16_t>& samples,
               PngOptions options = {});

// A big-endian number, as PNG stores its numbers.
void PutBig32(Bytes& out, std::uint32_t v);

// A chunk: its length, type, data and check sum; for files the writer above would not make.
void PutPngChunk(Bytes& out, const char (&type)[5], const Bytes& data);

void WritePng(const std::filesystem::path& path, int width, int height, PngKind kind, int bitDepth,
              const std::vector<std::uint16_t>& samples, PngOptions options = {});

}  // namespace loamgraft::test
