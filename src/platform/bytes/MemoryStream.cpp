/*
 * Holds the content in one owned block and moves a position over it. Loading and Assign put a new
 * block in place only once it is filled, so an error raised before that keeps the old content.
 * Seek takes any position, and Read and Write deal with those outside the data.
 */
#include "MemoryStream.h"

#include "Errors.h"
#include "Files.h"

#include <algorithm>
#include <cstring>

namespace loamgraft {

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    FileContent content = ReadWholeFile(fileName);
    FMemory = std::move(content.bytes);
    FSize = content.size;
    FCapacity = content.size;
}

void TMemoryStream::LoadFromHandle(int handle, const std::string& fileName)
{
    FileContent content = ReadWholeHandle(handle, fileName);
    FMemory = std::move(content.bytes);
    FSize = content.size;
    FCapacity = content.size;
}

SaveOutcome TMemoryStream::SaveToFile(const std::string& fileName) const
{
    return WriteFileReplacing(fileName, FMemory.get(), FSize);
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
    if (count <= 0 || FPosition < 0 || FPosition >= FSize)
        return 0;
    // With 10 bytes held and the position at 7, a request for 5 copies 3.
    const std::int64_t n = std::min(count, FSize - FPosition);
    std::memcpy(buffer, FMemory.get() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, int origin)
{
    switch (origin) {
    case soFromBeginning: FPosition = offset; break;
    case soFromCurrent: FPosition += offset; break;
    case soFromEnd: FPosition = FSize + offset; break;
    default: break;
    }
    return FPosition;
}

void TMemoryStream::Assign(const void* data, std::int64_t size)
{
    // The copy is complete before the old block goes, so `data` may point into this stream's own
    // memory.
    MemoryBlock copy = AllocateBlock(size, false);
    if (size > 0)
        std::memcpy(copy.get(), data, static_cast<std::size_t>(size));
    FMemory = std::move(copy);
    FSize = size;
    FCapacity = size;
    FPosition = 0;
}

void TMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0 || FPosition < 0)
        return;
    const std::int64_t end = FPosition + count;
    if (end > FCapacity) {
        // Growing by at least half spares repeated small writes a full copy each time: from
        // capacity 100, a write ending at 101 gets 150, one ending at 400 gets 400.
        const std::int64_t capacity = std::max(end, FCapacity + FCapacity / 2);
        MemoryBlock bigger = AllocateBlock(capacity, false);
        if (FSize > 0)
            std::memcpy(bigger.get(), FMemory.get(), static_cast<std::size_t>(FSize));
        FMemory = std::move(bigger);
        FCapacity = capacity;
    }
    // New blocks are not zeroed, so the gap is cleared here: with size 4 and position 10, bytes 4
    // to 9.
    if (FPosition > FSize)
        std::memset(FMemory.get() + FSize, 0, static_cast<std::size_t>(FPosition - FSize));
    std::memcpy(FMemory.get() + FPosition, buffer, static_cast<std::size_t>(count));
    FPosition = end;
    FSize = std::max(FSize, end);
}

}  // namespace loamgraft
