// Child-process runner for the tests that drive the real executable.
#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace mars_orbit::testing {

namespace {

// A pipe whose ends are not inherited by children; throws if none can be made.
void make_pipe(int ends[2]) {
    // Close-on-exec matters because a child that kept the write end of its own input pipe would
    // never see end of input. The copies made by dup2 at the spawn do not carry the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

// Sets O_NONBLOCK on fd, for whoever shares its open file; throws if it cannot.
void set_nonblocking(int fd) {
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and kept.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        throw std::runtime_error("fcntl O_NONBLOCK failed");
    }
}

// Reads what is available on fd into the handler; returns false at end or on error.
bool drain(int fd, const std::function<bool(const char*, std::size_t)>& handler,
           bool& handler_done) {
    char chunk[1 << 16];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // An interrupted read is not an end: true keeps the descriptor open, and the caller polls it
    // again.
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    // Once the handler returns false, so does drain. The caller then closes the read end, and
    // later writes by the child fail. An empty handler discards the data.
    if (!handler_done && handler && !handler(chunk, static_cast<std::size_t>(n))) {
        handler_done = true;
    }
    return !handler_done;
}

}  // namespace

// Loops because write may take only part of the data. On false, for example with EPIPE once the
// reader has gone, some bytes may already have been written.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

run_result run_program(const run_options& options) {
    // A write to a program that has gone must fail with EPIPE, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);

    // -1 marks an end that was not made. Descriptors passed in by the caller are never stored in
    // these arrays, so the closes below leave them open.
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int error[2];
    if (options.input_fd < 0 && !options.close_input) make_pipe(input);
    make_pipe(error);
    const int child_input = options.input_fd < 0 ? input[0] : options.input_fd;
    if (options.output_fd < 0) make_pipe(output);
    const int child_output = options.output_fd < 0 ? output[1] : options.output_fd;
    if (options.nonblocking_output) set_nonblocking(child_output);
    if (options.nonblocking_input && !options.close_input) set_nonblocking(child_input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.close_input) {
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_adddup2(&actions, child_input, STDIN_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, child_output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, options.error_to_output ? child_output : error[1],
                                     STDERR_FILENO);
    // The child starts with the default SIGPIPE action, as from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An ignored signal stays ignored across exec, so the SIG_IGN set above would otherwise pass
    // to the child.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    char program[] = MARS_ORBIT_EXECUTABLE;
    std::vector<char*> argv = {program};
    std::vector<std::string> arguments = options.arguments;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent drops its copies of the child's ends. With a write end still open here, the reads
    // below would never reach end of file.
    if (input[0] >= 0) ::close(input[0]);
    ::close(error[1]);
    if (output[1] >= 0) ::close(output[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " MARS_ORBIT_EXECUTABLE);

    // Input is fed from a second thread while this one reads, so neither process can block forever
    // on two full pipes. Closing the descriptor gives the child its end of input.
    std::thread writer([&options, fd = input[1]] {
        if (fd < 0) return;
        if (options.write_input) options.write_input(fd);
        ::close(fd);
    });

    const auto deadline = std::chrono::steady_clock::now() + options.limit;
    run_result result{false, -1, 0, {}};
    const std::function<bool(const char*, std::size_t)> keep_error = [&result](const char* data,
                                                                               std::size_t size) {
        result.error_output.append(data, size);
        return true;
    };
    bool output_done = false;
    bool error_done = false;
    struct rusage usage {};
    for (;;) {
        pollfd fds[2] = {{output[0], POLLIN, 0}, {error[0], POLLIN, 0}};
        const nfds_t count = output[0] >= 0 ? 2 : 1;
        pollfd* watched = output[0] >= 0 ? fds : fds + 1;
        // The child is reaped only after both streams have ended, so whatever it wrote has been
        // collected by then.
        if (output[0] < 0 && error[0] < 0) {
            int status = 0;
            const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
            if (done == pid) {
                result.finished = true;
                result.status = status;
                break;
            }
        }
        // On a timeout finished stays false, and the blocking wait still reaps the killed child.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::wait4(pid, &status, 0, &usage);
            result.status = status;
            break;
        }
        if (output[0] < 0 && error[0] < 0) {
            ::usleep(1000);
            continue;
        }
        // The 50 ms limit brings the loop back to the deadline check even when the child is
        // silent. A closed error pipe is -1 here, which poll skips.
        if (::poll(watched, count, 50) <= 0) continue;
        for (nfds_t i = 0; i < count; ++i) {
            if (watched[i].revents == 0) continue;
            // A reference into the pipe array, so that setting it to -1 below ends the watching of
            // that stream.
            int& fd = watched[i].fd == output[0] ? output[0] : error[0];
            const bool is_output = &fd == &output[0];
            if (!drain(fd, is_output ? options.on_output : keep_error,
                       is_output ? output_done : error_done)) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    if (output[0] >= 0) ::close(output[0]);
    if (error[0] >= 0) ::close(error[0]);
    // Joined only after the child is reaped: a write still blocked on a full input pipe then fails
    // with EPIPE, and the thread can end.
    writer.join();
    // wait4 reports the usage of this child alone, not a maximum over earlier runs.
    result.peak_rss_kib = usage.ru_maxrss;
    return result;
}

captured_run run_with_input(const std::string& input) {
    return run_with_input({}, input);
}

captured_run run_capturing(run_options options) {
    captured_run run;
    options.on_output = [&run](const char* data, std::size_t size) {
        run.output.append(data, size);
        return true;
    };
    run.result = run_program(options);
    return run;
}

captured_run run_with_input(const std::vector<std::string>& arguments, const std::string& input) {
    run_options options;
    options.arguments = arguments;
    // A program may exit before reading all its input, so a short write is not reported. The
    // reference to input stays valid because run_program joins the writer before returning.
    options.write_input = [&input](int fd) { write_all(fd, input.data(), input.size()); };
    return run_capturing(std::move(options));
}

}  // namespace mars_orbit::testing
