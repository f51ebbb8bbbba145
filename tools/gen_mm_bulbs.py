#!/usr/bin/env python3
"""Writes assets/levels/mm.plhs, the main menu level, with its 40 marquee bulbs.

The bulbs mm_bulbOn1 ... mm_bulbOn40 run clockwise from the top-left corner round the rim of the
title board (a 284 x 154 ring, 8 points in from the board's edge), evenly spaced along the ring.
Everything else of the menu is written out by hand below. Positions are points of the 320 x 480
design; the loader centres the design on the tall 320 x 568 screen.

Usage: tools/gen_mm_bulbs.py [output]   (default: assets/levels/mm.plhs beside this folder)
"""
import json
import os
import sys

BOARD_CENTRE = (160.0, 370.0)
RING_W, RING_H = 284.0, 154.0
BULBS = 40


def bulb_positions():
    left = BOARD_CENTRE[0] - RING_W / 2
    top = BOARD_CENTRE[1] + RING_H / 2
    perimeter = 2 * (RING_W + RING_H)
    step = perimeter / BULBS
    points = []
    for i in range(BULBS):
        d = i * step
        if d < RING_W:  # top edge, left to right
            p = (left + d, top)
        elif d < RING_W + RING_H:  # right edge, downwards
            p = (left + RING_W, top - (d - RING_W))
        elif d < 2 * RING_W + RING_H:  # bottom edge, right to left
            p = (left + RING_W - (d - RING_W - RING_H), top - RING_H)
        else:  # left edge, upwards
            p = (left, top - RING_H + (d - 2 * RING_W - RING_H))
        points.append((round(p[0], 1), round(p[1], 1)))
    return points


def button(name, position, clicked="3", sfx="UIClick.mp3", enable=None, z=4):
    props = {"DownEffect": "3", "ClickedEffect": clicked}
    if sfx:
        props["SFX"] = sfx
    if enable:
        props["EnableEffect"] = enable
    return {"name": name, "tag": 1, "sheet": "mm.pshs", "frame": name, "position": list(position), "z": z,
            "class": {"name": "LHButton", "properties": props}}


def level():
    sprites = [
        {"name": "mm_bg", "sheet": "mm.pshs", "frame": "mm_bg", "position": [160, 240], "z": -10},
        {"name": "mm_titleBoard", "sheet": "mm.pshs", "frame": "mm_titleBoard", "position": list(BOARD_CENTRE), "z": -6},
        {"name": "mm_title", "sheet": "mm.pshs", "frame": "mm_title", "position": [160, 392], "z": 2},
        {"name": "GameTitle_twoLines", "sheet": "mm.pshs", "frame": "GameTitle_twoLines", "position": [160, 336], "z": 2},
    ]
    for i, (x, y) in enumerate(bulb_positions(), start=1):
        sprites.append({"name": "mm_bulbOn%d" % i, "sheet": "mm.pshs", "frame": "mm_bulbOff", "position": [x, y],
                        "z": 3, "animation": {"name": "mm_bulbOn", "sheet": "mm.pshs", "play": False}})
    sprites += [
        {"name": "langTouch", "sheet": "mm.pshs", "frame": "mm_langPlate", "position": [160, 236], "z": 1},
        {"name": "languages", "tag": 5, "sheet": "ui.pshs", "frame": "ui_label", "position": [160, 236], "z": 2,
         "color": [40, 60, 140],
         "class": {"name": "LHLabelTTF", "properties": {"DefaultText": "English", "FntSize": "20", "Alignment": "1",
                                                         "FntName": "ArialRoundedMTBold"}}},
        button("mm_btnLeft", (44, 236), clicked="8", sfx=None),
        button("mm_btnRight", (276, 236), clicked="8", sfx=None),
        button("mm_btnPlay", (160, 160), enable="1"),
        button("mm_btnSt", (80, 64)),
        button("mm_btnAchievement", (160, 64)),
        button("mm_btnQZ", (240, 64)),
    ]
    return {
        "comment": "Main menu, written by tools/gen_mm_bulbs.py (edit the script, not this file). "
                   "Points of the 320 x 480 design; the 568-high backdrop covers the tall screen too.",
        "designSize": [320, 480],
        "sheets": ["mm.pshs", "ui.pshs"],
        "layers": [{"name": "MAIN_LAYER", "z": 0, "sprites": sprites}],
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "levels", "mm.plhs")
    data = level()
    # One sprite a line, so that the file reads like the hand-written levels.
    compact = lambda v: json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    layer = data["layers"][0]
    lines = ["{",
             ' "comment": %s,' % compact(data["comment"]),
             ' "designSize": %s,' % compact(data["designSize"]),
             ' "sheets": %s,' % compact(data["sheets"]),
             ' "layers": [',
             '  {"name": %s, "z": %d, "sprites": [' % (compact(layer["name"]), layer["z"])]
    lines += ["   " + compact(s) + ("," if i + 1 < len(layer["sprites"]) else "")
              for i, s in enumerate(layer["sprites"])]
    lines += ["  ]}", " ]", "}"]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
