#pragma once

// Runs a program and captures what it prints, for end-to-end tests of the command-line tool;
// and the switch to another user that the fault tests of saving need.

#include "ByteWriter.h"

#include <chrono>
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

// How long a program run by a test may take before it is taken as hung.
inline constexpr std::chrono::seconds kProcessDeadline{15};

// Runs argv[0] with the arguments that follow. A program still running at the deadline is
// killed, and std::runtime_error names it, so a hang fails its test at once.
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessInput& input = {},
                         std::chrono::milliseconds deadline = kProcessDeadline);

// The unprivileged user that root becomes in tests of permissions (root may write anywhere).
inline constexpr unsigned kOtherUser = 65534;   // nobody
inline constexpr unsigned kOtherGroup = 65534;  // nogroup

// For a child process: where we are root, become kOtherUser with kOtherGroup alone; elsewhere
// we are unprivileged already and stay who we are. False when root could not change.
bool BecomeAnotherUser();

// Whether a child process could become kOtherUser (always true when not running as root).
// Tests that need it skip with kNoOtherUser when it is false.
bool CanBecomeAnotherUser();
inline constexpr char kNoOtherUser[] =
    "running as root without the right to switch to another user, so a refusal of the file system "
    "cannot be shown (root may write anywhere)";

}  // namespace loamgraft::test
