// The end of a program on its standard streams: the exit status that their errors give,
// and the end by SIGPIPE when standard output is a pipe whose reader has gone. Apart from
// the streams, so that a build without signals or a process (WebAssembly) leaves it out.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "streams.hpp"

namespace mars_orbit::text_io {

void end_by_broken_pipe() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);  // the shell's status for that death, should the signal fail
}

int standard_streams_status(output_stream& out, const input_stream& in) {
    if (!flush_output(out)) {
        // A reader that has gone (a pipe into head, say) ends the program as it would
        // end one that did not ignore SIGPIPE, without a message.
        if (out.error == EPIPE) end_by_broken_pipe();
        std::fprintf(stderr, "mars_orbit: cannot write standard output: %s\n",
                     std::strerror(out.error));
        return 1;
    }
    if (in.error != 0) {
        std::fprintf(stderr, "mars_orbit: cannot read standard input: %s\n",
                     std::strerror(in.error));
        return 1;
    }
    return 0;
}

}  // namespace mars_orbit::text_io
