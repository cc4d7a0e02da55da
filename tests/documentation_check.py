#!/usr/bin/env python3
"""Checks that the documentation of the command line names what the program accepts:
the columns and options that `mars_orbit --help` lists (made from the program's own
tables) against the column table of README.md and the columns and options of the man page
doc/mars_orbit.1. A column or option added to the program and not to the documents, or
one left in them after it went, fails the check and is named.

    python3 documentation_check.py path/to/mars_orbit path/to/source/root

Exit status 0 when the three agree, 1 otherwise.
"""

import os
import re
import subprocess
import sys

NAME = r"[a-z][a-z0-9_]*"


def help_text(program):
    """The text of `program --help`."""
    return subprocess.run([program, "--help"], check=True, capture_output=True,
                          text=True).stdout


def help_columns(text):
    """The column names of --help: the first word of each line under the Columns heading."""
    lines = text.split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("Columns:"))
    names = []
    for line in lines[start + 1:]:
        if not line.strip():
            break
        if line.startswith("  ") and not line.startswith("   "):
            names.append(line.split()[0])
    return names


def help_options(text):
    """The option names of --help: the first word of each line under Options that begins
    with two blanks and "--"."""
    lines = text.split("\n")
    start = lines.index("Options:")
    names = []
    for line in lines[start + 1:]:
        if not line.strip():
            break
        match = re.match(r"  (--[a-z-]*)", line)
        if match and match.group(1) != "--":
            names.append(match.group(1))
    return names


def readme_columns(readme):
    """The column names of README's column table: each name in backticks in the first cell
    of the rows of the table whose header begins "| Column |"."""
    lines = readme.split("\n")
    start = next(i for i, line in enumerate(lines) if line.startswith("| Column |"))
    names = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        first_cell = line.split("|")[1]
        names += re.findall(r"`(" + NAME + r")`", first_cell)
    return names


def man_columns(man):
    """The column names of the man page: every bold word of the paragraph that begins
    "Columns (units in parentheses):", up to the next paragraph."""
    start = man.index("Columns (units in parentheses):")
    end = man.index("\n.PP", start)
    names = []
    for line in man[start:end].split("\n"):
        if line.startswith(".B ") or line.startswith(".BR "):
            # .B name, or .BR a ", " b " and " c: the bold words are outside the quotes.
            words = re.sub(r'"[^"]*"', " ", line.split(" ", 1)[1]).split()
            names += [w.rstrip(",.;") for w in words if re.fullmatch(NAME + r"[,.;]?", w)]
    return names


def man_options(man):
    """The option names of the man page: the options in the first line of each .TP entry
    (the line that names what the entry describes)."""
    names = []
    lines = man.split("\n")
    for i, line in enumerate(lines[:-1]):
        if line == ".TP":
            for name in re.findall(r"\\-\\-((?:[a-z]|\\-)+)", lines[i + 1]):
                names.append("--" + name.replace("\\-", "-"))
    return names


def readme_options(readme):
    """The option names that README's section on the command line shows in code: every
    --name inside backticks from its heading to the next one of its level."""
    start = readme.index("\n## The command line")
    end = readme.index("\n## ", start + 1)
    names = []
    for code in re.findall(r"`([^`]*)`", readme[start:end]):
        names += re.findall(r"(--[a-z][a-z-]*)", code)
    return sorted(set(names))


def compare(what, wanted, got, faults):
    """Adds to faults what wanted (from --help) has that got lacks, and the reverse."""
    missing = [n for n in wanted if n not in got]
    extra = [n for n in got if n not in wanted]
    if missing:
        faults.append(f"{what} lacks {', '.join(missing)}")
    if extra:
        faults.append(f"{what} names {', '.join(extra)}, which --help does not have")


def main():
    program, root = sys.argv[1], sys.argv[2]
    text = help_text(program)
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    with open(os.path.join(root, "doc", "mars_orbit.1"), encoding="utf-8") as f:
        man = f.read()
    columns = help_columns(text)
    options = help_options(text)
    faults = []
    if len(columns) < 2 or len(options) < 2:
        faults.append(f"--help lists too little: columns {columns}, options {options}")
    compare("README's column table", columns, readme_columns(readme), faults)
    compare("the man page's columns", columns, man_columns(man), faults)
    compare("the man page's options", options, man_options(man), faults)
    compare("README", options, readme_options(readme), faults)
    for fault in faults:
        print(fault)
    print(f"{len(columns)} columns and {len(options)} options checked: "
          f"{'faults' if faults else 'the documents agree'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
