#pragma once

// Runs a program and captures what it prints, for end-to-end tests of the command-line tool.

#include "ByteWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace loamgraft::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// What a program is given besides its arguments: bytes fed through pipes, as a shell pipeline
// or process substitution (<(...), which the program sees as /dev/fd/N) would feed them.
struct ProcessInput {
    std::optional<Bytes> standardInput;  // else the program inherits ours
    std::optional<Bytes> descriptor3;    // open as descriptor 3: the program reads /dev/fd/3
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessInput& input = {});

// The unprivileged user that root becomes in tests of permissions (root may write anywhere).
inline constexpr unsigned kOtherUser = 65534;   // nobody
inline constexpr unsigned kOtherGroup = 65534;  // nogroup

// For a child process: where we are root, become kOtherUser with kOtherGroup alone; elsewhere
// we are unprivileged already and stay who we are. False when root could not change.
bool BecomeAnotherUser();

}  // namespace loamgraft::test
