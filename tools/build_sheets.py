#!/usr/bin/python3
"""Renders the SVG frames of tools/art/<sheet>/ with rsvg-convert and packs each sheet into
assets/sheets/<sheet>.png with its sheet file assets/sheets/<sheet>.pshs.

Every SVG already carries its pixel size (twice its size in points), so frames are rendered
1:1. Frames are packed untrimmed (no "offset"), with 2 transparent pixels around each.
Single images in tools/art/single/ become assets/sheets/<name>.png.
Run: /usr/bin/python3 tools/build_sheets.py [--preview DIR]
Needs: librsvg2-bin (rsvg-convert), python3-pil, fonts-comfortaa (button texts).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "tools", "art")
OUT = os.path.join(ROOT, "assets", "sheets")
PAD = 2
MAX_WIDTH = 2048

# Named animations: sheet -> name -> (frames, delay between frames in seconds)
ANIMATIONS = {
    "gp": {
        "lightning": ([f"gp_lightning{i}" for i in range(1, 5)], 0.08),
        "lightningBolt": ([f"gp_lightningBolt{i}" for i in range(1, 5)], 0.06),
    },
    "mm": {
        # frame 0 unlit, frame 1 lit; the marquee sets the frame by index
        "mm_bulbOn": (["mm_bulbOff", "mm_bulbOn"], 0.5),
    },
}


def render(svg_path, png_path):
    subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True)
    return Image.open(png_path).convert("RGBA")


def skyline(sizes, width):
    """Bottom-left skyline packing at one atlas width: {name: (x, y)} and the height used."""
    sky = [(0, 0, width)]  # segments (x, y, w) of the current top outline
    places = {}
    for name in sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n)):
        w, h = sizes[name][0] + 2 * PAD, sizes[name][1] + 2 * PAD
        best = None
        for i, (x, _, _) in enumerate(sky):
            if x + w > width:
                break
            # the rectangle rests on the highest segment it spans
            top, span, j = 0, 0, i
            while span < w:
                top = max(top, sky[j][1])
                span += sky[j][2]
                j += 1
            if best is None or (top + h, x) < (best[0] + h, best[1]):
                best = (top, x)
        if best is None:
            return None, None
        y, x = best
        places[name] = (x + PAD, y + PAD)
        # raise the outline under the new rectangle
        new_sky, right = [], x + w
        for sx, sy, sw in sky:
            if sx + sw <= x or sx >= right:
                new_sky.append((sx, sy, sw))
                continue
            if sx < x:
                new_sky.append((sx, sy, x - sx))
            if sx + sw > right:
                new_sky.append((right, sy, sx + sw - right))
        new_sky.append((x, y + h, w))
        new_sky.sort()
        merged = []
        for seg in new_sky:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                merged[-1] = (merged[-1][0], seg[1], merged[-1][2] + seg[2])
            else:
                merged.append(seg)
        sky = merged
    return places, max(sy for _, sy, _ in sky)


def pack(sizes):
    """The smallest atlas (by area) over the widths 64 ... MAX_WIDTH: (places, width, height)."""
    widest = max(w for w, h in sizes.values()) + 2 * PAD
    best = None
    width = 64
    while width <= MAX_WIDTH:
        if width >= widest:
            places, height = skyline(sizes, width)
            if places is not None and height <= MAX_WIDTH and (best is None or width * height < best[1] * best[2]):
                best = (places, width, height)
        width *= 2
    return best


def build_sheet(sheet, tmp):
    folder = os.path.join(ART, sheet)
    images = {}
    for f in sorted(os.listdir(folder)):
        if f.endswith(".svg"):
            images[f[:-4]] = render(os.path.join(folder, f), os.path.join(tmp, f"{sheet}_{f}.png"))
    places, width, height = pack({n: im.size for n, im in images.items()})
    atlas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    frames = {}
    for name in sorted(images):
        x, y = places[name]
        atlas.paste(images[name], (x, y))
        w, h = images[name].size
        frames[name] = {"rect": [x, y, w, h]}
    atlas.save(os.path.join(OUT, sheet + ".png"), optimize=True)
    doc = {"texture": sheet + ".png", "frames": frames}
    anims = ANIMATIONS.get(sheet)
    if anims:
        for frame_list, _ in anims.values():
            missing = [f for f in frame_list if f not in frames]
            if missing:
                sys.exit(f"animation of sheet {sheet} names missing frames {missing}")
        doc["animations"] = {n: {"frames": f, "delay": d} for n, (f, d) in anims.items()}
    with open(os.path.join(OUT, sheet + ".pshs"), "w") as f:
        json.dump(doc, f, indent=1, sort_keys=True)
        f.write("\n")
    return frames, atlas


def preview(atlas, path):
    """The atlas over a checkerboard, so that white art shows."""
    bg = Image.new("RGBA", atlas.size, (200, 200, 200, 255))
    tile = 16
    for y in range(0, atlas.size[1], tile):
        for x in range((y // tile) % 2 * tile, atlas.size[0], 2 * tile):
            bg.paste((150, 150, 160, 255), (x, y, x + tile, y + tile))
    bg.alpha_composite(atlas)
    bg.convert("RGB").save(path)


DOC_HEAD = """# Art: sheets, frames and single images

