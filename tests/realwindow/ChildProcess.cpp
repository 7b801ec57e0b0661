/*
 * Starts a program with fork and exec, follows it with waitpid and ends it with signals; two
 * helpers search PATH and split a command. The parent returns right after the fork, so a failed
 * exec shows only later, as exit code 127. Running reaps the child and keeps its code in FExit,
 * which WaitForExit polls for and Stop relies on to send no signal to a pid already given back.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace loamgraft::test {

namespace {

// The exit code of a wait status: the code of a normal exit, -1 for a signal.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options)
{
    if (argv.empty())
        throw std::runtime_error("no program to start");
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Read before the fork: if the parent dies before prctl takes effect, no death signal comes,
    // and only the changed getppid tells the child.
    const pid_t parent = getpid();
    FPid = fork();
    if (FPid < 0)
        throw std::runtime_error("fork failed");
    if (FPid != 0)
        return;
    // The child. It ends with the test process, whatever ends that.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    // Its own process group, so that stopping it reaches what it starts.
    setpgid(0, 0);
    for (const auto& [name, value] : options.environment)
        setenv(name.c_str(), value.c_str(), 1);
    const int log = options.logFile.empty() ? open("/dev/null", O_WRONLY)
                                            : open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    const int none = open("/dev/null", O_RDONLY);
    if (none >= 0)
        dup2(none, 0);
    // This also closes the spare log and null descriptors; an inheritedFd of -1 matches none, so
    // nothing is kept.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != options.inheritedFd)
            close(fd);
    execvp(args[0], args.data());
    _exit(127);
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Running()
{
    if (FExit || FPid <= 0)
        return false;
    int status = 0;
    // 0 means still running. An error (-1) counts as not running and leaves FExit empty, so
    // WaitForExit then returns nullopt before its timeout.
    const pid_t done = waitpid(FPid, &status, WNOHANG);
    if (done == FPid) {
        FExit = ExitCodeOf(status);
        return false;
    }
    return done == 0;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return FExit;
}

void ChildProcess::Stop()
{
    if (!Running())
        return;
    // The negative pid signals the whole group; the second call reaches a child that has not yet
    // run setpgid.
    kill(-FPid, SIGTERM);
    kill(FPid, SIGTERM);
    if (WaitForExit(std::chrono::seconds(5)))
        return;
    kill(-FPid, SIGKILL);
    kill(FPid, SIGKILL);
    int status = 0;
    if (waitpid(FPid, &status, 0) == FPid)
        FExit = ExitCodeOf(status);
}

bool ProgramInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string folders = path;
    std::size_t start = 0;
    // With "/usr/bin::/bin", start goes 0, 9, 10, and the empty entry at 9 means the current
    // folder. "<=" lets a trailing ':' count as one too.
    while (start <= folders.size()) {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> SplitCommand(const std::string& words)
{
    std::vector<std::string> argv;
    std::stringstream in(words);
    // "wine;/opt/my app/x.exe" gives two words; quotes have no special meaning.
    for (std::string word; std::getline(in, word, ';');)
        if (!word.empty())
            argv.push_back(word);
    return argv;
}

}  // namespace loamgraft::test
