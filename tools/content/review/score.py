#!/usr/bin/python3
"""Scores the picture table against a blind panel's guesses.

Usage: score.py GUESSES.csv [GUESSES.csv ...] [--table assets/tables/gallery.csv] [--fails] [--first]
       score.py --weak REVIEWER.csv [REVIEWER.csv ...] [--table ...]

GUESSES.csv has the header "row,en,zh_Hant,zh_Hans,ja,id"; each field holds up to three guesses
separated by "|", "?" for a picture the reviewer could not name. A table word passes when, after
normalisation, it equals one of the guesses or the pair is in synonyms.csv (beside this script).
Empty table fields are never drawn, so they are counted apart and left out of the pass rate.
Prints the pass rate per language over the rows the guesses cover, the same over the rows the
achievements name, and with --fails every failing row and language. With --first a word passes
only when it is the reviewer's first guess (or its accepted synonym): what a player says first.
With --weak each file is one reviewer's list: it prints per language the rows that three or more
lists named whose word fewer than half of them said, and how many of those rows' reviewers said
another row's word first (a picture of a kind of a thing whose plain name another row holds).
"""
import argparse
import csv
import json
import os
import re
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
LANGS = ["en", "zh_Hant", "zh_Hans", "ja", "id"]   # guess columns, in table order (fields 1 ... 5)


_READINGS = {}


def learn_readings(words):
    """Looks up the hiragana reading of Japanese words with kakasi (Debian package kakasi), in
    one call for all of them; normalise() uses the readings learnt."""
    todo = sorted({w for w in words if w and w not in _READINGS and "\n" not in w})
    if not todo:
        return
    out = subprocess.run(["kakasi", "-JH", "-KH", "-i", "utf8", "-o", "utf8"], input="\n".join(todo) + "\n",
                         capture_output=True, text=True, check=True).stdout.split("\n")
    for w, r in zip(todo, out):
        _READINGS[w] = r.strip()


def normalise(word, lang):
    """The form words are compared in: Latin words in capitals A-Z without accents, spaces or
    punctuation; Chinese and Japanese without spaces and punctuation, full-width forms folded,
    and Japanese words by their hiragana reading (猫, ネコ and ねこ are the same word to a
    player, who finds it on the board in whichever script it is written)."""
    w = unicodedata.normalize("NFKC", word.strip())
    if lang in ("en", "id"):
        w = unicodedata.normalize("NFKD", w)
        return re.sub(r"[^A-Z]", "", "".join(c for c in w if not unicodedata.combining(c)).upper())
    w = re.sub(r"[\s・･:,，、。.\-()（）「」!！?？'\"]", "", w)
    if lang == "ja":
        if w not in _READINGS:
            learn_readings([w])
        w = "".join(chr(ord(c) - 0x60) if 0x30A1 <= ord(c) <= 0x30F6 else c for c in _READINGS.get(w, w))
    return w


def read_guesses(paths):
    """{row: {lang: [guess, ...]}}; a later file overrides an earlier one for the same row."""
    out = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for r in csv.DictReader(f):
                out[int(r["row"])] = {lang: [g for g in r[lang].split("|") if g.strip() and g.strip() != "?"]
                                      for lang in LANGS}
    return out


def union_guesses(panels, lang):
    """One list of guesses from several panels' lists for the same picture: the words more panels
    said first, then by their best rank; one spelling of each word (the first seen)."""
    best = {}
    for gs in panels:
        seen = set()
        for rank, g in enumerate(gs):
            key = normalise(g, lang)
            if key in seen:
                continue
            seen.add(key)
            count, low, spelling = best.get(key, (0, rank, g))
            best[key] = (count + 1, min(low, rank), spelling)
    return [spelling for _, _, spelling in sorted(best.values(), key=lambda v: (-v[0], v[1]))]


def read_synonyms(path=os.path.join(HERE, "synonyms.csv")):
    """{(lang, normalised word): {normalised accepted guess, ...}}"""
    out = {}
    with open(path, encoding="utf-8") as f:
        for r in csv.DictReader(line for line in f if not line.startswith("#")):
            lang = r["lang"]
            out.setdefault((lang, normalise(r["word"], lang)), set()).add(normalise(r["accepted"], lang))
    return out


