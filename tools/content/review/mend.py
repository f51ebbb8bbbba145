#!/usr/bin/python3
"""Writes the review record from a table, a blind panel's guesses, the rows given new pictures
and the hand decisions: one verdict per row and language (docs/content.md).

Usage: mend.py --before TABLE.csv --guesses GUESSES.csv [--new-guesses GUESSES.csv]
               [--new-pictures ROWS.csv] [--later-guesses GUESSES.csv ...] [--held TABLE.csv] [--hand HAND.csv]
               [--words words.csv] [--out record.csv]

--before        the table as the panel saw it (for the first review: `git show 0ac606b~1:assets/tables/gallery.csv`)
--guesses       the panel's guesses for those rows
--new-pictures  rows given a new picture: "row,codepoints,name" (panel1/new-picture-sources.csv)
--new-guesses   the panel's guesses for the new pictures
--held          the table before this pass (default: --before): every row prefers the word it holds
                there (W_KEEP), and a row an achievement names keeps it unless a guess the panels
                said as early takes its place
--later-guesses later panels' guesses for the pictures as they are now (one file per reviewer or
                per panel); a row's guesses are the union of all panels, the words more panels
                said first (score.union_guesses)
--hand          hand decisions "row,lang,word,reason" (panel1/hand.csv); the word "-" empties the field

Per language, the words are assigned to rows at the least total cost, no word twice (Japanese
compared by reading): every word is a panel guess; its cost is the chance that two fresh namers
both miss it (from the share of the row's namers who said it), times K_MISS, plus W_LEN per letter
past LEN_FREE in English and Indonesian and W_RANK per rank below the first (the row's own word
only breaks a tie). --words (words.csv) lists words
never taken, for every row or for some rows (a colour word for a heart, an event for a plane, an
abbreviation, a vague word), and spellings put right (PERGOSOTAN -> PEROSOTAN); a new picture
takes its own panel's guesses, or its CLDR name when it has none. A row left without a word costs
1000 (an achievement row 5000). Rows left without a word are emptied, new pictures first (they
never keep the old picture's word), then rejected or misspelt words, then qualifier words and long words, up
to 60 a language (under 5 % of 1215); the rest keep their word with the verdict "kept".
"""
import argparse
import csv
import os
import sys

import numpy as np
from scipy.optimize import linear_sum_assignment

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(HERE)))
import make_gallery as mg   # noqa: E402  (clean, svg_key, the candidate words)
import score as sc          # noqa: E402  (normalise, readers)

MG_LANGS = ["en", "zh-Hant", "zh", "ja", "id"]   # make_gallery's names of the five columns
# cost of a word (word_cost): K_MISS times the chance that neither of two fresh namers says it,
# p being the share of the row's namers who said it (smoothed by MISS_PRIOR); W_LEN per letter
# past LEN_FREE in English and Indonesian (the least weights that keep both languages under six
# letters on average); W_RANK per rank below the first, which orders words said as often
K_MISS = 40.0
MISS_PRIOR = (0.25, 0.5)
W_RANK = 0.5
W_KEEP = 1.0   # taken off the cost of the word a row holds: words said as often do not trade places
LEN_FREE = {"en": 4, "id": 3}
W_LEN = {"en": 1.0, "id": 3.2}
UNMATCHED, UNMATCHED_ACHIEVEMENT = 1000.0, 5000.0
HAND = -1000.0   # a hand decision always gets its word
EMPTY_BUDGET = 60
WEAK_NAMERS = 3   # a word one namer said of this many or more is emptied while the budget lasts


def fits(word, k):
    return bool(word) and mg.clean(word, MG_LANGS[k]) == word


def word_cost(word, rank, said, named, lang):
    """A word's cost on a row where `said` of `named` namers said it, `rank` its place in the
    row's guesses."""
    p = (said + MISS_PRIOR[0]) / (named + MISS_PRIOR[1])
    return (K_MISS * (1 - p) ** 2 + W_RANK * rank
            + W_LEN.get(lang, 0.0) * max(0, len(word) - LEN_FREE.get(lang, 0)))


def fix_of(r, word, lang, fixes):
    """The words.csv line for this word on row r (a line for the row, else one for every row)."""
    key = sc.normalise(word, lang)
    return fixes.get((r, lang, key)) or fixes.get((None, lang, key))



def cldr_words(candidates, cps, k):
    c = candidates.get(mg.svg_key(cps))
    return [w.split("(")[0] for w in c[MG_LANGS[k]].split(" ") if w and w != "-"] if c else []


def panel_lists(r, lang, guesses, new):
    """Each panel's guesses for the row's picture as it is now (the first panel's for a new
    picture are those of its own sheet), lists of the panels that named it."""
    first = (guesses["new"].get(r) or {}).get(lang, []) if r in new else guesses["old"][r][lang]
    return [gs for gs in [first] + [g[r][lang] for g in guesses["later"] if r in g] if gs]


