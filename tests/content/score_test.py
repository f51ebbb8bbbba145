#!/usr/bin/python3
"""The review's scoring: which table words pass which panel guesses, and the rates it prints."""
import os
import subprocess
import sys
import tempfile
import unittest

SCORE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content", "review", "score.py")
sys.path.insert(0, os.path.dirname(SCORE))
import score as sc  # noqa: E402


class Passes(unittest.TestCase):
    def test_words_and_guesses_compared_as_a_player_reads_them(self):
        cases = [  # (word, guesses, language, passes)
            ("SOCCERBALL", ["Soccer ball"], "en", True),
            ("CAFE", ["café"], "en", True),
            ("BUSDATANG", ["BUS"], "id", False),          # a qualifier on the plain name
            ("ネコ", ["猫"], "ja", True),                   # the same word in kanji and katakana
            ("ねこ", ["ネコ"], "ja", True),
            ("バス正面", ["バス"], "ja", False),
            ("紅綠燈", ["紅綠燈"], "zh_Hant", True),
            ("直式紅綠燈", ["紅綠燈"], "zh_Hant", False),
            ("公交车", ["公交车 "], "zh_Hans", True),
            ("HONGARIA", ["HUNGARIA"], "id", False),
            ("KAOSTANGAN", ["SARUNGTANGAN"], "id", True),   # an accepted synonym
            ("ROCKET", [], "en", False),
        ]
        synonyms = sc.read_synonyms()
        for word, guesses, lang, expected in cases:
            with self.subTest(word=word):
                self.assertEqual(sc.passes(word, guesses, lang, synonyms), expected)


def run_score(table, guesses, *options):
    """Runs score.py on the given table text and guesses text (after the header line)."""
    with tempfile.TemporaryDirectory() as d:
        files = {"gallery.csv": table, "guesses.csv": "row,en,zh_Hant,zh_Hans,ja,id\n" + guesses}
        for name, text in files.items():
            with open(os.path.join(d, name), "w", encoding="utf-8") as f:
                f.write(text)
        return subprocess.run([sys.executable, SCORE, os.path.join(d, "guesses.csv"),
                               "--table", os.path.join(d, "gallery.csv"), *options], capture_output=True, text=True)


class Rates(unittest.TestCase):
    def test_prints_the_pass_rate_per_language_leaving_empty_words_out(self):
        run = run_score("0,CAT,貓,猫,ネコ,KUCING,emoji:1F408\n"
                        "1,DOGFACE,狗,狗,イヌ,,emoji:1F436\n"
                        "2,BUS,公車,公交车,バス,BUS,emoji:1F68C\n",
                        "0,CAT|KITTY,貓,猫,猫|ねこ,KUCING\n"
                        "1,DOG|PUPPY,狗,狗,犬,ANJING\n"
                        "2,?,公車,公交车,バス,BIS\n", "--fails")
        self.assertEqual(run.returncode, 0, run.stderr)
        out = run.stdout
        self.assertIn("en       pass  33.3 %  (1/3, 0 empty)", out)
        self.assertIn("ja       pass 100.0 %  (3/3, 0 empty)", out)
        self.assertIn("id       pass  50.0 %  (1/2, 1 empty)", out)
        self.assertIn("1: DOGFACE  <- DOG|PUPPY", out)
        self.assertIn("2: BUS  <- ?", out)

    def test_first_counts_only_the_first_guess(self):
        table = "0,KITTY,貓,猫,ネコ,KUCING,emoji:1F408\n"
        guesses = "0,CAT|KITTY,貓,猫,猫|ねこ,KUCING\n"
        self.assertIn("en       pass 100.0 %", run_score(table, guesses).stdout)
        first = run_score(table, guesses, "--first").stdout
        self.assertIn("en       pass   0.0 %  (0/1, 0 empty)", first)
        self.assertIn("ja       pass 100.0 %", first)   # ネコ is the first guess 猫 in kana

    def test_refuses_guesses_for_rows_past_the_table(self):
        run = run_score("0,CAT,貓,猫,ネコ,KUCING,emoji:1F408\n", "5,CAT,貓,猫,ネコ,KUCING\n")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("past the table", run.stderr)


class Weak(unittest.TestCase):
    def test_counts_rows_most_reviewers_miss_and_those_whose_first_word_another_row_holds(self):
        # row 1 (a puppy face): all three reviewers say DOG, row 0's word; row 2: two of three say BUS
        table = [["0", "DOG", "", "", "", "", "emoji:1F415"], ["1", "PUPPYFACE", "", "", "", "", "emoji:1F436"],
                 ["2", "BUS", "", "", "", "", "emoji:1F68C"]]

        def reviewer(*said):
            return {r: {lang: (words if lang == "en" else []) for lang in sc.LANGS} for r, words in enumerate(said)}
        lists = [reviewer(["DOG"], ["DOG"], ["BUS"]), reviewer(["DOG"], ["DOG"], ["BUS"]),
                 reviewer(["DOG"], ["DOG", "PUPPY"], ["COACH"])]
        weak = sc.weak_rows(table, lists, {})
        self.assertEqual(weak["en"], (1, 1))
        self.assertEqual(weak["id"], (0, 0))

if __name__ == "__main__":
    unittest.main()
