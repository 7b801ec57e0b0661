/*
 * Runs a program in a forked child and collects its standard output and error through two pipes.
 * RunProcess polls both pipes until they close, then waits for the child to end; one deadline
 * covers both stages, and a child that exceeds it is killed and reported by an exception. The
 * remaining functions deal with giving up root, which is tried out in a throwaway child.
 */
#include "Process.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace loamgraft::test {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void RunChild(const std::vector<std::string>& argv, int outPipe[2], int errPipe[2])
{
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails, so a program that cannot start shows up as exit code 127, not
    // as an exception. _exit leaves the stdio buffers copied from the parent unflushed.
    _exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds deadline)
{
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
        RunChild(argv, outPipe, errPipe);
    // The parent must drop its copies of the write ends, or read would never report the end of the
    // output.
    close(outPipe[1]);
    close(errPipe[1]);

    const Clock::time_point end = Clock::now() + deadline;
    ProcessResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    bool hung = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            hung = true;
            break;
        }
        // Waiting on both pipes at once keeps the child from stalling on a full one while we wait
        // for the other. On a timeout no revents are set, and the next round finds the deadline
        // passed.
        const int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll ignores negative descriptors, so the entry can stay in the array.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // The outputs may close before the program ends; it still has until the deadline.
    int status = 0;
    while (!hung) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (Clock::now() >= end)
            hung = true;
        else
            usleep(2000);
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0)
            close(f.fd);
    if (hung) {
        kill(pid, SIGKILL);
        // Reaps the killed child, which would otherwise remain as a zombie.
        waitpid(pid, &status, 0);
        const std::string name = argv.empty() ? std::string("a program") : argv[0];
        throw std::runtime_error(name + " did not end within " + std::to_string(deadline.count()) +
                                 " ms and was killed");
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool BecomeAnotherUserIfRoot() { return geteuid() != 0 || setuid(kOtherUser) == 0; }

bool CanBecomeAnotherUser()
{
    if (geteuid() != 0)
        return true;
    // The switch cannot be undone, so a child tries it and the caller stays root.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(BecomeAnotherUserIfRoot() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace loamgraft::test
