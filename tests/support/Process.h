#pragma once

// Runs a program and captures what it prints, for end-to-end tests of the command-line tool;
// and the switch to another user that the fault tests of saving need.

#include <chrono>
#include <string>
#include <vector>

namespace loamgraft::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// How long a program run by a test may take before it is taken as hung.
inline constexpr std::chrono::seconds kProcessDeadline{15};

// Runs argv[0] with the arguments that follow. A program still running at the deadline is
// killed, and std::runtime_error names it, so a hang fails its test at once.
ProcessResult RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds deadline = kProcessDeadline);

// The user id the fault tests switch to where they run as root (root may write anywhere, so
// only another user shows what a folder without write permission refuses).
inline constexpr unsigned kOtherUser = 65534;

// In a child process: becomes kOtherUser when running as root. Returns false when that is
// not possible (no right to change the user id here).
bool BecomeAnotherUserIfRoot();

// Whether a child process could become kOtherUser (always true when not running as root).
// Tests that need it skip with kNoOtherUser when it is false.
bool CanBecomeAnotherUser();
inline constexpr char kNoOtherUser[] =
    "running as root without the right to switch to another user, so a refusal of the file system "
    "cannot be shown (root may write anywhere)";

}  // namespace loamgraft::test
