"""python -m mars_orbit: the program mars_orbit, its console without arguments and its
command line with them, the same compiled code as the executable's (see doc/python.md,
"The command line")."""

import sys

from mars_orbit import _core


def main() -> int:
    """Runs the program on this process's standard streams with its arguments; returns
    its exit status."""
    # Whatever Python has buffered goes out before the program writes to the same files.
    sys.stdout.flush()
    sys.stderr.flush()
    return _core.run_program(["mars_orbit", *sys.argv[1:]])


if __name__ == "__main__":
    sys.exit(main())
