#!/usr/bin/python3
"""Builds the picture table assets/tables/gallery.csv and the pictures assets/pics/pic%04d.png.

Words come from the Unicode CLDR emoji annotations (npm cldr-annotations-full and
cldr-annotations-derived-full; locales en, zh-Hant, zh, ja, id) and, for country flags, from the
territory names of cldr-localenames-full. Emoji groups and versions come from the npm package
unicode-emoji-json. Every emoji must be drawn by Debian's Noto Color Emoji as one glyph.

For each emoji and language the word is the CLDR short name with spaces and punctuation removed
(origin "name"); when that is too long or unusable, the longest keyword that is part of the
short name (origin "part"); flags take the territory name, else its short form ("territory",
"short"). English and Indonesian are capitals A-Z; Chinese and Japanese keep only Han and kana.
Every word has at most 11 characters and no word repeats within its language.

Inputs kept in tools/content/:
  achievement_themes.json  picture ids named by the achievements -> the emoji chosen for them
  overrides.csv            hand corrections keyed by code points (words, or "drop")
Outputs: assets/tables/gallery.csv (rows "id,en,zh-Hant,zh-Hans,ja,id,source"),
tools/content/candidates.csv (every candidate with the origin of each word), assets/pics/.

Run: /usr/bin/python3 tools/make_gallery.py --cldr /tmp/cldr/node_modules [--contact FILE]
Needs: python3-pil, fonts-noto-color-emoji, fonts-noto-cjk (contact sheet), and
`npm install cldr-annotations-full cldr-annotations-derived-full cldr-localenames-full
unicode-emoji-json @svgmoji/noto @iconify-json/noto` in a scratch folder (given with --cldr; the
versions are pinned in tools/content/package.json), librsvg2-bin and pngquant (pictures).

Pictures are the SVGs of @svgmoji/noto drawn with rsvg-convert. A sprite entry that refers to a
gradient the sprite does not define, or that SPRITE_INCOMPLETE names, is drawn from Noto's
current SVG in @iconify-json/noto instead; an emoji the sprite lacks, from the font's bitmap.
--redraw 3,138 draws only those rows' pictures again from the table as it stands.
"""
import argparse
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "tools", "content")
TABLE = os.path.join(ROOT, "assets", "tables", "gallery.csv")
PICS = os.path.join(ROOT, "assets", "pics")
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"

LANGS = ["en", "zh-Hant", "zh", "ja", "id"]   # table columns 1 ... 5
MAX_LEN = 11
MIN_ROWS = 1215
MAX_ROWS = 1300
PIC_SIZE = 256     # pixels: drawn at 40 points on the card, 100 points enlarged (sharp on a 2x window)
PIC_MARGIN = 6
SVG_SPRITE = "@svgmoji/noto/sprites/all.svg"   # the Noto emoji as one SVG per emoji
ICONIFY = "@iconify-json/noto"   # Noto's current SVGs: the pictures of the sprite's faulty entries
# Sprite entries that miss a part of their emoji (the elements are not in the sprite at all)
SPRITE_INCOMPLETE = {"1F98E": "the lizard's body", "1F5FE": "the sea around Japan",
                     "0031-20E3": "the key behind the digit", "0039-20E3": "the key behind the digit"}
RECORD = os.path.join(ROOT, "tools", "content", "review", "record.csv")
RECORD_LANGS = {"en": "en", "zh_Hant": "zh-Hant", "zh_Hans": "zh", "ja": "ja", "id": "id"}
VERDICTS = ("pass", "mended", "new-picture", "empty", "kept")
MAX_VERSION = 15.1
SPECIFIC = 3
LONG = {"en": 9, "zh-Hant": 11, "zh": 11, "ja": 7, "id": 9}

GROUP_RANK = {"Objects": 0, "Animals & Nature": 0, "Food & Drink": 0, "Travel & Places": 0,
              "Activities": 0, "Flags": 1, "People & Body": 2, "Smileys & Emotion": 3, "Symbols": 3}
