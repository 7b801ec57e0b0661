/*
 * Starts a program with fork and execv, its standard streams joined to pipes, and serves all the
 * pipes from one poll loop before reaping the child. The vectors channels, feeds, fed and fds run
 * in parallel: index 0 is the program's output, 1 its errors, and any inputs follow. One end time
 * bounds both the poll loop and the wait for exit. The user switch at the end is for use in a
 * forked child, since the caller cannot undo it.
 */
#include "Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace loamgraft::test {

namespace {

// One pipe between us and the program.
struct Channel {
    int ours = -1;    // the end we read or write
    int theirs = -1;  // the end the program gets
    int target = -1;  // the descriptor it gets there as
};

Channel OpenChannel(int target, bool programReads)
{
    int fds[2];
    // Close-on-exec keeps stray copies of the pipe ends out of the program; holding the write end
    // of its own input, it would never see that input end.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    return programReads ? Channel{fds[1], fds[0], target} : Channel{fds[0], fds[1], target};
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessInput& input,
                         std::chrono::milliseconds deadline)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + deadline;
    std::vector<Channel> channels = {OpenChannel(1, false), OpenChannel(2, false)};
    // A null feed marks a channel we read from.
    std::vector<const Bytes*> feeds = {nullptr, nullptr};
    if (input.standardInput) {
        channels.push_back(OpenChannel(0, true));
        feeds.push_back(&*input.standardInput);
    }
    if (input.descriptor3) {
        channels.push_back(OpenChannel(3, true));
        feeds.push_back(&*input.descriptor3);
    }
    // A program that stops reading early must not end us with SIGPIPE.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // An ignored signal stays ignored across execv, so the default is put back for the
        // program.
        signal(SIGPIPE, SIG_DFL);
        // Where a pipe's end lands on a descriptor another one still needs, move it away first.
        for (Channel& c : channels)
            if (c.theirs < 4)
                c.theirs = fcntl(c.theirs, F_DUPFD_CLOEXEC, 10);
        // The copy made by dup2 lacks the close-on-exec flag, so only the targets survive execv.
        for (const Channel& c : channels)
            dup2(c.theirs, c.target);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv fails; the caller then sees exit code 127, not an exception.
        // _exit skips the exit handlers and buffered output copied from the parent.
        _exit(127);
    }
    // While we held a write end of an output pipe, reading it would never report the end.
    for (const Channel& c : channels)
        close(c.theirs);

    ProcessResult result;
    std::string* sinks[2] = {&result.out, &result.err};
    std::vector<std::size_t> fed(channels.size(), 0);
    std::vector<pollfd> fds;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const bool feeding = feeds[i] != nullptr;
        if (feeding && feeds[i]->empty()) {
            close(channels[i].ours);
            // poll skips negative descriptors, so the placeholder keeps the indices aligned.
            fds.push_back({-1, 0, 0});
            continue;
        }
        fds.push_back({channels[i].ours, static_cast<short>(feeding ? POLLOUT : POLLIN), 0});
    }
    bool hung = false;
    for (;;) {
        bool open = false;
        for (const pollfd& p : fds)
            open = open || p.fd >= 0;
        if (!open)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        // Also keeps a negative timeout, which means wait forever, from reaching poll.
        if (left <= 0) {
            hung = true;
            break;
        }
        if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            bool done = false;
            if (feeds[i]) {
                const Bytes& bytes = *feeds[i];
                const ssize_t n = write(fds[i].fd, bytes.data() + fed[i], bytes.size() - fed[i]);
                if (n > 0)
                    fed[i] += static_cast<std::size_t>(n);
                // A failed write, as when the program closed its input, ends the feed but not the
                // run.
                done = n <= 0 || fed[i] == bytes.size();
            } else {
                char buffer[65536];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0)
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                done = n <= 0;
            }
            if (done) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    // The outputs may close before the program ends; it still has until the deadline.
    int status = 0;
    while (!hung && waitpid(pid, &status, WNOHANG) != pid) {
        if (Clock::now() >= end)
            hung = true;
        else
            usleep(2000);
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0)
            close(p.fd);
    sigaction(SIGPIPE, &previous, nullptr);
    if (hung) {
        // SIGKILL cannot be caught, so the blocking wait that follows can reap the child.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        const std::string name = argv.empty() ? std::string("a program") : argv[0];
        throw std::runtime_error(name + " did not end within " + std::to_string(deadline.count()) +
                                 " ms and was killed");
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool BecomeAnotherUser()
{
    if (geteuid() != 0)
        return true;
    // The user goes last: once root is given up, the groups can no longer be changed.
    return setgroups(0, nullptr) == 0 && setgid(kOtherGroup) == 0 && setuid(kOtherUser) == 0;
}

bool CanBecomeAnotherUser()
{
    if (geteuid() != 0)
        return true;
    // Tried in a throwaway child, so that this process stays root.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(BecomeAnotherUser() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace loamgraft::test
