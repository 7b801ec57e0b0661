#pragma once

// Turning the program's 8-bit texts and raw bytes into something a terminal or JSON can show.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes/AnsiText.h"

namespace loamgraft::cli {

// Lowercase hexadecimal digits of the bytes, two a byte.
std::string HexOf(const std::uint8_t* bytes, std::size_t count);

template <typename Bytes>
std::string HexOf(const Bytes& bytes)
{
    return HexOf(bytes.data(), bytes.size());
}

}  // namespace loamgraft::cli
