// Dialogs over a fixture screen: the pause of the layer beneath, the entrance and exit styles,
// the backdrop, the callback before the removal on the next frame, the buttons' first half
// second, and the yes/no dialog that reports only its first button. Also the menu of image
// buttons and the clipped node.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "../../engine/QuietRenderer.h"
#include "Engine.h"
#include "KeypadDispatcher.h"
#include "LabelTTF.h"
#include "Layer.h"
#include "Log.h"
#include "Menu.h"
#include "MenuEx.h"
#include "NodeClipped.h"
#include "QZButton.h"
#include "QZDialog.h"
#include "QZLabelTTF.h"
#include "QZMenu.h"
#include "StringObject.h"
#include "TouchDispatcher.h"
#include "WidgetTestSupport.h"
#include "YNDialog.h"

namespace {

/// A dialog of a fixture level whose button closes it with the chosen exit style.
class TestDialog : public QZDialog {
 public:
  // Stores the level name before createDialog, because setupDialog takes no argument and reads the
  // shared static instead. The exit style can wait until after creation, since it is read when a
  // button or an answer closes the dialog.
  static TestDialog* make(RefCounted* target, const char* level, int exitStyle = 0) {
    levelToLoad = level;
    auto* dialog = createDialog<TestDialog>(target, selector_object(WidgetScreen::dialogClosed));
    if (dialog) dialog->exitStyle = exitStyle;
    return dialog;
  }
  void setupDialog() override {
    lhStep1LoadLevel(levelToLoad);
    lhStep2RegisterCustomSpriteClass();
    lhStep3LoadObjects();
    lhStep4SetupCollisionsAndEvents();
  }
  // Passes the button's unique name on as the closing argument, so the screen's journal shows
  // which button closed the dialog, as in "closed dl_close".
  void QZButtonClickedForUniqueName(std::string name) override {
    closeDialogWithQZButton(StringObject::create(name), exitStyle);
  }
  /// A yes/no answer to a question over this dialog: it closes with the exit style.
  void answered(RefCounted*) { closeDialogWithQZButton(StringObject::create("answered"), exitStyle); }
  /// A dialog of levelToLoad reporting to any target and callback.
  static TestDialog* makeFor(RefCounted* target, SelectorObject callback) {
    // Leaves levelToLoad as it is, so the caller assigns it first; otherwise the name from an
    // earlier make() would still apply.
    return createDialog<TestDialog>(target, callback);
  }
  int exitStyle = 0;
  // Shared by all TestDialogs and kept from one test to the next; make() overwrites it on each
  // call.
  static inline const char* levelToLoad = "wg_dialog";

 protected:
  // With a protected constructor, the friend declaration is what lets QZDialog's createDialog
  // build a TestDialog.
  TestDialog() = default;
  friend class QZDialog;
};

// Each test starts on the wg_buttons screen, whose journal records both its own button clicks and
// the names dialogs were closed with. An empty journal therefore proves two things at once: no
// callback ran and no tap got through to the screen.
class Dialogs : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    loadScreen("wg_buttons");
  }
  /// A dialog of the level on the screen at z-order 200, entering with the style.
  TestDialog* open(const char* level = "wg_dialog", int in = 5, int out = 0) {
    // The fixture's reference keeps the dialog alive after the screen lets go of it, so tests can
    // still ask for its parent, position and scale. Opening another dialog drops the previous
    // reference.
    dialog.reset(TestDialog::make(screen.get(), level, out));
    // The parent has to come before playStyleIn, which puts the backdrop into that parent; without
    // one it logs a message and creates no backdrop.
    screen->addChild(dialog.get(), 200);
    dialog->playStyleIn(in);
    return dialog.get();
  }
  // Half a second passes after the tap, enough for a close with exit style 0 to report and for the
  // removal one frame later. The timings in the tests have to count this half second too.
  void click(Point p) {
    runner.tap(p);
    runner.stepSeconds(0.5f);
  }
  RefPtr<TestDialog> dialog;
};

