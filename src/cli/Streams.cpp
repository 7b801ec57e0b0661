#include "Streams.h"

#include "platform/bytes/Errors.h"
#include "Commands.h"
#include "platform/bytes/MemoryStream.h"
#include "strings/MVAStrings.h"

#include <CLI/CLI.hpp>

namespace loamgraft::cli {

namespace {

bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

}  // namespace

std::string InputName(const std::string& path) { return IsStandardStream(path) ? "standard input" : path; }

FileContent ReadInput(const std::string& path)
{
    if (IsStandardStream(path))
        return ReadWholeHandle(StandardInputHandle(), InputName(path));
    return ReadWholeFile(path);
}

FileContent ReadInputOrNothing(const std::string& path)
{
    try {
        return ReadInput(path);
    } catch (const EFOpenError&) {
        return FileContent{};
    }
}

void LoadInput(const std::string& path, TMemoryStream& stream)
{
    if (IsStandardStream(path))
        stream.LoadFromHandle(StandardInputHandle(), InputName(path));
    else
        stream.LoadFromFile(path);
}

void WriteOutput(const std::string& path, const void* data, std::int64_t size)
{
    if (IsStandardStream(path))
        WriteToHandle(StandardOutputHandle(), data, size);
    else if (WriteFileReplacing(path, data, size) == SaveOutcome::FolderNotFlushed)
        WarnUser(FolderNotFlushedText(path));
}

void RefuseTwoStandardInputs(const std::string& first, const std::string& second)
{
    if (IsStandardStream(first) && IsStandardStream(second))
        throw CLI::ValidationError("standard input (-) can be read only once; give at most one input as -");
}

}  // namespace loamgraft::cli
