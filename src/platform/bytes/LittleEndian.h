/*
 * Builds and splits numbers byte by byte, lowest first, so neither the machine's byte order nor
 * the pointer's alignment matters; the caller makes sure the bytes are there.
 */
#pragma once

// Little-endian numbers in byte buffers, as every file the program reads stores them.

#include <cstdint>

namespace loamgraft {

inline std::uint16_t LoadWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

inline std::uint32_t LoadDword(const std::uint8_t* p)
{
    // Widened before the shift, since a top byte of 0x80 or more would reach an int's sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::int32_t LoadInt32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadDword(p)); }

inline void StoreWord(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void StoreDword(std::uint8_t* p, std::uint32_t v)
{
    StoreWord(p, static_cast<std::uint16_t>(v));
    StoreWord(p + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace loamgraft
