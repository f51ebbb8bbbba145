// The UTF-8 module: one rule for bytes that are not UTF-8, in decoding, boundaries and UTF-16.
#include "Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(Utf8, DecodesCharactersAndReplacesEachBrokenSequenceOnce) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<uint32_t> codePoints;
    std::vector<size_t> boundaries;
  };
  // Boundaries hold the start offset of each decoded unit and then the text's length, so the empty
  // text still has {0}. In "a" followed by F0 9F 98, the three bytes of the cut sequence form one
  // unit, which gives {0, 1, 4}. The literals are split before a letter that is also a hex digit,
  // because a hex escape takes in every hex digit after it.
  const std::vector<Case> cases = {
      {"Empty", "", {}, {0}},
      {"OneToFourBytes", "a\xC3\xA9\xE7\x8C\xAB\xF0\x9F\x98\x80", {'a', 0xE9, 0x732B, 0x1F600}, {0, 1, 3, 6, 10}},
      {"StrayContinuationBytesOneEach",
       "\x80\x80"
       "a",
       {0xFFFD, 0xFFFD, 'a'},
       {0, 1, 2, 3}},
      {"ImpossibleLeadByte",
       "\xFF"
       "a",
       {0xFFFD, 'a'},
       {0, 1, 2}},
      {"CutShortBeforeAnAsciiByte",
       "\xE7\x8C"
       "a",
       {0xFFFD, 'a'},
       {0, 2, 3}},
      {"CutShortAtTheEnd", "a\xF0\x9F\x98", {'a', 0xFFFD}, {0, 1, 4}},
      {"Overlong",
       "\xC0\xAF"
       "a",
       {0xFFFD, 'a'},
       {0, 2, 3}},
      {"Surrogate", "\xED\xA0\x80", {0xFFFD}, {0, 3}},
      {"AboveU10FFFF", "\xF4\x90\x80\x80", {0xFFFD}, {0, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeUtf8(c.text), c.codePoints) << c.name;
    EXPECT_EQ(utf8Boundaries(c.text), c.boundaries) << c.name;
    // Validity is worked out from the table: a text counts as valid when its expected code points
    // contain no U+FFFD. A text that properly encodes U+FFFD (EF BF BD) would break this rule, so
    // such a case cannot simply be added to the list.
    EXPECT_EQ(isValidUtf8(c.text),
              c.codePoints.size() + 1 == c.boundaries.size() &&
                  std::find(c.codePoints.begin(), c.codePoints.end(), 0xFFFDu) == c.codePoints.end())
        << c.name;
  }
}

TEST(Utf8, ConvertsToAndFromUtf16WithTheSameReplacements) {
  const std::string text = "Zo\xC3\xAB \xE7\x8C\xAB \xF0\x9F\x98\x80";  // Zoë 猫 😀
  const std::u16string units = u"Zo\u00EB \u732B \U0001F600";
  EXPECT_EQ(utf8ToUtf16(text), units);
  EXPECT_EQ(utf16ToUtf8(units), text);
  EXPECT_EQ(utf8ToUtf16("a\xFF"
                        "b\xE7\x8C"),
            u"a\uFFFDb\uFFFD");
  // A lone surrogate of either kind, also one cut off at the end.
  const std::u16string lone = {u'a', 0xDC00, u'b', 0xD83D};
  EXPECT_EQ(utf16ToUtf8(lone),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

}  // namespace
