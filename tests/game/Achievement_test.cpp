/*
 * Checks which games and gallery finds unlock an achievement, and the pop-ups that follow. The
 * Achievement and Player singletons work on a stored profile, so the fixture purges both before
 * and after a test. A test gets the manager from manager(), raises the Player's counts, calls an
 * unlock method and reads back titles, counts and the nodes on the layer. Two times run
 * independently: clock_ fixes a pop-up's start when it is recorded, while the frames of runner_
 * play its animation, so a test has to advance both as it needs.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../framework/TempDataDir.h"
#include "Achievement.h"
#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "HeadlessRunner.h"
#include "KeyValueStore.h"
#include "LabelTTF.h"
#include "Layer.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZCSVFileReader.h"
#include "QZStorage.h"
#include "QZUtil.h"
#include "Scene.h"
#include "StringObject.h"

namespace {

// A fresh store, the 320 × 480 design, a running scene with one layer for the pop-ups, and a
// clock the test moves by hand.
class Achievements : public ::testing::Test {
 protected:
  void SetUp() override {
    Player::purgeSharedPlayer();
    Achievement::purgeSharedManager();
    Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    Engine::get().director().setContentScaleFactor(2.0f);
    QZUtil::sharedManager()->transformationInit();
    Scene* scene = Scene::create();
    layer_ = Layer::create();
    scene->addChild(layer_);
    Engine::get().director().runWithScene(scene);
    runner_.step();
  }
  void TearDown() override {
    // The manager's clock captures this fixture, so the manager has to go before the fixture does.
    Achievement::purgeSharedManager();
    Player::purgeSharedPlayer();
  }

  Achievement* manager() {
    Achievement* a = Achievement::sharedManager();
    // The clock reads clock_ when it is called, so a test can move the time later without setting
    // it again. A manager made after a purge needs a new call to manager() to get this clock.
    a->setClock([this] { return clock_; });
    return a;
  }
  /// The pop-ups on the layer, in the order they were added.
  std::vector<Node*> popUps() const {
    std::vector<Node*> found;
    for (Node* child : layer_->getChildren())
      if (child->getName() == Achievement::kPopUpName) found.push_back(child);
    return found;
  }
  static std::string titleOf(Node* popUp) {
    for (Node* child : popUp->getChildren())
      if (auto* label = dynamic_cast<LabelTTF*>(child)) return label->getString();
    return "";
  }
  /// The word of a picture in a language column of the real gallery table.
  static std::string word(int picture, int column) {
    // A picture's id is its row in the table, and the columns from 1 to 5 hold its word in the
    // five languages.
    return QZCSVFileReader::readFile("gallery", true)->at<ObjectArray>(picture)->at<StringObject>(column)->getString();
  }

  // Members are built in this order and destroyed in reverse, so the data directory is there
  // before the engine starts and until it has shut down.
  TempDataDir dir_;
  HeadlessRunner runner_;
  // Borrowed: the running scene holds the layer.
  Layer* layer_ = nullptr;
  long clock_ = 1'700'000'000;
};

TEST_F(Achievements, TableHoldsTheNinetySevenRows) {
  std::vector<int> playedThresholds;
  int gallerySets = 0;
  for (int row = 0; row < Achievement::kAchievementCount; ++row) {
    const AchievementRow* r = Achievement::rowAt(row);
    ASSERT_NE(r, nullptr);
    if (r->kind == AchievementRow::kGamesPlayed) {
      playedThresholds.push_back(r->threshold);
      EXPECT_STREQ(r->pictureIds, "");
    } else {
      ++gallerySets;
      EXPECT_FALSE(Achievement::pictureIdsOf(row).empty()) << row;
    }
  }
  EXPECT_EQ(playedThresholds, (std::vector<int>{1, 10, 100, 1000, 5000, 10000}));
  // Six rows for games played and 91 gallery sets make 97, with valid indexes from 0 to 96.
  EXPECT_EQ(gallerySets, 91);
  EXPECT_EQ(Achievement::rowAt(97), nullptr);
  EXPECT_EQ(Achievement::rowAt(-1), nullptr);

  // Titles as written, spelling included; thresholds and lists of the special rows.
  EXPECT_STREQ(Achievement::rowAt(0)->title, "1st Game Completed");
  EXPECT_STREQ(Achievement::rowAt(14)->title, "Happy Brithday");
  EXPECT_STREQ(Achievement::rowAt(59)->title, "Happy Holloween");
  EXPECT_STREQ(Achievement::rowAt(96)->title, "Please count on me");
  EXPECT_EQ(Achievement::rowAt(63)->threshold, 5);
  EXPECT_EQ(Achievement::pictureIdsOf(63), std::vector<int>{1164});
  EXPECT_EQ(Achievement::rowAt(95)->threshold, 3);
  EXPECT_EQ(Achievement::pictureIdsOf(56), (std::vector<int>{249, 254, 257, 265, 981, 337}));
  EXPECT_EQ(Achievement::pictureIdsOf(79), (std::vector<int>{202, 205, 1154, 2, 1109, 33}));
  EXPECT_EQ(manager()->achievementCount(), 97);
}

TEST_F(Achievements, EveryNamedPictureHasAllFiveWords) {
  // The reference keeps the table alive through both loops, which read fields directly out of it.
  const RefPtr<ObjectArray> table = QZCSVFileReader::readFile("gallery", true);
  ASSERT_GE(table->count(), 1215u);
  for (int row = 0; row < Achievement::kAchievementCount; ++row) {
    for (int id : Achievement::pictureIdsOf(row)) {
      ASSERT_LT(static_cast<size_t>(id), table->count()) << "row " << row;
      auto* fields = table->at<ObjectArray>(id);
      ASSERT_GE(fields->count(), 6u) << "picture " << id;
      for (int column = 1; column <= 5; ++column)
        EXPECT_FALSE(fields->at<StringObject>(column)->getString().empty()) << "picture " << id << " column " << column;
    }
  }
}

TEST_F(Achievements, FirstGameUnlocksOnceAndPopsUpAtOnce) {
  Achievement* a = manager();
  a->unlockAchievementWithGamePlayed(layer_, 1);
  EXPECT_EQ(a->unlockedAchievementTitle(0), "1st Game Completed");
  EXPECT_EQ(a->unlockedAchievementTitle(1), "");
  EXPECT_EQ(a->unlockedAchievementCount(), 1);
  // The key is the row number padded to four digits, so row 0 is stored as achievement0000.
  EXPECT_TRUE(Engine::get().store().getBoolForKey("achievement0000", false));

  std::vector<Node*> shown = popUps();
  ASSERT_EQ(shown.size(), 1u);
  Node* popUp = shown[0];
  EXPECT_EQ(titleOf(popUp), "1st Game Completed");
  EXPECT_EQ(popUp->getZOrder(), 9999);
  // The position refers to the pop-up's centre, so half of its scaled height separates it from the
  // screen edge: at 480 + h / 2 it sits just above the screen, at 480 − h / 2 just inside.
  float h = popUp->getContentSize().height * popUp->getScaleY();
  EXPECT_FLOAT_EQ(popUp->getPositionX(), 160);
  EXPECT_FLOAT_EQ(popUp->getPositionY(), 480 + h / 2);
  // It is on the layer at once but hidden until its delay, here zero, has run in the first frame.
  EXPECT_FALSE(popUp->isVisible());

  runner_.step();
  EXPECT_TRUE(popUp->isVisible());
  runner_.stepSeconds(1.6f);
  EXPECT_NEAR(popUp->getPositionY(), 480 - h / 2, 0.01);  // hangs from the top edge

  // Later games never unlock or show it again.
  a->unlockAchievementWithGamePlayed(layer_, 1);
  a->unlockAchievementWithGamePlayed(layer_, 2);
  EXPECT_EQ(popUps().size(), 1u);
  // Together with the 1.6 s before, about 6.2 s have passed and the pop-up is gone. That is less
  // than the seven seconds between two pop-ups, so they don't overlap.
  runner_.stepSeconds(4.6f);  // 3 s shown, 1.5 s up, then gone
  EXPECT_TRUE(popUps().empty());

  // The unlock is read back from the profile by a new manager.
  Achievement::purgeSharedManager();
  EXPECT_EQ(Achievement::sharedManager()->unlockedAchievementTitle(0), "1st Game Completed");
}

TEST_F(Achievements, TenthGameUnlocksOnlyTheTenGamesRow) {
  Achievement* a = manager();
  // Thresholds are met by reaching or passing them: nine games unlock the row for one game, but
  // not yet the one for ten.
  a->unlockAchievementWithGamePlayed(layer_, 9);
  EXPECT_EQ(a->unlockedAchievementCount(), 1);
  // The clock moves well past the spacing, but no frame runs, so the first pop-up is still on the
  // layer and the new one is second.
  clock_ += 100;
  a->unlockAchievementWithGamePlayed(layer_, 10);
  EXPECT_EQ(a->unlockedAchievementCount(), 2);
  EXPECT_EQ(a->unlockedAchievementTitle(1), "10 Games Completed");
  std::vector<Node*> shown = popUps();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(titleOf(shown[1]), "10 Games Completed");
}

TEST_F(Achievements, BurstPopUpsStartSevenSecondsApart) {
  Achievement* a = manager();
  const long t0 = clock_;
  a->recordStatusAndPopUpWithLayer(layer_, 8);
  a->recordStatusAndPopUpWithLayer(layer_, 9);
  // Row 8 starts at t0, so row 9 has to wait until t0 + 7.
  EXPECT_EQ(a->getLastPopUpStart(), t0 + 7);
  clock_ += 1;
  a->recordStatusAndPopUpWithLayer(layer_, 10);  // a second later: still 7 s after the last
  // The start is the later of now and the last start plus seven: t0 + 7 + 7 = t0 + 14, although
  // the clock says t0 + 1.
  EXPECT_EQ(a->getLastPopUpStart(), t0 + 14);

  std::vector<Node*> shown = popUps();
  ASSERT_EQ(shown.size(), 3u);
  runner_.step();
  EXPECT_TRUE(shown[0]->isVisible());
  EXPECT_FALSE(shown[1]->isVisible());
  // The frames now add up to about 6.92 s, just short of the second pop-up's delay of 7 s; the
  // next 0.2 s pass it.
  runner_.stepSeconds(6.9f);
  EXPECT_FALSE(shown[1]->isVisible());
  runner_.stepSeconds(0.2f);
  EXPECT_TRUE(shown[1]->isVisible());
  EXPECT_FALSE(shown[2]->isVisible());
  // This makes about 12.8 s of frames. The third delay is 14 − 1 = 13 s and counts from the same
  // frame as the others, since moving clock_ runs no frames.
  runner_.stepSeconds(5.7f);
  EXPECT_FALSE(shown[2]->isVisible());  // its delay is 13 s (t0 + 14 seen from t0 + 1)
  runner_.stepSeconds(0.3f);
  EXPECT_TRUE(shown[2]->isVisible());

  // Long after the burst a pop-up starts at once again; just after it, a late one never waits a
  // negative time.
  clock_ = t0 + 14 + 10;
  a->recordStatusAndPopUpWithLayer(layer_, 11);
  // The last start was t0 + 14, so the spacing ended at t0 + 21 and at t0 + 24 nothing is left to
  // wait for.
  EXPECT_EQ(a->getLastPopUpStart(), clock_);
  clock_ += 8;
  a->recordStatusAndPopUpWithLayer(layer_, 12);
  // Now it is t0 + 32, one second after the spacing ended at t0 + 31.
  EXPECT_EQ(a->getLastPopUpStart(), clock_);
}

TEST_F(Achievements, RowSixtyThreeOnTheFifthFind) {
  Achievement* a = manager();
  Player* p = Player::sharedPlayer();
  for (int find = 1; find <= 5; ++find) {
    // The find must be counted before the check, which reads the Player's counts; with the order
    // reversed, the row would open one find late.
    p->increseGallerySolved(1164);
    a->unlockAchievementWithGallery(layer_, 1164);
    EXPECT_EQ(a->unlockedAchievementTitle(63).empty(), find < 5) << "find " << find;
  }
  EXPECT_EQ(a->unlockedAchievementCount(), 1);
}

TEST_F(Achievements, GallerySetWaitsForItsLastPicture) {
  Achievement* a = manager();
  Player* p = Player::sharedPlayer();
  // "Computer Geek" is 67 and 370; 67 is also in rows 32 and 84, which stay locked.
  p->increseGallerySolved(67);
  // One of the two pictures has been found, so the set stays locked.
  a->unlockAchievementWithGallery(layer_, 67);
  EXPECT_EQ(a->unlockedAchievementCount(), 0);
  p->increseGallerySolved(370);
  // Both pictures of row 8 are counted by now, but a call checks only the sets that contain the
  // picture it is given, so row 8 waits for a call with 67 or 370.
  a->unlockAchievementWithGallery(layer_, 1000);  // a picture of another set checks nothing here
  EXPECT_EQ(a->unlockedAchievementCount(), 0);
  a->unlockAchievementWithGallery(layer_, 370);
  EXPECT_EQ(a->unlockedAchievementTitle(8), "Computer Geek");
  EXPECT_EQ(a->unlockedAchievementCount(), 1);
  EXPECT_TRUE(a->unlockedAchievementTitle(32).empty());

  // A threshold of 3: each picture of "Biggest toilet for cats" three times.
  for (int id : {430, 882, 221})
    for (int n = 0; n < 3; ++n) p->increseGallerySolved(id);
  // This sets the stored count of picture 882 back from 3 to 2, value first and key second, so the
  // set has one picture below its threshold of 3.
  QZStorage::sharedManager()->setIntForKey(2, "gallery0882");
  a->unlockAchievementWithGallery(layer_, 221);
  EXPECT_TRUE(a->unlockedAchievementTitle(95).empty());
  p->increseGallerySolved(882);
  // The find above brings 882 back to 3, and the call names a picture of the set, so row 95 is
  // checked and opens.
  a->unlockAchievementWithGallery(layer_, 882);
  EXPECT_EQ(a->unlockedAchievementTitle(95), "Biggest toilet for cats");
}

TEST_F(Achievements, ObjectsTextJoinsTheWordsOfTheLanguage) {
  Achievement* a = manager();
  Player* p = Player::sharedPlayer();
  // A games-played row has no pictures to name and gives a fixed word instead.
  EXPECT_EQ(a->unlockedAchievementObjects(0), "Awarded");
  EXPECT_EQ(a->unlockedAchievementObjects(25), word(48, 1) + " + " + word(359, 1) + " + " + word(656, 1));
  // Five words are broken after the third, and the second line starts with the plus sign.
  EXPECT_EQ(a->unlockedAchievementObjects(6),
            word(0, 1) + " + " + word(103, 1) + " + " + word(104, 1) + "\n + " + word(689, 1) + " + " + word(1187, 1));
  // Row 56 has six pictures. Its first line break is also its last, so the break comes after the
  // third word and not again after the sixth.
  EXPECT_EQ(a->unlockedAchievementObjects(56).find("\n + "), a->unlockedAchievementObjects(56).rfind("\n"));
  // The mode picks the language column at the time of the call, so the same manager answers with
  // column 3 instead of 1 from here on.
  p->subGameMode = 3;
  EXPECT_EQ(a->unlockedAchievementObjects(25), word(48, 3) + " + " + word(359, 3) + " + " + word(656, 3));
  EXPECT_EQ(a->unlockedAchievementObjects(97), "");
}

TEST_F(Achievements, OutOfRangeRowsAndMissingLayerAreSafe) {
  Achievement* a = manager();
  // 97 is the first index past the last row, 96.
  a->recordStatusAndPopUpWithLayer(layer_, 97);
  a->recordStatusAndPopUpWithLayer(layer_, -3);
  EXPECT_EQ(a->unlockedAchievementCount(), 0);
  EXPECT_TRUE(popUps().empty());
  a->recordStatusAndPopUpWithLayer(nullptr, 7);  // stored, nothing shown
  EXPECT_EQ(a->unlockedAchievementTitle(7), "Toilet Buddy");
  EXPECT_TRUE(Player::sharedPlayer()->isAchievementUnlocked(7));
}

}  // namespace
