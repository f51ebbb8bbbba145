// One JSON document: what parses, and that each kind of damage gives nothing and one log line.
#include "JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

#include "Log.h"

namespace {

// An object holding `depth` nested arrays.
std::string nested(int depth) { return "{\"a\": " + std::string(depth, '[') + std::string(depth, ']') + "}"; }

TEST(JsonDocument, ParsesOneObjectAndLogsEachDamageOnce) {
  struct Case {
    const char* what;
    std::string text;
    const char* logged;  // null: the document parses
  };
  // nested(2) gives {"a": [[]]}, three levels counting the object, so the two depth rows stand one
  // level under the limit and two over it; the exact limit is not tried. The array at the top is
  // sound JSON refused by a separate rule, hence its different message.
  const Case cases[] = {
      {"good, with a comment, a trailing comma and NaN", "{\"a\": [1, {\"b\": 2}], // note\n \"n\": NaN,}\n", nullptr},
      {"nesting just within the limit", nested(kJsonDepthLimit - 2), nullptr},
      {"a comment after the object", "{\"a\": 1}\n// end\n", nullptr},
      {"syntax error", "{\"a\": 1", "[m] doc.json: not valid JSON: "},
      {"nesting beyond the limit", nested(kJsonDepthLimit + 1), "[m] doc.json: not valid JSON: "},
      {"trailing garbage", "{\"a\": 1} x", "[m] doc.json: not valid JSON: "},
      {"a second document", "{\"a\": 1}{}", "[m] doc.json: not valid JSON: "},
      {"empty", "", "[m] doc.json: not valid JSON: "},
      {"white space only", " \n", "[m] doc.json: not valid JSON: "},
      {"an array at the top", "[1, 2]", "[m] doc.json: the file must hold one JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    std::optional<Json::Value> root = parseJsonDocument(c.text, "m", "doc.json");
    if (!c.logged) {
      ASSERT_TRUE(root);
      EXPECT_TRUE(root->isObject());
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    EXPECT_FALSE(root);
    // Ends the test if nothing was logged, since the checks below read the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    // A backward search from position 0 can match only at the start, so this is a prefix test; the
    // rest of the message stays free.
    EXPECT_EQ(log.lines()[0].rfind(c.logged, 0), 0u) << log.lines()[0];
    EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << log.lines()[0];
  }
}

TEST(JsonDocument, KeepsTheValues) {
  std::optional<Json::Value> root = parseJsonDocument("{\"a\": [1, {\"b\": \"c\"}], \"n\": -Infinity}", "m", "doc");
  ASSERT_TRUE(root);
  EXPECT_EQ((*root)["a"][1]["b"].asString(), "c");
  EXPECT_TRUE((*root)["n"].isDouble());
  // Any comparison with NaN is false, so this rules out NaN as well as positive infinity.
  EXPECT_LT((*root)["n"].asDouble(), 0);
}

}  // namespace
