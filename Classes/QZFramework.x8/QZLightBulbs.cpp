/*
 * Runs lighting patterns on a row of two-frame sprites by means of a state machine that the
 * scheduler ticks. A control call sets the pattern number and the repeat flag, then enters the
 * start state, which resets the step data and passes on to the state of that pattern. While that
 * state runs, patternStep compares the machine's elapsed time with the step interval and hands a
 * rising step number to applyRule, which works out the bulbs to switch from that number and the
 * bulb count. When the time is up, the restart state goes back to the start state or to the stop
 * state.
 */
#include "QZLightBulbs.h"

#include "Autoreleased.h"
#include "FSM.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZMath.h"
#include "QZString.h"

// Shared by all marquees, so a draw in one also bars that number from the next draw in another.
// Zero lies outside the drawn range, so the first draw is accepted at once.
int QZLightBulbs::lastRandomPattern_ = 0;

namespace {

// Pattern number → state, in the order of the numbers 1 … 20.
constexpr const char* kPatternStates[QZLightBulbs::kPatternCount] = {"fsmOneLightLoop",
                                                                     "fsmOneLightLoopHalf",
                                                                     "fsmOneLightLoopQuater",
                                                                     "fsmOneLightLoopReverse",
                                                                     "fsmOneLightLoopReverseHalf",
                                                                     "fsmOneLightLoopReverseQuater",
                                                                     "fsmOneLightBackAndForth",
                                                                     "fsmOneLightBackAndForthQuater",
                                                                     "fsmFlashAndOff",
                                                                     "fsmFlashAllSlow",
                                                                     "fsmToggleOddAndEven",
                                                                     "fsmToggleHalf",
                                                                     "fsmToggleQuater",
                                                                     "fsmFillAndClear",
                                                                     "fsmFillAndClearReverse",
                                                                     "fsmFillAndClearHalf",
                                                                     "fsmFillAndClearFromMiddle",
                                                                     "fsmFillAndClearToMiddle",
                                                                     "fsmFlashAndOn",
                                                                     "fsmFlashAllFast"};

// These three names must equal the state names that buildMachine makes from its macro arguments,
// because states are chosen by string.
constexpr const char* kStop = "fsmStopPattern";
constexpr const char* kStart = "fsmStartPattern";
constexpr const char* kRestart = "fsmRestartPattern";

}  // namespace

// The table starts at index 0, so pattern 9 reads entry 8, "fsmFlashAndOff". Number 0 gives an
// empty string too, since a random request has no state until the start state has drawn one.
const char* QZLightBulbs::stateNameForPattern(int pattern) {
  return pattern >= 1 && pattern <= kPatternCount ? kPatternStates[pattern - 1] : "";
}

// The node's own init runs first and the bulbs are collected only if it succeeds. A missing loader
// or too few bulbs do not make this fail, because _initWithTilewright still returns true.
QZLightBulbs* QZLightBulbs::initWithTilewright(LevelLoader* loader, const std::string& namePattern) {
  return initAutoreleased(new QZLightBulbs(),
                          [&](auto& bulbs) { return bulbs.init() && bulbs._initWithTilewright(loader, namePattern); });
}

// The scheduled calls are removed before the machine and the bulbs are released, so that no update
// can reach them during teardown.
QZLightBulbs::~QZLightBulbs() {
  unscheduleUpdate();
  unscheduleAllSelectors();
  if (bulbs_) bulbs_->removeAllObjects();
  bulbs_.reset();
  fsm_.reset();
}

