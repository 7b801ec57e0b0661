#pragma once

// Writes small PNG files: height-field fixtures and the icons the desktop installs.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace loamgraft::test {

enum class PngKind { Grey, GreyAlpha, Rgb, RgbAlpha, Palette };

// `samples` holds width x height x channels values, rows top first, each below 2^bitDepth.
void WritePng(const std::filesystem::path& path, int width, int height, PngKind kind, int bitDepth,
              const std::vector<std::uint16_t>& samples);

}  // namespace loamgraft::test
