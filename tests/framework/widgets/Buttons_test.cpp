// Buttons and switches on a fixture level, driven by touches through the engine's dispatcher:
// press, slide off and back, release; the click lock shared by all buttons; the GUI flag of the
// layer; the clicked, down and disabled looks; a switch's default status and toggle.
#include <gtest/gtest.h>

#include <json/value.h>

#include "LHWidgetProperties.h"
#include "Log.h"
#include "PropertyDictionary.h"
#include "QZButton.h"
#include "QZSwitchButton.h"
#include "WidgetTestSupport.h"

namespace {

// The tint shared by down effect 1 and disable effect 2.
const Color3 kGrey{166, 166, 166};
const Color3 kWhite{255, 255, 255};

// Each test gets a freshly loaded level. The screen's journal lists the clicks and switch changes
// reported to it, in order, so comparing the whole journal also catches reports that should not
// have come.
class Buttons : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    loadScreen("wg_buttons");
  }
  QZButton* button(const char* name) { return screen->sprite<QZButton>(name); }
  /// Down and up at the point, one frame apart, then enough frames for any clicked effect.
  void click(Point p) {
    runner.tap(p);
    // Longer than the 0.35 s of clicked effect that wg_ok runs, so its click has been delivered
    // and the lock released when this returns.
    runner.stepSeconds(0.5f);
  }
};

