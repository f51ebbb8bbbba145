// The picture gallery on its own: drawing a level's words, scoring a word against the pictures on
// show, the saved lists and their damage, and the found-word marks' anchor list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../framework/TempDataDir.h"
#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Gallery.h"
#include "GameParams.h"
#include "HeadlessRunner.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZCSVFileReader.h"
#include "QZMath.h"
#include "QZString.h"
#include "QZUtil.h"
#include "RefPtr.h"
#include "Scene.h"
#include "Selection.h"
#include "StringObject.h"

namespace {

// Copies the strings out in list order, so that two draws can be compared after the list itself
// has been replaced. The cast is not checked: the list must hold only StringObject entries.
std::vector<std::string> texts(const ObjectArray* list) {
  std::vector<std::string> out;
  for (RefCounted* o : *list) out.push_back(static_cast<StringObject*>(o)->getString());
  return out;
}

// Ids are collected in slot order, from slot 0 up, so comparing two results compares the order of
// the pictures as well as which ones are there.
std::vector<int> shownIds(const Gallery* g) {
  std::vector<int> out;
  for (int i = 0; i < g->shownCount(); ++i) out.push_back(g->shownAt(i).id);
  return out;
}

std::vector<int> pendingIds(const Gallery* g) {
  std::vector<int> out;
  for (int i = 0; i < g->pendingCount(); ++i) out.push_back(g->pendingAt(i).id);
  return out;
}

// Gives each test a scene that is already running and game parameters set back to their start. The
// tests change shared managers (language, used words, the profile, the table cache), so SetUp and
// TearDown both reset them; a test that changes other shared state has to put that back by itself.
class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().director().setContentScaleFactor(2.0f);
    Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    QZUtil::sharedManager()->transformationInit();
    // Some tests read a small table from a fixture folder. A table cached by one of them must not
    // be served to the next test, and the profile must not carry over saved lists.
    QZCSVFileReader::sharedManager()->purgeCache();
    Player::purgeSharedPlayer();
    params = GameParams::sharedManager();
    params->init();
    params->gameModeInitialized = 1;
    params->language = 1;
    // A fixed seed makes the random draws come out the same on each run, so a failure can be
    // repeated.
    QZMath::setSeed(11);
    scene.reset(Scene::create());
    Engine::get().director().runWithScene(scene.get());
    runner.step();
  }
  void TearDown() override {
    // The gallery's reference goes before the scene's; dropping the scene afterwards releases the
    // node tree that the gallery was added to.
    gallery.reset();
    scene.reset();
    params->init();
    QZCSVFileReader::sharedManager()->purgeCache();
    Player::purgeSharedPlayer();
  }
  // The fixture's RefPtr holds the new gallery and the scene gets it as a child. A second call in
  // the same test moves the RefPtr to another gallery, so a pointer from an earlier call should no
  // longer be used.
  Gallery* makeGallery() {
    gallery.reset(Gallery::create());
    scene->addChild(gallery.get());
    return gallery.get();
  }

  TempDataDir dir_;
  HeadlessRunner runner;
  GameParams* params = nullptr;
  RefPtr<Scene> scene;
  RefPtr<Gallery> gallery;
};