bool QZLightBulbs::_initWithTilewright(LevelLoader* loader, const std::string& namePattern) {
  loader_.reset(loader);
  namePattern_ = namePattern;
  bulbCount_ = 0;
  bulbs_.reset(ObjectArray::create());
  if (!loader) logMessage(LogLevel::Error, "QZLightBulbs", "QZLightBulbs: no level loader; the marquee has no bulbs");
  // Names count from 1 while the array counts from 0. The loop ends only at a name with no sprite,
  // so every number must give a different name. With sprites 1, 2, 3 and 5 it collects three
  // bulbs, one short of the minimum.
  for (int i = 1; loader; ++i) {
    LevelSprite* bulb = loader->spriteWithUniqueName(QZString::stringWithFormat(namePattern.c_str(), i));
    if (!bulb) break;
    bulbs_->addObject(bulb);
    ++bulbCount_;
  }
  if (bulbCount_ < kMinimumBulbs)
    logMessage(LogLevel::Error, "QZLightBulbs",
               "QZLightBulbs: %d bulbs named %s found; a marquee needs at least %d and stays dark", bulbCount_,
               namePattern.c_str(), kMinimumBulbs);
  // The machine is built even when there are too few bulbs, because stopPatterns and fsmUpdate use
  // it without asking canRun.
  buildMachine();
  fsm_->setInitialState(kStop);
  schedule(selector_float(QZLightBulbs::fsmUpdate));
  return true;
}

void QZLightBulbs::buildMachine() {
  fsm_.reset(FSM::create());
  // A null handler leaves that callback as newFSMStateEmpty set it, so states can go without an
  // enter or an execute step.
  auto add = [this](const char* name, SelectorVoid enter, SelectorFloat execute) {
    NewFSMState d = FSMState::newFSMStateEmpty();
    d.stateName = name;
    if (enter) d.onEnter = VoidTargetSelector(this, enter);
    if (execute) d.onExecute = FloatTargetSelector(this, execute);
    fsm_->addState(FSMState::newState(d));
  };
// The state name is the macro argument turned into text, and the handlers are the same argument
// with OnEnter or OnExecute appended. Renaming a state therefore means renaming its handlers and
// its entry in kPatternStates or the control names as well.
#define QZ_BULB_STATE(name, enter, execute) add(#name, enter, execute)
#define QZ_ENTER(name) selector_void(QZLightBulbs::name##OnEnter)
#define QZ_EXECUTE(name) selector_float(QZLightBulbs::name##OnExecute)
  QZ_BULB_STATE(fsmStopPattern, QZ_ENTER(fsmStopPattern), nullptr);
  QZ_BULB_STATE(fsmStartPattern, QZ_ENTER(fsmStartPattern), nullptr);
  QZ_BULB_STATE(fsmRestartPattern, QZ_ENTER(fsmRestartPattern), nullptr);
  QZ_BULB_STATE(fsmOneLightLoop, QZ_ENTER(fsmOneLightLoop), QZ_EXECUTE(fsmOneLightLoop));
  QZ_BULB_STATE(fsmOneLightLoopHalf, QZ_ENTER(fsmOneLightLoopHalf), QZ_EXECUTE(fsmOneLightLoopHalf));
  QZ_BULB_STATE(fsmOneLightLoopQuater, QZ_ENTER(fsmOneLightLoopQuater), QZ_EXECUTE(fsmOneLightLoopQuater));
  QZ_BULB_STATE(fsmOneLightLoopReverse, QZ_ENTER(fsmOneLightLoopReverse), QZ_EXECUTE(fsmOneLightLoopReverse));
  QZ_BULB_STATE(fsmOneLightLoopReverseHalf, QZ_ENTER(fsmOneLightLoopReverseHalf),
                QZ_EXECUTE(fsmOneLightLoopReverseHalf));
  QZ_BULB_STATE(fsmOneLightLoopReverseQuater, QZ_ENTER(fsmOneLightLoopReverseQuater),
                QZ_EXECUTE(fsmOneLightLoopReverseQuater));
  // These patterns have no enter handler because their rules do not use groupSize_.
  QZ_BULB_STATE(fsmOneLightBackAndForth, nullptr, QZ_EXECUTE(fsmOneLightBackAndForth));
  QZ_BULB_STATE(fsmOneLightBackAndForthQuater, nullptr, QZ_EXECUTE(fsmOneLightBackAndForthQuater));
  QZ_BULB_STATE(fsmFlashAllFast, nullptr, QZ_EXECUTE(fsmFlashAllFast));
  QZ_BULB_STATE(fsmFlashAllSlow, nullptr, QZ_EXECUTE(fsmFlashAllSlow));
  QZ_BULB_STATE(fsmToggleOddAndEven, nullptr, QZ_EXECUTE(fsmToggleOddAndEven));
  QZ_BULB_STATE(fsmToggleHalf, nullptr, QZ_EXECUTE(fsmToggleHalf));
  QZ_BULB_STATE(fsmToggleQuater, nullptr, QZ_EXECUTE(fsmToggleQuater));
  QZ_BULB_STATE(fsmFillAndClear, nullptr, QZ_EXECUTE(fsmFillAndClear));
  QZ_BULB_STATE(fsmFillAndClearReverse, nullptr, QZ_EXECUTE(fsmFillAndClearReverse));
  QZ_BULB_STATE(fsmFillAndClearHalf, nullptr, QZ_EXECUTE(fsmFillAndClearHalf));
  QZ_BULB_STATE(fsmFillAndClearFromMiddle, nullptr, QZ_EXECUTE(fsmFillAndClearFromMiddle));
  QZ_BULB_STATE(fsmFillAndClearToMiddle, nullptr, QZ_EXECUTE(fsmFillAndClearToMiddle));
  QZ_BULB_STATE(fsmFlashAndOn, QZ_ENTER(fsmFlashAndOn), QZ_EXECUTE(fsmFlashAndOn));
  QZ_BULB_STATE(fsmFlashAndOff, QZ_ENTER(fsmFlashAndOff), QZ_EXECUTE(fsmFlashAndOff));
#undef QZ_BULB_STATE
#undef QZ_ENTER
#undef QZ_EXECUTE
}

