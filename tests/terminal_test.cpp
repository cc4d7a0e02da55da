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

namespace {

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

TEST_F(terminal, prompt_is_visible_before_each_read) {
    std::string screen;
    ASSERT_TRUE(read_until(master_, screen, "\tOrbit of Mars\r\n\r\nJulian date ? ", WAIT_MS))
        << "screen so far: " << screen;

    type("2451545\n");
    screen.clear();
    // The terminal echoes the typed line, then the report and the next prompt follow.
    ASSERT_TRUE(
        read_until(master_, screen, "Mean longitude 355.45630\r\n\r\nJulian date ? ", WAIT_MS))
        << "screen so far: " << screen;
    EXPECT_NE(screen.find("2451545\r\n\r\nMars, epoch 2451545.000, equinox J2000.0\r\n"),
              std::string::npos)
        << screen;

    type("4643045\n");
    screen.clear();
    ASSERT_TRUE(
        read_until(master_, screen, "Mean longitude 13.40354\r\n\r\nJulian date ? ", WAIT_MS))
        << "screen so far: " << screen;

    // A line without a date: the warning comes between the typed line and the report.
    type("O2451545\n");
    screen.clear();
    ASSERT_TRUE(
        read_until(master_, screen, "Mean longitude 13.40354\r\n\r\nJulian date ? ", WAIT_MS))
        << "screen so far: " << screen;
    EXPECT_NE(screen.find("O2451545\r\nmars_orbit: line 3: no date on the line; the previous "
                          "date is used\r\n\r\nMars, epoch 4643045.000, equinox J2000.0\r\n"),
              std::string::npos)
        << screen;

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
