#pragma once

// A reading position in bytes that came from outside (a file, a picture embedded in one). Every
// read says whether the bytes were there; a read that runs past the end takes nothing, leaves the
// position where it was and leaves its output untouched, so a caller that stops at the first
// failure never works on made-up values. Numbers are little-endian, as the program's own files
// store them; PNG's big-endian numbers have a read of their own.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LittleEndian.h"

namespace loamgraft {

class ByteCursor {
public:
    ByteCursor(const std::uint8_t* data, std::size_t size) : FData(data), FSize(data ? size : 0) {}

    std::size_t Position() const { return FPosition; }
    std::size_t Size() const { return FSize; }
    std::size_t Remaining() const { return FSize - FPosition; }
    bool Has(std::size_t count) const { return count <= Remaining(); }
    // The byte at the position; valid while Remaining() > 0.
    const std::uint8_t* Here() const { return FData + FPosition; }

    bool Seek(std::size_t position)
    {
        if (position > FSize)
            return false;
        FPosition = position;
        return true;
    }
    bool Skip(std::size_t count)
    {
        if (!Has(count))
            return false;
        FPosition += count;
        return true;
    }

    bool ReadByte(std::uint8_t& value)
    {
        return Read(1, [&](const std::uint8_t* p) { value = *p; });
    }
    bool ReadWord(std::uint16_t& value)
    {
        return Read(2, [&](const std::uint8_t* p) { value = LoadWord(p); });
    }
    bool ReadDword(std::uint32_t& value)
    {
        return Read(4, [&](const std::uint8_t* p) { value = LoadDword(p); });
    }
    bool ReadInt32(std::int32_t& value)
    {
        return Read(4, [&](const std::uint8_t* p) { value = LoadInt32(p); });
    }
    bool ReadBigEndianDword(std::uint32_t& value)
    {
        return Read(4, [&](const std::uint8_t* p) {
            value = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        });
    }
    bool ReadBytes(void* out, std::size_t count)
    {
        return Read(count, [&](const std::uint8_t* p) {
            if (count)
                std::memcpy(out, p, count);
        });
    }
    // Whether the next bytes are exactly `expected`; they are taken only when they are.
    bool Expect(const void* expected, std::size_t count)
    {
        if (!Has(count) || std::memcmp(Here(), expected, count) != 0)
            return false;
        FPosition += count;
        return true;
    }

private:
    template <typename Take>
    bool Read(std::size_t count, Take take)
    {
        if (!Has(count))
            return false;
        take(FData + FPosition);
        FPosition += count;
        return true;
    }

    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPosition = 0;
};

}  // namespace loamgraft
