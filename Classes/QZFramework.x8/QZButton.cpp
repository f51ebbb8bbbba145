/*
 * Turns touches on a sprite into clicks with visual effects. postInit reads the properties and
 * schedules setupButton, which registers the touch handlers once the sprite has a loader. A
 * release on the button leads to click, which takes a lock shared by all buttons, and then to
 * showClickedEffect, which reaches buttonClicked at once or at the end of an animation.
 * buttonClicked calls the receiver and frees the lock; paths that drop a click free it too.
 * Effects start from resetEffect, so one does not build on the remains of another.
 */
#include "QZButton.h"

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Engine.h"
#include "LHWidgetProperties.h"
#include "LevelLoader.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZLayerLHPhysic.h"
#include "QZMath.h"
#include "QZMusicBox.h"
#include "QZUtil.h"
#include "RefPtr.h"
#include "TouchInfo.h"
#include "WidgetPropertySet.h"

namespace {

// While this is true takesTouches refuses input for every button, so one click finishes before the
// next begins.
bool clickLock = false;
const QZButton* clickLockHolder = nullptr;  // the button whose click is in flight
[[maybe_unused]] const bool clickLockReset = Engine::registerReset([] {
  clickLock = false;
  clickLockHolder = nullptr;
});

constexpr Color3 kGrey{166, 166, 166};

Point designDistance(float w, float h) {
  // Without the shared manager the design distance is used unscaled.
  QZUtil* util = QZUtil::sharedManager();
  return util ? util->_QZdistWH(w, h) : Point(w, h);
}

// A move of a button by one of its own effects: it adds each step to the button's effect offset,
// which the reset takes back. What moved the button in between is the mover's, and is kept.
class EffectMove final : public MoveBy {
 public:
  static EffectMove* create(float duration, Point delta, Point* offset) {
    auto* move = new EffectMove();
    move->initWithDuration(duration);
    move->delta_ = delta;
    move->offset_ = offset;
    move->autorelease();
    return move;
  }
  void update(float t) override {
    if (!target_) return;
    // Measuring the position around the step records just what this move added: a step from y 100
    // to 103 adds 3 to the offset, whatever else has moved the button between steps.
    const Point before = target_->getPosition();
    MoveBy::update(t);
    *offset_ = *offset_ + (target_->getPosition() - before);
  }
  // The copy books its steps to the same button's offset.
  EffectMove* copy() const override { return create(duration_, delta_, offset_); }

 private:
  EffectMove() = default;
  Point* offset_ = nullptr;  // the button's, which outlives its actions
};

}  // namespace

bool QZButton::isClickLocked() { return clickLock; }

void QZButton::resetClickLock() {
  clickLock = false;
  clickLockHolder = nullptr;
}

QZButton* QZButton::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZButton>(dictionary);
}

QZButton* QZButton::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZButton>(dictionary, batch);
}

QZButton::~QZButton() {
  // A lock left behind by a destroyed holder would keep every button from responding.
  if (clickLockHolder == this) resetClickLock();
}

void QZButton::cleanup() {
  // The delivery may still be waiting in an action when the button leaves the stage, so the lock
  // it holds is freed here.
  if (clickLockHolder == this) {
    logMessage(LogLevel::Warning, "QZButton", "QZButton: %s left before its click was delivered; click lock released",
               getUniqueName().c_str());
    resetClickLock();
  }
  LevelSprite::cleanup();
}

// Records the present look as the rest state that resetEffect restores. A scale, opacity or flip
// changed later is therefore undone by the next effect, while setColor updates the rest colour.
void QZButton::postInit() {
  receiver_ = nullptr;
  initialScaleX_ = getScaleX();
  initialScaleY_ = getScaleY();
  initialOpacity_ = getOpacity();
  initialFlipY_ = isFlipY();
  restColor_ = getColor();
  hiddenByDisable_ = false;
  effectOffset_ = Point();
  enableEffect = downEffect = disableEffect = clickedEffect = 0;
  downUniqueName.clear();
  disableUniqueName.clear();
  sound.clear();
  enabled_ = true;
  setSwallowTouches(true);

  auto* info = widgetPropertySet<LHButton>(*this, "QZButton", "LHButton", MissingPropertySet::Warn);
  // Without a property set nothing is scheduled, so the button has no touch handlers until the
  // caller sets the fields and calls initUserInfo.
  if (!info) {
    logMessage(LogLevel::Warning, "QZButton", "Or setup parameters and call initUserInfo");
    return;
  }
  downEffect = static_cast<unsigned>(info->downEffect);
  enableEffect = static_cast<unsigned>(info->enableEffect);
  disableUniqueName = info->disableUniqueName;
  clickedEffect = static_cast<unsigned>(info->clickedEffect);
  sound = info->sfx;
  disableEffect = static_cast<unsigned>(info->disableEffect);
  downUniqueName = info->downUniqueName;
  initUserInfo();
}