// Taps at the same screen button before and after the dialog's life, so that the second one shows
// the button works and the first was really held back by the dialog.
TEST_F(Dialogs, ADialogPausesTheScreenBeneathUntilItIsRemoved) {
  open();
  EXPECT_FALSE(screen->isGuiEnabled());
  // Waits past the 0.5 s in which the dialog's buttons are dead, so the close button answers
  // below.
  runner.stepSeconds(0.6f);
  click(Point(220, 200));  // the screen's wg_cancel
  click(Point(300, 450));  // nowhere: the dialog takes it
  EXPECT_TRUE(screen->journal.empty());
  click(Point(160, 240));  // the dialog's close button
  EXPECT_EQ(screen->journal, std::vector<std::string>{"closed dl_close"});
  EXPECT_EQ(dialog->getParent(), nullptr);
  EXPECT_TRUE(screen->isGuiEnabled());
  // The fixture still holds the dialog here, so the touch registration must have ended with the
  // removal and not with the destructor.
  EXPECT_FALSE(Engine::get().touch().hasDelegate(dialog.get()));
  click(Point(220, 200));
  EXPECT_EQ(screen->journal, (std::vector<std::string>{"closed dl_close", "click wg_cancel"}));
}

TEST_F(Dialogs, ButtonsOfADialogAreDeadForTheFirstHalfSecond) {
  open();
  runner.stepSeconds(0.3f);
  // Tapped 0.3 s after playStyleIn, within the dead time. The click itself then runs another 0.5
  // s, which brings the clock to 0.8 s for the second tap.
  click(Point(160, 240));
  EXPECT_TRUE(screen->journal.empty());
  ASSERT_NE(dialog->getParent(), nullptr);
  click(Point(160, 240));  // 0.8 s after playStyleIn
  EXPECT_EQ(screen->journal, std::vector<std::string>{"closed dl_close"});
}

TEST_F(Dialogs, ADialogClosedDuringItsEntranceKeepsItsButtonsDead) {
  open("wg_dialog", 5, 1);
  runner.stepSeconds(0.3f);
  // The last argument is a wait before the exit starts. Closed at 0.3 s, the dialog begins to
  // slide at 0.8 s and is away at about 1.3 s.
  dialog->closeDialogWithQZButton(StringObject::create("away"), 1, 0.5f);
  runner.stepSeconds(0.4f);  // past the end of the entrance, still leaving
  EXPECT_FALSE(dialog->isGuiEnabled());
  // At 0.7 s the dialog is still waiting in place, so the tap lands right on its close button. If
  // the end of the entrance had switched the buttons back on, a second close would be reported.
  click(Point(160, 240));
  runner.stepSeconds(1);
  EXPECT_EQ(screen->journal, std::vector<std::string>{"closed away"}) << "closed once";
  EXPECT_EQ(dialog->getParent(), nullptr);
}

/// A callback target that takes the dialog down itself, at once.
class DialogRemover : public RefCounted {
 public:
  // Removes the dialog from inside its own callback, while the code that called back still has its
  // own removal ahead of it.
  void closed(RefCounted*) {
    ++calls;
    if (dialog) dialog->removeFromParentAndCleanup(true);
  }
  // A plain pointer that holds no reference, so the target does not keep the dialog alive by
  // itself.
  Node* dialog = nullptr;
  int calls = 0;
};

TEST_F(Dialogs, ACallbackMayRemoveTheDialogItself) {
  RefPtr<DialogRemover> remover(new DialogRemover());
  // Gives up the reference from new, leaving the RefPtr as the owner on the test's side.
  remover->release();
  TestDialog::levelToLoad = "wg_dialog";
  TestDialog* shown = TestDialog::makeFor(remover.get(), selector_object(DialogRemover::closed));
  // Set after creation, because the dialog needs its target first and the target needs the dialog.
  remover->dialog = shown;
  screen->addChild(shown, 200);
  shown->playStyleIn(0);
  runner.stepSeconds(0.6f);  // only the screen holds the dialog now
  click(Point(160, 240));
  EXPECT_EQ(remover->calls, 1);
  // Searches the screen's children instead of asking shown for its parent, since the dialog may
  // already be freed by now.
  for (Node* child : screen->getChildren()) EXPECT_EQ(dynamic_cast<TestDialog*>(child), nullptr);
}

