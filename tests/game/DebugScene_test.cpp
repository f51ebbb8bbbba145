/*
 * Opens the debug screen over a small table with deliberate faults, then checks the log, the rows
 * listed and the way back to the menu. The launched game comes up before SetUp adds the fixture
 * folder, and the CSV cache is emptied around each test so that no table read earlier or here is
 * reused elsewhere.
 */
#include <gtest/gtest.h>

#include "DebugScene.h"
#include "FileUtils.h"
#include "LabelTTF.h"
#include "Log.h"
#include "MainMenu.h"
#include "QZCSVFileReader.h"
#include "QZTableView.h"
#include "ScreenTestSupport.h"

namespace {

class Debug : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().files().addSearchPath(ORVELLE_SOURCE_DIR "/tests/game/fixtures/debug");
    QZCSVFileReader::sharedManager()->purgeCache();
  }
  void TearDown() override { QZCSVFileReader::sharedManager()->purgeCache(); }
  LaunchedGame game;
};

TEST_F(Debug, EveryRowIsListedAndTheFaultsAreLogged) {
  LogCapture log;
  game.show(DebugScene::scene());
  ASSERT_NE(game.screen<DebugScene>(), nullptr);
  // The fixture: 0 whole, 1 with six columns, 2 naming a missing picture, 3 with three columns, 4 whole.
  EXPECT_TRUE(log.contains("!!! gallery.csv: problem on row 1 detected !!!"));
  EXPECT_TRUE(log.contains("!!! gallery.csv: problem on row 3 detected !!!"));
  EXPECT_FALSE(log.contains("problem on row 0 "));
  EXPECT_TRUE(log.contains("picture 9999 not found!"));
  EXPECT_TRUE(log.contains("T Chinese トイレ Real Length = 3 First Character ト Second Character イ"));
  auto* table = dynamic_cast<QZTableView*>(game.sprite("db_itemList"));
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isClippingOff());
  QZTableCells* cells = table->getDataSource();
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->noOfCells(), 4);  // the three-column row is left out
  const char* names[] = {"row0000", "row0001", "row0002", "row0004"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<LevelSprite*>(cells->cellAtIndex(i))->getUniqueName(), names[i]);
  // Five labels each; a picture only where the file exists.
  EXPECT_EQ(cells->cellAtIndex(0)->getChildren().size(), 6u);
  EXPECT_EQ(cells->cellAtIndex(1)->getChildren().size(), 6u);
  EXPECT_EQ(cells->cellAtIndex(2)->getChildren().size(), 5u);
}

TEST_F(Debug, AnyButtonReturnsToTheMenu) {
  game.show(DebugScene::scene());
  game.screen<DebugScene>()->QZButtonClickedForUniqueName("db_btnBack");
  // The scene change takes effect on the next step.
  game.runner().step();
  EXPECT_NE(game.screen<MainMenu>(), nullptr);
}

}  // namespace
