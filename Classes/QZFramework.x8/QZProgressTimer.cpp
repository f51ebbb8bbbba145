/*
 * Counts seconds up to a maximum or down to 0, with increase_ choosing the direction. setValue and
 * setPaused schedule updateProgress, which moves the value by the frame time and stops at the end,
 * and scissorBox derives the visible width from that value. postInit loads the settings without
 * starting the clock, so counting begins with a changed value or with setPaused(false).
 */
#include "QZProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "Director.h"
#include "Engine.h"
#include "LHWidgetProperties.h"
#include "Log.h"
#include "WidgetPropertySet.h"

QZProgressTimer* QZProgressTimer::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZProgressTimer>(dictionary);
}

QZProgressTimer* QZProgressTimer::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZProgressTimer>(dictionary, batch);
}

void QZProgressTimer::postInit() {
  receiver_ = nullptr;
  keepBaseScales();
  ready_ = true;
  auto* info =
      widgetPropertySet<LHProgressTimer>(*this, "QZProgressTimer", "LHProgressTimer", MissingPropertySet::Assert);
  if (!info) {
    calculateClipRegion();
    return;
  }
  const float csf = Engine::get().director().getContentScaleFactor();
  // An offset of 10 becomes 20 at a content scale factor of 2; scissorBox uses the result without
  // further scaling.
  offsetLeft_ = info->offsetLeft * csf;
  maxSeconds_ = info->maxSeconds;
  increase_ = info->increase;
  offsetRight_ = info->offsetRight * csf;
  style_ = static_cast<unsigned>(info->style);
  calculateClipRegion();
  value_ = info->defaultValue;
  paused_ = false;
  if (getBatch()) {
    anchorBatchBarAtLeftEdge(fraction());
  }
}

// A value of 15 out of 60 s gives 0.25. A maximum of 0 or less is not divided by: a positive value
// then counts as full.
float QZProgressTimer::fraction() const { return maxSeconds_ > 0 ? value_ / maxSeconds_ : (value_ > 0 ? 1.0f : 0.0f); }

void QZProgressTimer::setValue(float seconds) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  seconds = std::clamp(seconds, 0.0f, std::max(0.0f, maxSeconds_));
  if (seconds == value_) return;
  value_ = seconds;
  if (!paused_) schedule(selector_float(QZProgressTimer::updateProgress));
}

void QZProgressTimer::setPaused(bool paused) {
  paused_ = paused;
  if (paused)
    unschedule(selector_float(QZProgressTimer::updateProgress));
  else
    schedule(selector_float(QZProgressTimer::updateProgress));
}

void QZProgressTimer::updateProgress(float dt) {
  if (increase_)
    value_ = std::min(maxSeconds_, value_ + dt);
  else
    value_ = std::max(0.0f, value_ - dt);
  if (getBatch()) setScaleX(fraction() * baseScaleX_);
  // Stopping comes before the report, so a receiver that sets a new value at the end can start the
  // timer again.
  if ((increase_ && value_ >= maxSeconds_) || (!increase_ && value_ <= 0))
    unschedule(selector_float(QZProgressTimer::updateProgress));
  if (receiver_) receiver_->QZProgressTimerValueChanged(value_, getUniqueName());
}

Rect QZProgressTimer::scissorBox() const {
  float width;
  // Between the ends the left offset is included in full: a clip 200 wide with both offsets 10
  // shows 10 + 180 × 0.5 = 100 pixels at half time.
  if (value_ <= 0)
    width = 0;
  else if (value_ >= maxSeconds_)
    width = clip_.size.width;
  else
    width = offsetLeft_ + (clip_.size.width - offsetLeft_ - offsetRight_) * fraction();
  return Rect(std::trunc(clip_.origin.x), std::trunc(clip_.origin.y), std::trunc(std::max(0.0f, width)),
              std::trunc(clip_.size.height));
}