# Smileys and symbols: only figures, hearts, coloured shapes and well-known signs.
EXTRA_KEEP = re.compile(r"^(skull and crossbones|pile of poo|ogre|goblin|alien|alien monster|robot|"
                        r"see-no-evil monkey|hear-no-evil monkey|speak-no-evil monkey|.* heart|"
                        r"hundred points|dizzy|sweat droplets|dashing away|hole|speech balloon|"
                        r"thought balloon|ZZZ|kiss mark|(red|orange|yellow|green|blue|purple|brown|black|white) "
                        r"(circle|square|large square)|(large|small) (orange|blue) diamond|"
                        r"red triangle pointed (up|down)|recycling symbol|warning|trident emblem|atom symbol|"
                        r"peace symbol|yin yang|no smoking|baby symbol|restroom|children crossing|SOS button|"
                        r"infinity|stop sign|check mark button|cross mark|red question mark|"
                        r"red exclamation mark|musical note|musical notes|medical symbol|wheel of dharma|"
                        r"dotted six-pointed star|menorah|radioactive|biohazard|no entry|prohibited|"
                        r"name badge|Japanese symbol for beginner|fleur-de-lis|sparkle|eight-pointed star|"
                        r"high voltage|cinema|shuffle tracks button|beating heart|plus|minus|divide|multiply|"
                        r"heavy equals sign|(up|down|left|right) arrow|(play|pause|stop|record) button|"
                        r"check mark|keycap \d+|wheelchair symbol|heavy dollar sign|potable water)$")
# People & Body: keep jobs, fantasy figures, body parts and sports; skip gestures, faces,
# families and the gendered copies.
PEOPLE_SKIP = re.compile(r"\b(hand|hands|finger|fingers|fist|thumbs|palm|palms|gesturing|facepalming|"
                         r"shrugging|bowing|raising|frowning|pouting|tipping|kiss|couple|family|"
                         r"man|woman|men|women|boy|girl|older|person with|people with|holding|"
                         r"nail polish|selfie|writing|ok|vulcan|horns|crossed|call me|pinched|"
                         r"pinching|index|heart hands|handshake|clapping|waving|backhand|"
                         r"love-you|sign of the horns|speaking head|bust|busts|footprints|"
                         r"fingerprint|pregnant|breast|blond|beard|curly|bald|white hair|red hair|"
                         r"deaf|standing|kneeling|cane|wheelchair|probing|mechanical|tone)\b", re.I)


PEOPLE_KEEP = {"man", "woman", "boy", "girl", "old man", "old woman", "child", "baby"}


def strip_vs(s):
    return s.replace("\ufe0f", "")


def codepoints(s):
    return "-".join(f"{ord(c):X}" for c in s)


def is_kana_han(ch):
    o = ord(ch)
    return (0x3040 <= o <= 0x30FF or 0x3400 <= o <= 0x4DBF or 0x4E00 <= o <= 0x9FFF or
            0xF900 <= o <= 0xFAFF or 0x20000 <= o <= 0x2FFFF or ch in "々〆ヵヶ")


MODIFIERS = {"sparkling", "growing", "beating", "mending", "broken", "pointed", "shooting",
             "clinking", "outgoing", "increasing", "decreasing", "first", "last", "waning", "waxing",
             "gibbous", "quarter", "new", "old", "red", "blue", "yellow", "green", "purple", "white",
             "black", "brown", "orange", "pink", "grey", "light blue", "medium", "high", "low", "no", "not",
             "up", "down", "left", "right", "vertical", "horizontal", "facing", "six-pointed", "dotted",
             "heavy", "cut", "stuffed", "derelict", "suspension", "running", "walking", "bouncing",
             "levitating", "biting", "feeding", "handle", "locked", "unlocked", "empty", "rolling",
             "smiling", "grinning", "flying", "fallen", "glowing", "wrapped", "hot", "cold",
             "behind", "over", "small", "large", "big", "closed", "open", "incoming", "oncoming",
             "front-facing", "linked", "tear-off", "full", "face", "with", "on", "of", "and", "the",
             "in", "raised", "lowered", "flag", "button", "symbol", "sign", "mark", "person", "people",
             "hearing", "aid", "dengan", "di", "dan", "yang", "besar", "kecil", "tombol", "orang",
             "wajah", "bayi", "japanese", "jepang", "depan", "terbuka", "tertutup"}
KANJI_DIGITS = "〇一二三四五六七八九"


def kanji_number(m):
    n = int(m.group(0))
    if n < 10:
        return KANJI_DIGITS[n]
    if n < 20:
        return "十" + (KANJI_DIGITS[n - 10] if n > 10 else "")
    return m.group(0)


