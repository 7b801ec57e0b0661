#pragma once

// The readers of the formats other than PNG, each of its own file. Each raises
// reading::NotAHeightField with the reason when it refuses the bytes.

#include "HeightFieldReader.h"

namespace loamgraft::reading {

bool HasTiffSignature(const std::uint8_t* data, std::size_t size);
bool HasNetpbmSignature(const std::uint8_t* data, std::size_t size);
bool HasAsciiGridHeader(const std::uint8_t* data, std::size_t size);
bool HasTerragenSignature(const std::uint8_t* data, std::size_t size);
bool HasHf2Signature(const std::uint8_t* data, std::size_t size);
bool HasGzipSignature(const std::uint8_t* data, std::size_t size);
bool HasBmpSignature(const std::uint8_t* data, std::size_t size);
bool HasGreyTargaHeader(const std::uint8_t* data, std::size_t size);
// What a picture of a kind that holds no height field is (JPEG, GIF, WebP, PSD, JPEG 2000), for
// its refusal; nothing for any other bytes.
std::optional<std::string> RefusedPictureKind(const std::uint8_t* data, std::size_t size);
bool HasExrSignature(const std::uint8_t* data, std::size_t size);

HeightField ReadTiff(const std::uint8_t* data, std::size_t size);
HeightField ReadNetpbm(const std::uint8_t* data, std::size_t size);
HeightField ReadAsciiGrid(const std::uint8_t* data, std::size_t size);
HeightField ReadTerragen(const std::uint8_t* data, std::size_t size);
// HF2, or HFZ when the bytes are gzipped.
HeightField ReadHf2(const std::uint8_t* data, std::size_t size);
HeightField ReadBmp(const std::uint8_t* data, std::size_t size);
HeightField ReadGreyTarga(const std::uint8_t* data, std::size_t size);
// `channel` names the channel to take of several.
HeightField ReadExr(const std::uint8_t* data, std::size_t size, const std::optional<std::string>& channel);
// `hgt` for an SRTM tile, whose samples are big-endian signed 16-bit with voids at -32768.
HeightField ReadRaw(const std::uint8_t* data, std::size_t size, const std::string& name, const RawOptions& options,
                    bool hgt);

}  // namespace loamgraft::reading
