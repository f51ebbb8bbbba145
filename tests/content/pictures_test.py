#!/usr/bin/python3
"""Where tools/make_gallery.py takes each picture from: a sound sprite entry, Noto's current SVG
for a faulty one, the font's bitmap for an emoji the sprite lacks. Needs rsvg-convert."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import make_gallery as mg  # noqa: E402
from PIL import Image  # noqa: E402

SVG_NS = 'xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'
RED = '<circle cx="64" cy="64" r="60" fill="#ff0000"/>'
GRADIENT = '<linearGradient id="g"><stop offset="0" stop-color="#ff0000"/></linearGradient>'
BLUE = '<rect x="4" y="4" width="120" height="120" fill="#0000ff"/>'
GREEN = (0, 255, 0, 255)


class UndefinedReferences(unittest.TestCase):
    def test_names_each_id_referred_to_but_not_defined(self):
        cases = [  # (SVG, fault)
            (f'<svg {SVG_NS}>{GRADIENT}<path fill="url(#g)" d="M0 0h9v9z"/></svg>', ""),
            (f'<svg {SVG_NS}><path style="fill:url(#SVGID_3_)" d="M0 0h9v9z"/></svg>', "refers to undefined #SVGID_3_"),
            (f"<svg {SVG_NS}>{GRADIENT}<path fill=\"url('#g')\" d=\"M0 0h9v9z\"/></svg>", ""),
            (f'<svg {SVG_NS}><use xlink:href="#gone"/><path fill="url(#b)" d="M0 0"/></svg>',
             "refers to undefined #b #gone"),
            (f'<svg {SVG_NS}><defs><path id="p" d="M0 0"/></defs><use href="#p"/></svg>', ""),
        ]
        for svg, fault in cases:
            with self.subTest(svg=svg):
                self.assertEqual(mg.undefined_references(svg.encode()), fault)


class StubFont:
    def draw(self, emoji):
        return Image.new("RGBA", (100, 100), GREEN)


class Sources(unittest.TestCase):
    """A sprite with sound entries (U+1F600, U+1F36D), one that SPRITE_INCOMPLETE names (the
    lizard) and one with a dropped gradient (U+1F36C); current SVGs for these two and for the
    rocket, which the sprite lacks."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        base = self.tmp.name
        entries = {"1F600": RED, "1F98E": RED, "1F36C": '<path style="fill:url(#SVGID_4_)" d="M4 4h120v120H4z"/>',
                   "1F36D": RED}
        os.makedirs(os.path.join(base, "@svgmoji/noto/sprites"))
        with open(os.path.join(base, mg.SVG_SPRITE), "w", encoding="utf-8") as f:
            f.write(f'<svg {SVG_NS}>' + "".join(f'<svg viewBox="0 0 128 128" id="{k}">{v}</svg>'
                                                for k, v in entries.items()) + "</svg>")
        os.makedirs(os.path.join(base, mg.ICONIFY))
        with open(os.path.join(base, mg.ICONIFY, "icons.json"), "w", encoding="utf-8") as f:
            json.dump({"prefix": "noto", "width": 128, "height": 128,
                       "icons": {"lizard": {"body": BLUE}, "candy": {"body": BLUE}, "rocket": {"body": BLUE}}}, f)
        with open(os.path.join(base, mg.ICONIFY, "chars.json"), "w", encoding="utf-8") as f:
            json.dump({"1f98e": "lizard", "1f36c": "candy", "1f680": "rocket"}, f)
        self.svg, self.iconify = mg.SvgEmoji(base), mg.IconifyEmoji(base)

    def tearDown(self):
        self.tmp.cleanup()

    def test_faulty_entries_come_from_the_current_svgs_missing_ones_from_the_font(self):
        cases = [  # (emoji, source, colour at the centre)
            ("\U0001F600", "@svgmoji/noto", (255, 0, 0, 255)),
            ("\U0001F98E", "@iconify-json/noto", (0, 0, 255, 255)),     # named incomplete
            ("\U0001F36C", "@iconify-json/noto", (0, 0, 255, 255)),     # refers to a dropped gradient
            ("\U0001F36D", "@svgmoji/noto", (255, 0, 0, 255)),
            ("\U0001F680", "the font's bitmap", GREEN),                  # not in the sprite
        ]
        for emoji, source, colour in cases:
            with self.subTest(emoji=mg.codepoints(emoji)):
                glyph, got = mg.draw_picture(emoji, self.svg, self.iconify, StubFont())
                self.assertEqual(got, source)
                pic = mg.picture(glyph)
                self.assertEqual(pic.size, (mg.PIC_SIZE, mg.PIC_SIZE))
                self.assertEqual(pic.getpixel((128, 128)), colour)
        self.assertEqual(self.svg.faults, {"1F98E": "lacks the lizard's body",
                                           "1F36C": "refers to undefined #SVGID_4_"})

    def test_a_faulty_entry_the_current_svgs_lack_comes_from_the_font(self):
        del self.iconify.names["1F36C"]
        _, source = mg.draw_picture("\U0001F36C", self.svg, self.iconify, StubFont())
        self.assertEqual(source, "the font's bitmap")


if __name__ == "__main__":
    unittest.main()
