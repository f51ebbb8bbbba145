#!/usr/bin/python3
"""Draws a mock-up of the game screen in both colour schemes from the committed sheets, pictures
and fonts, so that the art can be judged in place (sizes, picture fit, marks on the tiles).
It is a picture for people, not the game's renderer: positions follow the layout hints of
docs/art.md.
Run: /usr/bin/python3 tools/preview_screens.py build-content/preview_gp.png   Needs: python3-pil.
"""
import csv
import json
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
A = os.path.join(ROOT, "assets")
S = 2  # pixels per point


def sheet_frames():
    frames = {}
    for f in os.listdir(os.path.join(A, "sheets")):
        if f.endswith(".pshs"):
            doc = json.load(open(os.path.join(A, "sheets", f)))
            atlas = Image.open(os.path.join(A, "sheets", doc["texture"])).convert("RGBA")
            for name, fr in doc["frames"].items():
                x, y, w, h = fr["rect"]
                frames[name] = atlas.crop((x, y, x + w, y + h))
    return frames


def place(canvas, im, x, y, anchor=(0.5, 0.5), tint=None, alpha=1.0, rotate=0, scale=1.0):
    """Puts an image with its anchor at design point (x, y) (y up, 480-high design)."""
    if scale != 1.0:
        im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.LANCZOS)
    if tint:
        r, g, b = tint
        px = im.split()
        im = Image.merge("RGBA", [p.point(lambda v, c=c: v * c // 255) for p, c in zip(px[:3], (r, g, b))] + [px[3]])
    if alpha < 1:
        im = im.copy()
        im.putalpha(im.split()[3].point(lambda v: int(v * alpha)))
    ax, ay = anchor[0] * im.width, (1 - anchor[1]) * im.height
    if rotate:
        m = 2 * max(im.width, im.height)
        big = Image.new("RGBA", (im.width + 2 * m, im.height + 2 * m))
        big.paste(im, (m, m))
        big = big.rotate(-rotate, center=(m + ax, m + ay), resample=Image.BICUBIC)
        im, ax, ay = big, m + ax, m + ay
    canvas.alpha_composite(im, (int(x * S - ax), int((480 - y) * S - ay)))


def screen(frames, scheme, rows, lang_font):
    light = scheme == "Light"
    canvas = Image.new("RGBA", (320 * S, 480 * S), (0, 0, 0, 255))
    place(canvas, frames[f"gp_bg{scheme}"], 160, 240)
    place(canvas, frames[f"gp_base{scheme}"], 160, 215)
    letter = (35, 60, 141) if light else (255, 231, 120)
    font = ImageFont.truetype(os.path.join(A, "fonts", "Comfortaa-Bold.ttf"), 18 * S)
    d = ImageDraw.Draw(canvas)
    rnd = random.Random(3)
    words = [r[1] for r in rows]
    for x in range(11):
        for y in range(11):
            w = rnd.choice(words)
            ch = w[rnd.randrange(len(w))]
            cx, cy = 0.5 + x * 29 + 14.5, 55.5 + (10 - y) * 29 + 14.5
            d.text((cx * S, (480 - cy) * S), ch, font=font, fill=letter, anchor="mm")
    # a found word (grey) and a live selection (orange) along row 2 and a diagonal
    for (x0, y0, x1, y1, plain, col) in ((1, 2, 6, 2, "Plain", (166, 166, 166)), (3, 4, 7, 8, "", (255, 144, 0))):
        p0 = (0.5 + x0 * 29 + 14.5, 55.5 + (10 - y0) * 29 + 14.5)
        p1 = (0.5 + x1 * 29 + 14.5, 55.5 + (10 - y1) * 29 + 14.5)
        import math
        ang = math.degrees(math.atan2(p1[0] - p0[0], p1[1] - p0[1]))
        dist = math.hypot(p1[0] - p0[0], p1[1] - p0[1])
        bar = frames[f"gp_markStraight{plain}"]
        bar = bar.resize((bar.width, max(1, int(dist * S))))
        place(canvas, bar, (p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2, tint=col, rotate=ang)
        place(canvas, frames[f"gp_markRound{plain}"], p0[0], p0[1], tint=col, rotate=ang + 180)
        place(canvas, frames[f"gp_markRound{plain}"], p1[0], p1[1], tint=col, rotate=ang)
    # gallery: six cards, the third enlarged 2.5 x with its plate and hint badge
    for s in range(6):
        rid = [0, 419, 666, 189, 1164, 35][s]
        card = frames["gp_picFrame"].copy()
        pic = Image.open(os.path.join(A, "pics", f"pic{rid:04d}.png")).convert("RGBA")
        card.alpha_composite(pic, (int(0.5 * card.width - pic.width / 2), int(0.4 * card.height - pic.height / 2)))
        if s == 2:
            plate = frames["gp_firstLetterPlate"].copy()
            pd = ImageDraw.Draw(plate)
            pd.text((plate.width * 0.51, plate.height * 0.53), rows[rid][1][0], anchor="mm", fill="white",
                    font=ImageFont.truetype(os.path.join(A, "fonts", "Comfortaa-Bold.ttf"), 10 * S))
            card.alpha_composite(plate, (int(0.16 * card.width - plate.width / 2), int(0.84 * card.height - plate.height / 2)))
            badge = frames["gp_hint"].resize((frames["gp_hint"].width // 2, frames["gp_hint"].height // 2), Image.LANCZOS)
            bd = ImageDraw.Draw(badge)
            bd.text((badge.width * 0.44, badge.height * 0.31), "2", anchor="mm", fill="white",
                    font=ImageFont.truetype(os.path.join(A, "fonts", "Comfortaa-Bold.ttf"), 7 * S))
            card.alpha_composite(badge, (int(0.83 * card.width - badge.width / 2), int(0.855 * card.height - badge.height / 2)))
            place(canvas, card, s * 51 + 34, 473, anchor=(0.5, 1), scale=2.5, rotate=0)
        else:
            place(canvas, card, s * 51 + 34, 473, anchor=(0.5, 0.9), rotate=rnd.uniform(-8, 8))
    place(canvas, frames[f"gp_btn{scheme}Score"], 60, 28)
    place(canvas, frames[f"gp_btn{scheme}St"], 290, 28)
    sfont = ImageFont.truetype(os.path.join(A, "fonts", "Comfortaa-Bold.ttf"), 14 * S)
    d.text((68 * S, (480 - 28) * S), "3/19", font=sfont, fill=letter, anchor="mm")
    d.text((160 * S, (480 - 395) * S), "Orvelle", font=ImageFont.truetype(os.path.join(A, "fonts", "Comfortaa-Bold.ttf"), 22 * S),
           fill=(0, 0, 0, 80) if light else (255, 255, 255, 80), anchor="mm")
    return canvas


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "build-content/preview_gp.png"
    frames = sheet_frames()
    rows = list(csv.reader(open(os.path.join(A, "tables", "gallery.csv"), encoding="utf-8")))
    a = screen(frames, "Light", rows, None)
    b = screen(frames, "Dark", rows, None)
    both = Image.new("RGBA", (a.width * 2 + 20, a.height), (255, 255, 255, 255))
    both.paste(a, (0, 0))
    both.paste(b, (a.width + 20, 0))
    both.convert("RGB").save(out)
    print(out)


if __name__ == "__main__":
    main()
