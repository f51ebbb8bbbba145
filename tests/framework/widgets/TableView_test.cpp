// The table view on a fixture level with cells made by a test data source: taps against drags,
// deceleration, the elastic margin and the spring back, menu-mode snapping, the item offsets,
// the scissor box and the data source's ownership.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "Autoreleased.h"
#include "Layer.h"
#include "LevelLoader.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZTableCells.h"
#include "QZTableView.h"
#include "WidgetTestSupport.h"

namespace {

/// n cells of a size, each a plain node named "cellI" with a ui_btnOk button at its centre.
class TestCells : public QZTableCells {
 public:
  // The flag behind gone must outlive this object, because the destructor writes to it. A
  // different prefix gives the buttons of a second source on the same loader their own unique
  // names.
  TestCells(LevelLoader* loader, int n, Size size, bool swallow, bool* gone = nullptr, std::string prefix = "btn")
      : loader_(loader), n_(n), size_(size), swallow_(swallow), gone_(gone), prefix_(std::move(prefix)) {}
  ~TestCells() override {
    if (gone_) *gone_ = true;
  }
  // The constructor only stores its arguments, so the tests call init() before they hand the
  // source to a table; until then there are no cells.
  bool init() override {
    QZTableCells::init();
    for (int i = 0; i < n_; ++i) {
      Node* cell = Node::create();
      cell->setContentSize(size_);
      cell->setName("cell" + std::to_string(i));
      LevelSprite* button = loader_->createSpriteWithName("ui_btnOk", "ui", "ui.pshs");
      button->setUniqueName(prefix_ + std::to_string(i));
      // The centre is (100, 25) for a 200 × 50 row, the point from which the hideButton test
      // measures its shift.
      button->setPosition(Point(size_.width / 2, size_.height / 2));
      button->setSwallowTouches(swallow_);
      cell->addChild(button);
      registerTableCellButtonObservers(button);
      cells->addObject(cell);
    }
    return true;
  }

 private:
  LevelLoader* loader_;
  int n_;
  Size size_;
  bool swallow_;
  bool* gone_;
  std::string prefix_;
};

class TableView : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    loadScreen("wg_table");
    list = screen->sprite<QZTableView>("wg_list");    // 200 × 100 window at (160, 300): x 60…260, y 250…350
    strip = screen->sprite<QZTableView>("wg_strip");  // 80 × 80 window at (160, 100), horizontal
    // A fatal failure in SetUp keeps the test body from running, so the tests may use both
    // pointers unchecked.
    ASSERT_NE(list, nullptr);
    ASSERT_NE(strip, nullptr);
  }
  /// Ten rows of 200 × 50 in the vertical list: the content is 500 high, offsets −400 … 0.
  void fillList(bool swallow = false) {
    // The autorelease pool holds the source until it drains; after that the table's own reference
    // has to keep it alive.
    auto* cells = autoreleased(new TestCells(screen->getLoader(), 10, Size(200, 50), swallow));
    cells->init();
    list->setDataSource(cells);
    list->reloadData();
    runner.step();
  }
  float listY() const { return list->contentOffset().y; }
  /// Finger down at `from`, then moves by the steps (each one frame apart), then up.
  void drag(Point from, const std::vector<Point>& steps) {
    runner.touchDown(from);
    Point at = from;
    for (Point s : steps) {
      runner.step();
      at = at + s;
      runner.touchMove(at);
    }
    // No frame passes between the last move and the release, so the last step sets the speed of
    // the flick: after steps of 20 and 3 the content glides on from 3.
    runner.touchUp(at);
  }

  // Both pointers are borrowed from the loaded level, so they dangle once a table is taken off the
  // screen and freed.
  QZTableView* list = nullptr;
  QZTableView* strip = nullptr;
};

TEST_F(TableView, ReloadShowsTheFirstRowAtTheTopOfTheWindow) {
  fillList();
  EXPECT_EQ(list->getContainer()->getContentSize(), Size(200, 500));
  EXPECT_FLOAT_EQ(listY(), -400);
  Node* first = list->getDataSource()->cellAtIndex(0);
  // Row 0 lies at 500 − 50 = 450 in the container; 450 − 400 = 50 puts its lower edge halfway up
  // the 100-point window.
  EXPECT_FLOAT_EQ(first->getPositionY() + listY(), 50) << "row 0 fills the top half of the window";
  ASSERT_FALSE(screen->movedY.empty());
  EXPECT_FLOAT_EQ(screen->movedY.back(), -400) << "the movement is reported";
}