def options(r, k, lang, before, held, guesses, new, hand, synonyms, candidates, fixes):
    """The panel guesses the row rests on and its candidate words {word: (cost, reason, rank of
    the guess it comes from)}."""
    latin = lang in ("en", "id")
    old = before[r][k + 1]
    named = panel_lists(r, lang, guesses, new)
    gs = sc.union_guesses(named, lang)
    if (r, lang) in hand:
        word, why = hand[(r, lang)]
        return gs, ({word: (HAND, why, -1)} if word != "-" else {})
    out = {}
    holds = sc.normalise(held[r][k + 1], lang)

    def cost(word, rank, spoken=None):
        """`spoken`: the guess as the panel spelt it, when the word is its respelling"""
        said = sc.said_by(spoken or word, named, lang, synonyms)
        keep = W_KEEP if holds and sc.normalise(word, lang) == holds else 0.0
        return word_cost(word, rank, said, len(named), lang) - keep
    rank = next((i for i, g in enumerate(gs) if sc.passes(old, [g], lang, synonyms)), None)
    if r not in new and rank is not None and not fix_of(r, old, lang, fixes):   # a respelt word is its fix
        out[old] = (cost(old, rank) - 0.1, "matches the panel's guess %d" % (rank + 1), rank)
    for i, guess in enumerate(gs):
        w = sc.normalise(guess, lang) if latin else guess.strip()
        fix = fix_of(r, w, lang, fixes)
        if fix:
            if not fix[0]:
                continue
            w = fix[0]
        if fits(w, k) and w not in out:
            why = (f"new picture ({new[r][1]} - was {old}) - the panel's guess {i + 1}" if r in new
                   else f"{old} is not among the guesses; the panel's guess {i + 1}" if rank is None
                   else f"{old} is rejected ({fix_of(r, old, lang, fixes)[1]}); the panel's guess {i + 1}"
                   if old not in out else f"the panel's guess {i + 1} (was guess {rank + 1})")
            if fix:
                why += f" spelt {w} ({fix[1]})"
            out[w] = (cost(w, i, guess), why, i)
    if r in new and not out:
        for w in cldr_words(candidates, new[r][0], k):
            if fits(w, k):
                out[w] = (50.0, f"new picture ({new[r][1]} - was {old}) - CLDR name; no panel guess fits", len(gs))
                break
    return gs, out


