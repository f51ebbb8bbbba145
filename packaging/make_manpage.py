#!/usr/bin/python3
"""Writes the man page orvelle.6 from the options table of docs/player.md.

Run: make_manpage.py docs/player.md VERSION orvelle.6   (the build does this)
The table's rows are `| `--name VALUE` | meaning |`; text in backticks is set in bold.
"""
import re
import sys


def roff(text):
    """Markdown text of one table cell as roff: backticks in bold, roff's own characters escaped,
    other than ASCII as groff's Unicode escapes."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    text = "".join(c if ord(c) < 128 else f"\\[u{ord(c):04X}]" for c in text)
    return re.sub(r"`([^`]*)`", r"\\fB\1\\fR", text)


def options(markdown):
    """The rows of the table under '## Options'."""
    section = markdown.split("## Options", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) == 2 and cells[0].startswith("`--"):
            rows.append(cells)
    if not rows:
        sys.exit("make_manpage.py: no options table in the '## Options' section")
    return rows


def main():
    source, version, target = sys.argv[1:4]
    with open(source, encoding="utf-8") as f:
        rows = options(f.read())
    out = [
        f'.TH ORVELLE 6 "" "orvelle {version}" "Games"',
        ".SH NAME",
        "orvelle \\- a picture word\\-search game",
        ".SH SYNOPSIS",
        ".B orvelle",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
        "Each level shows up to six small pictures above a board of letter tiles; the word naming",
        "each picture is hidden along one of eight straight lines. Swipe from its first letter to its",
        "last with the mouse, or tap the first and then the last letter. Escape or Backspace is the",
        "back key, F11 switches between window and fullscreen.",
        ".SH OPTIONS",
        "Options take their value as the next argument or after \\fB=\\fR (\\fB\\-\\-frames=10\\fR).",
    ]
    for name, meaning in rows:
        out += [".TP", roff(name), roff(meaning)]
    out += [
        ".SH EXIT STATUS",
        "0 when the run went through; 1 when a script assertion failed; 2 for a command line or",
        "script that cannot be read, no window, a launch that failed, or a screenshot that could",
        "not be written.",
        ".SH ENVIRONMENT",
        ".TP",
        ".B ORVELLE_DATA_DIR",
        "The folder of the saved game, when \\fB\\-\\-data\\-dir\\fR is not given.",
        ".TP",
        ".B ORVELLE_ASSETS",
        "The asset folder, when \\fB\\-\\-assets\\fR is not given.",
        ".TP",
        ".B SDL_VIDEODRIVER",
        "\\fBoffscreen\\fR runs the game without a display (with \\fBSDL_AUDIODRIVER=dummy\\fR).",
        ".SH FILES",
        ".TP",
        ".I $XDG_DATA_HOME/orvelle/UserDefault.json",
        "The profile and the game in progress (\\fI~/.local/share/orvelle\\fR when",
        "\\fBXDG_DATA_HOME\\fR is not set).",
        ".SH SEE ALSO",
        "/usr/share/doc/orvelle/",
        "",
    ]
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
