/*
 * Checks the byte rules of the CSV parser, the caching and ownership of tables read from files,
 * and the lookup of interface texts in a JSON table. The file-based fixtures write into a
 * temporary folder that is searched before the assets, so a test's file wins over an asset of the
 * same name. The caches outlive a single test and are purged around each one, or a table from one
 * test could answer a read in the next. Reference counts are mostly compared after draining the
 * pool, because a pending autorelease still counts as a reference.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "Engine.h"
#include "FileUtils.h"
#include "LocalizedString.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZCSVFileReader.h"
#include "RefPtr.h"
#include "StringObject.h"
#include "TempDataDir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A null table and an empty one both give empty rows, so tests that care about the difference
// check the pointer themselves.
Rows rowsOf(ObjectArray* table) {
  Rows out;
  if (!table) return out;
  for (size_t r = 0; r < table->count(); ++r) {
    std::vector<std::string> row;
    auto* fields = table->at<ObjectArray>(r);
    for (size_t i = 0; i < fields->count(); ++i) row.push_back(fields->at<StringObject>(i)->getString());
    out.push_back(row);
  }
  return out;
}

// Table files written into a fresh folder searched before the assets.
class CsvFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().files().addSearchPath(dir_.path());
    QZCSVFileReader::sharedManager()->purgeCache();
  }
  void TearDown() override {
    QZCSVFileReader::sharedManager()->purgeCache();
    AutoreleasePool::shared().drain();
  }
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps line endings and other bytes exactly as given. The temporary stream closes
    // at the end of the statement, so the file is complete before anything reads it.
    std::ofstream(dir_.path() + "/" + name + ".csv", std::ios::binary) << bytes;
  }
  void remove(const std::string& name) { std::filesystem::remove(dir_.path() + "/" + name + ".csv"); }

  TempDataDir dir_;
};

TEST(QZCSVParse, ByteRules) {
  struct Case {
    const char* what;
    std::string bytes;
    Rows rows;
  };
  // A comma always ends a field, even an empty one, but the end of a line adds a field only if it
  // has bytes: "a,b," gives two fields, "," gives one empty field and an empty line gives no row.
  // A backslash becomes a line feed and the byte after it a space, whatever it was, unless that
  // byte is a comma: ab\ncd turns into "ab", a line feed, a space and "cd". The zero-byte case
  // passes its length, since a plain literal would end at the zero.
  const std::vector<Case> cases = {
      {"empty middle field", "a,,b", {{"a", "", "b"}}},
      {"leading comma", ",a", {{"", "a"}}},
      {"trailing comma adds no field", "a,b,", {{"a", "b"}}},
      {"lone comma", ",", {{""}}},
      {"empty lines give no rows", "\n\na\n\n\nb\n", {{"a"}, {"b"}}},
      {"last line without line feed", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"backslash n", "ab\\ncd", {{"ab\n cd"}}},
      {"backslash then backslash", "x\\\\y", {{"x\n y"}}},
      {"final backslash ends the field", "ab\\,c\\", {{"ab\n", "c\n"}}},
      {"tab becomes space", "a\tb,\t", {{"a b", " "}}},
      {"carriage return kept", "a,b\r\nc\r\n", {{"a", "b\r"}, {"c\r"}}},
      {"quotes are ordinary", "\"a,b\",c", {{"\"a", "b\"", "c"}}},
      {"utf-8 passes",
       "cat,\xE7\x8C\xAB,\xE3\x81\xAD\xE3\x81\x93",
       {{"cat", "\xE7\x8C\xAB", "\xE3\x81\xAD\xE3\x81\x93"}}},
      {"rows differ in length", "1,2,3\n4\n", {{"1", "2", "3"}, {"4"}}},
      {"zero byte is data", std::string("a\0b,c", 5), {{std::string("a\0b", 3), "c"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(rowsOf(QZCSVFileReader::parse(c.bytes)), c.rows) << c.what;
  AutoreleasePool::shared().drain();
}

TEST(QZCSVParse, LongFieldIsKeptWhole) {
  std::string longField(5000, 'x');
  longField[1023] = 'y';
  Rows rows = rowsOf(QZCSVFileReader::parse("a," + longField + ",b\n"));
  // These sizes are asserted and not just expected, because the lines below index into the rows.
  // Three fields also show that the long one was not split.
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(rows[0][1], longField);
  EXPECT_EQ(rows[0][2], "b");
  AutoreleasePool::shared().drain();
}

TEST_F(CsvFiles, InstanceReadOfMissingFileLogsAndGivesNone) {
  LogCapture log;
  EXPECT_EQ(QZCSVFileReader::sharedManager()->readFile("nosuchtable"), nullptr);
  EXPECT_TRUE(log.contains("Cannot open file: nosuchtable.csv"));
  write("blank", "");
  // An empty file is treated like a missing one: null, with the same message.
  EXPECT_EQ(QZCSVFileReader::sharedManager()->readFile("blank"), nullptr);
  EXPECT_TRUE(log.contains("Cannot open file: blank.csv"));
}

TEST_F(CsvFiles, CachedReadReturnsTheSameTableWithoutTouchingTheFile) {
  write("words", "1,cat\n2,dog\n");
  RefPtr<ObjectArray> first = QZCSVFileReader::readFile("words", true);
  ASSERT_TRUE(first);
  AutoreleasePool::shared().drain();
  EXPECT_EQ(first->retainCount(), 2u) << "one reference for the caller, one for the cache";

  remove("words");
  RefPtr<ObjectArray> second = QZCSVFileReader::readFile("words", true);
  EXPECT_EQ(second.get(), first.get());
  // No drain comes before this count, so a read answered from the cache leaves nothing pending in
  // the pool: the three references are first, second and the cache's.
  EXPECT_EQ(first->retainCount(), 3u);
  EXPECT_EQ(rowsOf(second.get()), (Rows{{"1", "cat"}, {"2", "dog"}}));
}

TEST_F(CsvFiles, MissingFileWithCacheGivesAnEmptyTableAndIsNotCached) {
  LogCapture log;
  RefPtr<ObjectArray> empty = QZCSVFileReader::readFile("later", true);
  // With caching on, a missing file gives an empty table that can be used without a null check;
  // with caching off, the result is null. The empty table stays out of the cache, so the file
  // written below is found by the next read.
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->count(), 0u);
  EXPECT_TRUE(log.contains("Cannot open file: later.csv"));
  EXPECT_FALSE(QZCSVFileReader::sharedManager()->isCached("later"));
  AutoreleasePool::shared().drain();
  EXPECT_EQ(empty->retainCount(), 1u) << "the caller's reference";

  write("later", "a,b\n");
  RefPtr<ObjectArray> found = QZCSVFileReader::readFile("later", true);
  EXPECT_EQ(rowsOf(found.get()), (Rows{{"a", "b"}}));
  EXPECT_TRUE(QZCSVFileReader::sharedManager()->isCached("later"));
}

TEST_F(CsvFiles, UncachedReadLeavesTheCacheAlone) {
  write("loose", "x\n");
  RefPtr<ObjectArray> table = QZCSVFileReader::readFile("loose", false);
  EXPECT_EQ(rowsOf(table.get()), (Rows{{"x"}}));
  EXPECT_FALSE(QZCSVFileReader::sharedManager()->isCached("loose"));
  EXPECT_FALSE(QZCSVFileReader::readFile("absent", false));
}

// The caller of a read holds the same references whether or not the table came from the cache:
// once the pool drains, its hold is the only one beside the cache's.
TEST_F(CsvFiles, ReadWithoutCacheGivesTheSameHoldForACachedAndAFreshTable) {
  write("kept", "k\n");
  write("fresh", "f\n");
  QZCSVFileReader::readFile("kept", true);
  // Passing false only means that a newly read table is not stored. One that is already cached is
  // still taken from the cache, hence the two references below against one for the fresh table.
  RefPtr<ObjectArray> cached = QZCSVFileReader::readFile("kept", false);
  RefPtr<ObjectArray> fresh = QZCSVFileReader::readFile("fresh", false);
  AutoreleasePool::shared().drain();
  ASSERT_TRUE(cached);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(cached->retainCount(), 2u) << "the caller's hold and the cache's";
  EXPECT_EQ(fresh->retainCount(), 1u) << "the caller's hold";
  EXPECT_EQ(rowsOf(cached.get()), (Rows{{"k"}}));
  EXPECT_EQ(rowsOf(fresh.get()), (Rows{{"f"}}));
}

TEST_F(CsvFiles, PrintDebugLogsRowsAndFields) {
  LogCapture log;
  ObjectArray* table = QZCSVFileReader::parse("a,b\nc\n");
  // The table comes back unchanged, so the call can be wrapped around an expression. Rows and
  // fields are numbered from zero in the log.
  EXPECT_EQ(QZCSVFileReader::printDebug(table), table);
  EXPECT_TRUE(log.contains("QZCSVFileReader-(void)printDebug row count:[2]"));
  EXPECT_TRUE(log.contains("Field 0:1 [b]"));
  EXPECT_TRUE(log.contains("Field 1:0 [c]"));
}

// The strings table of a fresh folder searched before the assets.
class StringsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().files().addSearchPath(dir_.path());
    // The second key differs from its English text, so a real lookup can be told from the fallback
    // of showing the key. It also has no "id" text, which the missing-text check relies on.
    write(R"({"strings": {
      "Play": {"en": "Play", "zh-Hant": "開始遊戲", "zh-Hans": "开始游戏", "ja": "プレイ", "id": "Main"},
      "Happy Brithday": {"en": "Happy Birthday", "ja": "お誕生日おめでとう"}}})");
  }
  void TearDown() override {
    // Nothing here takes the folder off the search path, so the file itself has to go; otherwise
    // it would still be found ahead of the assets.
    std::filesystem::remove(dir_.path() + "/strings.json");
    SetLocalizedStringLanguage("en");
    PurgeLocalizedStringCache();  // later tests read the assets' table
  }
  void write(const std::string& json) {
    std::ofstream(dir_.path() + "/strings.json", std::ios::binary) << json;
    // Without the purge, a table loaded earlier would go on answering and the new file would not
    // be read.
    PurgeLocalizedStringCache();
  }
  TempDataDir dir_;
};

TEST_F(StringsTable, AnswersInTheChosenLanguageAndShowsOtherTextsAsTheyAre) {
  struct Case {
    const char* language;
    const char* key;
    const char* shown;
  };
  // The last two keys are not in the table and come back as they are, without regard to the
  // language.
  const Case cases[] = {{"en", "Play", "Play"},
                        {"en", "Happy Brithday", "Happy Birthday"},
                        {"ja", "Play", "プレイ"},
                        {"ja", "Happy Brithday", "お誕生日おめでとう"},
                        {"id", "Play", "Main"},
                        {"zh-Hant", "Play", "開始遊戲"},
                        {"ja", "Score 1,250", "Score 1,250"},
                        {"ja", "\xE7\x8C\xAB", "\xE7\x8C\xAB"}};
  for (const Case& c : cases) {
    SetLocalizedStringLanguage(c.language);
    EXPECT_EQ(LocalizedString(c.key, ""), c.shown) << c.language << " " << c.key;
  }
  // An entry without the language's text is logged and shown as its key.
  LogCapture log;
  SetLocalizedStringLanguage("id");
  EXPECT_EQ(LocalizedString("Happy Brithday", ""), "Happy Brithday");
  EXPECT_FALSE(HasLocalizedString("Happy Brithday"));
  EXPECT_TRUE(log.contains("\"Happy Brithday\" has no id text"));
  EXPECT_EQ(LocalizedStringCacheSize(), 1u);
  PurgeLocalizedStringCache();
  EXPECT_EQ(LocalizedStringCacheSize(), 0u);
  // An unknown language is logged and gives English.
  SetLocalizedStringLanguage("fr");
  // The language falls back to "en" and does not stay at the previous "id", so the key that had no
  // text a moment ago now gives its English one.
  EXPECT_EQ(LocalizedStringLanguage(), "en");
  EXPECT_TRUE(log.contains("unknown interface language \"fr\""));
  EXPECT_EQ(LocalizedString("Happy Brithday", ""), "Happy Birthday");
}

TEST_F(StringsTable, ADamagedTableIsLoggedAndEveryKeyShownAsItself) {
  LogCapture log;
  // The text breaks off inside an array and cannot be parsed. Japanese is chosen because the
  // intact table would answer "Play" with a different text, so getting the key back proves the
  // fallback. The failed load leaves the cache empty.
  write("{\"strings\": [");
  SetLocalizedStringLanguage("ja");
  EXPECT_EQ(LocalizedString("Play", ""), "Play");
  EXPECT_TRUE(log.contains("strings.json is not an object"));
  EXPECT_EQ(LocalizedStringCacheSize(), 0u);
}

}  // namespace