void QZButton::initUserInfo() { schedule(selector_float(QZButton::setupButton)); }

void QZButton::setupButton(float) {
  LevelLoader* loader = getParentLoader();
  // The schedule stays in place until the sprite has a loader; it is removed only then, so the
  // observers are registered once for each initUserInfo.
  if (!loader) return;
  loader_ = loader;
  unschedule(selector_float(QZButton::setupButton));
  registerTouchBeganObserver(this, &QZButton::btnTouchBegin);
  registerTouchMovedObserver(this, &QZButton::btnTouchMoved);
  registerTouchEndedObserver(this, &QZButton::btnTouchEnded);
  setBodyFollowsTransform(true);
  if (!downUniqueName.empty()) setSpriteVisible(downUniqueName, false);
  if (!disableUniqueName.empty()) setSpriteVisible(disableUniqueName, false);
}

void QZButton::setSpriteVisible(const std::string& uniqueName, bool visible) {
  if (uniqueName.empty()) return;
  // Before setupButton has run, loader_ may be unset, so the parent's loader is asked.
  LevelLoader* loader = loader_ ? loader_ : getParentLoader();
  if (!loader) return;
  if (LevelSprite* sprite = loader->spriteWithUniqueName(uniqueName)) sprite->setVisible(visible);
}

void QZButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) {
    // Showing the button must come first, because showEnableEffect returns at once for a hidden
    // one. A button that something else hid stays hidden.
    if (hiddenByDisable_) setVisible(true);
    hiddenByDisable_ = false;
    showEnableEffect();
  } else {
    showDisableEffect();
  }
}

MoveBy* QZButton::effectMove(float duration, Point delta) {
  return EffectMove::create(duration, delta, &effectOffset_);
}

void QZButton::setColor(const Color3& color) {
  // The effects tint through LevelSprite::setColor instead, so their grey never becomes the rest
  // colour.
  restColor_ = color;
  LevelSprite::setColor(color);
}

// Changes only the flag: no effect is shown and the look stays as it is, unlike setEnabled.
void QZButton::enableAllQZButtons(LevelLoader* loader) {
  if (!loader) return;
  ObjectArray* buttons = loader->spritesWithTag(1);
  for (size_t i = 0; i < buttons->count(); ++i)
    if (auto* button = dynamic_cast<QZButton*>(buttons->at<LevelSprite>(i))) button->enabled_ = true;
}

void QZButton::disableAllQZButtons(LevelLoader* loader) {
  if (!loader) return;
  ObjectArray* buttons = loader->spritesWithTag(1);
  for (size_t i = 0; i < buttons->count(); ++i)
    if (auto* button = dynamic_cast<QZButton*>(buttons->at<LevelSprite>(i))) button->enabled_ = false;
}

// ---- effects ----

void QZButton::resetEffect() {
  if (clickPending_) {
    // Stopping the actions drops the delivery of the click in flight.
    clickPending_ = false;
    logMessage(LogLevel::Warning, "QZButton", "QZButton: click of %s interrupted; click lock released",
               getUniqueName().c_str());
    if (clickLockHolder == this) resetClickLock();
  }
  stopAllActions();
  // Takes back only the effects' own travel: at y 107 with an offset of 7 the button returns to y
  // 100, and a move made by other code is kept. The actions are stopped first so that none goes on
  // adding to the cleared offset.
  setPosition(getPosition() - effectOffset_);
  effectOffset_ = Point();
  setVisible(true);
  setOpacity(initialOpacity_);
  LevelSprite::setColor(restColor_);
  setScaleX(initialScaleX_);
  setScaleY(initialScaleY_);
  setRotation(0);
  setFlipY(initialFlipY_);
}