TEST_F(GalleryTest, DrawsDistinctUsableWordsLongestFirstAvoidingRecentLevels) {
  for (int language : {1, 4}) {
    params->language = language;
    Gallery* g = makeGallery();
    // Words of a recent level are not drawn again.
    std::vector<std::string> recent = texts(g->genNewPictures(0, 40));
    // The first draw is filed as the only recent level. The second draw then has to find 40 other
    // words, so the table needs at least 80 usable words in each of the two languages tried here.
    RefPtr<ObjectArray> list(ObjectArray::create());
    for (const std::string& w : recent) list->addObject(StringObject::create(w));
    params->usedWordLists = ObjectArray::create();
    params->usedWordLists->addObject(list.get());

    ObjectArray* words = g->genNewPictures(0, 40);
    ASSERT_EQ(words->count(), 40u);
    EXPECT_EQ(g->totalWords(), 40);
    const std::vector<std::string> drawn = texts(words);
    ASSERT_EQ(g->pendingCount(), 40);
    // The pending ids and the drawn words run in parallel: entry i of both belongs to the same
    // picture, and the id is the table row that wordOfRow() takes.
    const std::vector<int> rows = pendingIds(g);
    std::set<std::string> seen;
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_TRUE(seen.insert(drawn[i]).second) << drawn[i] << " drawn twice";
      // Eleven is the length of a board side; a longer word could not be laid on the board in any
      // direction. The length counts characters, not bytes.
      EXPECT_LE(QZString::lengthOf(drawn[i]), 11);
      EXPECT_EQ(g->wordOfRow(rows[i]), drawn[i]);
      EXPECT_EQ(g->pendingAt(static_cast<int>(i)).word, drawn[i]);
      EXPECT_EQ(std::count(recent.begin(), recent.end(), drawn[i]), 0) << drawn[i];
      if (i > 0) {
        EXPECT_GE(QZString::lengthOf(drawn[i - 1]), QZString::lengthOf(drawn[i]));
      }
    }
    EXPECT_EQ(QZString::lengthOf(g->getARandomChar()), 1);
    // Clears the used-word list and the language before the next round, so the words filed for
    // language 1 do not weigh on the draw for language 4.
    params->init();
  }
}

TEST_F(GalleryTest, ATableWithTooFewUsableWordsGivesWhatItHas) {
  Engine::get().files().addSearchPath(std::string(ORVELLE_SOURCE_DIR) + "/tests/game/fixtures/gallery_small");
  params->language = 2;  // one row has no word
  Gallery* g = makeGallery();
  LogCapture log;
  ObjectArray* words = g->genNewPictures(0, 10);
  const std::vector<std::string> drawn = texts(words);
  EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()), (std::set<std::string>{"貓", "冰箱", "太陽", "月亮"}));
  ASSERT_EQ(drawn.size(), 4u);
  // Three of the words have two characters and this one has a single one, so it must come last.
  // The order among the three equal ones is left open, which is why the words are compared as a
  // set above.
  EXPECT_EQ(drawn[3], "貓") << "longest first";
  EXPECT_EQ(g->totalWords(), 4);
  EXPECT_TRUE(log.contains("Gallery: only 4 usable words of 10 in language 2"));
  // Each call picks at random, so one call could miss the row without a word. Fifty calls make it
  // likely that a filler taken from that row would show up.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(g->getARandomChar().empty()) << "the empty word gives no filler";

  // Drawing again on the same gallery replaces the earlier list: the result holds the four English
  // words only, none of the four drawn before. The word that is too long is dropped as a whole,
  // not cut to fit.
  params->language = 1;  // one word is longer than the board
  const std::vector<std::string> english = texts(g->genNewPictures(0, 10));
  EXPECT_EQ(std::set<std::string>(english.begin(), english.end()),
            (std::set<std::string>{"CAT", "DOG", "SUN", "MOON"}));
}

TEST_F(GalleryTest, AWordOnShowScoresItsPictureAndTheNextOneComesIn) {
  Gallery* g = makeGallery();
  // Eight words fill the six slots and leave two pending. After one word is scored, a pending
  // picture takes the free slot: six still shown, one pending, seven left. totalWords() stays at
  // 8, so total minus left gives the one word found.
  g->genNewPictures(0, 8);
  g->showPicturesWithDelay(0);
  ASSERT_EQ(g->shownCount(), 6);
  ASSERT_EQ(g->pendingCount(), 2);
  EXPECT_EQ(g->scoreWordBeingShown("NO SUCH WORD"), -1);
  EXPECT_EQ(g->picturesLeft(), 8);

  // A copy, not a reference: scoring refills slot 1, and the word and id of the old picture are
  // still needed afterwards.
  const ShownPicture second = g->shownAt(1);
  RefPtr<LevelSprite> leaving = second.frame;  // kept to look at after it left
  EXPECT_EQ(g->scoreWordBeingShown(second.word), second.id);
  EXPECT_EQ(g->picturesLeft(), 7);
  EXPECT_EQ(g->shownCount(), 6);
  EXPECT_EQ(g->pendingCount(), 1);
  const std::vector<std::string> words = g->shownWords();
  EXPECT_EQ(std::count(words.begin(), words.end(), second.word), 0);
  EXPECT_TRUE(g->isBusy());
  EXPECT_EQ(g->totalWords(), 8);
  // The solved picture is off its parent after 0.7 s, but the gallery counts as busy until the
  // frames have moved up; by 1.3 s in all both are done.
  runner.stepSeconds(0.7f);
  EXPECT_EQ(leaving->getParent(), nullptr) << "the solved picture has left";
  runner.stepSeconds(0.6f);
  EXPECT_FALSE(g->isBusy());
  // The frames close up: each in its slot.
  for (int s = 0; s < g->shownCount(); ++s) EXPECT_EQ(g->shownAt(s).frame->getPosition(), g->positionOfPicAt(s));
}