TEST_F(Dialogs, TheCallbackRunsBeforeTheRemovalOnTheNextFrame) {
  open();
  runner.stepSeconds(0.6f);
  // Touches without stepping a frame in between, so whatever the journal holds next was reported
  // inside touchUp itself.
  runner.touchDown(Point(160, 240));
  runner.touchUp(Point(160, 240));  // clicked effect 0, exit style 0: the close is at once
  EXPECT_EQ(screen->journal, std::vector<std::string>{"closed dl_close"});
  EXPECT_EQ(dialog->getParent(), screen.get()) << "still there while the callback runs";
  runner.step();
  EXPECT_EQ(dialog->getParent(), nullptr);
  EXPECT_EQ(dialog->getLoader(), nullptr) << "the level is gone with it";
}

// Styles 1 to 4 slide in from one side, 5 grows from nothing and 6 comes from the right while
// turning back from 30 degrees. The distances are one screen of 320 by 480 points.
TEST_F(Dialogs, EntranceStylesStartAwayAndArriveInHalfASecond) {
  struct Case {
    int style;
    Point start;
    float scale;
    float rotation;
  };
  const Case cases[] = {{1, Point(0, -480), 1, 0}, {2, Point(0, 480), 1, 0}, {3, Point(-320, 0), 1, 0},
                        {4, Point(320, 0), 1, 0},  {5, Point(0, 0), 0, 0},   {6, Point(320, 0), 1, 30}};
  for (const Case& c : cases) {
    open("wg_dialogPlain", c.style);
    // Read before a frame has run: playStyleIn has to put the dialog at its start at once, or it
    // would show in its final place for a moment.
    EXPECT_EQ(dialog->getPosition(), c.start) << "style " << c.style;
    EXPECT_EQ(dialog->getScaleX(), c.scale) << "style " << c.style;
    EXPECT_EQ(dialog->getRotation(), c.rotation) << "style " << c.style;
    runner.stepSeconds(0.5f);
    EXPECT_EQ(dialog->getPosition(), Point(0, 0)) << "style " << c.style;
    EXPECT_FLOAT_EQ(dialog->getScaleX(), 1) << "style " << c.style;
    EXPECT_FLOAT_EQ(dialog->getRotation(), 0) << "style " << c.style;
    // Takes this case's dialog down and gives the removal its frame, so the cases do not pile up
    // on the screen.
    dialog->closeDialogWithQZButton(StringObject::create("done"));
    runner.step();
  }
}

// Styles 1, 2 and 6 leave on the side opposite to where their entrance began, while 3 and 4 go
// back to the side they came from. Style 2 takes 0.6 s, the others 0.5 s.
TEST_F(Dialogs, ExitStylesLeaveBeforeTheCallback) {
  struct Case {
    int style;
    float seconds;
    Point end;
  };
  const Case cases[] = {{1, 0.5f, Point(0, 480)}, {2, 0.6f, Point(0, -480)}, {3, 0.5f, Point(-320, 0)},
                        {4, 0.5f, Point(320, 0)}, {5, 0.5f, Point(0, 0)},    {6, 0.5f, Point(-320, 0)}};
  for (const Case& c : cases) {
    screen->journal.clear();
    open("wg_dialogPlain", 0, c.style);
    runner.stepSeconds(0.5f);
    dialog->closeDialogWithQZButton(StringObject::create("out"), c.style, 0.2f);
    // Stops 0.05 s short of the end, then goes 0.05 s beyond it. For style 2 that is 0.2 + 0.6 -
    // 0.05 = 0.75 s with nothing reported, and 0.85 s with the report in the journal.
    runner.stepSeconds(0.2f + c.seconds - 0.05f);
    EXPECT_TRUE(screen->journal.empty()) << "style " << c.style;
    runner.stepSeconds(0.1f);
    EXPECT_EQ(screen->journal, std::vector<std::string>{"closed out"}) << "style " << c.style;
    EXPECT_EQ(dialog->getPosition(), c.end) << "style " << c.style;
    if (c.style == 5) EXPECT_FLOAT_EQ(dialog->getScaleX(), 0);
    if (c.style == 6) EXPECT_FLOAT_EQ(dialog->getRotation(), -30);
    // The report came during the steps above; the removal may still need one more frame.
    runner.step();
    EXPECT_EQ(dialog->getParent(), nullptr) << "style " << c.style;
  }
}

