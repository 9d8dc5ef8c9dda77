/*
 * Forks a child for each task and collects the text it returns through a pipe of its own. The
 * parent alternates between starting children up to the limit and polling the read ends of their
 * pipes, so a long result is drained while other children still run. End of file on a pipe leads
 * to reaping that child, and its exit status then decides between success and failure. onDone runs
 * in the parent, between polls, so a slow handler delays both reading and new starts.
 */
#include "content/battle/ChildJobs.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace content::battle {

namespace {

// A child not yet reaped: fd is the parent's read end, and got grows until end of file.
struct Running {
    pid_t pid = -1;
    int fd = -1;
    int task = 0;
    std::string got;
};

// In the child: the task's result down the pipe, then out without running
// the parent's exit handlers a second time.
[[noreturn]] void runChild(int task, int fd, const std::function<std::string(int)>& work) {
    int status = 0;
    try {
        const std::string result = work(task);
        std::size_t at = 0;
        // A pipe may take only part of a long text, so at marks how much has gone.
        while (at < result.size()) {
            const ssize_t n = write(fd, result.data() + at, result.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                status = 3;
                break;
            }
            at += static_cast<std::size_t>(n);
        }
    } catch (const std::exception& e) {
        // Nothing was written before a throw from the task, so this message is all the parent
        // reads.
        const std::string why = std::string("the task threw: ") + e.what();
        [[maybe_unused]] const ssize_t n = write(fd, why.data(), why.size());
        status = 4;
    } catch (...) {
        status = 4;
    }
    close(fd);
    _exit(status);
}

std::string howItEnded(int status) {
    if (WIFEXITED(status)) return "its process exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "its process was ended by signal " + std::to_string(WTERMSIG(status));
    return "its process ended";
}

}  // namespace

void runInChildProcesses(int count, int jobs, const std::function<std::string(int)>& task,
                         const std::function<void(int, const std::string&, bool)>& onDone) {
    // With a limit of 0 no child would start and the outer loop would never end.
    jobs = std::max(1, jobs);
    std::vector<Running> running;
    int next = 0;
    while (next < count || !running.empty()) {
        while (next < count && static_cast<int>(running.size()) < jobs) {
            const int i = next++;
            int fds[2];
            if (pipe(fds) != 0) {
                onDone(i, std::string("no pipe for its process: ") + std::strerror(errno), false);
                continue;
            }
            // Nothing buffered may be written twice, once by each process.
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid < 0) {
                // Saved first, since close may overwrite errno.
                const int e = errno;
                close(fds[0]);
                close(fds[1]);
                onDone(i, std::string("no process for it: ") + std::strerror(e), false);
                continue;
            }
            if (pid == 0) {
                close(fds[0]);
                for (const Running& r : running) close(r.fd);
                runChild(i, fds[1], task);
            }
            // While the parent held this write end, read would never report end of file.
            close(fds[1]);
            running.push_back({pid, fds[0], i, {}});
        }
        // Reached when every start failed; polling no descriptors without a timeout would block
        // forever.
        if (running.empty()) continue;

        std::vector<pollfd> polls;
        for (const Running& r : running) polls.push_back({r.fd, POLLIN, 0});
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            // Nothing to wait on: read each child to its end in turn.
            for (pollfd& p : polls) p.revents = POLLIN;
        }
        // Backwards, so that erasing entry k leaves polls and running matched for the lower
        // indexes still to visit.
        for (std::size_t k = polls.size(); k-- > 0;) {
            if (polls[k].revents == 0) continue;
            Running& r = running[k];
            char buf[16384];
            const ssize_t n = read(r.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                r.got.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            // The end of its result: the child has closed the pipe.
            close(r.fd);
            int status = 0;
            while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
            }
            // Status 3 after a broken write fails here even though part of the text arrived;
            // onDone then gets "its process exited with status 3: " and that part.
            const bool ok = n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            const Running done = std::move(r);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
            if (ok)
                onDone(done.task, done.got, true);
            else
                onDone(done.task, howItEnded(status) + (done.got.empty() ? "" : ": " + done.got), false);
        }
    }
}

}  // namespace content::battle