// Where pictures arrive while the game runs (the browser fetches them), the level's missing
// pictures are asked for as its list is shown, each card shows its frame at once and its picture
// as soon as the file is there.
TEST_F(GalleryTest, PicturesThatArriveLaterAreAskedForAndAppearOnTheirCards) {
  namespace fs = std::filesystem;
  FileUtils& files = Engine::get().files();
  const std::string assets = files.assetRoot();
  const fs::path root = fs::path(dir_.path()) / "assets";
  // The temporary asset root has an empty pics folder while the other folders are links to the
  // real ones. The game runs as usual and only the pictures are missing.
  fs::create_directories(root / "pics");
  for (const char* folder : {"levels", "sheets", "sounds", "particles", "fonts", "tables"})
    fs::create_directory_symlink(fs::path(assets) / folder, root / folder);
  files.setAssetRoot(root.string());
  std::vector<std::string> asked;
  // The fetcher only notes the paths and delivers nothing, so the test itself decides when a
  // picture's file appears.
  files.setAssetFetcher([&](const std::string& path) { asked.push_back(path); });

  Gallery* g = makeGallery();
  g->genNewPictures(0, 8);
  g->showPicturesWithDelay(0);
  ASSERT_EQ(g->shownCount(), 6);
  std::set<std::string> wanted;
  // Id 12, for example, becomes pics/pic0012.png. Six shown and two pending pictures give eight
  // paths; they are compared as sets, so neither the order of the requests nor a repeated one
  // matters.
  for (int id : shownIds(g)) wanted.insert(QZString::stringWithFormat("pics/pic%04d.png", id));
  for (int id : pendingIds(g)) wanted.insert(QZString::stringWithFormat("pics/pic%04d.png", id));
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()), wanted) << "the whole level's pictures";

  LevelSprite* card = g->shownAt(2).frame.get();
  // The child count of a card without its picture is the baseline: the picture's arrival shows as
  // exactly one child more.
  const size_t bare = card->getChildrenCount();
  runner.stepSeconds(0.2f);
  EXPECT_EQ(card->getChildrenCount(), bare) << "no picture before it is there";
  const std::string file = QZString::stringWithFormat("pic%04d.png", g->shownAt(2).id);
  // Only the file of slot 2 is put in place, so the card in slot 3 must stay bare in the same
  // frames.
  fs::copy_file(fs::path(assets) / "pics" / file, root / "pics" / file);
  runner.stepSeconds(0.1f);
  EXPECT_EQ(card->getChildrenCount(), bare + 1) << "the picture is on its card";
  EXPECT_EQ(g->shownAt(3).frame->getChildrenCount(), bare) << "the others still wait";

  // The fetcher refers to the local vector of paths, so it must be gone before that vector is. The
  // asset root goes back to the real folder for whatever runs next.
  files.setAssetFetcher(nullptr);
  files.setAssetRoot(assets);
}

