#pragma once

// The class library's in-memory byte stream: a whole file held in memory, read through a
// position that may be moved anywhere, also past the end.

#include <cstdint>
#include <memory>
#include <string>

#include "Files.h"
#include "Memory.h"

namespace loamgraft {

inline constexpr int soFromBeginning = 0;
inline constexpr int soFromCurrent = 1;
inline constexpr int soFromEnd = 2;

class TMemoryStream {
public:
    TMemoryStream() = default;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;
    TMemoryStream(TMemoryStream&&) = default;
    TMemoryStream& operator=(TMemoryStream&&) = default;

    // The content becomes the whole file; the position is left where it was.
    // Raises EFOpenError ("Cannot open file NAME"), or EFileTooLarge past the block limit.
    void LoadFromFile(const std::string& fileName);

    // The content becomes everything an open handle gives (standard input, say), read once to
    // its end; `fileName` only names it in messages. Raises EFOpenError or EFileTooLarge.
    void LoadFromHandle(int handle, const std::string& fileName);

    // Writes every byte from offset 0, whatever the position, replacing the file without ever
    // leaving it half-written. Raises EFCreateError or EWriteError.
    SaveOutcome SaveToFile(const std::string& fileName) const;

    // Copies min(count, Size - Position) bytes (none when the position is outside the data),
    // advances the position by that many and returns the count.
    std::int64_t Read(void* buffer, std::int64_t count);

    // Writes `count` bytes at the position, growing the data as needed, and advances the position.
    void Write(const void* buffer, std::int64_t count);

    // Moves the position without any bounds check and returns the new position.
    std::int64_t Seek(std::int64_t offset, int origin);

    // Replaces the content with a copy of `size` bytes; the position goes to 0.
    void Assign(const void* data, std::int64_t size);

    std::int64_t Position() const { return FPosition; }
    void SetPosition(std::int64_t position) { FPosition = position; }
    std::int64_t Size() const { return FSize; }
    std::uint8_t* Memory() { return FMemory.get(); }
    const std::uint8_t* Memory() const { return FMemory.get(); }

private:
    MemoryBlock FMemory;
    std::int64_t FSize = 0;
    std::int64_t FCapacity = 0;
    std::int64_t FPosition = 0;
};

}  // namespace loamgraft
