/*
 * Appends numbers, text and raw bytes to one growing vector. Wider numbers are split by arithmetic
 * down to U8, so the result does not depend on the byte order of the machine.
 */
#pragma once

// Little-endian byte sequences built field by field, for fixtures.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace loamgraft::test {

using Bytes = std::vector<std::uint8_t>;

// The writing calls return the most derived builder, so that its own calls chain on.
template <typename Self>
class BasicByteWriter {
public:
    Self& U8(unsigned v)
    {
        // Only the low 8 bits are kept: 0x1FF is stored as 0xFF.
        FBytes.push_back(static_cast<std::uint8_t>(v));
        return self();
    }
    Self& U16(unsigned v)
    {
        U8(v & 0xFF);
        return U8((v >> 8) & 0xFF);
    }
    Self& U32(std::uint32_t v)
    {
        // 0x12345678 becomes 78 56 34 12.
        U16(v & 0xFFFF);
        return U16(v >> 16);
    }
    Self& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Self& F32(float v)
    {
        std::uint32_t bits;
        // Copies the bit pattern instead of converting the value: 1.0f is written as 0x3F800000.
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Self& Raw(std::string_view text)
    {
        FBytes.insert(FBytes.end(), text.begin(), text.end());
        return self();
    }
    Self& Raw(const Bytes& bytes)
    {
        FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
        return self();
    }
    Self& Fill(std::size_t count, std::uint8_t value = 0)
    {
        FBytes.insert(FBytes.end(), count, value);
        return self();
    }

    std::size_t Size() const { return FBytes.size(); }
    const Bytes& Data() const { return FBytes; }
    Bytes& Data() { return FBytes; }

private:
    // The cast holds only if Self derives from BasicByteWriter<Self>.
    Self& self() { return static_cast<Self&>(*this); }

    Bytes FBytes;
};

class ByteWriter : public BasicByteWriter<ByteWriter> {};

}  // namespace loamgraft::test