TEST_F(GalleryTest, SavedListsRoundTripIntoTheSameSlots) {
  Gallery* g = makeGallery();
  g->genNewPictures(0, 9);
  // Discarding happens while all nine pictures are still pending, so index 8 is the last one. The
  // level's total falls to 8, and that is the number saved.
  g->discardAtIndex(8);
  g->showPicturesWithDelay(0);
  const std::vector<int> shown = shownIds(g);
  const std::vector<int> pending = pendingIds(g);
  g->savePictures();
  Player* player = Player::sharedPlayer();
  EXPECT_EQ(player->readGalleryList("Total"), "8");
  std::string expectShown;
  for (int id : shown)
    expectShown += (expectShown.empty() ? "" : "~") + std::string(QZString::stringWithFormat("%04d", id));
  EXPECT_EQ(player->readGalleryList("PicIDShown"), expectShown);
  // Each id is written as four digits and ids are joined by one "~", so n ids take 5n - 1
  // characters: 29 for the six shown and 9 for the two pending.
  EXPECT_EQ(player->readGalleryList("PicIDShown").size(), 6 * 5 - 1u);
  EXPECT_EQ(player->readGalleryList("PicID").size(), 2 * 5 - 1u);

  // A second gallery reads the lists from the same profile while the first still exists, so the
  // two can be compared slot by slot.
  RefPtr<Gallery> back(Gallery::create());
  scene->addChild(back.get());
  ASSERT_TRUE(back->loadPictures());
  EXPECT_EQ(back->totalWords(), 8);
  EXPECT_EQ(shownIds(back.get()), shown);
  EXPECT_EQ(pendingIds(back.get()), pending);
  EXPECT_EQ(back->shownWords(), g->shownWords());
  runner.stepSeconds(0.5f);
  for (int s = 0; s < 6; ++s) EXPECT_EQ(back->shownAt(s).frame->getPosition(), back->positionOfPicAt(s));

  // An empty pending list saves as an empty text.
  for (size_t solved = 0; solved < pending.size(); ++solved)
    ASSERT_GE(back->scoreWordBeingShown(back->shownAt(0).word), 0);
  // Each of the two words scored pulled one pending picture into a slot, which empties the pending
  // list while six pictures are still on show.
  ASSERT_EQ(back->pendingCount(), 0);
  back->savePictures();
  EXPECT_EQ(player->readGalleryList("PicID"), "");
}

TEST_F(GalleryTest, DamagedListsAreRejectedAsAWhole) {
  struct Lists {
    const char* what;
    const char* total;
    const char* shown;
    const char* pending;
    bool sound;
  };
  // Each damaged case breaks a single rule, so a failure points to the check concerned. With seven
  // shown the total of 9 would be large enough, and in the case with total 1 both ids are well
  // formed but two pictures are left.
  const Lists cases[] = {
      {"saved lists", "3", "0012~0305", "0007", true},
      {"no pending pictures", "2", "0012~0305", "", true},
      {"empty total", "", "0012", "", false},
      {"non-numeric total", "3x", "0012", "", false},
      {"non-numeric id", "3", "0012~03a5", "", false},
      {"empty token", "3", "0012~~0305", "", false},
      {"id outside the table", "3", "0012~9999", "", false},
      {"seven shown", "9", "0001~0002~0003~0004~0005~0006~0007", "", false},
      {"total below the pictures left", "1", "0012~0305", "", false},
      {"no picture at all", "4", "", "", false},
  };
  Player* player = Player::sharedPlayer();
  for (const Lists& c : cases) {
    player->saveGalleryList(c.total, "Total");
    player->saveGalleryList(c.shown, "PicIDShown");
    player->saveGalleryList(c.pending, "PicID");
    Gallery* g = makeGallery();
    LogCapture log;
    EXPECT_EQ(g->loadPictures(), c.sound) << c.what;
    if (!c.sound) {
      // A rejected load must leave nothing half restored: the ids before the broken one may not
      // stay in the gallery.
      EXPECT_EQ(g->picturesLeft(), 0) << c.what;
      EXPECT_EQ(g->shownCount(), 0) << c.what;
      EXPECT_TRUE(log.contains("the saved picture lists are damaged")) << c.what;
    }
  }
  player->saveGalleryList(std::string(5000, '1'), "PicID");
  EXPECT_FALSE(makeGallery()->loadPictures()) << "a list too long";
}

