#!/usr/bin/python3
"""The review's mending: which word each row takes from the panel's guesses."""
import csv
import os
import subprocess
import sys
import tempfile
import unittest

MEND = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content", "review", "mend.py")


def mend(table, guesses, hand="", words="", later=()):
    """Runs mend.py on the given file texts (`later`: later panels' guesses); returns
    {(row, lang): (verdict, word)}."""
    with tempfile.TemporaryDirectory() as d:
        files = {"table.csv": table, "guesses.csv": "row,en,zh_Hant,zh_Hans,ja,id\n" + guesses,
                 "hand.csv": "row,lang,word,reason\n" + hand, "words.csv": "lang,word,rows,fix,reason\n" + words}
        for i, text in enumerate(later):
            files[f"later{i}.csv"] = "row,en,zh_Hant,zh_Hans,ja,id\n" + text
        for name, text in files.items():
            with open(os.path.join(d, name), "w", encoding="utf-8") as f:
                f.write(text)
        out = os.path.join(d, "record.csv")
        subprocess.run([sys.executable, MEND, "--before", os.path.join(d, "table.csv"),
                        "--guesses", os.path.join(d, "guesses.csv"), "--hand", os.path.join(d, "hand.csv"),
                        "--words", os.path.join(d, "words.csv"), "--out", out]
                       + (["--later-guesses"] + [os.path.join(d, f"later{i}.csv") for i in range(len(later))]
                          if later else []),
                       capture_output=True, text=True, check=True)
        with open(out, encoding="utf-8") as f:
            return {(int(r["row"]), r["lang"]): (r["verdict"], r["word"]) for r in csv.DictReader(f)}


TABLE = ("0,SHIP,船,船,ふね,KAPALLAUT,emoji:1F6A2\n"
         "1,DEPARTURE,起飛,起飞,離陸,PERGOSOTAN,emoji:1F6EB\n"
         "2,ORANGE,橘色,橙色,オレンジ,ORANYE,emoji:1F9E1\n")
GUESSES = ("0,BOAT|SHIP,船|輪船,船|轮船,船|ふね,KAPAL|KAPAL LAUT\n"
           "1,PLANE|DEPARTURE,飛機|起飛,飞机|起飞,飛行機|離陸,PERGOSOTAN|SELUNCURAN\n"
           "2,HEART|ORANGE,愛心|橘色,爱心|橙色,ハート|オレンジ,HATI|ORANYE\n")