def assign_language(k, lang, before, held, guesses, new, hand, synonyms, candidates, fixes, achievements):
    n = len(before)
    opts = {r: options(r, k, lang, before, held, guesses, new, hand, synonyms, candidates, fixes) for r in range(n)}
    key = {w: sc.normalise(w, lang) for r in opts for w in opts[r][1]}
    words = sorted(set(key.values()))
    col = {w: i for i, w in enumerate(words)}
    cost = np.full((n, len(words) + n), 1e9)
    for r in range(n):
        # a row an achievement names changes its word only to a better one: while the word it
        # holds is a guess, only a guess the panels said as early (length does not make it better)
        own = None
        if r in achievements and held[r][k + 1]:
            mine = sc.normalise(held[r][k + 1], lang)
            own = min((o[2] for w, o in opts[r][1].items() if key[w] == mine), default=None)
        for w, (c, _, rank) in opts[r][1].items():
            if own is None or rank <= own:
                cost[r, col[key[w]]] = min(cost[r, col[key[w]]], c)
        cost[r, len(words) + r] = UNMATCHED_ACHIEVEMENT if r in achievements else UNMATCHED
    out = {}
    for r, c in zip(*linear_sum_assignment(cost)):
        old = before[r][k + 1]
        gs, o = opts[r]
        if c < len(words):
            w = min((x for x in o if key[x] == words[c]), key=lambda x: o[x][0])
            verdict = "new-picture" if r in new else ("pass" if w == old else "mended")
            out[r] = [w, verdict, old, o[w][1], gs]
        elif (r, lang) in hand:
            out[r] = ["", "empty", old, hand[(r, lang)][1], gs]
        else:
            out[r] = [old, None, old, "", gs]
    # rows left without a word: empty the worst, keep the rest (never a word another row holds)
    taken = {sc.normalise(v[0], lang) for v in out.values() if v[1] and v[0]}
    left = [r for r in out if out[r][1] is None]

    def worst_first(r):
        w = sc.normalise(out[r][0], lang)
        qualifier = any(g and g in w for g in (sc.normalise(x, lang) for x in out[r][4]))
        # a new picture never keeps the old picture's word; a word another row holds cannot stay
        return (r not in new, w not in taken, not fix_of(r, out[r][0], lang, fixes), r in achievements,
                not qualifier, -len(w))
    left.sort(key=worst_first)
    budget = EMPTY_BUDGET - sum(1 for v in out.values() if v[1] == "empty")   # hand decisions spend it first
    for i, r in enumerate(left):
        old = out[r][2]
        if i < budget and r not in achievements:
            if r in new:
                out[r][:4] = ["", "empty", old, f"new picture ({new[r][1]}) - every usable guess is another row's "
                                                 "word: never drawn in this language"]
                continue
            fix = fix_of(r, old, lang, fixes)
            why = (f"{old} is rejected ({fix[1]})" if fix and not fix[0] else f"{old} is spelt {fix[0]} ({fix[1]})"
                   if fix else f"{old} is not among the guesses")
            out[r][:4] = ["", "empty", old, f"{why} and every usable guess is another row's word: never drawn in "
                                            "this language"]
        elif r in new or sc.normalise(old, lang) in taken:
            sys.exit(f"row {r} {lang}: {old} fails and another row holds it; raise the empty budget or decide by hand")
        else:
            out[r][1:4] = ["kept", old, "not among the guesses; every usable guess is another row's word and the "
                                        "empty fields are spent"]
    # a word that only one namer said where three or more named the picture is no plain name of
    # it: such fields are emptied while the budget lasts, the least said first
    weak = []
    for r, v in out.items():
        if v[1] in ("pass", "mended", "new-picture") and r not in achievements and (r, lang) not in hand:
            named = panel_lists(r, lang, guesses, new)
            said = sc.said_by(v[0], named, lang, synonyms)
            if len(named) >= WEAK_NAMERS and said <= 1:
                weak.append((said / len(named), -len(named), r, said))
    weak.sort()
    budget = EMPTY_BUDGET - sum(1 for v in out.values() if v[1] == "empty")
    for _, minus_named, r, said in weak[:max(0, budget)]:
        out[r][3] = (f"{out[r][0]} was said by {said} of {-minus_named} namers: no plain name; never drawn in "
                     "this language")
        out[r][:2] = ["", "empty"]
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--before", required=True)
    ap.add_argument("--guesses", required=True)
    ap.add_argument("--new-guesses")
    ap.add_argument("--new-pictures")
    ap.add_argument("--later-guesses", nargs="+", default=[])
    ap.add_argument("--held", help="the table before this pass: the words the achievement rows hold")
    ap.add_argument("--hand")
    ap.add_argument("--words", help="words never taken or spelt otherwise: lang,word,rows,fix,reason")
    ap.add_argument("--out", default=os.path.join(HERE, "record.csv"))
    args = ap.parse_args()
    before = sc.read_table(args.before)
    guesses = {"old": sc.read_guesses([args.guesses]),
               "new": sc.read_guesses([args.new_guesses]) if args.new_guesses else {},
               "later": [sc.read_guesses([path]) for path in args.later_guesses]}
    new = {}
    if args.new_pictures:
        with open(args.new_pictures, encoding="utf-8") as f:
            new = {int(r[0]): (r[1], r[2]) for r in csv.reader(f) if r}
    hand = {}
    if args.hand:
        with open(args.hand, encoding="utf-8") as f:
            hand = {(int(r["row"]), r["lang"]): (r["word"], r["reason"]) for r in csv.DictReader(f)}
    fixes = {}
    if args.words:
        with open(args.words, encoding="utf-8") as f:
            for r in csv.DictReader(line for line in f if not line.startswith("#")):
                for row in (map(int, r["rows"].split()) if r["rows"] else [None]):
                    fixes[(row, r["lang"], sc.normalise(r["word"], r["lang"]))] = (r["fix"], r["reason"])
    with open(os.path.join(os.path.dirname(HERE), "candidates.csv"), encoding="utf-8") as f:
        candidates = {mg.svg_key(r["codepoints"]): r for r in csv.DictReader(f)}
    panels = [guesses["old"], guesses["new"]] + guesses["later"]
    sc.learn_readings([r[4] for r in before] + [g for G in panels for r in G.values() for g in r["ja"]]
                      + [w for (_, lang), (w, _) in hand.items() if lang == "ja"])
    synonyms = sc.read_synonyms()
    achievements = sc.achievement_rows()
    held = sc.read_table(args.held) if args.held else before
    per_lang = [assign_language(k, lang, before, held, guesses, new, hand, synonyms, candidates, fixes, achievements)
                for k, lang in enumerate(sc.LANGS)]
    with open(args.out, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["row", "lang", "verdict", "word", "was", "reason", "guesses", "picture"])
        for r in range(len(before)):
            picture = new[r][0] if r in new else before[r][6][len("emoji:"):]
            for lang, out in zip(sc.LANGS, per_lang):
                word, verdict, old, why, gs = out[r]
                w.writerow([r, lang, verdict, word, old, why.replace(",", ";"), "|".join(gs), picture])
    for lang, out in zip(sc.LANGS, per_lang):
        counts = {}
        for v in out.values():
            counts[v[1]] = counts.get(v[1], 0) + 1
        words = [v[0] for v in out.values() if v[0]]
        print(f"{lang}: {counts}, mean length {sum(map(len, words)) / len(words):.2f}")


if __name__ == "__main__":
    main()
