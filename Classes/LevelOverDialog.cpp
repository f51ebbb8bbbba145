/*
 * Presents the result of a finished level as a sequence driven by a small state machine.
 * setupDialog fills the counters and the title from the profile's tally, then builds the machine,
 * which fsmUpdate ticks. The first state ends by time; the two counting states end when their
 * counter reports 0 through QZScoreCounterValueChanged, or at once when there is nothing to count.
 * The tally is only read here, and player_ must be set before the states run, since their handlers
 * use it unchecked.
 */
#include "LevelOverDialog.h"

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Autoreleased.h"
#include "FSM.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "LocalizedString.h"
#include "Log.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZCSVFileReader.h"
#include "QZCaption.h"
#include "QZLabelTTF.h"
#include "QZParticleFirework.h"
#include "QZScoreCounter.h"
#include "QZString.h"
#include "QZUtil.h"
#include "StringObject.h"

namespace {

constexpr float kInitSeconds = 1.5f;
constexpr float kFireworkSeconds = 15.0f;
constexpr int kFireworkZOrder = -10;
constexpr float kBlinkSeconds = 2.0f;
constexpr unsigned kBlinkTimes = 6;
constexpr int kLevelsPerTitle = 3;

}  // namespace

LevelOverDialog* LevelOverDialog::initWithTarget(RefCounted* target, SelectorObject callback) {
  return initAutoreleased(new LevelOverDialog(),
                          [&](auto& dialog) { return dialog._initWithTarget(target, callback); });
}

// The fsmUpdate schedule refers to this object, so it is removed before the object goes.
LevelOverDialog::~LevelOverDialog() { unscheduleAllSelectors(); }

// Integer division groups the levels: 1 to 3 give row 0, and 4 gives (4 − 1) / 3 = 1. With 10
// rows, level 40 computes 13 and is held at 9. The lower limit is applied last, so that an empty
// table (rows 0, upper limit −1) still gives 0.
int LevelOverDialog::titleRowForLevel(int level, int rows) {
  int row = (level - 1) / kLevelsPerTitle;
  if (row > rows - 1) row = rows - 1;
  if (row < 0) row = 0;
  return row;
}

void LevelOverDialog::setupDialog() {
  loadLevel("lo");

  player_ = Player::sharedPlayer();
  LevelLoader* loader = getLoader();
  QZAttachCaption(loader, "lo_lblHeader", "lo_header");
  QZAttachCaption(loader, "lo_lblHint", "hintAwarded");
  QZAttachCaption(loader, "lo_lblNext", "lo_btnNext");
  for (const char* row : {"lo_lblLevel", "lo_lblBonus", "lo_lblTotal"})
    QZCentreOnInk(loader ? dynamic_cast<QZLabelTTF*>(loader->spriteWithUniqueName(row)) : nullptr);
  // The ribbon names the level just completed.
  if (auto* header = loader ? dynamic_cast<QZLabelTTF*>(loader->spriteWithUniqueName("lo_lblHeader")) : nullptr)
    header->setString(
        QZString::stringWithFormat(LocalizedString("Level %d Complete!", "").c_str(), player_->levelTally().level));
  auto counter = [loader](const char* name) -> QZScoreCounter* {
    auto* c = loader ? dynamic_cast<QZScoreCounter*>(loader->spriteWithUniqueName(name)) : nullptr;
    if (!c) logMessage(LogLevel::Error, "LevelOverDialog", "LevelOverDialog: score counter %s not found", name);
    return c;
  };
  totalCounter_ = counter("totalScore");
  levelCounter_ = counter("levelScore");
  bonusCounter_ = counter("bonusScore");
  // The starting values are set without counting. fsm_ is still null here, so a report of 0
  // arriving now would be ignored by QZScoreCounterValueChanged and could not start a phase early.
  if (totalCounter_) totalCounter_->setValueInstantly(player_->levelTally().totalScore);
  if (levelCounter_) levelCounter_->setValueInstantly(player_->levelTally().levelScore);
  if (bonusCounter_) bonusCounter_->setValueInstantly(player_->levelTally().levelBonus);

  // The title earned by the level just completed.
  const RefPtr<ObjectArray> titles = QZCSVFileReader::readFile("Titles", true);
  if (titles && titles->count() > 0) {
    int row = titleRowForLevel(player_->levelTally().level, static_cast<int>(titles->count()));
    auto* fields = titles->at<ObjectArray>(static_cast<size_t>(row));
    auto* text = fields && fields->count() > 0 ? fields->at<StringObject>(0) : nullptr;
    titleText_ = text ? text->getString() : "";
  } else {
    logMessage(LogLevel::Error, "LevelOverDialog", "LevelOverDialog: the Titles table is empty");
  }
  auto* title = loader ? dynamic_cast<QZLabelTTF*>(loader->spriteWithUniqueName("title")) : nullptr;
  if (title) {
    title->setString(titleText_);
    // Levels 1, 4, 7 and so on open a group of three, so the title blinks there; at levels 2 and 3
    // its text is set without blinking.
    if (player_->levelTally().level % kLevelsPerTitle == 1) blinkAndShow("title");
  } else {
    logMessage(LogLevel::Error, "LevelOverDialog", "LevelOverDialog: label title not found");
  }

  playParticle();
  setupFSM();
  QZUtil::sharedManager()->checkAndRateApp();
}