TEST_F(TableView, AShortMoveIsATapAndADragIsNot) {
  fillList();
  LogCapture log;
  // The button's centre is at x 60 + 100 and y 250 + 50 + 25, that is (160, 325). A move of 10
  // still counts as a tap, one of 20 does not.
  drag(Point(160, 325), {Point(10, 0)});  // row 0's button; inside the dead zone
  EXPECT_EQ(screen->lines("table"), std::vector<std::string>{"table wg_list 0 btn0 cell0"});
  EXPECT_FLOAT_EQ(listY(), -400) << "no scrolling";
  runner.step(5);
  EXPECT_FLOAT_EQ(listY(), -400) << "no deceleration";
  EXPECT_TRUE(log.contains("Cell Click Begin index 0 sprite btn0 cell cell0"));
  EXPECT_TRUE(log.contains("Cell Click Ended index 0 sprite btn0 cell cell0"));
  EXPECT_TRUE(log.contains("Table Clicked index 0 sprite btn0 cell cell0 table wg_list Click->1()"));

  // Without this the line of the first tap would still be in the journal and the check for no
  // click would fail.
  screen->journal.clear();
  // The finger ends where it began, so the click can't be judged by comparing start and end: once
  // the dead zone is left, the touch stays a drag.
  drag(Point(160, 325), {Point(0, 20), Point(0, -20)});  // leaves the dead zone, comes back
  EXPECT_TRUE(screen->lines("table").empty());
  EXPECT_TRUE(log.contains("Click->0()"));
}

TEST_F(TableView, ReleasedContentDeceleratesByFivePercentAFrame) {
  fillList();
  drag(Point(160, 260), {Point(0, 20), Point(0, 3)});  // 23 points up, the last step 3
  // −400 + 20 + 3 = −377; the speed at release is the last step, 3.
  EXPECT_FLOAT_EQ(listY(), -377);
  std::vector<float> ys{listY()};
  // Starting at 3 and losing 5 % a frame, the 22nd step is about 1.02 and the next would be 0.97,
  // so 40 frames cover the whole glide. It travels about 41 points, to roughly −336, and never
  // meets a bound that would disturb the ratios.
  for (int i = 0; i < 40; ++i) {
    runner.step();
    ys.push_back(listY());
  }
  std::vector<float> steps;
  // Frames in which the content rests are left out, so the last entry is the last real movement.
  for (size_t i = 1; i < ys.size(); ++i)
    if (ys[i] != ys[i - 1]) steps.push_back(ys[i] - ys[i - 1]);
  ASSERT_GE(steps.size(), 10u);
  EXPECT_FLOAT_EQ(steps[0], 3);
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] / steps[i - 1], 0.95f, 1e-4) << "step " << i;
  EXPECT_LE(steps.back(), 1.0f / 0.95f + 1e-4) << "stops once the step falls to 1 point";
  EXPECT_GT(steps.back(), 1.0f);
  EXPECT_EQ(list->getScrollDistance(), Point());
}

/// A receiver that takes the table off the level when it hears of the first move.
struct TableRemover : QZTableViewDelegate {
  void QZTableViewButton(std::string, int, std::string, std::string) override {}
  void QZTableViewMovementW(float, float, float) override {
    ++reports;
    // The first report removes the table and drops the pointer, which may then refer to a freed
    // sprite. Later reports would still raise the count, which is how the test would notice them.
    if (table) table->removeSelf();
    table = nullptr;
  }
  void QZTableViewMovementH(float, float, float) override {}
  LevelSprite* table = nullptr;
  int reports = 0;
};

TEST_F(TableView, AReceiverMayRemoveTheTableOnAMovementReport) {
  fillList();
  drag(Point(160, 260), {Point(0, 20), Point(0, 10)});
  TableRemover remover;
  remover.table = list;
  // The receiver is set after the drag, so the reports of the drag itself don't reach it and the
  // first one comes from the deceleration. After the next frames list must not be used; the test
  // looks the table up by name instead.
  list->setDelegate(&remover);
  runner.step(5);  // the deceleration reports; under AddressSanitizer: no use of the freed table
  EXPECT_EQ(remover.reports, 1);
  EXPECT_EQ(screen->sprite("wg_list"), nullptr);
}

