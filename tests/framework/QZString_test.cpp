/*
 * Checks the text helpers: number and time formatting, printf-style formatting, splitting, UTF-8
 * indexing and lookups in string arrays. The formatters return pointers into buffers that are
 * reused, so a result lasts only until the same function is called again. Splitting and lookups
 * work on autoreleased arrays, which the tests drain at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZString.h"
#include "StringObject.h"

namespace {

std::vector<std::string> texts(ObjectArray* array) {
  std::vector<std::string> out;
  for (size_t i = 0; i < array->count(); ++i) out.push_back(array->at<StringObject>(i)->getString());
  return out;
}

TEST(QZString, LocalizedNumberGroupsThreeDigits) {
  // Commas stand before the last three and the last six digits, so ten digits read 1234,567,890.
  // Negative numbers get none.
  const std::vector<std::pair<long, std::string>> cases = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1005, "1,005"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {12034567, "12,034,567"},
      {1234567890, "1234,567,890"},
      {-5000, "-5000"},
      {-1, "-1"},
  };
  for (const auto& [n, text] : cases) EXPECT_STREQ(QZString::localizedNumber(n), text.c_str()) << n;
}

TEST(QZString, TimeTexts) {
  // HHMM adds one to the minutes without carrying into the hours: 7199 seconds are 1 hour 59
  // minutes, shown as 01:60.
  const std::vector<std::tuple<long, std::string, std::string>> cases = {
      // seconds, HHMM (minutes plus one), MMSS (whole hours dropped)
      {0, "00:01", "00:00"},    {59, "00:01", "00:59"},   {61, "00:02", "01:01"},
      {3600, "01:01", "00:00"}, {3661, "01:02", "01:01"}, {7199, "01:60", "59:59"},
  };
  for (const auto& [s, hhmm, mmss] : cases) {
    EXPECT_STREQ(QZString::secondsConvertToHHMM(s), hhmm.c_str()) << s;
    EXPECT_STREQ(QZString::secondsConvertToMMSS(s), mmss.c_str()) << s;
  }
}

TEST(QZString, EachFunctionHasItsOwnBuffer) {
  const char* number = QZString::localizedNumber(1000);
  const char* formatted = QZString::stringWithFormat("level%04d", 7);
  // The second call used a different function, so the first pointer must still show its own text.
  EXPECT_STREQ(number, "1,000");
  EXPECT_STREQ(formatted, "level0007");
  // From here the older pointer reads "x1" as well, which the next check relies on.
  EXPECT_EQ(QZString::stringWithFormat("x%d", 1), formatted) << "same buffer on every call";
  // An argument that points into the buffer itself is formatted from a copy.
  EXPECT_STREQ(QZString::stringWithFormat("%s-%s", formatted, formatted), "x1-x1");
}

TEST(QZString, LongFormattedTextIsCutInsideTheBufferAtACharacterBoundary) {
  LogCapture log;
  std::string ascii(400, 'a');
  const char* cut = QZString::stringWithFormat("%s", ascii.c_str());
  // 255 bytes of text leave room for the terminating zero in a 256-byte buffer.
  EXPECT_EQ(std::strlen(cut), 255u);
  EXPECT_TRUE(log.contains("cut to 255"));

  // "ab" and 84 whole three-byte characters make 254 bytes; the 85th would not fit and goes whole.
  std::string wide;
  for (int i = 0; i < 90; ++i) wide += "\xE5\xAD\x97";  // 字
  const char* cutWide = QZString::stringWithFormat("ab%s", wide.c_str());
  EXPECT_EQ(std::strlen(cutWide), 254u);
  EXPECT_EQ(QZString::lengthOf(cutWide), 2 + 84);
  // The last three bytes form a whole character, so the cut did not split one.
  EXPECT_EQ(std::string(cutWide).substr(251), "\xE5\xAD\x97");
}

TEST(QZString, ComponentsSeparatedByString) {
  struct Case {
    std::string text, separators;
    std::vector<std::string> pieces;
  };
  // Every character of the separator string splits on its own, so "~," cuts at either one.
  // Leading, trailing and repeated separators produce no empty pieces, and an empty separator
  // string returns the text whole.
  const std::vector<Case> cases = {
      {"a,,b,", ",", {"a", "b"}},
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      {"a~b,c", "~,", {"a", "b", "c"}},
      {",,lead,and,trail,,", ",", {"lead", "and", "trail"}},
      {"{1,2}~{3,4}", "~", {"{1,2}", "{3,4}"}},
      {"no separators given", "", {"no separators given"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(texts(QZString::componentsSeparatedByString(c.text, c.separators.c_str())), c.pieces) << c.text;
  }
  AutoreleasePool::shared().drain();
}

TEST(QZString, Utf8LengthAndIndex) {
  const std::string greek = "\xCE\xB1\xCE\xB2\xCE\xB3";  // αβγ: three two-byte letters
  // The literal is split after \xAB because the following b is a hex digit and would be read as
  // part of the escape.
  const std::string mixed =
      "a\xE7\x8C\xAB"
      "b\xF0\x9F\x98\x80";  // a 猫 b 😀
  struct Case {
    std::string text;
    int length;
    int index;
    std::string character;
  };
  // Indexes count characters, not bytes: index 3 of the mixed text starts at byte 5. An index
  // below zero or equal to the length gives an empty string.
  const std::vector<Case> cases = {
      {greek, 3, 1, "\xCE\xB2"},
      {greek, 3, 3, ""},
      {greek, 3, -1, ""},
      {mixed, 4, 1, "\xE7\x8C\xAB"},
      {mixed, 4, 3, "\xF0\x9F\x98\x80"},
      {"", 0, 0, ""},
      {"word", 4, 0, "w"},
      // A stray continuation byte in first position counts as a two-byte character.
      {"\x80z", 1, 0, "\x80z"},
      // A character cut off by the end of the text gives the bytes that are there.
      {"x\xE7\x8C", 2, 1, "\xE7\x8C"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QZString::lengthOf(c.text), c.length) << c.text;
    EXPECT_EQ(QZString::characterAtIndex(c.text, c.index), c.character) << c.text << " at " << c.index;
  }
}

TEST(QZString, ArrayLookups) {
  ObjectArray* words = ObjectArray::create();
  for (const char* w : {"cat", "dog", "cat", "\xE7\x8C\xAB"}) words->addObject(StringObject::create(w));
  // "cat" is stored twice and the first position wins. Matching is on the whole text and
  // case-sensitive, and a null array counts as not found.
  EXPECT_EQ(QZString::indexOfArray(words, "cat"), 0);
  EXPECT_EQ(QZString::indexOfArray(words, "dog"), 1);
  EXPECT_EQ(QZString::indexOfArray(words, "\xE7\x8C\xAB"), 3);
  EXPECT_EQ(QZString::indexOfArray(words, "Cat"), -1);
  EXPECT_EQ(QZString::indexOfArray(nullptr, "cat"), -1);
  EXPECT_TRUE(QZString::isArray(words, "dog"));
  EXPECT_FALSE(QZString::isArray(words, "do"));
  AutoreleasePool::shared().drain();
}

}  // namespace