TEST_F(Dialogs, TheBackdropStaysUnderTheDialogAndFades) {
  open("wg_dialog", 1);  // slides up from below
  Node* dim = dialog->getDimLayer();
  LevelSprite* bg = dialog->getBackground();
  ASSERT_NE(dim, nullptr);
  ASSERT_NE(bg, nullptr);
  // The backdrop is a sibling of the dialog, one z-order below its 200. As a child of the dialog
  // it would slide and scale along with it.
  EXPECT_EQ(dim->getParent(), screen.get());
  EXPECT_EQ(dim->getZOrder(), 199);
  EXPECT_EQ(bg->getParent(), dim);
  EXPECT_EQ(bg->getOpacity(), 0);
  // Halfway through the entrance the dialog is still on its way up, so a backdrop tied to it would
  // be off the screen's centre (160, 240).
  runner.stepSeconds(0.25f);
  EXPECT_EQ(dim->convertToWorldSpace(bg->getPosition()), Point(160, 240)) << "it does not move with the dialog";
  runner.stepSeconds(0.3f);
  EXPECT_EQ(bg->getOpacity(), 150);

  // The dialog gives up its backdrop as soon as it starts to close, so the test needs a reference
  // of its own to watch the fade and the removal.
  RefPtr<Node> keep(dim);
  dialog->closeDialogWithQZButton(StringObject::create("x"), 5);
  EXPECT_EQ(dialog->getDimLayer(), nullptr);
  // Looks at 0.25 s, in the middle of the fade, and then at 0.6 s, after its end.
  runner.stepSeconds(0.25f);
  EXPECT_LT(bg->getOpacity(), 150);
  runner.stepSeconds(0.35f);
  EXPECT_EQ(keep->getParent(), nullptr) << "the backdrop leaves after 0.5 s";
}

TEST_F(Dialogs, ALevelWithoutBackdropAndADialogWithoutParent) {
  open("wg_dialogPlain");
  EXPECT_EQ(dialog->getDimLayer(), nullptr);
  runner.stepSeconds(0.6f);
  click(Point(160, 240));
  EXPECT_EQ(screen->journal, std::vector<std::string>{"closed dp_close"});

  LogCapture log;
  // Made without open(), which would have added it to the screen.
  RefPtr<TestDialog> loose(TestDialog::make(screen.get(), "wg_dialog"));
  loose->playStyleIn(5);
  EXPECT_TRUE(log.contains("Add Dialog wg_dialog to it's parent before calling playStyleIn"));
  EXPECT_EQ(loose->getDimLayer(), nullptr);
  loose->removeDialog();
}