// A table update can leave a saved picture without a word in the player's language: that picture
// leaves the level, the others are restored and the words found stay found (the whole level used
// to be thrown away).
TEST_F(GalleryTest, ASavedPictureWithoutAWordNowIsLeftOutAndTheRestRestored) {
  Engine::get().files().addSearchPath(std::string(ORVELLE_SOURCE_DIR) + "/tests/game/fixtures/gallery_small");
  params->language = 2;  // row 1 has no word
  struct Lists {
    const char* what;
    const char* shown;
    const char* pending;
  };
  // Five words, one found: four pictures left, of which picture 1 has no word now.
  const Lists cases[] = {{"shown", "0000~0001~0003", "0004"}, {"pending", "0000~0003", "0001~0004"}};
  Player* player = Player::sharedPlayer();
  for (const Lists& c : cases) {
    player->saveGalleryList("5", "Total");
    player->saveGalleryList(c.shown, "PicIDShown");
    player->saveGalleryList(c.pending, "PicID");
    Gallery* g = makeGallery();
    LogCapture log;
    ASSERT_TRUE(g->loadPictures()) << c.what;
    EXPECT_TRUE(log.contains("Gallery: saved picture 1 has no word in language 2; left out")) << c.what;
    EXPECT_EQ(shownIds(g), (std::vector<int>{0, 3})) << c.what;
    EXPECT_EQ(pendingIds(g), (std::vector<int>{4})) << c.what;
    EXPECT_EQ(g->totalWords(), 4) << c.what;
    // One word of five was found, so four pictures were left. Without picture 1 the total is 4 and
    // three are left: 4 - 3 is still one found. Had the total stayed at 5, the dropped picture
    // would count as found.
    EXPECT_EQ(g->totalWords() - g->picturesLeft(), 5 - 4) << c.what << ": the word found stays found";
    g->savePictures();
    EXPECT_EQ(player->readGalleryList("Total"), "4") << c.what;
  }
  // With no picture left the lists cannot be restored.
  player->saveGalleryList("3", "Total");
  // The only picture left is the one without a word. Dropping it leaves an empty level, and that
  // counts as a failed load although the text itself is well formed.
  player->saveGalleryList("0001", "PicIDShown");
  player->saveGalleryList("", "PicID");
  EXPECT_FALSE(makeGallery()->loadPictures());
}

TEST_F(GalleryTest, PictureGettersLogAnIndexOutOfRangeAndGiveAnEmptyPicture) {
  Gallery* g = makeGallery();
  g->genNewPictures(0, 8);
  g->showPicturesWithDelay(0);
  ASSERT_EQ(g->shownCount(), 6);
  ASSERT_EQ(g->pendingCount(), 2);
  struct Lookup {
    const char* what;
    int index;
    bool found;
  };
  // Six shown and two pending pictures make 5 and 1 the last valid indices. Each kind is tried at
  // its last index, one past it and below zero.
  const Lookup cases[] = {
      {"shown", 5, true},   {"shown", 6, false},   {"shown", -1, false},
      {"pending", 1, true}, {"pending", 2, false}, {"pending", -1, false},
  };
  for (const Lookup& c : cases) {
    // A capture for each case keeps the message of an earlier case from answering for this one.
    LogCapture log;
    const bool shown = std::string(c.what) == "shown";
    const int id = shown ? g->shownAt(c.index).id : g->pendingAt(c.index).id;
    const std::string word = shown ? g->shownAt(c.index).word : g->pendingAt(c.index).word;
    EXPECT_EQ(id >= 0, c.found) << c.what << " " << c.index;
    EXPECT_EQ(!word.empty(), c.found) << c.what << " " << c.index;
    if (shown) {
      EXPECT_EQ(static_cast<bool>(g->shownAt(c.index).frame), c.found) << c.index;
    }
    EXPECT_EQ(log.contains(std::string("Gallery: no ") + c.what + " picture " + std::to_string(c.index)), !c.found)
        << c.what << " " << c.index;
  }
}

// ---- the anchor list of found-word marks ----