void QZButton::showEnableEffect() {
  // This test must precede the reset, which makes the button visible and would reveal one hidden
  // on purpose.
  if (!isVisible()) return;
  resetEffect();
  setSpriteVisible(downUniqueName, false);
  setSpriteVisible(disableUniqueName, false);
  const float sx = initialScaleX_, sy = initialScaleY_;
  ActionInterval* idle = nullptr;
  switch (enableEffect) {
    case 1:
      idle = Sequence::create(
          {ScaleTo::create(0.8f, sx * 1.03f, sy * 0.97f), ScaleTo::create(0.8f, sx * 0.97f, sy * 1.05f)});
      break;
    case 2:
      // The moves up and down cancel out, so repeating the sequence does not make the button
      // drift.
      idle = Sequence::create({EaseSineOut::create(effectMove(0.3f, designDistance(0, 15))),
                               EaseBounceOut::create(effectMove(1.0f, designDistance(0, -15)))});
      break;
    case 3:
      idle = Sequence::create(
          {Spawn::create({ScaleTo::create(1.0f, sx * 1.02f, sy * 0.98f), effectMove(1.0f, designDistance(0, -2))}),
           Spawn::create({ScaleTo::create(1.0f, sx * 0.98f, sy * 1.02f), effectMove(1.0f, designDistance(0, 2))})});
      break;
    // Four unit steps trace a small square and sum to zero in either order, such as (1, 0), (0,
    // 1), (−1, 0), (0, −1). The random step times, around 0.1 s, keep neighbouring buttons from
    // moving in unison.
    case 4: {
      const bool clockwise = QZMath::RandomBoolean();
      float d[4];
      for (float& t : d) t = QZMath::RandomFloatStartAtendAt(0.09f, 0.11f);
      const Point a[4] = {designDistance(1, 0), designDistance(0, 1), designDistance(-1, 0), designDistance(0, -1)};
      const Point b[4] = {designDistance(0, -1), designDistance(-1, 0), designDistance(0, 1), designDistance(1, 0)};
      const Point* s = clockwise ? a : b;
      idle = Sequence::create(
          {effectMove(d[0], s[0]), effectMove(d[1], s[1]), effectMove(d[2], s[2]), effectMove(d[3], s[3])});
      break;
    }
    default: break;
  }
  if (idle) runAction(RepeatForever::create(idle));
}

void QZButton::showDownEffect() {
  if (!isVisible()) return;
  resetEffect();
  if (!downUniqueName.empty()) {
    // Opacity 0 rather than setVisible(false): a hidden button fails takesTouches and would ignore
    // the release.
    setOpacity(0);
    setSpriteVisible(downUniqueName, true);
  }
  if (!disableUniqueName.empty()) setSpriteVisible(disableUniqueName, false);
  const float sx = initialScaleX_, sy = initialScaleY_;
  switch (downEffect) {
    case 1: LevelSprite::setColor(kGrey); break;
    case 2: setOpacity(0); break;
    case 3: runAction(ScaleTo::create(0.05f, sx * 0.95f, sy * 0.95f)); break;
    case 4:
      LevelSprite::setColor(kGrey);
      runAction(ScaleTo::create(0.05f, sx * 0.95f, sy * 0.95f));
      break;
    case 5:
      // Turned 180° about its x axis: the picture shows mirrored top to bottom.
      setFlipY(!initialFlipY_);
      break;
    default: break;
  }
}

