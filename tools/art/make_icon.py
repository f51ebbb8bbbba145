#!/usr/bin/python3
"""Writes the desktop icon of the game from its own art into packaging/icons/.

The scalable icon is the main menu's navy title board (mm_titleBoard) as a rounded square, one
orange letter plate of the board (gp_firstLetterPlate) with a yellow ring for the "O" of the
title, and the hint magnifier (gp_hint) over its corner; each piece is the art file's own drawing,
nested as it is. The PNG sizes of the hicolor theme are rendered from it with rsvg-convert, and the 128 px one is
also the window's icon (assets/icon.png).
Run: /usr/bin/python3 tools/art/make_icon.py      Needs: librsvg2-bin.
"""
import os
import re
import shutil
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "packaging", "icons")
NAME = "org.orvelle.Orvelle"
SIZES = (48, 64, 128, 256, 512)


def body(relative):
    """The viewBox and the drawing of an art file."""
    with open(os.path.join(HERE, relative), encoding="utf-8") as f:
        text = f.read()
    view = re.search(r'viewBox="([^"]+)"', text).group(1)
    inner = re.search(r"</defs>\s*(.*?)\s*</svg>", text, re.S).group(1)
    return view, inner


def nested(relative, x, y, w, h, aspect="xMidYMid meet"):
    view, inner = body(relative)
    return (f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="{view}" '
            f'preserveAspectRatio="{aspect}">{inner}</svg>')


def icon():
    parts = [
        # The board, squared: its rounded navy panel stretched over the whole icon.
        nested("mm/mm_titleBoard.svg", 0, 4, 128, 120, "none"),
        nested("gp/gp_firstLetterPlate.svg", 22, 22, 64, 64),
        '<circle cx="54" cy="51" r="15" fill="none" stroke="#152659" stroke-width="9" opacity="0.35"/>',
        '<circle cx="54" cy="50" r="15" fill="none" stroke="#ffe778" stroke-width="8"/>',
        nested("gp/gp_hint.svg", 60, 54, 58, 58),
    ]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
            + "\n".join(parts) + "\n</svg>\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    scalable = os.path.join(OUT, NAME + ".svg")
    with open(scalable, "w", encoding="utf-8") as f:
        f.write(icon())
    for size in SIZES:
        png = os.path.join(OUT, f"{NAME}-{size}.png")
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), scalable, "-o", png], check=True)
    shutil.copyfile(os.path.join(OUT, f"{NAME}-128.png"), os.path.join(HERE, "..", "..", "assets", "icon.png"))


if __name__ == "__main__":
    main()