// ---- control ----

bool QZLightBulbs::canRun() const { return bulbCount_ >= kMinimumBulbs; }

void QZLightBulbs::startPatterns() {
  if (!canRun()) {
    logMessage(LogLevel::Warning, "QZLightBulbs", "QZLightBulbs: startPatterns ignored: %d bulbs", bulbCount_);
    return;
  }
  // Zero makes the start state draw a pattern; it replaces the zero with the number drawn.
  patternId_ = 0;
  repeatPatterns_ = true;
  fsm_->changeState(kStart);
}

// The number is not checked here. One outside 0 to 20 is logged by the start state, which has no
// execute step, so the machine waits there with dark bulbs until another control call, even when
// once is false.
void QZLightBulbs::runPattern(int pattern, bool once) {
  if (!canRun()) {
    logMessage(LogLevel::Warning, "QZLightBulbs", "QZLightBulbs: runPattern ignored: %d bulbs", bulbCount_);
    return;
  }
  patternId_ = pattern;
  repeatPatterns_ = !once;
  fsm_->changeState(kStart);
}

void QZLightBulbs::stopPatterns() { fsm_->changeState(kStop); }

void QZLightBulbs::fsmUpdate(float dt) {
  // Without a tick neither the next step nor the end test runs, so a pattern resumes where it was.
  if (loader_ && loader_->isPaused()) return;
  fsm_->tick(dt);
}

std::string QZLightBulbs::currentStateName() const { return fsm_ ? fsm_->getCurrentStateName() : std::string(); }

LevelSprite* QZLightBulbs::bulbAt(int index) const {
  if (index < 0 || index >= bulbCount_) return nullptr;
  return bulbs_->at<LevelSprite>(static_cast<size_t>(index));
}

int QZLightBulbs::bulbFrame(int index) const {
  LevelSprite* bulb = bulbAt(index);
  return bulb ? bulb->getAnimationFrame() : -1;
}

// An index outside the row changes nothing and is logged.
void QZLightBulbs::setBulb(int index, int frame) {
  if (LevelSprite* bulb = bulbAt(index))
    bulb->setAnimationFrame(frame);
  else
    logMessage(LogLevel::Warning, "QZLightBulbs", "QZLightBulbs: no bulb %d of %d", index, bulbCount_);
}

void QZLightBulbs::setAllBulbs(int frame) {
  for (int i = 0; i < bulbCount_; ++i) setBulb(i, frame);
}

// ---- the fixed states ----

void QZLightBulbs::fsmStopPatternOnEnter() { setAllBulbs(0); }

