// Runs a check in a child process, for what a test cannot do to itself: die of a
// signal, wait on a FIFO, take another user's rights or see a small disk of its own.
// The body answers "" when it holds, else what went wrong.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>

namespace test_support {

struct ChildOutcome {
    bool exited = false;   // ended by _exit, not by a signal
    int signal = 0;        // the signal that ended it
    std::string message;   // what the body answered ("" when it held)
};

inline ChildOutcome run_in_child(const std::function<std::string()>& body, unsigned timeout_seconds = 10) {
    int fds[2];
    if (::pipe(fds) != 0) return {false, 0, "pipe failed"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(timeout_seconds);   // a hang ends as SIGALRM
        const std::string message = body();
        (void)!::write(fds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ChildOutcome out;
    out.exited = WIFEXITED(status);
    out.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    out.message = message;
    return out;
}

// In a child: gives it a mount namespace of its own (a user namespace too when not
// root) and mounts a tmpfs of `options` over dir. False where the system allows neither.
inline bool mount_own_tmpfs(const std::filesystem::path& dir, const char* options) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        auto put = [](const char* file, const std::string& text) {
            int fd = ::open(file, O_WRONLY);
            if (fd < 0) return false;
            const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            return ok;
        };
        put("/proc/self/setgroups", "deny");
        if (!put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n")) return false;
        if (!put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n")) return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
}

inline bool remount_read_only(const std::filesystem::path& dir) {
    return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace test_support