// "First" means the button pressed first, here st_btnYES; a later press of the other one must not
// bring a second report.
TEST_F(Dialogs, AYesNoDialogReportsOnlyItsFirstButton) {
  RefPtr<YNDialog> yn(YNDialog::initWithTarget(screen.get(), selector_object(WidgetScreen::dialogClosed)));
  ASSERT_NE(yn.get(), nullptr);
  screen->addChild(yn.get(), 200);
  yn->setMessage("Sure?");
  auto* message = dynamic_cast<QZLabelTTF*>(yn->getLoader()->spriteWithUniqueName("message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getLabel()->getString(), "Sure?");
  yn->playStyleIn(5);
  runner.stepSeconds(0.6f);
  LevelSprite* yes = yn->getLoader()->spriteWithUniqueName("st_btnYES");
  LevelSprite* no = yn->getLoader()->spriteWithUniqueName("st_btnNO");
  // A point 10 units inside the button's corner, turned into screen coordinates, so the test does
  // not depend on where the level places the buttons.
  runner.tap(yes->convertToWorldSpace(Point(10, 10)));
  // Follows with no frame in between, so the first press must have locked the dialog at once.
  runner.tap(no->convertToWorldSpace(Point(10, 10)));
  runner.stepSeconds(0.4f);
  EXPECT_TRUE(yn->isBusy());
  // Calls the handler directly and so goes round the touch handling: here the dialog itself has to
  // refuse the click.
  yn->QZButtonClickedForUniqueName("st_btnNO");  // a second click during the exit
  runner.stepSeconds(1.0f);
  EXPECT_EQ(screen->journal, std::vector<std::string>{"closed st_btnYES"});
  EXPECT_EQ(yn->getParent(), nullptr);
}

/// A renderer that keeps the box round the untextured triangles of the focus ring's light colour.
class FocusRingRecorder final : public QuietRenderer {
 public:
  static FocusRingRecorder& install() { return installRenderer<FocusRingRecorder>(); }
  // Forgets the last frame's vertices, so points describes the newest frame alone and is empty
  // when that frame drew no ring.
  void beginFrame(Color4) override { points.clear(); }
  void drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode) override {
    // A textured draw skips the loop altogether, which keeps sprites that share the colour out of
    // the box.
    for (int i = 0; !texture && i < count; ++i)
      if (v[i].color.r == 255 && v[i].color.g == 214 && v[i].color.b == 64) points.emplace_back(v[i].x, v[i].y);
  }
  /// The ring's box on screen: {left, bottom, right, top}.
  std::array<float, 4> box() const {
    // Starts inside out, so the first point replaces all four sides. With no points it stays that
    // way, which is why expectRingAround checks for an empty list first.
    std::array<float, 4> b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Point p : points) b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x), std::max(b[3], p.y)};
    return b;
  }
  std::vector<Point> points;  ///< this frame's ring vertices, in design points
};

/// The focused button keeps its idle look, and a ring goes round it, snugly.
void expectRingAround(const FocusRingRecorder& drawn, QZButton* button) {
  // A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isFocused());
  EXPECT_EQ(button->getColor(), (Color3{255, 255, 255}));
  EXPECT_EQ(button->getOpacity(), 255);
  EXPECT_FLOAT_EQ(button->getScaleX(), button->getInitialScaleX());
  ASSERT_FALSE(drawn.points.empty()) << "no focus ring drawn";
  const Point low = button->convertToWorldSpace(Point(0, 0));
  const Point high =
      button->convertToWorldSpace(Point(button->getContentSize().width, button->getContentSize().height));
  const std::array<float, 4> box = drawn.box();
  // How far the ring reaches beyond each side, positive when it lies outside. With the button's
  // left edge at 100 and the ring's at 96, the left value is 4, within the accepted 1 to 12.
  const float outside[4] = {low.x - box[0], low.y - box[1], box[2] - high.x, box[3] - high.y};
  for (float d : outside) {
    EXPECT_GT(d, 1) << "the ring encloses the button";
    EXPECT_LT(d, 12) << "the ring hugs the button";
  }
}