void QZLightBulbs::fsmStartPatternOnEnter() {
  setAllBulbs(0);
  // Counting starts at the bulb count, not at 0, so that k - 1 in the rules is never negative; in
  // C++ -1 % 12 is -1, which is no bulb. With 12 bulbs the first step is k = 12, its predecessor
  // is bulb 11, and k / n = 1 makes fsmFillAndClear begin by filling.
  stepCount_ = bulbCount_;
  lastStepTime_ = 0;
  patternDuration_ = QZMath::RandomFloatStartAtendAt(8, 12);
  // These two draws are defaults: patternStep overwrites the interval for patterns with a fixed
  // rhythm, and the duration for the fast flash.
  stepInterval_ = QZMath::RandomFloatStartAtendAt(0.001f, 0.2f);
  if (patternId_ == 0) {
    // Pattern 20 (the fast flash) only runs when asked for by number.
    int pattern;
    // Only one of the candidates is barred, so the loop can always find another.
    do {
      pattern = QZMath::RandomIntStartAtendAt(1, kPatternCount - 1);
    } while (pattern == lastRandomPattern_);
    patternId_ = pattern;
    lastRandomPattern_ = pattern;
  }
  // The state changes last, because the pattern's handlers rely on the values set above, and
  // fsmFlashAndOff lights the bulbs that were just darkened.
  if (patternId_ >= 1 && patternId_ <= kPatternCount)
    fsm_->changeState(kPatternStates[patternId_ - 1]);
  else
    logMessage(LogLevel::Error, "QZLightBulbs", "QZLightBulbs: no pattern %d; the marquee stays dark", patternId_);
}

void QZLightBulbs::fsmRestartPatternOnEnter() {
  if (repeatPatterns_) {
    // The number still holds the pattern that has just run; without this reset the same pattern
    // would start again instead of a random one.
    patternId_ = 0;
    fsm_->changeState(kStart);
  } else {
    fsm_->changeState(kStop);
  }
}

// ---- group sizes drawn on entering ----

void QZLightBulbs::fsmOneLightLoopOnEnter() { groupSize_ = QZMath::RandomIntStartAtendAt(1, bulbCount_ - 1); }
// The upper bound is one less than the distance between the two groups, which keeps a dark bulb
// between them. With 16 bulbs the groups stand 8 apart and hold at most 7.
void QZLightBulbs::fsmOneLightLoopHalfOnEnter() {
  groupSize_ = QZMath::RandomIntStartAtendAt(1, static_cast<int>(bulbCount_ * 0.5f) - 1);
}
void QZLightBulbs::fsmOneLightLoopQuaterOnEnter() {
  groupSize_ = QZMath::RandomIntStartAtendAt(1, static_cast<int>(bulbCount_ * 0.25f) - 1);
}
// The reversed loops use the same sizes, as loopGroup only mirrors the indices.
void QZLightBulbs::fsmOneLightLoopReverseOnEnter() { fsmOneLightLoopOnEnter(); }
void QZLightBulbs::fsmOneLightLoopReverseHalfOnEnter() { fsmOneLightLoopHalfOnEnter(); }
void QZLightBulbs::fsmOneLightLoopReverseQuaterOnEnter() { fsmOneLightLoopQuaterOnEnter(); }
void QZLightBulbs::fsmFlashAndOnOnEnter() { groupSize_ = QZMath::RandomIntStartAtendAt(2, 4); }
// Starts from a fully lit row, so the blinking bulbs stand out by going dark, whereas
// fsmFlashAndOn starts from the dark row left by the start state.
void QZLightBulbs::fsmFlashAndOffOnEnter() {
  groupSize_ = QZMath::RandomIntStartAtendAt(2, 4);
  setAllBulbs(1);
}

// ---- pattern steps ----

#define QZ_PATTERN_EXECUTE(name) \
  void QZLightBulbs::fsm##name##OnExecute(float /*dt*/) { patternStep(Rule::name); }