def clean(word, lang):
    """The word as the table holds it, or None when the language cannot use it."""
    if lang not in ("en", "id"):
        word = re.sub(r"\d+", kanji_number, word)
    if lang in ("en", "id"):
        w = unicodedata.normalize("NFKD", word)
        w = "".join(c for c in w if not unicodedata.combining(c)).upper()
        w = re.sub(r"[\s\-’'.&:,!]", "", w)
        return w if re.fullmatch(r"[A-Z]{2,%d}" % MAX_LEN, w) else None
    w = re.sub(r"[\s・･:：,，、.\-()（）「」!！?？’'\"]", "", word)
    if not w or len(w) > MAX_LEN or not all(is_kana_han(c) for c in w):
        return None
    return w


def word_choices(name, keywords, lang, specific=lambda k: False):
    """Candidate words of one language in order of preference, each with its origin: the short
    name, a keyword that is part of it, then a keyword that few other emoji share."""
    out = []
    w = clean(name, lang)
    if w:
        out.append((w, "name"))
    parts = [k for k in keywords if k != name and k in name and k.lower() not in MODIFIERS]
    # English names end with their head noun, Indonesian ones begin with it
    if lang == "en":
        head = [k for k in parts if name.endswith(k)]
    elif lang == "id":
        head = [k for k in parts if name.startswith(k)]
    else:
        head = list(parts)
    head.sort(key=lambda k: -len(k))
    others = sorted((k for k in parts if k not in head), key=lambda k: -len(k))
    shortest = 3 if lang in ("en", "id") else 2
    specific_words = sorted((k for k in keywords if k != name and k not in name and specific(k)
                             and k.lower() not in MODIFIERS), key=lambda k: (-len(k), k))
    for k, origin in ([(k, "part") for k in head] + [(k, "keyword") for k in specific_words]
                      + [(k, "part") for k in others]):
        w = clean(k, lang)
        if w and len(w) >= (2 if origin == "part" and lang in ("en", "id") else shortest if origin == "keyword" else 1):
            out.append((w, origin))
    # a single Han or kana character is a word too, but a longer one is preferred
    if lang not in ("en", "id"):
        rank = {"override": 0, "name": 1, "part": 2, "keyword": 3}
        out.sort(key=lambda p: (len(p[0]) < 2, rank[p[1]]))
    seen, uniq = set(), []
    for w, o in out:
        if w not in seen:
            seen.add(w)
            uniq.append((w, o))
    return uniq


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class Cldr:
    def __init__(self, base):
        self.ann = {}
        for lang in LANGS:
            a = load_json(f"{base}/cldr-annotations-full/annotations/{lang}/annotations.json")
            d = load_json(f"{base}/cldr-annotations-derived-full/annotationsDerived/{lang}/annotations.json")
            merged = dict(d["annotationsDerived"]["annotations"])
            merged.update(a["annotations"]["annotations"])
            self.ann[lang] = {strip_vs(k): v for k, v in merged.items()}
        # how many emoji share each keyword: a keyword of at most SPECIFIC emoji names the thing
        self.keyword_use = {}
        for lang in LANGS:
            use = {}
            for k, v in self.ann[lang].items():
                if any(0x1F3FB <= ord(ch) <= 0x1F3FF for ch in k):
                    continue
                for w in v.get("default", []):
                    use[w] = use.get(w, 0) + 1
            self.keyword_use[lang] = use
        self.territories = {}
        for lang in LANGS:
            t = load_json(f"{base}/cldr-localenames-full/main/{lang}/territories.json")
            self.territories[lang] = t["main"][lang]["localeDisplayNames"]["territories"]
        self.emoji = load_json(f"{base}/unicode-emoji-json/data-by-emoji.json")

    def words(self, emoji, lang):
        entry = self.ann[lang].get(strip_vs(emoji))
        if not entry:
            return []
        name = entry.get("tts", [""])[0]
        use = self.keyword_use[lang]
        return word_choices(name, entry.get("default", []), lang, lambda k: use.get(k, 0) <= SPECIFIC)

    def flag_words(self, emoji, lang):
        code = "".join(chr(ord(c) - 0x1F1E6 + ord("A")) for c in emoji)
        names = self.territories[lang]
        out = []
        for key, origin in ((code, "territory"), (code + "-alt-short", "short"), (code + "-alt-variant", "variant")):
            if key in names:
                w = clean(names[key], lang)
                if w and all(w != x for x, _ in out):
                    out.append((w, origin))
        return out