TEST_F(TableView, DraggingPastTheEndStopsAtTheElasticMarginAndSpringsBack) {
  fillList();
  drag(Point(160, 300), {Point(0, -20), Point(0, -30)});  // down: beyond the top row
  // The finger moved 50 points, which would give −450, but the margin holds the content at −400 −
  // 10.
  EXPECT_FLOAT_EQ(listY(), -410) << "10 % of the 100-point window";
  // After 0.1 s the spring is still on its way; the further 0.15 s pass its 0.2 s duration.
  runner.stepSeconds(0.1f);
  EXPECT_GT(listY(), -410);
  EXPECT_LT(listY(), -400);
  runner.stepSeconds(0.15f);
  EXPECT_FLOAT_EQ(listY(), -400) << "back inside the bounds within 0.2 s";
  EXPECT_FLOAT_EQ(screen->movedY.back(), -400);

  // A flick towards the other end: it decelerates until the margin stops it, then springs back.
  drag(Point(160, 260), {Point(0, 20), Point(0, 20), Point(0, 20), Point(0, 20), Point(0, 20)});
  // The drag brings the offset to −300. A speed of 20 that loses 5 % a frame would carry the
  // content about 380 points further in one second, well past the bound at 0, so two seconds leave
  // time for the margin stop and the spring back.
  runner.stepSeconds(2);
  EXPECT_FLOAT_EQ(listY(), 0);
}

TEST_F(TableView, MenuModeSnapsToTheNearestCell) {
  auto* cells = autoreleased(new TestCells(screen->getLoader(), 4, Size(80, 80), false));
  cells->init();
  strip->setDataSource(cells);
  strip->setMenuMode();
  strip->reloadData();
  runner.step();
  // Four cells of 80 make 320 points of content; 80 − 320 = −240 is the offset that shows the last
  // one.
  EXPECT_EQ(strip->getMinInset(), Point(-240, 0)) << "no elastic margin in menu mode";
  drag(Point(190, 100), {Point(-20, 0), Point(-30, 0), Point(-40, 0), Point(-36, 0), Point(-2, 0)});
  EXPECT_FLOAT_EQ(strip->contentOffset().x, -128);
  runner.step();
  EXPECT_FLOAT_EQ(strip->contentOffset().x, -130) << "one more step of the flick";
  runner.stepSeconds(0.25f);
  // 130 / 80 = 1.625, so cell 2 is nearest and the offset becomes −2 × 80. A free glide would have
  // gone on with 1.9 points instead.
  EXPECT_FLOAT_EQ(strip->contentOffset().x, -160) << "index 1.625 rounds to 2";
}

TEST_F(TableView, MenuModeSetAfterTheDataDropsTheElasticMargin) {
  auto* cells = autoreleased(new TestCells(screen->getLoader(), 4, Size(80, 80), false));
  cells->init();
  strip->setDataSource(cells);
  strip->reloadData();
  // The margin is 8 points on both axes: −240 − 8 across, and 0 − 8 in height, where the content
  // just fills the window.
  EXPECT_EQ(strip->getMinInset(), Point(-248, -8)) << "10 % of the 80 × 80 window";
  strip->setMenuMode();
  // The insets change with the mode at once, without another reloadData().
  EXPECT_EQ(strip->getMinInset(), Point(-240, 0));
  EXPECT_EQ(strip->getMaxInset(), Point(0, 0));
}

TEST_F(TableView, TouchingAFastTableStopsItAndIsNoClick) {
  fillList();
  drag(Point(160, 260), {Point(0, 20), Point(0, 20)});
  // The release leaves the content at −360 with a speed of 20; two frames add 20 and 19, so it is
  // at about −321 and still fast.
  runner.step(2);
  const float stoppedAt = listY();
  // A button inside the window.
  Point target;
  // The buttons are 50 points apart and the accepted band is 70 high, so one is found wherever the
  // content stopped. At −321 it is row 2, whose centre is at y 250 − 321 + 375 = 304.
  for (RefCounted* object : *list->getDataSource()->buttons) {
    auto* button = dynamic_cast<LevelSprite*>(object);
    Point p = button->getParent()->convertToWorldSpace(button->getPosition());
    if (p.y > 265 && p.y < 335) target = p;
  }
  ASSERT_NE(target, Point());
  LogCapture log;
  runner.tap(target);
  runner.step(3);
  EXPECT_NEAR(listY(), stoppedAt, 1e-3) << "the touch stopped it";
  // An empty journal alone would also fit a tap that missed; the log shows that a button received
  // it and refused the click.
  EXPECT_TRUE(log.contains("Click->0()")) << "the tap reached a button";
  EXPECT_TRUE(screen->lines("table").empty());
}