// Each line defines one execute handler, and its argument must also be a Rule enumerator. The
// handlers ignore dt because patternStep reads the machine's elapsed time.
QZ_PATTERN_EXECUTE(OneLightLoop)
QZ_PATTERN_EXECUTE(OneLightLoopHalf)
QZ_PATTERN_EXECUTE(OneLightLoopQuater)
QZ_PATTERN_EXECUTE(OneLightLoopReverse)
QZ_PATTERN_EXECUTE(OneLightLoopReverseHalf)
QZ_PATTERN_EXECUTE(OneLightLoopReverseQuater)
QZ_PATTERN_EXECUTE(OneLightBackAndForth)
QZ_PATTERN_EXECUTE(OneLightBackAndForthQuater)
QZ_PATTERN_EXECUTE(FlashAllFast)
QZ_PATTERN_EXECUTE(FlashAllSlow)
QZ_PATTERN_EXECUTE(ToggleOddAndEven)
QZ_PATTERN_EXECUTE(ToggleHalf)
QZ_PATTERN_EXECUTE(ToggleQuater)
QZ_PATTERN_EXECUTE(FillAndClear)
QZ_PATTERN_EXECUTE(FillAndClearReverse)
QZ_PATTERN_EXECUTE(FillAndClearHalf)
QZ_PATTERN_EXECUTE(FillAndClearFromMiddle)
QZ_PATTERN_EXECUTE(FillAndClearToMiddle)
QZ_PATTERN_EXECUTE(FlashAndOn)
QZ_PATTERN_EXECUTE(FlashAndOff)
#undef QZ_PATTERN_EXECUTE

void QZLightBulbs::patternStep(Rule rule) {
  // Also guards the arithmetic in applyRule: with fewer than 4 bulbs a quarter is 0, and the
  // modulo by it would be undefined.
  if (!canRun()) return;
  switch (rule) {  // the patterns with a fixed rhythm
    case Rule::FlashAllFast:
      stepInterval_ = 0.05f;
      patternDuration_ = 2;
      break;
    case Rule::FlashAllSlow: stepInterval_ = 0.7f; break;
    case Rule::ToggleOddAndEven: stepInterval_ = 0.4f; break;
    case Rule::ToggleHalf:
    case Rule::ToggleQuater: stepInterval_ = 0.8f; break;
    case Rule::FillAndClear:
    case Rule::FillAndClearReverse:
    case Rule::FillAndClearHalf:
    case Rule::FillAndClearFromMiddle:
    case Rule::FillAndClearToMiddle: stepInterval_ = 0.1f; break;
    case Rule::FlashAndOn:
    case Rule::FlashAndOff: stepInterval_ = 0.05f; break;
    // The one-light patterns keep the random interval drawn by the start state.
    default: break;
  }
  const float t = fsm_->getElapsed();
  if (t >= lastStepTime_ + stepInterval_) {
    // Takes the current time instead of adding the interval, so a late frame causes no burst of
    // catch-up steps. With an interval of 0.1 and a tick at 0.25, one step runs and the next is
    // due at 0.35.
    lastStepTime_ = t;
    applyRule(rule, stepCount_);
    ++stepCount_;
  }
  if (t > patternDuration_) fsm_->changeState(kRestart);
}

// Lights groupSize_ bulbs from position k + o and darkens the one just behind, so the group moves
// one bulb per step. With 12 bulbs, size 3 and o = 0, k = 13 lights 1, 2 and 3 and clears 0;
// reversed, it lights 10, 9 and 8 and clears 11.
void QZLightBulbs::loopGroup(int k, int o, bool reverse) {
  const int n = bulbCount_;
  for (int i = 0; i < groupSize_; ++i) {
    int index = (k + i + o) % n;
    setBulb(reverse ? n - 1 - index : index, 1);
  }
  int trailing = (o + k - 1) % n;
  setBulb(reverse ? n - 1 - trailing : trailing, 0);
}