TEST_F(Buttons, PressSlideOffSlideBackAndRelease) {
  QZButton* ok = button("wg_ok");
  ASSERT_NE(ok, nullptr);
  runner.touchDown(Point(100, 200));
  EXPECT_TRUE(ok->isDown());
  EXPECT_EQ(ok->getColor(), kGrey) << "down effect 1";
  runner.touchMove(Point(150, 200));
  EXPECT_FALSE(ok->isDown());
  EXPECT_EQ(ok->getColor(), kWhite);
  runner.touchMove(Point(104, 196));
  EXPECT_TRUE(ok->isDown()) << "sliding back shows the down effect again";
  EXPECT_EQ(ok->getColor(), kGrey);
  runner.touchUp(Point(104, 196));
  // The lock is taken on release and held until the click is delivered. The sound, in contrast,
  // plays on release without waiting.
  EXPECT_TRUE(QZButton::isClickLocked());
  EXPECT_EQ(sounds(), std::vector<std::string>{"UIClick.mp3"});
  EXPECT_TRUE(screen->journal.empty()) << "the click waits for the end of clicked effect 3";
  // 0.3 s falls short of the 0.35 s effect and 0.4 s passes it, which pins the delivery between
  // the two.
  runner.stepSeconds(0.3f);
  EXPECT_TRUE(screen->journal.empty());
  runner.stepSeconds(0.1f);
  EXPECT_EQ(screen->journal, std::vector<std::string>{"click wg_ok"});
  EXPECT_FALSE(QZButton::isClickLocked());
  // The effect must leave the button at its normal size, or repeated clicks would add up.
  EXPECT_FLOAT_EQ(ok->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(ok->getScaleY(), 1.0f);
}

TEST_F(Buttons, ReleasingOffTheButtonSendsNoClick) {
  QZButton* ok = button("wg_ok");
  runner.touchDown(Point(100, 200));
  runner.touchMove(Point(100, 260));
  // The finger is lifted 60 points above the press, outside the button. No click begins, so
  // neither the sound nor the lock may show up.
  runner.touchUp(Point(100, 260));
  runner.stepSeconds(0.5f);
  EXPECT_TRUE(screen->journal.empty());
  EXPECT_FALSE(ok->isDown());
  EXPECT_EQ(ok->getColor(), kWhite);
  EXPECT_FALSE(QZButton::isClickLocked());
  EXPECT_TRUE(sounds().empty());
}

TEST_F(Buttons, TheClickLockHoldsEveryButtonUntilTheClickIsDelivered) {
  runner.tap(Point(100, 200));  // wg_ok: 0.35 s of clicked effect
  runner.step();
  ASSERT_TRUE(QZButton::isClickLocked());
  runner.tap(Point(220, 200));  // wg_cancel would deliver at once
  QZButton* cancel = button("wg_cancel");
  EXPECT_FALSE(cancel->isDown()) << "the other button ignores the touch";
  // Enough time for both clicks, had the second been queued. It is dropped instead: a touch that
  // meets the lock is not delivered later.
  runner.stepSeconds(0.5f);
  EXPECT_EQ(screen->journal, std::vector<std::string>{"click wg_ok"});
  click(Point(220, 200));
  EXPECT_EQ(screen->journal, (std::vector<std::string>{"click wg_ok", "click wg_cancel"}));
}

// Each case blocks the input, touches the button and the switch, undoes the block and touches both
// again. The second round proves that the block left nothing behind.
TEST_F(Buttons, DisabledHiddenAndGuiOffButtonsIgnoreTouchesAndTheSwitchFollowsOnlyTheGui) {
  struct Case {
    const char* what;
    // Plain function pointers are enough because the lambdas capture nothing; whatever they act on
    // comes in as arguments.
    void (*prepare)(WidgetScreen*, QZButton*);
    void (*undo)(WidgetScreen*, QZButton*);
    // True where just the button is blocked, false where the whole screen's GUI is off and the
    // switch must stay still too.
    bool switchReacts;
  };
  const Case cases[] = {
      {"disabled", [](WidgetScreen*, QZButton* b) { b->setEnabled(false); },
       [](WidgetScreen*, QZButton* b) { b->setEnabled(true); }, true},
      {"hidden", [](WidgetScreen*, QZButton* b) { b->setVisible(false); },
       [](WidgetScreen*, QZButton* b) { b->setVisible(true); }, true},
      {"gui off", [](WidgetScreen* s, QZButton*) { s->gameWillPause(); },
       [](WidgetScreen* s, QZButton*) { s->gameWillResume(); }, false},
      {"gui disabled", [](WidgetScreen* s, QZButton*) { s->QZguiDisable(); },
       [](WidgetScreen* s, QZButton*) { s->QZguiEnable(); }, false},
  };
  QZButton* cancel = button("wg_cancel");
  auto* sound = screen->sprite<QZSwitchButton>("wg_sound");
  for (const Case& c : cases) {
    screen->journal.clear();
    // Every case starts with the switch off, whatever the one before left. setStatus() sends no
    // report, so the journal stays empty.
    sound->setStatus(false);
    c.prepare(screen.get(), cancel);
    click(Point(220, 200));
    click(Point(40, 40));  // the switch
    const std::vector<std::string> before =
        c.switchReacts ? std::vector<std::string>{"switch wg_sound on"} : std::vector<std::string>{};
    EXPECT_EQ(screen->journal, before) << c.what;
    // From off, one accepted touch gives on and an ignored touch leaves off, so the expected
    // status equals the flag itself.
    EXPECT_EQ(sound->getStatus(), c.switchReacts) << c.what;
    c.undo(screen.get(), cancel);
    screen->journal.clear();
    click(Point(220, 200));
    click(Point(40, 40));
    // A switch that reacted in the first round is on by now and goes off; one that was blocked is
    // still off and goes on.
    const char* toggled = c.switchReacts ? "switch wg_sound off" : "switch wg_sound on";
    EXPECT_EQ(screen->journal, (std::vector<std::string>{"click wg_cancel", toggled})) << c.what;
  }
}

TEST_F(Buttons, ADisableEffectThatHidesTheButtonIsUndoneByEnabling) {
  QZButton* cancel = button("wg_cancel");
  cancel->disableEffect = 1;
  cancel->setEnabled(false);
  EXPECT_FALSE(cancel->isVisible());
  cancel->setEnabled(true);
  EXPECT_TRUE(cancel->isVisible());
  click(Point(220, 200));
  EXPECT_EQ(screen->journal, std::vector<std::string>{"click wg_cancel"});

  // Enabling takes back just the hiding that the disable effect did. Here the effect has hidden
  // nothing since the last enabling, so the screen's own choice stands.
  cancel->setVisible(false);  // hidden by the screen, not by the effect
  cancel->setEnabled(true);
  EXPECT_FALSE(cancel->isVisible());
}

TEST_F(Buttons, EffectsRestoreTheColourTheButtonHadBeforeThem) {
  // Differs from both white and grey, so an effect that merely reset the button to white would
  // fail the test.
  const Color3 tinted{200, 120, 40};
  QZButton* ok = button("wg_ok");  // down effect 1: grey
  ok->setColor(tinted);
  runner.touchDown(Point(100, 200));
  EXPECT_EQ(ok->getColor(), kGrey);
  runner.touchMove(Point(150, 200));  // slid off: the enable effect
  EXPECT_EQ(ok->getColor(), tinted);
  runner.touchUp(Point(150, 200));

  QZButton* pressed = button("wg_pressed");  // disable effect 2: grey
  pressed->setColor(tinted);
  pressed->setEnabled(false);
  EXPECT_EQ(pressed->getColor(), kGrey);
  pressed->setEnabled(true);
  EXPECT_EQ(pressed->getColor(), tinted);
}

TEST_F(Buttons, TheResetTakesBackWhatTheIdleEffectMovedAndKeepsOtherMoves) {
  QZButton* vanish = button("wg_vanish");
  const Point start = vanish->getPosition();
  // These idle effects work on the position, so several parties can move the button at once. The
  // reset has to subtract the effect's own share instead of returning to a remembered place.
  for (unsigned effect : {2u, 3u, 4u}) {
    vanish->enableEffect = effect;
    // Enabling an already enabled button is how the newly chosen idle effect gets started.
    vanish->setEnabled(true);
    runner.stepSeconds(0.15f);
    EXPECT_NE(vanish->getPosition(), start) << "idle effect " << effect << " moves the button";
    vanish->setPosition(vanish->getPosition() + Point(10, 0));  // the screen moves it meanwhile
    runner.stepSeconds(0.1f);
    vanish->resetEffect();
    // The screen's 10 points stay and the effect's offset is gone: with a start of x = 100 the
    // button must end at 110. The small tolerance allows for rounding in the repeated additions.
    EXPECT_NEAR(vanish->getPositionX(), start.x + 10, 1e-3f) << "idle effect " << effect;
    EXPECT_NEAR(vanish->getPositionY(), start.y, 1e-3f) << "idle effect " << effect;
    // Back to the common start, so that the next effect is measured from the same point.
    vanish->setPosition(start);
  }
}

TEST_F(Buttons, ClickedEffectOneLeavesTheButtonHidden) {
  QZButton* vanish = button("wg_vanish");
  click(Point(100, 100));
  EXPECT_EQ(screen->journal, std::vector<std::string>{"click wg_vanish"});
  EXPECT_FALSE(vanish->isVisible());
  EXPECT_EQ(vanish->numberOfRunningActions(), 0u) << "no idle effect on a hidden button";
  // Showing comes before enabling, since a hidden button gets no idle effect; showing it does not
  // by itself restart the effect.
  vanish->setVisible(true);
  vanish->setEnabled(true);
  EXPECT_EQ(vanish->numberOfRunningActions(), 1u) << "idle effect 1 runs again";
}

TEST_F(Buttons, ADownSpriteStandsInWhilePressed) {
  QZButton* pressed = button("wg_pressed");
  LevelSprite* look = screen->sprite("wg_pressedLook");
  LevelSprite* off = screen->sprite("wg_offLook");
  EXPECT_FALSE(look->isVisible()) << "setup hides the down sprite";
  EXPECT_FALSE(off->isVisible()) << "and the disable sprite";
  runner.touchDown(Point(220, 100));
  // The button gives way by turning transparent, and gets its full opacity back on release.
  EXPECT_EQ(pressed->getOpacity(), 0);
  EXPECT_TRUE(look->isVisible());
  runner.touchUp(Point(220, 100));
  EXPECT_EQ(pressed->getOpacity(), 255);
  EXPECT_FALSE(look->isVisible());
  // No frame has run since the release: this button has no clicked effect to wait for and reports
  // at once.
  EXPECT_EQ(screen->journal, std::vector<std::string>{"click wg_pressed"});

  // The disable sprite and the disable effect work side by side: the sprite appears and the button
  // itself also turns grey. Enabling must undo both.
  pressed->setEnabled(false);
  EXPECT_TRUE(off->isVisible());
  EXPECT_EQ(pressed->getColor(), kGrey) << "disable effect 2";
  pressed->setEnabled(true);
  EXPECT_FALSE(off->isVisible());
  EXPECT_EQ(pressed->getColor(), kWhite);
}

TEST_F(Buttons, AnUndefinedClickedEffectDeliversNothingAndReleasesTheLock) {
  // Has to exist before the click, as it collects the messages logged during its lifetime.
  LogCapture log;
  click(Point(160, 300));
  EXPECT_TRUE(log.contains("QZButton: undefined button clicked effect."));
  EXPECT_TRUE(screen->journal.empty());
  // All buttons share the lock, so a click that ends without delivery must still free it, or no
  // button would answer again. The click on wg_cancel shows that the screen goes on working.
  EXPECT_FALSE(QZButton::isClickLocked());
  click(Point(220, 200));
  EXPECT_EQ(screen->journal, std::vector<std::string>{"click wg_cancel"});
}

TEST_F(Buttons, AButtonLeavingWithItsClickInFlightReleasesTheLock) {
  runner.tap(Point(100, 200));
  ASSERT_TRUE(QZButton::isClickLocked());
  // Removal comes while the clicked effect is still running. The lock must be released here,
  // because the effect that would have released it at its end goes away with the button.
  button("wg_ok")->removeSelf();
  EXPECT_FALSE(QZButton::isClickLocked());
  // Outlasts the effect that was cut short, to show that the removed button's click does not
  // arrive late.
  runner.stepSeconds(0.5f);
  click(Point(220, 200));
  EXPECT_EQ(screen->journal, std::vector<std::string>{"click wg_cancel"});
}

TEST_F(Buttons, AButtonWithoutItsPropertySetIsLoggedAndInert) {
  runner.stepSeconds(0.1f);
  // SetUp() has already loaded the level without a log capture. The screen is dropped and loaded
  // again so that the messages written during loading can be read.
  screen.reset();
  scene->removeAllChildren();
  LogCapture log;
  loadScreen("wg_buttons");
  EXPECT_TRUE(log.contains("Assign User Class: LHButton to wg_bare in Tilewright"));
  EXPECT_TRUE(log.contains("Or setup parameters and call initUserInfo"));
  // Just the button without a property set is reported; a properly set up one in the same level is
  // not.
  EXPECT_FALSE(log.contains("LHButton to wg_ok"));
  click(Point(40, 400));
  EXPECT_TRUE(screen->journal.empty());
  EXPECT_FALSE(button("wg_bare")->hasTouchObserver());
}

TEST_F(Buttons, PropertyNumbersOutOfRangeAndNamesLeavingTheAssetsReadAsNothing) {
  registerLHWidgetProperties();
  // Builds a property set straight from JSON by its class name, without a level. The names must
  // have been registered first, as done above.
  auto read = [](const char* className, Json::Value properties) {
    return RefPtr<LevelCustomClass>(
        LevelCustomClass::createForClassName(className, PropertyDictionary::createWithJson(properties)));
  };
  LogCapture log;
  Json::Value p;
  p["DownEffect"] = "-1";  // would become 4294967295 as an effect number
  // A valid number beside two refused values: each property is judged alone, so one bad entry does
  // not spoil the set.
  p["ClickedEffect"] = "3";
  p["SFX"] = "../../../etc/passwd";
  auto button = read("LHButton", p);
  auto* b = dynamic_cast<LHButton*>(button.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->downEffect, 0);
  EXPECT_EQ(b->clickedEffect, 3);
  EXPECT_EQ(b->sfx, "");
  EXPECT_TRUE(log.contains("LHButton: DownEffect -1 is not in 0 … 255; 0 is used"));
  EXPECT_TRUE(log.contains("LHButton SFX: asset name ../../../etc/passwd leaves the asset folder; refused"));

  Json::Value c;
  c["MaxValue"] = "1e30";  // no int holds it
  // A negative number that fits an int is refused as well, and reads as 0 rather than being made
  // positive.
  c["DefaultValue"] = "-4";
  auto counter = read("LHItemCounter", c);
  auto* i = dynamic_cast<LHItemCounter*>(counter.get());
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->maxValue, 0);
  EXPECT_EQ(i->defaultValue, 0);

  Json::Value t;
  t["MaxSeconds"] = "-10";
  auto timer = read("LHProgressTimer", t);
  EXPECT_EQ(dynamic_cast<LHProgressTimer*>(timer.get())->maxSeconds, 0);
  Json::Value f;
  // An absolute path is refused like one that climbs with "..": both would leave the asset folder,
  // and the name reads as empty.
  f["FntFile"] = "/etc/fonts/x.fnt";
  auto label = read("LHLabelBMFont", f);
  EXPECT_EQ(dynamic_cast<LHLabelBMFont*>(label.get())->fntFile, "");
}