class Mend(unittest.TestCase):
    def test_the_word_more_namers_said_wins_and_a_row_keeps_a_word_said_as_often(self):
        # one namer: SHIP and BOAT are said as often, so row 0 keeps SHIP; KAPAL is shorter than
        # KAPALLAUT, and PLANE than DEPARTURE
        record = mend(TABLE, GUESSES)
        self.assertEqual(record[(0, "en")], ("pass", "SHIP"))
        self.assertEqual(record[(0, "id")], ("mended", "KAPAL"))
        self.assertEqual(record[(0, "zh_Hant")], ("pass", "船"))
        self.assertEqual(record[(1, "en")], ("mended", "PLANE"))
        # two more namers say BOAT and not SHIP: BOAT wins
        record = mend(TABLE, GUESSES, later=["0,BOAT,,,,\n", "0,BOAT|RAFT,,,,\n"])
        self.assertEqual(record[(0, "en")], ("mended", "BOAT"))

    def test_words_list_rejects_on_its_rows_and_respells(self):
        words = ("id,PERGOSOTAN,,PEROSOTAN,misspelt\n"
                 "en,HEART,0 1,,another row's word\n"       # rejected on rows 0 and 1 only
                 "ja,ハート,2,,rejected here\n")
        record = mend(TABLE, GUESSES, words=words)
        self.assertEqual(record[(1, "id")], ("mended", "PEROSOTAN"))
        self.assertEqual(record[(2, "en")][1], "HEART")
        self.assertEqual(record[(2, "ja")], ("pass", "オレンジ"))

    def test_hand_words_of_every_script(self):
        hand = "2,zh_Hans,爱心,a hand choice\n2,ja,こころ,a hand choice\n"   # kakasi reads only Japanese
        record = mend(TABLE, GUESSES, hand=hand)
        self.assertEqual(record[(2, "zh_Hans")][1], "爱心")
        self.assertEqual(record[(2, "ja")][1], "こころ")

    def test_a_row_an_achievement_names_never_trades_its_word_for_a_shorter_later_guess(self):
        # rows 1 and 3 hold DEPARTURE and the panel said it first; a later guess five letters
        # shorter wins on row 3 only: row 1 is an achievement's picture
        table = TABLE + "3,DEPARTURE,出發,出发,出発,BERANGKAT,emoji:1F6EB\n"
        guesses = GUESSES.replace("1,PLANE|DEPARTURE,", "1,DEPARTURE|GO,") + "3,DEPARTURE|UP,出發,出发,出発,BERANGKAT\n"
        record = mend(table, guesses)
        self.assertEqual(record[(1, "en")], ("pass", "DEPARTURE"))
        self.assertEqual(record[(3, "en")], ("mended", "UP"))

    def test_later_panels_choose_the_word_more_namers_said_and_empty_a_word_only_one_said(self):
        # row 3: the first panel said STATION first, two later namers BUILDING; row 5: only the
        # first of three namers said VAN, the others nothing the table can take
        table = TABLE + ("3,STATION,車站,车站,駅,STASIUN,emoji:1F689\n4,TENT,帳篷,帐篷,テント,TENDA,emoji:26FA\n"
                         "5,VAN,貨車,货车,バン,MOBILBOKS,emoji:1F690\n")
        guesses = GUESSES + ("3,STATION|BUILDING,車站,车站,駅,STASIUN\n4,TENT,帳篷,帐篷,テント,TENDA\n"
                             "5,VAN,貨車,货车,バン,MOBILBOKS\n")
        later = ["3,BUILDING,,,,\n5,TRUCK,,,,\n", "3,BUILDING|HOUSE,,,,\n5,TRUCK|LORRY,,,,\n"]
        record = mend(table, guesses, later=later)
        self.assertEqual(record[(3, "en")], ("mended", "BUILDING"))
        self.assertEqual(record[(5, "en")], ("mended", "TRUCK"))
        record = mend(table, guesses, words="en,TRUCK,,,another row's word\n", later=later)
        self.assertEqual(record[(5, "en")], ("empty", ""))
        self.assertEqual(record[(5, "zh_Hant")], ("pass", "貨車"), "one panel named it: not weak")

    def test_hand_emptied_fields_count_against_the_empty_budget(self):
        # 200 rows whose English words all fail and whose only guess is one word: one row takes it, the
        # rest are left (the achievement rows among them keep their word); two are emptied by hand,
        # so the budget of 60 empties only 58 more
        letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        kana = "アイウエオカキクケコサシスセソタチツテト"
        name = [letters[i // 26] + letters[i % 26] for i in range(200)]
        table = "".join(f"{i},OLD{name[i]},字{chr(0x4e00 + i)},字{chr(0x4e00 + i)},{kana[i // 20]}{kana[i % 20]}ー,"
                        f"KATA{name[i]},emoji:1F6A2\n" for i in range(200))
        guesses = "".join(f"{i},CAT,字{chr(0x4e00 + i)},字{chr(0x4e00 + i)},{kana[i // 20]}{kana[i % 20]}ー,"
                          f"KATA{name[i]}\n" for i in range(200))
        record = mend(table, guesses, hand="196,en,-,no plain word\n198,en,-,no plain word\n")
        verdicts = [record[(i, "en")][0] for i in range(200)]
        self.assertEqual(verdicts.count("empty"), 60)
        self.assertEqual((verdicts[196], verdicts[198]), ("empty", "empty"))


if __name__ == "__main__":
    unittest.main()
