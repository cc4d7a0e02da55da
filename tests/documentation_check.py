#!/usr/bin/env python3
"""Checks that the documentation of the command line names what the program accepts:
the columns and options that `mars_orbit --help` lists (made from the program's own
tables) against the column table and the options of doc/command_line.md, the command
line's reference, and the columns and options of the man page doc/mars_orbit.1. A column
or option added to the program and not to the documents, or one left in them after it
went, fails the check and is named. The commands that README.md and the other pages of
doc/ show (`mars_orbit --scale utc ...`) may use only options and columns that --help
lists, and every link between the pages must lead to a file and a heading that exist.
The measured figures of FIGURE_HOMES are stated on their home page only: --help, the
man page, the other pages and the web page's scripts point there.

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


def reference_columns(reference):
    """The column names of the reference's column table: each name in backticks in the
    first cell of the rows of the table whose header begins "| Column |"."""
    lines = reference.split("\n")
    start = next((i for i, line in enumerate(lines) if line.startswith("| Column |")), None)
    if start is None:
        return []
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


def reference_options(reference):
    """The option names that the reference shows in code: every --name inside backticks."""
    names = []
    for code in re.findall(r"`([^`]*)`", reference):
        names += re.findall(r"(--[a-z][a-z-]*)", code)
    return sorted(set(names))


def shown_commands(page):
    """The arguments of each mars_orbit command that a page shows: the rest of a line of a
    code block, or of a span in backticks, after the word mars_orbit (./build/mars_orbit
    too), up to a pipe, a redirection or the end of the line or span."""
    codes = re.findall(r"```[a-z]*\n(.*?)```", page, flags=re.S)
    codes += re.findall(r"(?<!`)`([^`\n]+)`(?!`)", re.sub(r"```.*?```", "", page, flags=re.S))
    codes += [line for line in page.split("\n") if line.startswith("    ")]
    commands = []
    for code in codes:
        for line in code.split("\n"):
            for match in re.finditer(r"(?:^|[\s/$(])mars_orbit((?: +[^\s|<>;&)`]+)*)", line):
                commands.append(match.group(1).split())
    return commands


def shown_names(pages):
    """The options and the columns (the values of --columns) of the commands the pages
    show: (page, option) and (page, column) pairs."""
    options, columns = [], []
    for name, page in pages.items():
        for words in shown_commands(page):
            for i, word in enumerate(words):
                if re.fullmatch(r"--[a-z][a-z-]*", word):
                    options.append((name, word))
                    if word == "--columns" and i + 1 < len(words):
                        columns += [(name, c) for c in words[i + 1].split(",") if c != "all"]
    return options, columns


def heading_anchor(heading):
    """The anchor a Markdown renderer (GitHub's) gives a heading: lower case, the
    characters other than letters, digits, blanks, hyphens and underscores dropped, the
    blanks made hyphens."""
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def page_anchors(page):
    """The anchors of the headings of a Markdown page, outside its code blocks."""
    text = re.sub(r"```.*?```", "", page, flags=re.S)
    return {heading_anchor(m.group(1)) for m in re.finditer(r"^#+ (.*)$", text, flags=re.M)}


def broken_links(root, names):
    """The links of the pages named (paths from root) that lead nowhere: a relative link
    to a file that does not exist, or to a heading its page does not have."""
    faults = []
    for name in names:
        with open(os.path.join(root, name), encoding="utf-8") as f:
            page = f.read()
        text = re.sub(r"```.*?```", "", page, flags=re.S)
        for target in re.findall(r"\]\(([^)\s]+)\)", text):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            full = os.path.normpath(os.path.join(root, os.path.dirname(name), path)) \
                if path else os.path.join(root, name)
            if not os.path.exists(full):
                faults.append(f"{name} links to {target}, which does not exist")
            elif anchor and full.endswith(".md"):
                with open(full, encoding="utf-8") as f:
                    if anchor not in page_anchors(f.read()):
                        faults.append(f"{name} links to {target}, a heading its page lacks")
    return faults


# The measured figures that have one home: the page that gives them (next to the test
# that measures them), and the sentence there that states them, whose groups are the
# figures. Every other document points to that page rather than copying them.
FIGURE_HOMES = [
    (os.path.join("doc", "sky.md"),
     r"Take ([0-9.]+)″ over 1900–2100 and ([0-9.]+)″ over 1000–3000"),
    (os.path.join("doc", "mars_time.md"),
     r"\| Ls \| the analytic representation [^|]*\| 1900–2100, daily \| ([0-9.]+)°"),
]


def figure_homes(root):
    """The figures of FIGURE_HOMES: (home, figure) pairs, or a fault for a home whose
    sentence is gone."""
    figures, faults = [], []
    for home, sentence in FIGURE_HOMES:
        with open(os.path.join(root, home), encoding="utf-8") as f:
            match = re.search(sentence, f.read())
        if match is None:
            faults.append(f"{home} no longer states its figures ({sentence})")
        else:
            figures += [(home, figure) for figure in match.groups()]
    return figures, faults


def copied_figures(figures, texts):
    """The faults of texts ({name: text}) that copy a figure from elsewhere: the figure
    followed by a unit of angle (″, ", \\", arcsec, °, degree), not part of a longer
    number, in a text other than its home."""
    faults = []
    for home, figure in figures:
        pattern = (r"(?<![0-9.])" + re.escape(figure) +
                   r"(?![0-9])\s?(?:″|\\?\"|arcsec|°|degree)")
        for name, text in texts.items():
            if name != home and re.search(pattern, text):
                faults.append(f"{name} copies {figure} from {home}: point there instead")
    return faults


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
    with open(os.path.join(root, "doc", "command_line.md"), encoding="utf-8") as f:
        reference = f.read()
    with open(os.path.join(root, "doc", "mars_orbit.1"), encoding="utf-8") as f:
        man = f.read()
    pages = {}
    doc = os.path.join(root, "doc")
    for name in ["README.md"] + sorted(os.path.join("doc", n) for n in os.listdir(doc)
                                       if n.endswith(".md")):
        with open(os.path.join(root, name), encoding="utf-8") as f:
            pages[name] = f.read()
    columns = help_columns(text)
    options = help_options(text)
    faults = []
    if len(columns) < 2 or len(options) < 2:
        faults.append(f"--help lists too little: columns {columns}, options {options}")
    compare("doc/command_line.md's column table", columns, reference_columns(reference),
            faults)
    compare("the man page's columns", columns, man_columns(man), faults)
    compare("the man page's options", options, man_options(man), faults)
    compare("doc/command_line.md", options, reference_options(reference), faults)
    shown_options, shown_columns = shown_names(pages)
    for page, option in shown_options:
        if option not in options:
            faults.append(f"{page} shows the option {option}, which --help does not have")
    for page, column in shown_columns:
        if column not in columns:
            faults.append(f"{page} shows the column {column}, which --help does not have")
    linked = list(pages) + [n for n in (os.path.join("bench", "README.md"),
                                        os.path.join("python", "README.md"),
                                        os.path.join("web", "README.md"))
                            if os.path.exists(os.path.join(root, n))]
    faults += broken_links(root, linked)
    figures, missing = figure_homes(root)
    faults += missing
    texts = {"--help": text, os.path.join("doc", "mars_orbit.1"): man, **pages}
    for name in linked[len(pages):] + sorted(
            os.path.join("web", "app", n) for n in os.listdir(os.path.join(root, "web", "app"))
            if n.endswith(".js")):
        with open(os.path.join(root, name), encoding="utf-8") as f:
            texts[name] = f.read()
    faults += copied_figures(figures, texts)
    for fault in faults:
        print(fault)
    print(f"{len(columns)} columns and {len(options)} options checked: "
          f"{'faults' if faults else 'the documents agree'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
