// Block-buffered standard input and output on POSIX file descriptors.
//
// Output is flushed whenever the program is about to wait for input, so on a terminal (or
// a pipe driven line by line by another program) the prompt is always seen before the read,
// while a batch run writes its output in 64 KiB pieces. The same streams can read from and
// write to memory instead, which lets the whole session run without system calls.
//
// A descriptor may be non-blocking (O_NONBLOCK, set by whoever shares it, such as another
// process on the same pipe): a write that finds no room, or a read that finds nothing yet,
// then fails with EAGAIN, and the streams wait for the descriptor with poll and go on, as
// a blocking write or read would have waited.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "streams.hpp"

namespace mars_orbit::text_io {

void open_output(output_stream& out, int fd) {
    out.fd = fd;
    out.memory = nullptr;
    out.memory_capacity = 0;
    out.memory_used = 0;
    out.used = 0;
    out.error = 0;
}

void open_input(input_stream& in, int fd) {
    in.fd = fd;
    in.memory = nullptr;
    in.memory_size = 0;
    in.memory_read = 0;
    in.begin = 0;
    in.end = 0;
    in.at_start = true;
    in.at_end = false;
    in.error = 0;
}

void open_output_memory(output_stream& out, char* memory, std::size_t capacity) {
    open_output(out, -1);
    out.memory = memory;
    out.memory_capacity = capacity;
}

void open_input_memory(input_stream& in, const char* text, std::size_t length) {
    open_input(in, -1);
    in.memory = text;
    in.memory_size = length;
}

namespace {

// The memory counterpart of write(2): stores what fits of data[0 .. length-1] and returns
// the number of bytes stored, or -1 with ENOSPC when there is no room at all.
ssize_t write_memory(output_stream& out, const char* data, std::size_t length) {
    const std::size_t room = out.memory_capacity - out.memory_used;
    if (room == 0) {
        errno = ENOSPC;
        return -1;
    }
    const std::size_t n = length < room ? length : room;
    std::memcpy(out.memory + out.memory_used, data, n);
    out.memory_used += n;
    return static_cast<ssize_t>(n);
}

// The memory counterpart of read(2): copies up to capacity bytes of what is left of the
// text into block and returns their number, 0 at the end of the text.
ssize_t read_memory(input_stream& in, char* block, std::size_t capacity) {
    const std::size_t left = in.memory_size - in.memory_read;
    const std::size_t n = left < capacity ? left : capacity;
    if (n == 0) return 0;
    std::memcpy(block, in.memory + in.memory_read, n);
    in.memory_read += n;
    return static_cast<ssize_t>(n);
}

// Waits until the descriptor fd is ready for the poll events (POLLIN or POLLOUT), or
// reports an error or hang-up, which the next read or write then meets. Returns false,
// with errno set, if poll itself fails.
bool wait_until_ready(int fd, short events) {
    pollfd ready{fd, events, 0};
    for (;;) {
        if (::poll(&ready, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

// Whether a read or write of fd that failed with the errno `error` is to be made again:
// a signal cut it short, or the descriptor is non-blocking and was not ready, and now is
// ready for the poll events (POLLIN or POLLOUT). Sets errno if waiting fails.
bool try_again(int fd, int error, short events) {
    if (error == EINTR) return true;
    return (error == EAGAIN || error == EWOULDBLOCK) && wait_until_ready(fd, events);
}

}  // namespace

bool flush_output(output_stream& out) {
    std::size_t done = 0;
    while (out.error == 0 && done < out.used) {
        const ssize_t n = out.fd < 0 ? write_memory(out, out.buffer + done, out.used - done)
                                     : ::write(out.fd, out.buffer + done, out.used - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && try_again(out.fd, errno, POLLOUT)) {
            continue;
        } else {
            out.error = n < 0 ? errno : EIO;
        }
    }
    out.used = 0;
    return out.error == 0;
}

void put_text_blocks(output_stream& out, const char* text, std::size_t length) {
    while (length > 0) {
        if (out.used == sizeof out.buffer) flush_output(out);
        std::size_t room = sizeof out.buffer - out.used;
        const std::size_t n = length < room ? length : room;
        std::memcpy(out.buffer + out.used, text, n);
        out.used += n;
        text += n;
        length -= n;
    }
}

namespace {

// Reads once into in.block[kept ..]: returns the number of bytes read, 0 at the end of
// the input or after a read error (which in.error then tells), both of which end it.
std::size_t read_block(input_stream& in, std::size_t kept) {
    char* const into = in.block + kept;
    const std::size_t room = sizeof in.block - kept;
    for (;;) {
        const ssize_t n = in.fd < 0 ? read_memory(in, into, room) : ::read(in.fd, into, room);
        if (n > 0) return static_cast<std::size_t>(n);
        if (n < 0 && try_again(in.fd, errno, POLLIN)) continue;
        if (n < 0) in.error = errno;
        in.at_end = true;
        return 0;
    }
}

// The UTF-8 encoding of U+FEFF, the byte-order mark.
constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr std::size_t MARK_SIZE = sizeof BYTE_ORDER_MARK - 1;

// Whether the first `size` bytes of the block (size < MARK_SIZE) may begin a mark.
bool may_begin_mark(const input_stream& in, std::size_t size) {
    return std::memcmp(in.block, BYTE_ORDER_MARK, size) == 0;
}

// Refills in.block after writing out what out holds. Returns false at end of input.
// A read error ends the input too (in.error tells it from the end), and so does an output
// that can no longer be written: waiting for a line that could never be answered would
// only hang. The first bytes of the input are read until they tell whether they are a
// byte-order mark (a read may give one byte), which is then dropped.
bool refill(input_stream& in, output_stream& out) {
    if (in.at_end || !flush_output(out)) return false;
    in.begin = 0;
    in.end = read_block(in, 0);
    if (in.at_start) {
        in.at_start = false;
        while (in.end > 0 && in.end < MARK_SIZE && may_begin_mark(in, in.end)) {
            const std::size_t n = read_block(in, in.end);
            if (n == 0) break;
            in.end += n;
        }
        if (in.end >= MARK_SIZE && std::memcmp(in.block, BYTE_ORDER_MARK, MARK_SIZE) == 0) {
            in.begin = MARK_SIZE;
            if (in.begin == in.end) {
                in.begin = 0;
                in.end = read_block(in, 0);
            }
        }
    }
    return in.end > in.begin;
}

// Reads the next line of in, handing each piece of it up to the line end (not included)
// to keep(text, length) in order, and no more than `most` characters of it in all (the
// rest of a longer line is left for the next read). Returns false at end of input with no
// line left.
template <class Keep>
bool read_pieces(input_stream& in, output_stream& out, Keep keep,
                 std::size_t most = static_cast<std::size_t>(-1)) {
    bool any = false;
    std::size_t taken = 0;
    while (taken < most) {
        if (in.begin == in.end && !refill(in, out)) break;
        any = true;
        const char* start = in.block + in.begin;
        const std::size_t available = in.end - in.begin;
        const void* newline = std::memchr(start, '\n', available);
        const std::size_t length =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - start)
                    : available;
        const std::size_t n = std::min(length, most - taken);
        keep(start, n);
        taken += n;
        in.begin += n;
        if (newline && n == length) {
            ++in.begin;
            break;
        }
    }
    return any;
}

}  // namespace

bool take_buffered_line(input_stream& in, const char*& text, std::size_t& length) {
    const char* const start = in.block + in.begin;
    const void* const newline = std::memchr(start, '\n', in.end - in.begin);
    if (newline == nullptr) return false;
    text = start;
    length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
    in.begin += length + 1;
    return true;
}

bool read_line(input_stream& in, char* text, std::size_t capacity, std::size_t& length,
               output_stream& out) {
    std::size_t kept = 0;
    length = 0;
    const bool any = read_pieces(in, out, [&](const char* piece, std::size_t size) {
        const std::size_t room = capacity - 1 - kept;
        const std::size_t n = size < room ? size : room;
        std::memcpy(text + kept, piece, n);
        kept += n;
        length += size;
    });
    text[kept] = '\0';
    return any;
}

bool read_line_at_most(input_stream& in, char* text, std::size_t capacity, std::size_t& length,
                       output_stream& out) {
    length = 0;
    return read_pieces(
        in, out,
        [&](const char* piece, std::size_t size) {
            std::memcpy(text + length, piece, size);
            length += size;
        },
        capacity);
}

bool read_line_pieces(input_stream& in, output_stream& out,
                      void (*keep)(void* context, const char* piece, std::size_t size),
                      void* context) {
    return read_pieces(in, out, [keep, context](const char* piece, std::size_t size) {
        keep(context, piece, size);
    });
}

}  // namespace mars_orbit::text_io
