/*
 * Routes each input and output of a command by its path: "-" goes to a standard stream, anything
 * else to a file. A registered MemoryStandardStreams object takes precedence over the process's
 * own handles for "-", so the functions here test for it first. Its constructor registers it and
 * its destructor removes it, which makes the redirection last exactly as long as the object.
 */
#include "Streams.h"

#include "platform/bytes/Errors.h"
#include "Commands.h"
#include "platform/bytes/MemoryStream.h"
#include "strings/MVAStrings.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <iostream>
#include <stdexcept>

namespace loamgraft::cli {

namespace {

bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

// Points to the one living object without owning it; null means the real handles are used.
const MemoryStandardStreams* gMemoryStreams = nullptr;

// The memory's standard input as a file's content, within the same block limit as a pipe's.
FileContent MemoryInput(const std::string& path)
{
    // Callers check that gMemoryStreams is set before they come here.
    const std::string& input = gMemoryStreams->Input();
    const auto size = static_cast<std::int64_t>(input.size());
    // The limit is tested before the block is allocated, so an oversized input costs no second
    // buffer.
    if (size > MaxBlockBytes())
        throw EFileTooLarge(InputName(path));
    FileContent content;
    content.bytes = AllocateBlock(size, false);
    // An empty input skips the copy, so memcpy does not depend on what pointer a block of zero
    // bytes has.
    if (size > 0)
        std::memcpy(content.bytes.get(), input.data(), input.size());
    content.size = size;
    return content;
}

}  // namespace

std::string InputName(const std::string& path) { return IsStandardStream(path) ? "standard input" : path; }

FileContent ReadInput(const std::string& path)
{
    if (IsStandardStream(path) && gMemoryStreams)
        return MemoryInput(path);
    if (IsStandardStream(path))
        return ReadWholeHandle(StandardInputHandle(), InputName(path));
    return ReadWholeFile(path);
}

void LoadInput(const std::string& path, TMemoryStream& stream)
{
    if (IsStandardStream(path) && gMemoryStreams) {
        const FileContent content = MemoryInput(path);
        stream.Assign(content.bytes.get(), content.size);
    } else if (IsStandardStream(path))
        stream.LoadFromHandle(StandardInputHandle(), InputName(path));
    else
        stream.LoadFromFile(path);
}

void WriteOutput(const std::string& path, const void* data, std::int64_t size)
{
    if (IsStandardStream(path) && gMemoryStreams)
        std::cout.write(static_cast<const char*>(data), static_cast<std::streamsize>(size)).flush();
    else if (IsStandardStream(path))
        WriteToHandle(StandardOutputHandle(), data, size);
    else if (WriteFileReplacing(path, data, size) == SaveOutcome::FolderNotFlushed)
        WarnUser(FolderNotFlushedText(path));
}

void RefuseTwoStandardInputs(const std::string& first, const std::string& second)
{
    // Only "-" given twice is refused; the same file named twice passes.
    if (IsStandardStream(first) && IsStandardStream(second))
        throw CLI::ValidationError("standard input (-) can be read only once; give at most one input as -");
}

// Only a reference to the string is kept, so the caller's string must outlive this object; a
// temporary would leave it dangling.
MemoryStandardStreams::MemoryStandardStreams(const std::string& input) : FInput(input)
{
    // When this throws, the destructor does not run for the failed object, so the one already
    // registered stays in force.
    if (gMemoryStreams)
        throw std::logic_error("standard streams in memory twice at once");
    gMemoryStreams = this;
}

MemoryStandardStreams::~MemoryStandardStreams() { gMemoryStreams = nullptr; }

}  // namespace loamgraft::cli