void QZLightBulbs::applyRule(Rule rule, int k) {
  // All fractions round down, so the quarters can be uneven: 10 bulbs give offsets 0, 2, 5 and 7.
  const int n = bulbCount_;
  const int q = static_cast<int>(n * 0.25f);
  const int h = static_cast<int>(n * 0.5f);
  const int r = static_cast<int>(n * 0.75f);
  const int H = n / 2;
  const int Q = n / 4;
  const int quarters[4] = {0, q, h, r};
  switch (rule) {
    case Rule::OneLightLoop: loopGroup(k, 0, false); break;
    case Rule::OneLightLoopHalf:
      for (int o : {0, h}) loopGroup(k, o, false);
      break;
    case Rule::OneLightLoopQuater:
      for (int o : quarters) loopGroup(k, o, false);
      break;
    case Rule::OneLightLoopReverse: loopGroup(k, 0, true); break;
    case Rule::OneLightLoopReverseHalf:
      for (int o : {0, h}) loopGroup(k, o, true);
      break;
    case Rule::OneLightLoopReverseQuater:
      for (int o : quarters) loopGroup(k, o, true);
      break;
    case Rule::OneLightBackAndForth:
      // Each pass takes n steps and the parity of k / n gives its direction. At a turn the end
      // bulb is lit again and goes dark one step later: with 12 bulbs, k = 35 and k = 36 both
      // light bulb 11, and k = 37 lights 10 and clears 11.
      if ((k / n) % 2 == 0) {
        setBulb(k % n, 1);
        setBulb((k - 1) % n, 0);
      } else {
        setBulb(n - 1 - k % n, 1);
        setBulb(n - 1 - (k - 1) % n, 0);
      }
      break;
    // The same sweep inside each quarter, turning every Q steps. With 16 bulbs, k = 16 lights 0,
    // 4, 8 and 12; k = 20 runs backwards and lights 15, 11, 7 and 3.
    case Rule::OneLightBackAndForthQuater: {
      const int s = k % q;
      const int p = (k - 1) % q;
      const bool forward = (k / Q) % 2 == 0;
      for (int o : quarters) {
        setBulb(forward ? o + s : n - 1 - o - s, 1);
        setBulb(forward ? o + p : n - 1 - o - p, 0);
      }
      break;
    }
    case Rule::FlashAllFast:
    case Rule::FlashAllSlow: setAllBulbs(k % 2); break;
    case Rule::ToggleOddAndEven:
      for (int i = 0; i < n; ++i) setBulb(i, (i + k) % 2);
      break;
    case Rule::ToggleHalf:
      for (int i = 0; i < n; ++i) setBulb(i, i < h ? k % 2 : (k + 1) % 2);
      break;
    case Rule::ToggleQuater:
      // The first and third quarters share one phase and the other two the opposite one. With 12
      // bulbs, 0 to 2 and 6 to 8 are lit while 3 to 5 and 9 to 11 are dark.
      for (int i = 0; i < n; ++i) setBulb(i, (i < q || (i >= h && i < r)) ? k % 2 : (k + 1) % 2);
      break;
    // One bulb changes per step: with 12 bulbs, k = 12 to 23 lights bulbs 0 to 11 and k = 24 to 35
    // clears them in the same order.
    case Rule::FillAndClear: setBulb(k % n, (k / n) % 2); break;
    case Rule::FillAndClearReverse: setBulb(n - 1 - k % n, (k / n) % 2); break;
    // Both halves change together from their high end down. With 12 bulbs, k = 18 lights 5 and 11,
    // and k = 23 lights 0 and 6.
    case Rule::FillAndClearHalf: {
      const int v = (k / H) % 2;
      setBulb(H - 1 - k % H, v);
      setBulb(n - 1 - k % H, v);
      break;
    }
    // Spreads outwards from the centre: with 12 bulbs, k = 18 lights 5 and 6, and k = 23 lights 0
    // and 11.
    case Rule::FillAndClearFromMiddle: {
      const int v = (k / H) % 2;
      setBulb(H - 1 - k % H, v);
      setBulb(H + k % H, v);
      break;
    }
    // Closes in from both ends: with 12 bulbs, k = 18 lights 0 and 11, and k = 23 lights 5 and 6.
    case Rule::FillAndClearToMiddle: {
      const int v = (k / H) % 2;
      setBulb(k % H, v);
      setBulb(n - 1 - k % H, v);
      break;
    }
    case Rule::FlashAndOn:
    case Rule::FlashAndOff: {
      // The bulbs blink with the parity of k and shift by one after this many steps. With 8, the
      // last step at a position is odd, such as k = 15, so its bulbs stay lit when the blinking
      // moves on. With 9, the last step alternates: k = 17 leaves them lit, k = 26 dark.
      const int perPosition = rule == Rule::FlashAndOn ? 8 : 9;
      // A spacing of 0 would keep j from advancing and the loop below from ending.
      const int spacing = groupSize_ > 0 ? groupSize_ : 1;
      for (int j = 0; j < n; j += spacing) setBulb((j + k / perPosition) % n, k % 2);
      break;
    }
  }
}
