// The program on a pseudo-terminal: the prompt must be on screen before anything is typed,
// however standard output is buffered in batch use.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "console_text.hpp"

namespace {

using mars_orbit::testing::BANNER;
using mars_orbit::testing::FAR_BLOCK;
using mars_orbit::testing::J2000_BLOCK;
using mars_orbit::testing::PROMPT;

// Reads from fd until text contains `wanted` or `timeout_ms` passes with nothing new.
// Returns true if it was seen.
bool read_until(int fd, std::string& text, const std::string& wanted, int timeout_ms) {
    while (text.find(wanted) == std::string::npos) {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return false;
        char block[4096];
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n <= 0) return false;
        text.append(block, static_cast<std::size_t>(n));
    }
    return true;
}

class terminal : public ::testing::Test {
  protected:
    void SetUp() override {
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            ::execl(MARS_ORBIT_EXECUTABLE, "mars_orbit", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    void TearDown() override {
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    void type(const std::string& keys) const {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    int master_ = -1;
    pid_t pid_ = -1;
};

// Generous: only a program that never shows the prompt takes this long.
constexpr int WAIT_MS = 10000;

// The text as a terminal shows it: each line end as CR LF.
std::string on_screen(const std::string& text) {
    std::string screen;
    for (const char ch : text) {
        if (ch == '\n') screen += '\r';
        screen += ch;
    }
    return screen;
}

// What a report ends with on screen, and the prompt after it: what each wait is for, so
// that a report with other figures is told at once as one, not by a wait that times out.
const std::string NEXT_PROMPT = "\r\n\r\n" + PROMPT;

TEST_F(terminal, prompt_is_visible_before_each_read) {
    std::string screen;
    ASSERT_TRUE(read_until(master_, screen, "\tOrbit of Mars\r\n\r\n" + PROMPT, WAIT_MS))
        << "screen so far: " << screen;
    EXPECT_EQ(screen, on_screen(BANNER + PROMPT));

    // The terminal echoes the typed line, then the report and the next prompt follow.
    const struct {
        const char* typed;
        std::string shown;
    } lines[] = {
        {"2451545\n", J2000_BLOCK},
        {"4643045\n", FAR_BLOCK},
        // A line without a date: the warning comes between the typed line and the report.
        {"O2451545\n",
         "mars_orbit: line 3: no date on the line; the previous date is used\n" + FAR_BLOCK},
    };
    for (const auto& line : lines) {
        type(line.typed);
        screen.clear();
        ASSERT_TRUE(read_until(master_, screen, NEXT_PROMPT, WAIT_MS))
            << "no prompt after " << line.typed << "screen so far: " << screen;
        EXPECT_EQ(screen, on_screen(line.typed + line.shown + PROMPT)) << line.typed;
    }

    // Ctrl-D at the start of a line is the end of input: the program ends normally.
    termios modes;
    ASSERT_EQ(::tcgetattr(master_, &modes), 0);
    type(std::string(1, static_cast<char>(modes.c_cc[VEOF])));
    int status = -1;
    screen.clear();
    read_until(master_, screen, "\n", WAIT_MS);
    ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
