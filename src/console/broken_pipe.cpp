// The end of the program when its standard output is a pipe whose reader has gone. Apart
// from the streams, so that a build without signals (WebAssembly) can leave it out.
#include <csignal>
#include <cstdlib>

#include "console.hpp"

namespace mars_orbit::console {

void end_by_broken_pipe() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);  // the shell's status for that death, should the signal fail
}

}  // namespace mars_orbit::console
