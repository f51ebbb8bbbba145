/*
 * Checks the typed settings layer over the engine's key-value store: defaults, round trips, key
 * prefixes and survival over a restart. Values go in through QZStorage and are read back through
 * it or straight from the store, which shows the keys and numbers really kept. Each test opens a
 * TempDataDir before touching the storage.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine.h"
#include "KeyValueStore.h"
#include "QZStorage.h"
#include "TempDataDir.h"

namespace {

TEST(QZStorage, AbsentKeysGiveTheirDefaults) {
  TempDataDir dir;
  QZStorage* s = QZStorage::sharedManager();
  EXPECT_EQ(s->getIntForKey("missing"), 0);
  EXPECT_EQ(s->getIntForKey("missing", 7), 7);
  EXPECT_FALSE(s->getBoolForKey("missing"));
  EXPECT_TRUE(s->getBoolForKey("missing", true));
  EXPECT_EQ(s->getFloatForKey("missing"), 0.0f);
  EXPECT_EQ(s->getFloatForKey("missing", 0.5f), 0.5f);
  EXPECT_EQ(s->getStringForKey("missing"), "");
  EXPECT_EQ(s->getStringForKeyWithDefaultString("missing", "dflt"), "dflt");
  // The default date is the start of 2012 in Unix seconds, the same base that stored dates are
  // counted from.
  EXPECT_EQ(s->getDateForKey("missing"), 1325376000L);
  EXPECT_EQ(s->getIntForKey("missing", std::string("P")), 0);
  EXPECT_EQ(s->getStringForKeyWithPrefix("missing", "P"), "");
}

TEST(QZStorage, ValuesRoundTripAndPrefixesJoinWithNothingBetween) {
  TempDataDir dir;
  QZStorage* s = QZStorage::sharedManager();
  s->setIntForKey(-12, "i");
  s->setBoolForKey(true, "b");
  s->setFloatForKey(0.25f, "f");
  s->setStringForKey("\xE7\x8C\xAB~text", "s");
  s->setDateForKey(1369958400L, "d");  // 2013-05-31
  // Arguments run value, key, prefix, and the prefix goes in front: this is stored under "PK".
  s->setIntForKey(5, "K", "P");
  s->setStringForKeyWithPrefix("v", "K2", "FBS");
  EXPECT_EQ(s->getIntForKey("i"), -12);
  EXPECT_TRUE(s->getBoolForKey("b"));
  EXPECT_EQ(s->getFloatForKey("f"), 0.25f);
  EXPECT_EQ(s->getStringForKey("s"), "\xE7\x8C\xAB~text");
  EXPECT_EQ(s->getDateForKey("d"), 1369958400L);
  // 2013-05-31 is 516 days after the base, so the store holds 44582400.
  EXPECT_EQ(Engine::get().store().getIntegerForKey("d"), 1369958400 - 1325376000) << "stored relative to 2012";
  EXPECT_EQ(Engine::get().store().getIntegerForKey("PK"), 5);
  EXPECT_EQ(s->getIntForKey("K", std::string("P")), 5);
  EXPECT_EQ(Engine::get().store().getStringForKey("FBSK2"), "v");
  EXPECT_EQ(s->getStringForKeyWithPrefix("K2", "FBS"), "v");
}

TEST(QZStorage, OnlySavedValuesSurviveARestart) {
  TempDataDir dir;
  QZStorage* s = QZStorage::sharedManager();
  s->setIntForKey(1, "unsaved");
  dir.restart();
  // The default of -1 tells a lost value apart from a stored 1 or a plain 0.
  EXPECT_EQ(s->getIntForKey("unsaved", -1), -1);

  s->setIntForKey(2, "saved");
  // The value comes first: "text" is the key and "kept" is what it holds.
  s->setStringForKey("kept", "text");
  EXPECT_TRUE(s->save());
  // The write may still be running after save returns, so it must finish before the file is looked
  // for.
  Engine::get().finishBackgroundWrites();  // as the end of the frame does
  EXPECT_TRUE(std::filesystem::exists(dir.storeFile()));
  dir.restart();
  EXPECT_EQ(s->getIntForKey("saved"), 2);
  EXPECT_EQ(s->getStringForKey("text"), "kept");
}

}  // namespace
