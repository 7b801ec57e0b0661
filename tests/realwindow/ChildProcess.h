#pragma once

// A program the real-window tests start and own: the X server, a window manager, the program
// under test. It is ended when this object ends, and also when the test process dies, however
// it dies (the kernel ends it with its parent), so no X server outlives a test.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace loamgraft::test {

class ChildProcess {
public:
    struct Options {
        // Set in the child's environment over the inherited one.
        std::vector<std::pair<std::string, std::string>> environment;
        // Where the child's standard output and error go (appended); /dev/null when empty.
        std::string logFile;
        // A descriptor of the parent the child keeps open (Xvfb's -displayfd), or -1.
        int inheritedFd = -1;
    };

    // Starts argv[0], looked up in PATH when it holds no "/". Throws std::runtime_error when
    // it cannot be started.
    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return FPid; }
    bool Running();
    // The exit code once the child has ended on its own within `timeout`; -1 for a signal.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // Asks the child to end, and forces it after a while. Idempotent.
    void Stop();

private:
    pid_t FPid = -1;
    std::optional<int> FExit;
};

// Whether a program is found in PATH.
bool ProgramInPath(const std::string& name);

// The words of a command given in one environment variable, separated by ';' (a path may hold
// spaces): LOAMGRAFT_WINDOW_COMMAND. Empty words are dropped.
std::vector<std::string> SplitCommand(const std::string& words);

}  // namespace loamgraft::test
