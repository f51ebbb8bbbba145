#!/usr/bin/python3
"""Contact sheets for a blind picture review: pictures with their row numbers only, never words.

Usage: contact_sheets.py OUT_DIR [--rows 12,40,...] [--pics assets/pics] [--per-sheet 30]
Writes sheet_NNN.png (6 columns, picture cells of 150 px on white, row number under each) and
sheet_NNN.txt (the row numbers of that sheet, in reading order).
"""
import argparse
import os

from PIL import Image, ImageDraw, ImageFont

CELL = 150
LABEL = 26
COLS = 6


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--rows", help="comma-separated row numbers (default: every picture)")
    ap.add_argument("--pics", default=os.path.join(os.path.dirname(__file__), "../../../assets/pics"))
    ap.add_argument("--per-sheet", type=int, default=30)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.rows:
        rows = [int(r) for r in args.rows.split(",") if r]
    else:
        rows = sorted(int(f[3:7]) for f in os.listdir(args.pics) if f.startswith("pic") and f.endswith(".png"))
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 20)
    for s in range(0, len(rows), args.per_sheet):
        chunk = rows[s:s + args.per_sheet]
        lines = (len(chunk) + COLS - 1) // COLS
        sheet = Image.new("RGB", (COLS * CELL, lines * (CELL + LABEL)), "white")
        draw = ImageDraw.Draw(sheet)
        for i, row in enumerate(chunk):
            x, y = (i % COLS) * CELL, (i // COLS) * (CELL + LABEL)
            pic = Image.open(os.path.join(args.pics, "pic%04d.png" % row)).convert("RGBA")
            pic.thumbnail((CELL - 14, CELL - 14), Image.LANCZOS) if max(pic.size) > CELL - 14 else None
            if max(pic.size) < CELL - 14:
                scale = (CELL - 14) / max(pic.size)
                pic = pic.resize((round(pic.size[0] * scale), round(pic.size[1] * scale)), Image.LANCZOS)
            sheet.paste(pic, (x + (CELL - pic.size[0]) // 2, y + (CELL - pic.size[1]) // 2), pic)
            draw.rectangle([x, y, x + CELL - 1, y + CELL + LABEL - 1], outline=(200, 200, 200))
            text = str(row)
            w = draw.textlength(text, font=font)
            draw.text((x + (CELL - w) / 2, y + CELL), text, fill="black", font=font)
        n = s // args.per_sheet
        sheet.save(os.path.join(args.out, "sheet_%03d.png" % n))
        with open(os.path.join(args.out, "sheet_%03d.txt" % n), "w") as f:
            f.write("\n".join(map(str, chunk)) + "\n")


if __name__ == "__main__":
    main()