TEST_F(GalleryTest, AnchorListSavesTruncatedPositionsInPairs) {
  // The anchor list is static, shared by all marks, so marks made by earlier tests would otherwise
  // be in the string.
  Selection::resetAnchorList();
  RefPtr<Selection> mark(Selection::create());
  scene->addChild(mark.get());
  // The list keeps whole numbers cut to three digits: 14.5 becomes 014, 304.5 becomes 304 and
  // 130.5 becomes 130. The bar itself is placed with the exact values, at the middle of the two
  // ends: (14.5 + 130.5) / 2 = 72.5.
  mark->anchorFromPos(Point(14.5f, 304.5f), Point(130.5f, 304.5f), false);
  EXPECT_EQ(Selection::anchorListString(), "014,304~130,304");
  EXPECT_EQ(mark->getZOrder(), Selection::kFoundZOrder);
  EXPECT_EQ(mark->bar()->getImageName(), "gp_markStraightPlain");
  EXPECT_FLOAT_EQ(mark->bar()->getPositionX(), 72.5f);
  Selection::saveAnchorList();
  EXPECT_EQ(Player::sharedPlayer()->readSelectionAnchorList(), "014,304~130,304");

  // Loading rebuilds the marks and the list.
  Selection::resetAnchorList();
  RefPtr<Node> parent(Node::create());
  // The list was emptied just before, so the single pair found afterwards comes from the loaded
  // text and not from the first mark.
  ASSERT_TRUE(Selection::loadAnchorList(parent.get()));
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  EXPECT_EQ(Selection::anchorListString(), "014,304~130,304");
}

TEST_F(GalleryTest, DamagedAnchorListsAreRejected) {
  struct Text {
    std::string text;
    bool sound;
  };
  // A sound text is empty or holds an even number of seven-character entries, three digits, a
  // comma and three digits, with one "~" between neighbours and none at the end.
  const Text cases[] = {
      {"", true},
      {"014,304~130,304", true},
      {"014,304~130,304~043,014~043,130", true},
      {"014,304", false},
      {"014,30~130,304", false},
      {"014,304~130,3x4", false},
      {"014,304~~130,304", false},
      {"014,304~130,304~", false},
      {"014;304~130,304", false},
      {std::string(585, 'x'), false},
  };
  for (const Text& c : cases) EXPECT_EQ(Selection::isValidAnchorString(c.text), c.sound) << c.text.substr(0, 40);
  std::string longList;
  // 600 entries of seven characters with 599 separators make 4799 bytes. Their number is even and
  // each is well formed, so only the length can be the reason for the rejection.
  for (int i = 0; i < 600; ++i) longList += (i ? "~" : "") + std::string("014,304");
  EXPECT_FALSE(Selection::isValidAnchorString(longList)) << "more than 4095 bytes";
  RefPtr<Node> parent(Node::create());
  LogCapture log;
  // The entry "130" is broken, so 014,304 has no partner and gives no mark. The last two entries
  // form a pair and give one. The result is false although a mark was restored: it reports damage,
  // not an empty outcome.
  EXPECT_FALSE(Selection::loadAnchorListFromString("014,304~130~043,014~043,130", parent.get()));
  EXPECT_EQ(parent->getChildrenCount(), 1u) << "the broken entry is skipped, the sound pair restored";
  EXPECT_TRUE(log.contains("anchor list is damaged"));
}

TEST_F(GalleryTest, AFailedMarkFadesOutAndLeaves) {
  RefPtr<Selection> mark(Selection::create());
  scene->addChild(mark.get());
  // Both distances are 58, so the line runs at 45 degrees. The end cap points along it and the
  // start cap the opposite way, 45 + 180 = 225.
  mark->showFromPos(Point(14.5f, 14.5f), Point(72.5f, 72.5f), Selection::kOffLineColor);
  EXPECT_EQ(mark->startCap()->getColor(), Selection::kOffLineColor);
  EXPECT_FLOAT_EQ(mark->endCap()->getRotation(), 45);
  EXPECT_FLOAT_EQ(mark->startCap()->getRotation(), 225);
  mark->effectDelete();
  // The mark is still in the scene after half a second and has removed itself by 1.1 s; the caller
  // of effectDelete() does not have to take it out.
  runner.stepSeconds(0.5f);
  EXPECT_EQ(mark->getParent(), scene.get());
  runner.stepSeconds(0.6f);
  EXPECT_EQ(mark->getParent(), nullptr);
}

}  // namespace