def read_table(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split(",") for line in f if line.strip()]


def passes(word, guesses, lang, synonyms):
    w = normalise(word, lang)
    said = {normalise(g, lang) for g in guesses}
    return w in said or bool(synonyms.get((lang, w), set()) & said)


def said_by(word, lists, lang, synonyms):
    """How many of the guess lists (one a reviewer or panel) the word passes."""
    return sum(1 for gs in lists if passes(word, gs, lang, synonyms))


def achievement_rows():
    with open(os.path.join(ROOT, "tools", "content", "achievement_themes.json"), encoding="utf-8") as f:
        return {int(r) for a in json.load(f)["achievements"] for r in a["ids"]}


def score(table, guesses, synonyms, rows, first=False):
    """{lang: (passed, judged, empty, [failing row, ...])} over the given rows; with `first` only
    the first guess counts."""
    out = {}
    for k, lang in enumerate(LANGS):
        passed = judged = empty = 0
        fails = []
        for r in rows:
            word = table[r][k + 1]
            if not word:
                empty += 1
                continue
            judged += 1
            if passes(word, guesses[r][lang][:1] if first else guesses[r][lang], lang, synonyms):
                passed += 1
            else:
                fails.append(r)
        out[lang] = (passed, judged, empty, fails)
    return out


def weak_rows(table, lists, synonyms):
    """{lang: (weak rows, of them the rows whose most-said guess is another row's word)} where
    `lists` holds one {row: {lang: guesses}} per reviewer."""
    out = {}
    for k, lang in enumerate(LANGS):
        owner = {normalise(r[k + 1], lang): i for i, r in enumerate(table) if r[k + 1]}
        weak = taken = 0
        for r, row in enumerate(table):
            named = [g[r][lang] for g in lists if r in g and g[r][lang]]
            if not row[k + 1] or len(named) < 3:
                continue
            if 2 * said_by(row[k + 1], named, lang, synonyms) < len(named):
                weak += 1
                first = owner.get(normalise(union_guesses(named, lang)[0], lang))
                taken += first is not None and first != r
        out[lang] = (weak, taken)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("guesses", nargs="+")
    ap.add_argument("--table", default=os.path.join(ROOT, "assets", "tables", "gallery.csv"))
    ap.add_argument("--fails", action="store_true", help="list every failing row and language")
    ap.add_argument("--first", action="store_true", help="only the first guess counts")
    ap.add_argument("--weak", action="store_true", help="count the rows whose word most reviewers miss")
    args = ap.parse_args()
    table = read_table(args.table)
    if args.weak:
        lists = [read_guesses([path]) for path in args.guesses]
        learn_readings([r[4] for r in table] + [g for G in lists for r in G.values() for g in r["ja"]])
        for lang, (weak, taken) in weak_rows(table, lists, read_synonyms()).items():
            print(f"  {lang:8} {weak} rows whose word fewer than half said, {taken} of them another row's word first")
        return
    guesses = read_guesses(args.guesses)
    bad = [r for r in guesses if r >= len(table)]
    if bad:
        sys.exit(f"guesses for rows past the table: {bad[:10]}")
    learn_readings([r[4] for r in table] + [g for r in guesses.values() for g in r["ja"]])
    synonyms = read_synonyms()
    rows = sorted(guesses)
    achieved = sorted(set(rows) & achievement_rows())
    for title, subset in ((f"{len(rows)} rows", rows), (f"{len(achieved)} achievement rows", achieved)):
        print(title)
        result = score(table, guesses, synonyms, subset, args.first)
        for lang in LANGS:
            passed, judged, empty, fails = result[lang]
            rate = 100.0 * passed / judged if judged else 0.0
            print(f"  {lang:8} pass {rate:5.1f} %  ({passed}/{judged}, {empty} empty)")
            if args.fails and title.endswith(" rows") and subset is rows:
                for r in fails:
                    print(f"    {r}: {table[r][LANGS.index(lang) + 1]}  <- {'|'.join(guesses[r][lang]) or '?'}")


if __name__ == "__main__":
    main()