void QZButton::showClickedEffect() {
  if (!isVisible()) return;
  resetEffect();
  setSpriteVisible(downUniqueName, false);
  setSpriteVisible(disableUniqueName, false);
  const float sx = initialScaleX_, sy = initialScaleY_;
  auto deliver = [this] { return CallFunc::create(this, selector_void(QZButton::buttonClicked)); };
  // Marks the effects that deliver the click through their last action. It must follow
  // resetEffect, which would otherwise take this new click for an interrupted one and free its
  // lock.
  if ((clickedEffect >= 3 && clickedEffect <= 6) || clickedEffect == 8) clickPending_ = true;
  switch (clickedEffect) {
    case 0: buttonClicked(); break;
    case 1:
      // Hidden before the delivery, so that showEnableEffect inside buttonClicked returns early
      // and does not bring the button back.
      setVisible(false);
      buttonClicked();
      break;
    case 2:
      LevelSprite::setColor(kGrey);
      buttonClicked();
      break;
    case 3:
      runAction(
          Sequence::create({ScaleTo::create(0.05f, sx * 1.2f, sy * 0.8f), ScaleTo::create(0.1f, sx * 0.8f, sy * 1.2f),
                            ScaleTo::create(0.025f, sx, sy), ScaleTo::create(0.05f, sx * 1.1f, sy * 0.9f),
                            ScaleTo::create(0.1f, sx * 0.9f, sy * 1.1f), ScaleTo::create(0.025f, sx, sy), deliver()}));
      break;
    case 4:
      runAction(Sequence::create(
          {Repeat::create(Sequence::create({FadeOut::create(0.1f), FadeIn::create(0.1f)}), 3), deliver()}));
      break;
    case 5:
      runAction(Sequence::create(
          {effectMove(0.1f, Point(0, -3)),
           Repeat::create(Sequence::create({effectMove(0.2f, Point(0, 6)), effectMove(0.2f, Point(0, -6))}), 2),
           effectMove(0.1f, Point(0, 3)), deliver()}));
      break;
    case 6:
      runAction(Sequence::create(
          {RotateBy::create(0.05f, -5),
           Repeat::create(Sequence::create({RotateBy::create(0.1f, 10), RotateBy::create(0.1f, -10)}), 2),
           RotateTo::create(0.05f, 0), deliver()}));
      break;
    case 8:
      runAction(
          Sequence::create({ScaleTo::create(0.2f, sx * 1.1f, sy * 1.1f), ScaleTo::create(0.1f, sx, sy), deliver()}));
      break;
    default:
      // No effect delivers this click: it is dropped and the lock released, so that the other
      // buttons keep working.
      logMessage(LogLevel::Warning, "QZButton", "QZButton: undefined button clicked effect.");
      logMessage(LogLevel::Warning, "QZButton", "QZButton: click of %s not delivered; click lock released",
                 getUniqueName().c_str());
      down_ = false;
      // A lock held by another button is left alone; one without a recorded holder is released.
      if (clickLockHolder == this || !clickLockHolder) resetClickLock();
      break;
  }
}

void QZButton::showDisableEffect() {
  if (!isVisible()) return;
  resetEffect();
  setSpriteVisible(downUniqueName, false);
  setSpriteVisible(disableUniqueName, true);
  if (disableEffect == 1) {
    setVisible(false);
    // Remembers that the disable effect did the hiding, so that setEnabled(true) may undo it.
    hiddenByDisable_ = true;
  } else if (disableEffect == 2) {
    LevelSprite::setColor(kGrey);
  }
}

void QZButton::buttonClicked() {
  // The receiver may take the button off the stage; keep it until the lock is cleared.
  const RefPtr<QZButton> self(this);
  // Cleared before showEnableEffect, whose reset would otherwise report this click as interrupted
  // and free the lock early.
  clickPending_ = false;
  // The idle look comes before the receiver's call, so a change the receiver makes to the button,
  // such as disabling it, is not overwritten.
  showEnableEffect();
  if (receiver_) receiver_->QZButtonClickedForUniqueName(getUniqueName());
  if (clickLockHolder == this || !clickLockHolder) resetClickLock();
}

// ---- touches ----

bool QZButton::takesTouches() const {
  if (!enabled_) return false;
  if (!isVisible()) return false;
  if (clickLock) return false;
  // A button without a receiver skips this check and still plays its effects.
  if (receiver_ && !QZLayerLHPhysic::isGuiEnabledFor(receiver_)) return false;
  return true;
}

void QZButton::btnTouchBegin(TouchInfo* /*info*/) {
  if (!takesTouches()) return;
  down_ = true;
  showDownEffect();
}

void QZButton::btnTouchMoved(TouchInfo* info) {
  if (!takesTouches() || !info) return;
  const bool on = isTouchedAtPoint(info->getPoint());
  // down_ tells which look is showing, so an effect starts only when the finger crosses the
  // button's edge and is not restarted by each move.
  if (!on && down_) {
    showEnableEffect();
    down_ = false;
  } else if (on && !down_) {
    showDownEffect();
    down_ = true;
  }
}

void QZButton::btnTouchEnded(TouchInfo* info) {
  if (!takesTouches() || !info) return;
  if (isTouchedAtPoint(info->getPoint())) {
    click();
  } else {
    showEnableEffect();
    down_ = false;
  }
}

void QZButton::click() {
  // The lock is taken before the effect, because effects 0 to 2 deliver within the call and free
  // it; taken afterwards, it would stay set.
  clickLock = true;
  clickLockHolder = this;
  if (!sound.empty()) QZMusicBox::sharedEngine()->playEffect(sound);
  showClickedEffect();
}

void QZButton::setFocused(bool focused) { focused_ = focused; }

// Clicks from code under the same conditions as a touch, without the down effect. False means the
// press was refused and nothing changed.
bool QZButton::press() {
  if (!takesTouches()) return false;
  down_ = true;
  click();
  return true;
}