class EmojiFont:
    def __init__(self):
        self.font = ImageFont.truetype(EMOJI_FONT, 109)
        self.width = self.font.getlength("\U0001F600")

    def draw(self, emoji):
        """The emoji as one glyph cut to its visible area, or None when the font lacks it."""
        if abs(self.font.getlength(emoji) - self.width) > 1:
            return None
        im = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
        ImageDraw.Draw(im).text((0, 0), emoji, font=self.font, embedded_color=True)
        box = im.getbbox()
        return im.crop(box) if box else None


def picture(glyph):
    """The visible part of a drawn emoji, centred on a transparent PIC_SIZE square."""
    inner = PIC_SIZE - 2 * PIC_MARGIN
    w, h = glyph.size
    s = inner / max(w, h)
    small = glyph.resize((max(1, round(w * s)), max(1, round(h * s))), Image.LANCZOS)
    out = Image.new("RGBA", (PIC_SIZE, PIC_SIZE), (0, 0, 0, 0))
    out.paste(small, ((PIC_SIZE - small.size[0]) // 2, (PIC_SIZE - small.size[1]) // 2))
    return out


def flag_card(im):
    """A flat flag with rounded corners and a faint outline, so that white flags show on the card."""
    w, h = im.size
    radius = round(min(w, h) * 0.06)
    mask = Image.new("L", im.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius, fill=255)
    out = Image.new("RGBA", im.size, (0, 0, 0, 0))
    out.paste(im, (0, 0), mask)
    ImageDraw.Draw(out).rounded_rectangle([0, 0, w - 1, h - 1], radius, outline=(0, 0, 0, 70),
                                          width=max(2, round(min(w, h) * 0.012)))
    return out


class SvgEmoji:
    """The Noto emoji SVGs of the npm package @svgmoji/noto. An entry that refers to an element
    the sprite does not define (a dropped gradient: the part it fills is not drawn) or that
    SPRITE_INCOMPLETE names is left out, its fault kept in `faults`."""

    def __init__(self, base):
        ET.register_namespace("", "http://www.w3.org/2000/svg")
        ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")
        root = ET.parse(os.path.join(base, SVG_SPRITE)).getroot()
        self.svg, self.faults = {}, {}
        for el in root:
            if el.tag.endswith("svg") and el.get("id"):
                key = svg_key(el.get("id"))
                data = ET.tostring(el, encoding="utf-8")
                fault = (f"lacks {SPRITE_INCOMPLETE[key]}" if key in SPRITE_INCOMPLETE
                         else undefined_references(data))
                if fault:
                    self.faults[key] = fault
                else:
                    self.svg[key] = data

    def draw(self, emoji):
        """The emoji drawn 1024 pixels wide, cut to its visible area, or None without a sound SVG."""
        data = self.svg.get(svg_key(codepoints(emoji)))
        return None if data is None else rasterise(data, emoji)


class IconifyEmoji:
    """Noto's current emoji SVGs as packed by the npm package @iconify-json/noto: icon bodies by
    name (icons.json) and names by code points (chars.json)."""

    def __init__(self, base):
        pack = load_json(os.path.join(base, ICONIFY, "icons.json"))
        self.icons = pack["icons"]
        self.size = (pack.get("width", 16), pack.get("height", 16))
        self.names = {svg_key(k): v for k, v in load_json(os.path.join(base, ICONIFY, "chars.json")).items()}

    def draw(self, emoji):
        """The emoji drawn 1024 pixels wide, cut to its visible area, or None when the pack lacks it."""
        icon = self.icons.get(self.names.get(svg_key(codepoints(emoji)), ""))
        if icon is None:
            return None
        box = (icon.get("left", 0), icon.get("top", 0), icon.get("width", self.size[0]), icon.get("height", self.size[1]))
        data = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'viewBox="%g %g %g %g">%s</svg>' % (*box, icon["body"]))
        return rasterise(data.encode("utf-8"), emoji)


def undefined_references(data):
    """The fault of an SVG that refers (url(#id), href="#id") to ids it does not define, or ""."""
    text = data.decode("utf-8")
    ids = set(re.findall(r'\bid="([^"]+)"', text))
    refs = set(re.findall(r'url\(\s*[\'"]?#([^)\'"\s]+)', text)) | set(re.findall(r'href="#([^"]+)"', text))
    missing = sorted(refs - ids)
    return "refers to undefined " + " ".join("#" + m for m in missing) if missing else ""


def rasterise(data, emoji):
    """An SVG drawn 1024 pixels wide with rsvg-convert, a flag on its card, cut to its visible area."""
    png = subprocess.run(["rsvg-convert", "-w", "1024", "-a", "-f", "png"], input=data,
                         capture_output=True, check=True).stdout
    im = Image.open(io.BytesIO(png)).convert("RGBA")
    if is_flag(emoji):
        im = flag_card(im)
    box = im.getbbox()
    return im.crop(box) if box else None


def svg_key(cps):
    """Code points as the sprite names them, without variation selectors: 0023-20E3, 1F680."""
    return "-".join(p.zfill(4) for p in cps.upper().split("-") if p != "FE0F")


def is_flag(emoji):
    return len(emoji) == 2 and all(0x1F1E6 <= ord(c) <= 0x1F1FF for c in emoji)


def read_overrides():
    path = os.path.join(CONTENT, "overrides.csv")
    out = {}
    if not os.path.exists(path):
        return out
    with open(path, encoding="utf-8") as f:
        for row in csv.DictReader(line for line in f if not line.startswith("#")):
            key = row["codepoints"].strip().replace("-FE0F", "")
            merged = out.setdefault(key, {})
            for k, v in row.items():
                if v and v.strip():
                    merged[k] = v
    return out


def candidates(cldr, font, overrides):
    """Every usable emoji: (emoji, group, {lang: [(word, origin), ...]})."""
    out = []
    for emoji, info in cldr.emoji.items():
        if float(info["emoji_version"]) > MAX_VERSION:
            continue
        group = info["group"]
        is_flag = group == "Flags" and all(0x1F1E6 <= ord(c) <= 0x1F1FF for c in emoji)
        choices = {}
        for lang in LANGS:
            choices[lang] = cldr.flag_words(emoji, lang) if is_flag else cldr.words(emoji, lang)
        ov = overrides.get(codepoints(strip_vs(emoji)))
        dropped = bool(ov and ov.get("drop", "").strip())   # no filler row; a reviewed row may keep it
        if ov:
            for lang, col in zip(LANGS, ("en", "zh-Hant", "zh-Hans", "ja", "id")):
                w = (ov.get(col) or "").strip()
                if w:
                    choices[lang] = [(w, "override")] + [c for c in choices[lang] if c[0] != w]
        out.append({"emoji": emoji, "group": group, "name": info["name"], "flag": is_flag,
                    "choices": choices, "dropped": dropped})
    return out


def filler_ok(c):
    g = c["group"]
    if g not in GROUP_RANK:
        return False
    if g == "Flags" and not c["flag"]:
        return False
    if g == "People & Body" and PEOPLE_SKIP.search(c["name"]) and c["name"] not in PEOPLE_KEEP:
        return False
    if g in ("Smileys & Emotion", "Symbols") and not EXTRA_KEEP.match(c["name"]):
        return False
    return all(c["choices"][lang] for lang in LANGS)


def quality(c):
    """Lower is better: group rank, then words taken from keywords, then English length."""
    fallbacks = sum(1 for lang in LANGS if c["choices"][lang][0][1] not in ("name", "territory", "override"))
    return (GROUP_RANK[c["group"]], fallbacks > 0, fallbacks, len(c["choices"]["en"][0][0]))


def read_record(path=RECORD):
    """The review record as {row: {"picture": code points, lang: word}}: every reviewed row keeps
    its picture and the word its verdicts give (empty for "empty"). Exits on a damaged record."""
    if not os.path.exists(path):
        return {}
    out = {}
    with open(path, encoding="utf-8") as f:
        for line, r in enumerate(csv.DictReader(f), start=2):
            lang = RECORD_LANGS.get(r["lang"])
            if lang is None or r["verdict"] not in VERDICTS or not r["row"].isdigit():
                sys.exit(f"{path}:{line}: bad language, verdict or row: {r}")
            if (r["verdict"] == "empty") != (r["word"] == "") or (r["word"] and clean(r["word"], lang) != r["word"]):
                sys.exit(f"{path}:{line}: the word {r['word']!r} does not fit the verdict {r['verdict']} or the board")
            entry = out.setdefault(int(r["row"]), {"picture": r["picture"]})
            if entry["picture"] != r["picture"] or lang in entry:
                sys.exit(f"{path}:{line}: row {r['row']} has two pictures or two {r['lang']} verdicts")
            entry[lang] = r["word"]
    for rid, entry in out.items():
        if any(lang not in entry for lang in LANGS):
            sys.exit(f"{path}: row {rid} lacks a verdict in {[l for l in LANGS if l not in entry]}")
    return out


def assign(cands, themes, record, every):
    """Rows {id: (candidate, {lang: (word, origin)})} and their count: the reviewed rows of the
    record (any emoji of `every`), then the achievements' ids, then filler from `cands`."""
    by_emoji = {strip_vs(c["emoji"]): c for c in cands}
    by_key = {svg_key(codepoints(c["emoji"])): c for c in every}
    used = {lang: set() for lang in LANGS}
    rows = {}
    # reviewed rows keep their picture and words; no two share a word, Japanese words compared by
    # their reading (the review's comparison)
    sys.path.insert(0, os.path.join(CONTENT, "review"))
    from score import LANGS as REVIEW_LANGS, learn_readings, normalise
    learn_readings([e["ja"] for e in record.values()])
    said = {lang: {} for lang in LANGS}
    for rid, entry in sorted(record.items()):
        c = by_key.get(svg_key(entry["picture"]))
        if c is None:
            sys.exit(f"row {rid}: the record's picture {entry['picture']} is not a drawable emoji")
        for lang, review_lang in zip(LANGS, REVIEW_LANGS):
            if not entry[lang]:
                continue
            key = normalise(entry[lang], review_lang)
            if key in said[lang]:
                sys.exit(f"row {rid}: the record's {lang} word {entry[lang]} is row {said[lang][key]}'s too")
            said[lang][key] = rid
            used[lang].add(entry[lang])
        rows[rid] = (c, {lang: (entry[lang], "review") for lang in LANGS})

    reserved = {lang: {} for lang in LANGS}   # the short names of the achievements' emoji

    def take(c, rid, strict):
        picked = {}
        for lang in LANGS:
            free = [p for p in c["choices"][lang] if p[0] not in used[lang]]
            # keep another emoji's own name free for it, and take a shorter word that is part of
            # a long name (the head noun) so that word lists stay short enough to pack
            free.sort(key=lambda p: (reserved[lang].get(p[0], c["emoji"]) != c["emoji"],
                                     p[1] != "override" and (len(p[0]) > LONG[lang] or p[1] == "keyword")))
            if not free:
                if strict:
                    problems.append(f"id {rid} ({c['emoji']} {c['name']}): no free {lang} word in "
                                    f"{c['choices'][lang]} {[c['choices'][x][:1] for x in LANGS]}")
                return False
            picked[lang] = free[0]
        for lang in LANGS:
            used[lang].add(picked[lang][0])
        rows[rid] = (c, picked)
        return True

    problems = []
    fixed = {}
    for a in themes:
        for rid, e in a["ids"].items():
            fixed[int(rid)] = e
    for rid in fixed:
        c = by_emoji.get(strip_vs(fixed[rid]))
        if not c:
            sys.exit(f"id {rid}: emoji {fixed[rid]} is not drawable or has no annotation")
        if rid in record and svg_key(record[rid]["picture"]) != svg_key(codepoints(fixed[rid])):
            sys.exit(f"id {rid}: the record shows {record[rid]['picture']}, its achievement {fixed[rid]}")
        for lang in LANGS:
            if c["choices"][lang]:
                reserved[lang].setdefault(c["choices"][lang][0][0], c["emoji"])
    for c in cands:
        for lang in LANGS:
            for w, o in c["choices"][lang]:
                if o in ("name", "territory", "override"):
                    reserved[lang].setdefault(w, c["emoji"])
    # the emoji with the fewest choices pick first
    order = sorted(fixed, key=lambda r: (min(len(by_emoji[strip_vs(fixed[r])]["choices"][lang]) for lang in LANGS), r))
    for rid in order:
        if rid not in rows:
            take(by_emoji[strip_vs(fixed[rid])], rid, True)
    if problems:
        sys.exit("\n".join(problems))
    taken = {strip_vs(fixed[r]) for r in fixed} | {strip_vs(rows[r][0]["emoji"]) for r in rows}
    pool = sorted((c for c in cands if strip_vs(c["emoji"]) not in taken and filler_ok(c)), key=quality)
    rid = 0
    rejected = []
    limit = MIN_ROWS if record else MAX_ROWS   # a reviewed table only fills its gaps
    for c in pool:
        while rid in rows:
            rid += 1
        if rid >= limit:
            break
        if not take(c, rid, False):
            rejected.append((c, [l for l in LANGS if all(p[0] in used[l] for p in c["choices"][l])]))
    n = max(rows) + 1
    # rows past the minimum are spare: leave out the filler rows with the longest Latin words
    # (moving the last row into each gap), so that drawn word lists stay short
    while n > MIN_ROWS and not [r for r in range(n) if r not in rows]:
        spare = max((r for r in rows if r not in fixed and r not in record),
                    key=lambda r: (len(rows[r][1]["en"][0]) + len(rows[r][1]["id"][0]), r))
        if spare != n - 1:
            rows[spare] = rows[n - 1]
        del rows[n - 1]
        n -= 1
    print(f"{len(pool)} filler candidates, {len(rejected)} left out for want of a free word", file=sys.stderr)
    if os.environ.get("GALLERY_VERBOSE"):
        for c, langs in rejected:
            print("  left out:", c["emoji"], c["name"], {l: c["choices"][l][:3] for l in langs}, file=sys.stderr)
    missing = [r for r in range(n) if r not in rows]
    if missing or n < MIN_ROWS:
        sys.exit(f"only {n} rows, missing ids {missing[:20]}")
    return rows, n


def write_table(rows, n):
    os.makedirs(os.path.dirname(TABLE), exist_ok=True)
    with open(TABLE, "w", encoding="utf-8", newline="\n") as f:
        for rid in range(n):
            c, picked = rows[rid]
            fields = [str(rid)] + [picked[lang][0] for lang in LANGS] + ["emoji:" + codepoints(c["emoji"])]
            f.write(",".join(fields) + "\n")


def write_candidates(cands):
    with open(os.path.join(CONTENT, "candidates.csv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("codepoints,group,name," + ",".join(LANGS) + "\n")
        for c in cands:
            cells = []
            for lang in LANGS:
                cells.append(" ".join(f"{w}({o})" for w, o in c["choices"][lang]) or "-")
            f.write(",".join([codepoints(c["emoji"]), c["group"].replace(" & ", "+"),
                              c["name"].replace(",", " ")] + cells) + "\n")


def draw_picture(emoji, svg, iconify, font):
    """The emoji's glyph and its source: the sprite (@svgmoji/noto); where the sprite's entry is faulty, Noto's
    current SVG; where the sprite lacks the emoji (or the current SVGs lack a faulty one), the font."""
    glyph = svg.draw(emoji)
    if glyph is not None:
        return glyph, "@svgmoji/noto"
    if svg_key(codepoints(emoji)) in svg.faults:
        glyph = iconify.draw(emoji)
        if glyph is not None:
            return glyph, "@iconify-json/noto"
    return font.draw(emoji), "the font's bitmap"


def write_picture(rid, emoji, svg, iconify, font):
    """Row `rid`'s picture, compressed with pngquant; returns its source (see draw_picture)."""
    glyph, source = draw_picture(emoji, svg, iconify, font)
    path = os.path.join(PICS, f"pic{rid:04d}.png")
    picture(glyph).save(path)
    subprocess.run(["pngquant", "--quality", "80-98", "--speed", "3", "--strip", "--force",
                    "--output", path, path], check=True)
    return source


def write_pictures(emojis, svg, iconify, font, base):
    """The picture of every row of `emojis` ({id: emoji}); returns {source: ids} of the pictures
    not drawn from the sprite, and tells why each faulty sprite entry was passed over."""
    os.makedirs(PICS, exist_ok=True)
    with ThreadPoolExecutor(4) as pool:
        sources = dict(zip(emojis, pool.map(lambda rid: write_picture(rid, emojis[rid], svg, iconify, font), emojis)))
    for rid in sorted(emojis):
        fault = svg.faults.get(svg_key(codepoints(emojis[rid])))
        if fault:
            print(f"row {rid} ({codepoints(emojis[rid])}): the sprite's entry {fault}; drawn from {sources[rid]}")
    write_licence(base)
    out = {}
    for rid, source in sorted(sources.items()):
        if source != "@svgmoji/noto":
            out.setdefault(source, []).append(rid)
    return out


def read_table_emoji(path=TABLE):
    """{id: emoji} of the table as it stands."""
    with open(path, encoding="utf-8") as f:
        return {int(r[0]): "".join(chr(int(c, 16)) for c in r[6].removeprefix("emoji:").split("-"))
                for r in csv.reader(f)}


def write_licence(base):
    with open(os.path.join(PICS, "NotoColorEmoji-LICENSE.txt"), "w", encoding="utf-8") as dst:
        dst.write("The pictures pic%04d.png are drawn from the Noto emoji of Google's noto-emoji project:\n"
                  "from its SVG sources (Apache License 2.0; the flags are in the public domain), as packed\n"
                  "by the npm package @svgmoji/noto (MIT License, below); for the few emoji whose entry there\n"
                  "misses a part, as packed by the npm package @iconify-json/noto (Apache License 2.0); and for\n"
                  "the few emoji @svgmoji/noto lacks, from the Noto Color Emoji font (Debian package\n"
                  "fonts-noto-color-emoji, SIL Open Font License 1.1, below).\n\n")
        for title, path in (("@svgmoji/noto", os.path.join(base, "@svgmoji/noto/LICENSE")),
                            ("Apache License 2.0", "/usr/share/common-licenses/Apache-2.0"),
                            ("fonts-noto-color-emoji", "/usr/share/doc/fonts-noto-color-emoji/copyright")):
            with open(path, encoding="utf-8") as src:
                dst.write(f"==== {title} ====\n\n{src.read()}\n")


def contact_sheet(rows, n, path, count=200):
    cols, cw, ch = 10, 150, 190
    ids = [round(i * (n - 1) / (count - 1)) for i in range(count)]
    sheet = Image.new("RGB", (cols * cw, (count + cols - 1) // cols * ch), (250, 250, 250))
    d = ImageDraw.Draw(sheet)
    fonts = {lang: ImageFont.truetype(CJK_FONT, 15, index={"zh-Hant": 3, "zh": 2, "ja": 0}.get(lang, 0))
             for lang in LANGS}
    for k, rid in enumerate(ids):
        x, y = k % cols * cw, k // cols * ch
        pic = Image.open(os.path.join(PICS, f"pic{rid:04d}.png")).convert("RGBA").resize((80, 80), Image.LANCZOS)
        sheet.paste(pic, (x + (cw - 80) // 2, y + 4), pic)
        d.text((x + 4, y + 2), str(rid), fill=(150, 150, 150), font=fonts["en"])
        c, picked = rows[rid]
        for i, lang in enumerate(LANGS):
            d.text((x + 6, y + 80 + 8 + i * 19), picked[lang][0] or "-", fill=(30, 40, 90), font=fonts[lang])
    sheet.save(path)


def stats(rows, n):
    out = io.StringIO()
    for i, lang in enumerate(LANGS):
        lens = [len(rows[r][1][lang][0]) for r in range(n) if rows[r][1][lang][0]]
        origins = {}
        for r in range(n):
            o = rows[r][1][lang][1]
            origins[o] = origins.get(o, 0) + 1
        out.write(f"{lang}: {len(lens)} words, {n - len(lens)} empty, mean length {sum(lens) / len(lens):.2f}, "
                  f"origins {origins}\n")
    return out.getvalue()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cldr", default="/tmp/cldr/node_modules", help="node_modules with the CLDR packages")
    ap.add_argument("--contact", help="write a contact sheet of 200 pictures to this PNG")
    ap.add_argument("--no-pictures", action="store_true", help="write the table only")
    ap.add_argument("--redraw", help="draw only these rows' pictures again (ids such as 3,138), "
                                     "from the table as it stands, which is left alone")
    args = ap.parse_args()
    font = EmojiFont()
    if args.redraw:
        table = read_table_emoji()
        emojis = {int(i): table[int(i)] for i in args.redraw.split(",")}
        print(write_pictures(emojis, SvgEmoji(args.cldr), IconifyEmoji(args.cldr), font, args.cldr))
        return
    cldr = Cldr(args.cldr)
    overrides = read_overrides()
    every = candidates(cldr, font, overrides)
    cands = [c for c in every if not c["dropped"] and font.draw(c["emoji"]) is not None]
    write_candidates(cands)
    themes = load_json(os.path.join(CONTENT, "achievement_themes.json"))["achievements"]
    rows, n = assign(cands, themes, read_record(), every)
    write_table(rows, n)
    if not args.no_pictures:
        for old in os.listdir(PICS) if os.path.isdir(PICS) else []:
            if re.fullmatch(r"pic\d{4}\.png", old) and int(old[3:7]) >= n:
                os.remove(os.path.join(PICS, old))
        emojis = {rid: rows[rid][0]["emoji"] for rid in range(n)}
        for source, ids in write_pictures(emojis, SvgEmoji(args.cldr), IconifyEmoji(args.cldr), font, args.cldr).items():
            print(f"{len(ids)} pictures from {source}: {ids}")
    if args.contact:
        contact_sheet(rows, n, args.contact)
    sys.stdout.write(f"{len(cands)} drawable candidates, {n} rows\n" + stats(rows, n))


if __name__ == "__main__":
    main()