TEST_F(Dialogs, TheFocusedButtonWearsARingApartFromItsPressedLook) {
  FocusRingRecorder& drawn = FocusRingRecorder::install();
  RefPtr<YNDialog> yn(YNDialog::initWithTarget(screen.get(), selector_object(WidgetScreen::dialogClosed)));
  ASSERT_NE(yn.get(), nullptr);
  screen->addChild(yn.get(), 200);
  yn->playStyleIn(5);
  runner.stepSeconds(0.6f);
  KeypadDispatcher& keys = Engine::get().keypad();
  // Three presses over two buttons: the third shows that Next wraps from the last button to the
  // first.
  for (const char* name : {"st_btnYES", "st_btnNO", "st_btnYES"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(keys.dispatchKey(NavigationKey::Next));
    // The recorder learns of the ring through drawing, so the new focus needs a frame before it
    // can be checked.
    runner.step();
    ASSERT_EQ(yn->focusedButton(), yn->getLoader()->spriteWithUniqueName(name));
    expectRingAround(drawn, yn->focusedButton());
  }
}

TEST_F(Dialogs, OnlyTheDialogThatTakesTheKeysShowsItsFocusRing) {
  FocusRingRecorder& drawn = FocusRingRecorder::install();
  open();
  KeypadDispatcher& keys = Engine::get().keypad();
  // The key is accepted during the entrance although no ring appears yet. The ring checked after
  // the entrance comes from this same press.
  ASSERT_TRUE(keys.dispatchKey(NavigationKey::Next));
  runner.step();
  EXPECT_TRUE(drawn.points.empty()) << "no ring during the entrance";
  runner.stepSeconds(0.6f);
  expectRingAround(drawn, dialog->focusedButton());

  RefPtr<YNDialog> yn(YNDialog::initWithTarget(dialog.get(), selector_object(TestDialog::answered)));
  dialog->addChild(yn.get(), 200);
  yn->playStyleIn(5);
  runner.stepSeconds(0.6f);
  // No key has been pressed since the question opened, so its own buttons have no ring either and
  // the frame must hold none at all.
  EXPECT_TRUE(drawn.points.empty()) << "the dialog under the question shows no ring";
  ASSERT_TRUE(keys.dispatchKey(NavigationKey::Next));
  runner.step();
  expectRingAround(drawn, yn->focusedButton());
}

// Two removals overlap: the question goes away and would normally resume the dialog beneath, but
// its answer has just told that dialog to close.
TEST_F(Dialogs, AQuestionOverALeavingDialogLeavesItsGuiOff) {
  open("wg_dialog", 5, 5);
  runner.stepSeconds(0.6f);
  RefPtr<YNDialog> yn(YNDialog::initWithTarget(dialog.get(), selector_object(TestDialog::answered)));
  dialog->addChild(yn.get(), 200);
  yn->playStyleIn(5);
  runner.stepSeconds(0.6f);
  yn->QZButtonClickedForUniqueName("st_btnYES");
  runner.stepSeconds(0.6f);  // the question is gone; its answer started the dialog's exit
  ASSERT_EQ(yn->getParent(), nullptr);
  ASSERT_NE(dialog->getParent(), nullptr);
  EXPECT_FALSE(dialog->isGuiEnabled()) << "the question's removal does not resume a leaving dialog";
  // Style 5 takes half a second, so the dialog's exit began within the previous wait and ends
  // within this one.
  runner.stepSeconds(0.5f);
  EXPECT_EQ(screen->journal, std::vector<std::string>{"closed answered"});
  EXPECT_EQ(dialog->getParent(), nullptr);
  EXPECT_TRUE(screen->isGuiEnabled());
}

// These tests load no screen: they put their nodes straight into the scene and take them out again
// at the end, before the targets on the stack go out of scope.
class Menus : public WidgetTest {};

struct MenuTarget : RefCounted {
  // Keeps the sender as a bare pointer, good for comparing but not for keeping the item alive.
  void chosen(RefCounted* item) { ++calls, last = item; }
  int calls = 0;
  RefCounted* last = nullptr;
};

TEST_F(Menus, AMenuItemFiresAfterItsFlourish) {
  QZMenu* menu = QZMenu::node();
  scene->addChild(menu);
  MenuTarget target;
  MenuItemSprite* item = menu->addMenuItemSpriteWithFile("mm_whiteStar.png", Point(160, 240), &target,
                                                         selector_object(MenuTarget::chosen));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getScale(), 0.5f);
  runner.step();
  runner.tap(Point(160, 240));
  EXPECT_EQ(sounds(), std::vector<std::string>{"UIClick.mp3"});
  EXPECT_FALSE(item->isEnabled()) << "disabled during the flourish";
  // The count shows the flourish's stars are children of the item: 3 + 2 = 5 while it runs, back
  // to 3 afterwards.
  EXPECT_EQ(item->getChildrenCount(), 5u) << "three looks and two stars";
  // Brackets the end of the flourish: no call after 0.3 s, one call after 0.4 s.
  runner.stepSeconds(0.3f);
  EXPECT_EQ(target.calls, 0);
  runner.stepSeconds(0.1f);
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(target.last, item);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_EQ(item->getChildrenCount(), 3u) << "the stars removed themselves";
  menu->removeFromParent();
}

