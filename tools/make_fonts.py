#!/usr/bin/python3
"""Writes assets/fonts/: the font table fonts.json, the Latin font files with their licences, and
the bitmap font DiogenesOutline.fnt (AngelCode BMFont text format) with its page PNG.

Run: /usr/bin/python3 tools/make_fonts.py
Needs: python3-pil, fonts-comfortaa, fonts-dejavu-core, fonts-noto-cjk (the CJK face is used
from its system path at run time, not copied).
"""
import gzip
import json
import os
import shutil

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "fonts")
COMFORTAA = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

TABLE = {
    "faces": {
        "ArialRoundedMTBold": {"file": "Comfortaa-Bold.ttf"},
        "Helvetica": {"file": "DejaVuSans.ttf"},
    },
    "cjk": {
        "file": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
        "family": "Noto Sans CJK JP:style=Bold",
        "index": {"ja": 0, "ko": 1, "zh-Hans": 2, "zh-Hant": 3},
    },
}

# Bitmap font: white letters with a dark outline, in pixels.
BM_NAME = "DiogenesOutline"
BM_SIZE = 44
BM_OUTLINE = 3
BM_CHARS = [chr(c) for c in range(32, 127)]
PAGE_W = 512


def copy_licences():
    shutil.copy(COMFORTAA, OUT)
    shutil.copy(DEJAVU, OUT)
    with gzip.open("/usr/share/doc/fonts-comfortaa/OFL.txt.gz", "rt") as f:
        ofl = f.read()
    with open(os.path.join(OUT, "Comfortaa-OFL.txt"), "w") as f:
        f.write(ofl)
    shutil.copy("/usr/share/doc/fonts-dejavu-core/copyright", os.path.join(OUT, "DejaVu-LICENSE.txt"))


def bitmap_font():
    font = ImageFont.truetype(COMFORTAA, BM_SIZE)
    ascent, descent = font.getmetrics()
    pad = BM_OUTLINE + 1
    line_height = ascent + descent + 2 * pad
    glyphs = []
    for ch in BM_CHARS:
        left, top, right, bottom = font.getbbox(ch, stroke_width=BM_OUTLINE)
        advance = font.getlength(ch)
        if ch == " " or right <= left:
            glyphs.append((ch, None, 0, 0, int(round(advance))))
            continue
        w, h = right - left + 2, bottom - top + 2
        im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        d = ImageDraw.Draw(im)
        d.text((1 - left, 1 - top), ch, font=font, fill=(255, 255, 255, 255),
               stroke_width=BM_OUTLINE, stroke_fill=(20, 24, 60, 255))
        glyphs.append((ch, im, left - 1 + pad, top - 1 + pad, int(round(advance)) + 1))
    # shelf-pack the glyphs into one page
    x = y = shelf = 0
    places = []
    for ch, im, *_ in glyphs:
        if im is None:
            places.append((0, 0))
            continue
        w, h = im.size
        if x + w + 2 > PAGE_W:
            x, y, shelf = 0, y + shelf + 2, 0
        places.append((x, y))
        x += w + 2
        shelf = max(shelf, h)
    page_h = 1
    while page_h < y + shelf + 2:
        page_h *= 2
    page = Image.new("RGBA", (PAGE_W, page_h), (0, 0, 0, 0))
    lines = [
        f'info face="{BM_NAME}" size={BM_SIZE} bold=1 italic=0 charset="" unicode=1 stretchH=100 '
        f'smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline={BM_OUTLINE}',
        f'common lineHeight={line_height} base={ascent + pad} scaleW={PAGE_W} scaleH={page_h} pages=1 packed=0',
        f'page id=0 file="{BM_NAME}_0.png"',
        f"chars count={len(glyphs)}",
    ]
    for (ch, im, xo, yo, adv), (px, py) in zip(glyphs, places):
        w, h = (0, 0) if im is None else im.size
        if im is not None:
            page.paste(im, (px, py))
        lines.append(f"char id={ord(ch)} x={px} y={py} width={w} height={h} xoffset={xo} "
                     f"yoffset={yo} xadvance={adv} page=0 chnl=15")
    lines.append("kernings count=0")
    page.save(os.path.join(OUT, f"{BM_NAME}_0.png"), optimize=True)
    with open(os.path.join(OUT, f"{BM_NAME}.fnt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    copy_licences()
    with open(os.path.join(OUT, "fonts.json"), "w") as f:
        json.dump(TABLE, f, indent=1, ensure_ascii=False)
        f.write("\n")
    bitmap_font()
    print("fonts written to", OUT)


if __name__ == "__main__":
    main()
