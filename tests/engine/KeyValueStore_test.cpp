// The key-value store: typed values, defaults, damaged files, and saves that survive a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "KeyValueStore.h"
#include "Log.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/orvelle-kv-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

TEST(KeyValueStore, TypedValuesAndDefaultsSurviveAReload) {
  TempDir dir;
  {
    KeyValueStore store(dir.file("UserDefault.json"));
    store.load();
    EXPECT_EQ(store.getIntegerForKey("missing"), 0);
    EXPECT_EQ(store.getIntegerForKey("missing", 7), 7);
    EXPECT_EQ(store.getStringForKey("missing", "dflt"), "dflt");
    store.setBoolForKey("flag", true);
    store.setIntegerForKey("count", -42);
    store.setFloatForKey("volume", 0.3f);
    store.setStringForKey("board", "\xe5\xad\x97,\"quoted\"\n");
    ASSERT_TRUE(store.flush());
  }
  KeyValueStore again(dir.file("UserDefault.json"));
  again.load();
  EXPECT_TRUE(again.getBoolForKey("flag"));
  EXPECT_EQ(again.getIntegerForKey("count"), -42);
  EXPECT_EQ(again.getFloatForKey("volume"), 0.3f);  // exactly the float that was stored
  EXPECT_EQ(again.getStringForKey("board"), "\xe5\xad\x97,\"quoted\"\n");
}

// JSON has no number for NaN or the infinities; one such float must not make the whole save
// unreadable (it used to be written as null / 1e+9999 and the next load threw everything away).
TEST(KeyValueStore, NonFiniteFloatsRoundTripAndKeepTheRestOfTheSave) {
  TempDir dir;
  {
    KeyValueStore store(dir.file("UserDefault.json"));
    store.setFloatForKey("nan", std::numeric_limits<float>::quiet_NaN());
    store.setFloatForKey("inf", std::numeric_limits<float>::infinity());
    store.setFloatForKey("-inf", -std::numeric_limits<float>::infinity());
    store.setIntegerForKey("level", 12);
    ASSERT_TRUE(store.flush());
  }
  LogCapture log;
  KeyValueStore again(dir.file("UserDefault.json"));
  again.load();
  EXPECT_FALSE(log.contains("damaged save file"));
  EXPECT_EQ(again.getIntegerForKey("level"), 12);
  EXPECT_TRUE(std::isnan(again.getFloatForKey("nan")));
  EXPECT_EQ(again.getFloatForKey("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(again.getFloatForKey("-inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(again.getIntegerForKey("nan", 7), 7) << "a float without an int value gives the default";
  EXPECT_EQ(again.getIntegerForKey("inf", 7), 7);

  // A hand-edited number beyond the float range reads as an infinity.
  std::ofstream(dir.file("edited.json")) << "{\"big\": {\"float\": 1e300}}";
  KeyValueStore edited(dir.file("edited.json"));
  edited.load();
  EXPECT_EQ(edited.getFloatForKey("big"), std::numeric_limits<float>::infinity());
}

// A file that does not parse as a whole is moved aside to a numbered copy; a later damage never
// writes over an earlier copy (it used to: one ".damaged" name), and only the last few are kept.
TEST(KeyValueStore, DamagedFilesAreMovedAsideToNumberedCopiesAndDefaultsUsed) {
  TempDir dir;
  std::string path = dir.file("UserDefault.json");
  std::ofstream(path + ".damaged") << "from an earlier version";
  for (int damage = 1; damage <= KeyValueStore::kDamagedCopiesKept + 2; ++damage) {
    std::ofstream(path) << "{\"level\": {\"int\": " << damage << "}, ";  // cut short
    LogCapture log;
    KeyValueStore store(path);
    store.load();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.getIntegerForKey("level", 1), 1);
    EXPECT_TRUE(log.contains("damaged save file"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(store.writesRefused()) << "defaults are saved over the moved file";
    if (damage == 2) {
      std::ifstream first(path + ".damaged.1");
      std::string text((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
      EXPECT_EQ(text, "{\"level\": {\"int\": 1}, ") << "the second damage kept the first copy";
      EXPECT_TRUE(fs::exists(path + ".damaged.2"));
      EXPECT_TRUE(fs::exists(path + ".damaged"));
    }
  }
  std::vector<std::string> copies;
  for (const auto& entry : fs::directory_iterator(dir.path)) copies.push_back(entry.path().filename().string());
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"UserDefault.json.damaged.3", "UserDefault.json.damaged.4",
                                              "UserDefault.json.damaged.5", "UserDefault.json.damaged.6",
                                              "UserDefault.json.damaged.7"}));
}

// The observer hears of every flush that wrote the file, and of no failed one (a failed flush must
// not copy a stale file to browser storage as if it were the new save).
TEST(KeyValueStore, FlushObserverRunsAfterEachWrittenSaveOnly) {
  TempDir dir;
  int heard = 0;
  KeyValueStore store(dir.file("UserDefault.json"));
  store.setFlushObserver([&] { ++heard; });
  store.setIntegerForKey("count", 1);
  ASSERT_TRUE(store.flush());
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(heard, 2);

  KeyValueStore unwritable(dir.file("no-such-folder/UserDefault.json"));
  unwritable.setFlushObserver([&] { ++heard; });
  LogCapture log;
  EXPECT_FALSE(unwritable.flush());
  EXPECT_EQ(heard, 2);
}

// A writer that saves over and over is killed at random moments; every time, the file left
// behind is a whole save: the old one or a new one, never a damaged one.
TEST(KeyValueStore, AWriterKilledMidFlushLeavesAWholeSave) {
  TempDir dir;
  std::string path = dir.file("UserDefault.json");
  {
    KeyValueStore first(path);
    first.setIntegerForKey("generation", 0);
    first.setStringForKey("padding", std::string(20000, 'x'));
    ASSERT_TRUE(first.flush());
  }
  srand(12345);
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      KeyValueStore store(path);
      store.load();
      int generation = store.getIntegerForKey("generation");
      for (;;) {
        store.setIntegerForKey("generation", ++generation);
        store.setStringForKey("padding", std::string(20000 + generation % 97, 'a' + generation % 26));
        store.flush();
      }
    }
    usleep(static_cast<useconds_t>(500 + rand() % 4000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    KeyValueStore reader(path);
    LogCapture log;
    reader.load();
    ASSERT_FALSE(log.contains("damaged")) << "round " << round;
    ASSERT_TRUE(reader.hasKey("generation")) << "round " << round;
    int generation = reader.getIntegerForKey("generation");
    EXPECT_EQ(reader.getStringForKey("padding").size(), generation == 0 ? 20000u : 20000u + generation % 97);
  }
}

}  // namespace
