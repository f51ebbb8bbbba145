#!/usr/bin/python3
"""Prepares the web build's data from assets/.

  pack_data.py ASSETS CJK_FONT OUT

writes
  OUT/stage/   every asset but the pictures, with the fonts cut to the characters the game's
               texts use, the CJK collection beside them and the font table naming it; the build
               packs this folder into orvelle.data (loaded before the game starts)
  OUT/pics/    the pictures, each compressed with pngquant (fetched as the levels need them)

A picture is compressed again only when its source is newer than the compressed copy.
"""
import json
import logging
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

TEXT_EXTENSIONS = (".csv", ".json", ".plhs", ".pshs", ".plist", ".fnt", ".txt", ".xml")
# The CJK collection's faces the font table uses, by index (ja, ko, zh-Hans, zh-Hant).
CJK_FACES = 4
CJK_NAME = "NotoSansCJK-Bold.ttc"


def used_characters(assets):
    """Every character of the asset texts, plus printable ASCII and Latin-1 (numbers, scores)."""
    chars = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x100))
    chars |= set("\u2026\u2018\u2019\u201c\u201d\u00d7\u2022\u30fc\u3001\u3002\uff01\uff1f")
    for folder, _, files in os.walk(assets):
        for name in files:
            if name.lower().endswith(TEXT_EXTENSIONS):
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    chars |= set(f.read())
    return {ord(c) for c in chars if ord(c) >= 0x20}


def subset_options(closure=True):
    options = subset.Options()
    options.layout_features = ["*"]  # HarfBuzz shapes with the same features as the full font
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.layout_closure = closure
    return options


def subset_font(font, unicodes):
    subsetter = subset.Subsetter(subset_options())
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)


def cut_collection(source, target, unicodes):
    """Keeps the first faces, each mapping every used character. The faces of Debian's collection
    share one outline table; each is cut to the same glyphs (the union of what every face needs
    for the characters), so that the cut faces share their outlines again."""
    collection = TTCollection(source)
    faces = collection.fonts[:CJK_FACES]
    glyphs = set()
    for font in faces:
        subsetter = subset.Subsetter(subset_options())
        subsetter.populate(unicodes=unicodes)
        subsetter._closure_glyphs(font)
        glyphs |= set(subsetter.glyphs_retained)
    out = TTCollection()
    for font in faces:
        subsetter = subset.Subsetter(subset_options(closure=False))
        subsetter.populate(glyphs=glyphs, unicodes=unicodes)
        subsetter.subset(font)
        out.fonts.append(font)
    out.save(target, shareTables=True)


def cut_font(source, target, unicodes):
    font = TTFont(source)
    subset_font(font, unicodes)
    font.save(target)


def compress_picture(source, target):
    if os.path.exists(target) and os.path.getmtime(target) >= os.path.getmtime(source):
        return
    tmp = target + ".tmp"
    result = subprocess.run(["pngquant", "--quality=70-95", "--speed", "3", "--strip", "--force",
                             "--output", tmp, "--", source])
    if result.returncode != 0:  # 99: the quality cannot be reached; the original is kept
        shutil.copyfile(source, tmp)
    os.replace(tmp, target)


def main():
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)  # "FFTM NOT subset; dropped"
    assets, cjk_font, out = sys.argv[1:4]
    stage = os.path.join(out, "stage")
    pics_out = os.path.join(out, "pics")
    if os.path.isdir(stage):
        shutil.rmtree(stage)
    shutil.copytree(assets, stage, ignore=lambda folder, names: [
        n for n in names if os.path.abspath(folder) == os.path.abspath(os.path.join(assets, "pics"))
        and n.endswith(".png")])

    unicodes = used_characters(assets)
    fonts = os.path.join(stage, "fonts")
    for name in os.listdir(fonts):
        if name.lower().endswith((".ttf", ".otf")):
            cut_font(os.path.join(assets, "fonts", name), os.path.join(fonts, name), unicodes)
    cut_collection(cjk_font, os.path.join(fonts, CJK_NAME), unicodes)
    table_path = os.path.join(fonts, "fonts.json")
    with open(table_path, encoding="utf-8") as f:
        table = json.load(f)
    table.setdefault("cjk", {})["file"] = CJK_NAME
    table["cjk"].pop("family", None)
    with open(table_path, "w", encoding="utf-8") as f:
        json.dump(table, f, indent=1, ensure_ascii=False)

    os.makedirs(pics_out, exist_ok=True)
    pics = os.path.join(assets, "pics")
    names = sorted(n for n in os.listdir(pics) if n.endswith(".png"))
    with ThreadPoolExecutor(max_workers=int(os.environ.get("JOBS", "4"))) as pool:
        list(pool.map(lambda n: compress_picture(os.path.join(pics, n), os.path.join(pics_out, n)), names))
    for name in os.listdir(pics_out):
        if name.endswith(".png") and name not in names:
            os.remove(os.path.join(pics_out, name))


if __name__ == "__main__":
    main()
