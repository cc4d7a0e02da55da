// Runs the mars_orbit executable on given standard input and collects what it writes.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace mars_orbit::testing {

struct program_run {
    std::string out;
    std::string err;
    int status = -1;  // as waitpid gives it
};

// Reads fd to its end into text.
inline void drain(int fd, std::string& text) {
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0) {
            text.append(block, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

// Runs the program with input as its whole standard input (closed after the last byte).
inline program_run run_program(const std::string& input) {
    ::signal(SIGPIPE, SIG_IGN);  // the program may end before it has read everything
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        ::execl(MARS_ORBIT_EXECUTABLE, "mars_orbit", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    std::thread feeder([&] {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) done += static_cast<std::size_t>(n);
        }
        ::close(in[1]);
    });
    program_run run;
    std::thread errors([&] { drain(err[0], run.err); });
    drain(out[0], run.out);
    errors.join();
    feeder.join();
    ::close(out[0]);
    ::close(err[0]);
    ::waitpid(pid, &run.status, 0);
    return run;
}

}  // namespace mars_orbit::testing
