/*
 * Keeps a target and a shown value and moves the second towards the first in updateProgress.
 * Drawing turns the shown value into a scissor box, while a bar in a batch gets it as a scale.
 * postInit has to run first, since it loads the style, speeds and offsets that the later steps
 * use. After that setValue and setPaused start the updates, and updateProgress ends them itself
 * once both values agree.
 */
#include "QZProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "LHWidgetProperties.h"
#include "Log.h"
#include "QZScissor.h"
#include "QZUtil.h"
#include "RefPtr.h"
#include "StringObject.h"
#include "WidgetPropertySet.h"

QZProgressBar* QZProgressBar::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZProgressBar>(dictionary);
}

QZProgressBar* QZProgressBar::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZProgressBar>(dictionary, batch);
}

void QZProgressBar::postInit() {
  receiver_ = nullptr;
  paused_ = false;
  keepBaseScales();
  auto* info = widgetPropertySet<LHProgressBar>(*this, "QZProgressBar", "LHProgressBar", MissingPropertySet::Assert);
  // Without settings the field defaults stand, style 0 with both speeds 0, and just the clip
  // region is worked out.
  if (!info) {
    ready_ = true;
    calculateClipRegion();
    return;
  }
  QZUtil* util = QZUtil::sharedManager();
  style_ = static_cast<unsigned>(info->style);
  effectStyle_ = static_cast<unsigned>(info->effectStyle);
  effectParam_ = info->effectParam;
  offsetLeft_ = util ? util->_QZdistW(info->offsetLeft) : info->offsetLeft;
  offsetRight_ = util ? util->_QZdistW(info->offsetRight) : info->offsetRight;
  // The set holds percent per second: 50 becomes 0.5, so filling from 0 to 1 takes 2 s.
  progressSpeed_ = info->progressSpeed / 100;
  decaySpeed_ = info->decaySpeed / 100;
  ready_ = true;
  calculateClipRegion();
  setValue(info->defaultValue);
  // The default value appears at once instead of being filled up to from 0.
  shown_ = target_;
  scheduled_ = false;
  if (getBatch()) {
    anchorBatchBarAtLeftEdge(shown_);
  }
  // Decay needs the tick even when the default equals the old target and setValue therefore
  // scheduled nothing.
  if (decaySpeed_ != 0) startUpdates();
}

void QZProgressBar::startUpdates() {
  schedule(selector_float(QZProgressBar::updateProgress));
  scheduled_ = true;
}

void QZProgressBar::stopUpdates() {
  unschedule(selector_float(QZProgressBar::updateProgress));
  scheduled_ = false;
}

void QZProgressBar::setValue(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  // The comparison is with the target, not the shown value, so repeating a value during a fill
  // leaves that fill undisturbed.
  if (v == target_) return;
  target_ = v;
  if (!paused_ && !scheduled_) startUpdates();
}

void QZProgressBar::setValueInstantly(float v) {
  target_ = shown_ = v;
  if (decaySpeed_ == 0) unschedule(selector_float(QZProgressBar::updateProgress));
  scheduled_ = false;
}

void QZProgressBar::setPaused(bool paused) {
  paused_ = paused;
  if (paused)
    stopUpdates();
  else
    startUpdates();
}

void QZProgressBar::report(float value) {
  if (receiver_) receiver_->QZProgressBarValueChanged(value, getUniqueName());
}

void QZProgressBar::setShowingValue(Node*, StringObject* value) {
  if (value) shown_ = value->floatValue();
}

void QZProgressBar::showingValueFromObject(RefCounted* value) {
  // An object of another type casts to null, which setShowingValue ignores, so the shown value
  // stays.
  setShowingValue(this, dynamic_cast<StringObject*>(value));
}

void QZProgressBar::updateProgress(float dt) {
  RefPtr<QZProgressBar> keep(this);  // a receiver may take the bar down when it hears the value
  if (style_ <= 2 || (style_ == 3 && effectStyle_ == 0)) {
    if (shown_ != target_) {
      const float step = dt * progressSpeed_;
      // Snapping within one step prevents overshoot and lets the equality test at the end succeed.
      // At speed 0.5 and a frame of 0.1 s the step is 0.05: with target 0.8, 0.30 goes to 0.35 and
      // 0.78 goes straight to 0.8.
      if (std::fabs(shown_ - target_) <= step)
        shown_ = target_;
      else
        shown_ += shown_ < target_ ? step : -step;
    }
    if (getBatch()) {
      setScaleX(shown_ * baseScaleX_);
      if (style_ == 3) setScaleY(shown_ * baseScaleY_);
    }
  } else if (style_ == 3 && effectStyle_ == 1) {
    // The flash: the new value, back to the old one three times, and the new one to stay.
    stopAllActions();
    // The old value is captured here, before shown_ is overwritten below. Going from 0.3 to 0.8,
    // the first 0.8 is set after 0.2 s and the final one after 1.4 s.
    const float values[7] = {target_, shown_, target_, shown_, target_, shown_, target_};
    std::vector<FiniteTimeAction*> steps;
    for (float value : values) {
      char text[32];
      std::snprintf(text, sizeof text, "%f", value);
      steps.push_back(DelayTime::create(0.2f));
      steps.push_back(
          CallFuncO::create(this, selector_object(QZProgressBar::showingValueFromObject), StringObject::create(text)));
    }
    runAction(Sequence::create(steps));
    // Without decay this lets the update stop below, and the queued actions alone carry the flash
    // on.
    shown_ = target_;
  } else if (style_ == 3) {
    shown_ = target_;
  }
  if (decaySpeed_ != 0 && target_ > 0) {
    target_ = std::max(0.0f, target_ - decaySpeed_ * dt);
    report(target_);
    if (!isRunning()) return;  // taken off the stage by the receiver
  }
  // Decay has just lowered the target, so a bar that had caught up no longer matches it and keeps
  // updating; without decay it stops here.
  if (shown_ == target_) {
    stopUpdates();
    report(target_);
  }
}

Rect QZProgressBar::scissorBox() const {
  float width = clip_.size.width, height = clip_.size.height;
  const Point ratio = qzPixelRatio();
  // With a clip 200 wide, both offsets 10 and a ratio of 1, a value of 0.5 gives (200 − 20) × 0.5
  // = 90 pixels, and a value of 1 gives the whole 200.
  if (style_ == 0) {
    // The offsets are design distances: in pixels they scale with the window.
    if (shown_ < 1) width = shown_ <= 0 ? 0 : (clip_.size.width - (offsetLeft_ + offsetRight_) * ratio.x) * shown_;
  } else if (style_ == 3) {
    if (shown_ < 1) height = shown_ <= 0 ? 0 : clip_.size.height * shown_;
  }
  // Offsets that together exceed the clip width would make the width negative, so it is held at 0.
  return Rect(clip_.origin.x, clip_.origin.y, std::max(0.0f, width), std::max(0.0f, height));
}

void QZProgressBar::visit(const DrawContext& context) {
  if (!isVisible()) return;
  if (style_ == 1)
    ENGINE_ASSERT(false, "QZProgressBarMiddleToBothSides not yet implemented");
  else if (style_ == 2)
    ENGINE_ASSERT(false, "QZProgressBarRightToLeft not yet implemented");
  QZClippedBar::visit(context);
}