void LevelOverDialog::setupFSM() {
  fsm_ = FSM::create();

  // Each state begins from an empty description, so that no duration, successor or handler carries
  // over from the one before.
  NewFSMState state = FSMState::newFSMStateEmpty();
  state.stateName = "fsmInit";
  state.duration = kInitSeconds;
  state.nextStateName = "fsmIncreaseLevelScore";
  fsm_->addState(FSMState::newState(state));

  state = FSMState::newFSMStateEmpty();
  state.stateName = "fsmIncreaseLevelScore";
  state.onEnter = VoidTargetSelector(this, selector_void(LevelOverDialog::fsmIncreaseLevelScoreOnEnter));
  fsm_->addState(FSMState::newState(state));

  state = FSMState::newFSMStateEmpty();
  state.stateName = "fsmIncreaseBonusScore";
  state.onEnter = VoidTargetSelector(this, selector_void(LevelOverDialog::fsmIncreaseBonusScoreOnEnter));
  fsm_->addState(FSMState::newState(state));

  state = FSMState::newFSMStateEmpty();
  state.stateName = "fsmShowAwardedHints";
  state.onEnter = VoidTargetSelector(this, selector_void(LevelOverDialog::fsmShowAwardedHintsOnEnter));
  fsm_->addState(FSMState::newState(state));

  fsm_->setInitialState("fsmInit");
  schedule(selector_float(LevelOverDialog::fsmUpdate));
}

void LevelOverDialog::fsmUpdate(float dt) {
  LevelLoader* loader = getLoader();
  if (loader && loader->isPaused()) return;
  if (fsm_) fsm_->tick(dt);
}

void LevelOverDialog::playParticle() {
  QZParticleFirework* firework = QZParticleFirework::node();
  if (!firework) return;
  firework->setDuration(kFireworkSeconds);
  firework->startEffect();
  addChild(firework, kFireworkZOrder);
}

void LevelOverDialog::fsmIncreaseLevelScoreOnEnter() {
  // Without its counter the phase could never end: it is skipped.
  if (player_->levelTally().levelScore == 0 || !levelCounter_) {
    fsm_->changeState("fsmIncreaseBonusScore");
    return;
  }
  // Both counters get their targets together, so the points leave one while they join the other.
  // With total 1000, level 300 and bonus 50, the total heads for 1300 here and for 1350 in the
  // bonus phase.
  if (totalCounter_) totalCounter_->setValue(player_->levelTally().totalScore + player_->levelTally().levelScore);
  levelCounter_->setValue(0);
}

void LevelOverDialog::fsmIncreaseBonusScoreOnEnter() {
  // A bonus of 0 is passed over because the counter would have nothing to count down, and the next
  // state waits for its report.
  if (player_->levelTally().levelBonus == 0 || !bonusCounter_) {
    fsm_->changeState("fsmShowAwardedHints");
    return;
  }
  // The target is worked out from the tally again, not from the counter's present value, so it is
  // right even if the total is still running.
  if (totalCounter_)
    totalCounter_->setValue(player_->levelTally().totalScore + player_->levelTally().levelScore +
                            player_->levelTally().levelBonus);
  bonusCounter_->setValue(0);
}

void LevelOverDialog::QZScoreCounterValueChanged(long value, std::string uniqueName) {
  // Values on the way down are ignored, and so are reports from counters other than the two named
  // below.
  if (value != 0 || !fsm_) return;
  if (uniqueName == "levelScore")
    fsm_->changeState("fsmIncreaseBonusScore");
  else if (uniqueName == "bonusScore")
    fsm_->changeState("fsmShowAwardedHints");
}

void LevelOverDialog::fsmShowAwardedHintsOnEnter() {
  if (!player_->levelTally().hintAwarded) return;
  blinkAndShow("lo_hint");
  blinkAndShow("hintAwarded");
}

void LevelOverDialog::blinkAndShow(const char* uniqueName) {
  LevelLoader* loader = getLoader();
  LevelSprite* sprite = loader ? loader->spriteWithUniqueName(uniqueName) : nullptr;
  if (!sprite) {
    logMessage(LogLevel::Error, "LevelOverDialog", "LevelOverDialog: sprite %s not found", uniqueName);
    return;
  }
  // Blinking switches the visibility on and off, so Show comes last to leave the sprite visible,
  // even one that was hidden at the start.
  sprite->runAction(Sequence::create({Blink::create(kBlinkSeconds, kBlinkTimes), Show::create()}));
}

void LevelOverDialog::QZButtonClickedForUniqueName(std::string uniqueName) {
  if (uniqueName == "lo_btnNext") closeDialogWithQZButton(StringObject::create(uniqueName));
}
