#pragma once

// Where the commands' inputs come from and their outputs go. An input is opened and read once,
// whole, so a pipe, a FIFO or process substitution serves as well as a file; "-" stands for
// standard input as an input and for standard output as an output.

#include "platform/bytes/Files.h"

#include <cstdint>
#include <memory>
#include <string>

namespace loamgraft {
class TMemoryStream;
class TMVAProject;
}  // namespace loamgraft

namespace loamgraft::cli {

inline constexpr char kStandardStream[] = "-";

// The name an input goes by in messages and in what the commands print: the path as given, or
// "standard input" for "-".
std::string InputName(const std::string& path);

// The whole input. Raises EFOpenError or EFileTooLarge.
FileContent ReadInput(const std::string& path);

// The whole input as a stream.
void LoadInput(const std::string& path, TMemoryStream& stream);

// Writes the whole output: standard output for "-", else the file helper's save, which never
// leaves a half-written file and writes devices and pipes in place.
void WriteOutput(const std::string& path, const void* data, std::int64_t size);

// Standard input can be read only once: a command given "-" for two inputs is a usage error.
void RefuseTwoStandardInputs(const std::string& first, const std::string& second);

// Standard input and output inside another program (the tests, the fuzzers): while one lives,
// "-" as an input reads `input` and "-" as an output writes to std::cout, wherever its buffer
// points; none may be made while another lives.
class MemoryStandardStreams {
public:
    explicit MemoryStandardStreams(const std::string& input);
    ~MemoryStandardStreams();
    MemoryStandardStreams(const MemoryStandardStreams&) = delete;
    MemoryStandardStreams& operator=(const MemoryStandardStreams&) = delete;

    const std::string& Input() const { return FInput; }

private:
    const std::string& FInput;
};

}  // namespace loamgraft::cli
