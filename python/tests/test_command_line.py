"""python -m mars_orbit is the program: for the same arguments and standard input, the
same bytes on standard output and standard error and the same exit status as the built
mars_orbit, the console without arguments, and the same end by SIGPIPE and by Ctrl-C."""

import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import program_path

# (arguments, standard input): tables, ranges, standard input, events, the console, the
# help and version, and refusals on the command line and on standard input.
CASES = [
    (["--columns", "jd_tt,ra,dec,magnitude", "--format", "csv", "2451545", "2025-01-01"], ""),
    (["--format", "table", "--columns", "all", "--site", "48.85,2.35,35", "--scale", "utc",
      "2020-10-14"], ""),
    (["--format", "json", "--from", "2025-01-01", "--to", "2025-01-03", "--step", "12h"], ""),
    (["--columns", "jd_ut,solar_longitude", "--scale", "ut", "-"], "2451545\n2460000.5\n"),
    (["-"], "2451545\n\nnot a date\n"),
    (["--events", "opposition,closest_approach", "--from", "2020-01-01", "--to",
      "2030-01-01"], ""),
    ([], "2451545\n2460000.5\n"),
    ([], ""),
    (["--help"], ""),
    (["--version"], ""),
    (["--bogus"], ""),
    (["--columns", "ra,heliocentric", "1"], ""),
    (["--site", "91,0", "--columns", "altitude", "1"], ""),
    (["2025-02-30"], ""),
]


def run(command, text):
    return subprocess.run(command, input=text.encode(), capture_output=True, timeout=120,
                          cwd="/", env=dict(os.environ, PYTHONWARNINGS="error"))


@pytest.mark.parametrize("arguments, text", CASES, ids=lambda c: " ".join(c)[:60] or "-")
def test_the_same_bytes_and_status_as_the_program(arguments, text):
    expected = run([program_path(), *arguments], text)
    got = run([sys.executable, "-m", "mars_orbit", *arguments], text)
    assert got.stdout == expected.stdout
    assert got.stderr == expected.stderr
    assert got.returncode == expected.returncode


def ended_by(command, after, sigint_action):
    """How the command, writing a long table into a pipe and started with SIGINT's action
    sigint_action, ends when after(process) has been done to it: its exit status
    (negative: the signal) and its standard error."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               preexec_fn=lambda: signal.signal(signal.SIGINT, sigint_action))
    process.stdout.read(100)
    after(process)
    process.stdout.close()
    process.wait(timeout=60)
    return process.returncode, process.stderr.read()


LONG = ["--columns", "jd_tt,ra", "--format", "csv", "--from", "1000-01-01", "--to",
        "3000-01-01", "--step", "1m"]


@pytest.mark.parametrize("how", ["pipe", "ctrl-c"])
def test_the_same_end_by_a_signal(how):
    def after(process):
        if how == "ctrl-c":
            time.sleep(0.2)
            process.send_signal(signal.SIGINT)
        # else: the reader goes away (the pipe is closed), as head does.

    # With Ctrl-C's default action, as in a terminal; and, for Ctrl-C, ignored (as nohup
    # and a shell's background jobs leave it), when the program goes on to the closed pipe.
    for action in [signal.SIG_DFL] + ([signal.SIG_IGN] if how == "ctrl-c" else []):
        expected = ended_by([program_path(), *LONG], after, action)
        got = ended_by([sys.executable, "-m", "mars_orbit", *LONG], after, action)
        assert got == expected
        ends_by = signal.SIGINT if how == "ctrl-c" and action == signal.SIG_DFL else \
            signal.SIGPIPE
        assert expected[0] == -ends_by