TEST_F(TableView, SwallowingButtonsAreClickedEvenAfterADrag) {
  fillList(true);
  // This is the same drag that cancels the click of a button which doesn't swallow touches.
  drag(Point(160, 325), {Point(0, 20), Point(0, -20)});
  EXPECT_EQ(screen->lines("table"), std::vector<std::string>{"table wg_list 0 btn0 cell0"});
}

TEST_F(TableView, ItemOffsetsBringARowToTheMiddleOrTheTop) {
  fillList();
  // The top edge of row 0 is at 500 in the container, and 500 − 450 = 50 is the middle of the
  // window. The offset lies beyond the usual −400 and is not pulled back by the call.
  list->setShowingItem(0);
  EXPECT_FLOAT_EQ(listY(), -450) << "row 0 starts half a window below the top";
  list->setMenuShowingItem(0);
  EXPECT_FLOAT_EQ(listY(), -400);
  // Row 2 starts two rows of 50 further down, so the offset is −400 + 100.
  list->setMenuShowingItem(2);
  EXPECT_FLOAT_EQ(listY(), -300);

  auto* cells = autoreleased(new TestCells(screen->getLoader(), 4, Size(80, 80), false, nullptr, "strip"));
  cells->init();
  strip->setDataSource(cells);
  strip->reloadData();
  strip->setShowingItem(3);
  EXPECT_FLOAT_EQ(strip->contentOffset().x, -240);
}

TEST_F(TableView, TheWindowClipsTheCells) {
  // The recorder empties its boxes when a frame begins, so after a step it holds the boxes of that
  // frame alone: the list's, then the strip's.
  ScissorRecorder& recorder = ScissorRecorder::install();
  fillList();
  runner.step();
  ASSERT_EQ(recorder.boxes.size(), 2u);
  EXPECT_EQ(recorder.boxes[0], Rect(60, 250, 200, 100));
  list->setClippingOff(true);
  runner.step();
  EXPECT_EQ(recorder.boxes.size(), 1u) << "only the empty strip clips now";
}

TEST_F(TableView, TheDataSourceIsOwnedAndItsButtonsCanBeHidden) {
  bool gone = false;
  auto* first = autoreleased(new TestCells(screen->getLoader(), 3, Size(200, 50), false, &gone));
  first->init();
  list->setDataSource(first);
  // Draining drops the pool's reference, so the source lives on only if setDataSource() took one
  // of its own; the following lines would otherwise use freed memory.
  AutoreleasePool::shared().drain();
  list->reloadData();
  first->hideButton("btn1");
  auto* btn1 = first->buttons->at<LevelSprite>(1);
  EXPECT_FALSE(btn1->isVisible());
  EXPECT_EQ(btn1->getPosition(), Point(100 - 2000, 25 - 2000));
  // Hiding is repeatable: a second call must not shift the button by another 2000 points.
  first->hideButton("btn1");
  EXPECT_EQ(btn1->getPosition(), Point(100 - 2000, 25 - 2000)) << "moved once";

  auto* second = autoreleased(new TestCells(screen->getLoader(), 2, Size(200, 50), false, nullptr, "other"));
  second->init();
  list->setDataSource(second);
  // The release happens within setDataSource(), with no need to drain the pool first.
  EXPECT_TRUE(gone) << "the old data source is released";
  list->reloadData();
  EXPECT_EQ(list->getContainer()->getChildrenCount(), 2u);

  LogCapture log;
  // The strip never received a data source in this test; reloading it is reported in the log.
  strip->reloadData();
  EXPECT_TRUE(log.contains("Datasource not defined!"));
}

}  // namespace
