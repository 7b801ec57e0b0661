#pragma once

// Turning the program's 8-bit texts and raw bytes into something a terminal or JSON can show.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace loamgraft::cli {

// Decodes windows-1252 text into UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number.
std::string Windows1252ToUtf8(std::string_view text);

// Lowercase hexadecimal digits of the bytes, two a byte.
std::string HexOf(const std::uint8_t* bytes, std::size_t count);

template <typename Bytes>
std::string HexOf(const Bytes& bytes)
{
    return HexOf(bytes.data(), bytes.size());
}

}  // namespace loamgraft::cli