TEST_F(Buttons, SwitchesStartFromTheirDefaultStatusAndToggleOnEveryTouch) {
  auto* sound = screen->sprite<QZSwitchButton>("wg_sound");
  auto* music = screen->sprite<QZSwitchButton>("wg_music");
  LevelSprite* soundOff = screen->sprite("wg_soundOff");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->getStatus());
  EXPECT_FALSE(sound->isVisible());
  EXPECT_TRUE(soundOff->isVisible());
  EXPECT_TRUE(music->getStatus());
  EXPECT_TRUE(music->isVisible());
  EXPECT_FALSE(screen->sprite("wg_musicOff")->isVisible());

  // A switch acts when the finger comes down, so the checks follow before any release. The release
  // afterwards adds no line to the journal.
  runner.touchDown(Point(40, 40));
  EXPECT_TRUE(sound->getStatus());
  EXPECT_TRUE(sound->isVisible());
  EXPECT_FALSE(soundOff->isVisible());
  EXPECT_EQ(screen->journal, std::vector<std::string>{"switch wg_sound on"});
  EXPECT_EQ(sounds(), std::vector<std::string>{"spark.mp3"});
  runner.touchUp(Point(40, 40));
  // The second touch turns it off again. The journal now holds one line per touch, not one per
  // touch and release.
  runner.tap(Point(40, 40));
  EXPECT_EQ(screen->journal, (std::vector<std::string>{"switch wg_sound on", "switch wg_sound off"}));

  sound->setStatus(true);
  EXPECT_TRUE(sound->isVisible());
  EXPECT_FALSE(soundOff->isVisible());
  EXPECT_EQ(screen->journal.size(), 2u) << "setStatus reports nothing";
}

TEST_F(Buttons, AnIdleEffectRunsUntilTheEffectIsReset) {
  QZButton* vanish = button("wg_vanish");
  vanish->setEnabled(true);  // idle effect 1: a slow squash
  runner.stepSeconds(0.4f);
  EXPECT_NE(vanish->getScaleX(), 1.0f);
  // The reset works at once, with no frame in between: it ends the action and puts the scale back
  // to exactly 1, whatever point of the squash it had reached.
  vanish->resetEffect();
  EXPECT_EQ(vanish->getScaleX(), 1.0f);
  EXPECT_EQ(vanish->numberOfRunningActions(), 0u);
}

}  // namespace