// Both items have the same size and neither is moved, so one tap falls on both and the touch
// priority decides which gets it. Lower numbers go first.
TEST_F(Menus, MenuExTakesTouchesAtItsFixedPriority) {
  MenuTarget plain, ahead;
  auto* a = MenuItem::create(&plain, selector_object(MenuTarget::chosen));
  a->setContentSize(Size(100, 100));
  auto* b = MenuItem::create(&ahead, selector_object(MenuTarget::chosen));
  b->setContentSize(Size(100, 100));
  Menu* menu = Menu::create({a});
  menu->setTouchPriority(-100);  // behind −127
  MenuEx* menuEx = MenuEx::create({b});
  // If this value counted, the plain menu at -100 would come first and take the tap.
  menuEx->setTouchPriority(0);  // not used: MenuEx registers at −127
  scene->addChild(menu);
  scene->addChild(menuEx);
  runner.step();
  runner.tap(Point(160, 240));
  EXPECT_EQ(ahead.calls, 1);
  EXPECT_EQ(plain.calls, 0) << "MenuEx swallowed it at priority −127";
  menu->removeFromParent();
  menuEx->removeFromParent();
}

TEST_F(Menus, NodeClippedClipsToItsBoxOrOnceForEachMask) {
  ScissorRecorder& recorder = ScissorRecorder::install();
  NodeClipped* node = NodeClipped::create();
  node->setContentSize(Size(100, 50));
  node->setPosition(Point(20, 30));
  scene->addChild(node);
  runner.step();
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0], Rect(20, 30, 100, 50));
  // Mask boxes are relative to the node, so its position (20, 30) is added to each when it clips.
  const Rect masks[2] = {Rect(0, 0, 10, 10), Rect(50, 20, 5, 5)};
  node->setClippingMask(masks, 2);
  runner.step();
  ASSERT_EQ(recorder.boxes.size(), 2u);
  // Pixels: (round(2 · 0 + 40), round(2 · 0 + 60), 2 · 10 + 1, 2 · 10 + 1), halved.
  EXPECT_EQ(recorder.boxes[0], Rect(20, 30, 10.5f, 10.5f));
  // Worked in pixels as above: x is 2 · 50 + 40 = 140, y is 2 · 20 + 60 = 100 and each side is 2 ·
  // 5 + 1 = 11; halved, that gives 70, 50 and 5.5.
  EXPECT_EQ(recorder.boxes[1], Rect(70, 50, 5.5f, 5.5f));
  // Left of and below the window's origin too: -20.8 pixels round to -21, not -20.
  node->setPosition(Point(-10.4f, -10.4f));
  runner.step();
  ASSERT_EQ(recorder.boxes.size(), 2u);
  EXPECT_EQ(recorder.boxes[0], Rect(-10.5f, -10.5f, 10.5f, 10.5f));
  node->removeFromParent();
}

}  // namespace