Written by tools/build_sheets.py from the SVG sources in tools/art/ (do not edit by hand).
Sizes are in points (design units); the PNGs hold twice as many pixels (content scale factor 2).
A level sprite names its frame and the sheet file that holds it; frame names are unique across
all sheets, and a level may use frames of several sheets (for example "ui" for label boxes).
Frames are not trimmed (no offset). Tintable art (marks, squares) is white.

"""


def write_doc(all_frames, singles):
    sys.dont_write_bytecode = True
    sys.path.insert(0, ART)
    import descriptions
    lines = [DOC_HEAD]
    for sheet in sorted(all_frames):
        lines.append(f"## {sheet}.pshs ({sheet}.png): {descriptions.SHEETS.get(sheet, '')}\n\n")
        lines.append("| frame | points | what |\n|---|---|---|\n")
        for name, rect in sorted(all_frames[sheet].items()):
            w, h = rect["rect"][2], rect["rect"][3]
            lines.append(f"| {name} | {w / 2:g} x {h / 2:g} | {descriptions.FRAMES.get(name, '')} |\n")
        for anim, (frames, delay) in sorted(ANIMATIONS.get(sheet, {}).items()):
            lines.append(f"\nAnimation \"{anim}\": {', '.join(frames)} ({delay:g} s a frame).\n")
        lines.append("\n")
    lines.append("## Single images (assets/sheets/, loaded by file name)\n\n| file | points | what |\n|---|---|---|\n")
    for name, (w, h) in sorted(singles.items()):
        lines.append(f"| {name}.png | {w / 2:g} x {h / 2:g} | {descriptions.SINGLES.get(name, '')} |\n")
    tail = os.path.join(ART, "notes.md")
    if os.path.exists(tail):
        lines.append("\n" + open(tail).read())
    with open(os.path.join(ROOT, "docs", "art.md"), "w") as f:
        f.write("".join(lines))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview", help="folder for checkerboard previews of every sheet")
    args = ap.parse_args()
    os.makedirs(OUT, exist_ok=True)
    seen = {}
    all_frames, singles = {}, {}
    with tempfile.TemporaryDirectory() as tmp:
        for sheet in sorted(os.listdir(ART)):
            if sheet == "single" or not os.path.isdir(os.path.join(ART, sheet)):
                continue
            frames, atlas = build_sheet(sheet, tmp)
            all_frames[sheet] = frames
            for name in frames:
                if name in seen:
                    sys.exit(f"frame {name} is in sheets {seen[name]} and {sheet}")
                seen[name] = sheet
            print(f"{sheet}.pshs: {len(frames)} frames, atlas {atlas.size[0]}x{atlas.size[1]}")
            if args.preview:
                os.makedirs(args.preview, exist_ok=True)
                preview(atlas, os.path.join(args.preview, f"sheet_{sheet}.png"))
        single = os.path.join(ART, "single")
        for f in sorted(os.listdir(single)):
            if f.endswith(".svg"):
                im = render(os.path.join(single, f), os.path.join(tmp, f + ".png"))
                im.save(os.path.join(OUT, f[:-4] + ".png"), optimize=True)
                singles[f[:-4]] = im.size
                print(f"{f[:-4]}.png: {im.size[0]}x{im.size[1]}")
                if args.preview:
                    preview(im, os.path.join(args.preview, f"single_{f[:-4]}.png"))
    write_doc(all_frames, singles)


if __name__ == "__main__":
    main()
