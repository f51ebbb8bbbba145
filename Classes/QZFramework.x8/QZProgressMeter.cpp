/*
 * Maps a value from 0 to 1 onto a rotation between two configured angles. setValue clamps, ignores
 * an unchanged value, turns the sprite by its style and then reports, whereas setValueInstantly
 * just stores and rotates. postInit loads the angles and style before the default value, because
 * both setters calculate from them.
 */
#include "QZProgressMeter.h"

#include <algorithm>

#include "ActionEase.h"
#include "ActionInterval.h"
#include "LHWidgetProperties.h"
#include "Log.h"
#include "WidgetPropertySet.h"

QZProgressMeter* QZProgressMeter::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZProgressMeter>(dictionary);
}

QZProgressMeter* QZProgressMeter::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZProgressMeter>(dictionary, batch);
}

void QZProgressMeter::postInit() {
  receiver_ = nullptr;
  auto* info =
      widgetPropertySet<LHProgressMeter>(*this, "QZProgressMeter", "LHProgressMeter", MissingPropertySet::Warn);
  if (!info) {
    return;
  }
  setAnchorPoint(Point(info->anchorPointX, info->anchorPointY));
  minimumDegree_ = info->minimumDegree;
  maximumDegree_ = info->maximumDegree;
  speed_ = info->progressSpeed;
  style_ = static_cast<unsigned>(info->style);
  setValue(info->defaultValue);
  // setValue returns early when the default equals the present value, so for a default of 0 this
  // call is what puts the needle at its minimum angle.
  setValueInstantly(value_);
}

float QZProgressMeter::calculateDegreeFromValue(float v) const {
  // With angles −90 and 90, a value of 0.25 gives 180 × 0.25 − 90 = −45 degrees.
  return (maximumDegree_ - minimumDegree_) * v + minimumDegree_;
}

void QZProgressMeter::setValueInstantly(float v) {
  value_ = v;
  setRotation(calculateDegreeFromValue(v));
}

void QZProgressMeter::setValue(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == value_) return;
  value_ = v;
  if (style_ == 0) {
    stopAllActions();
    setRotation(calculateDegreeFromValue(v));
  } else if (style_ == 1) {
    // A turn still under way would compete with the new one for the rotation.
    stopAllActions();
    runAction(EaseBounceOut::create(RotateTo::create(speed_, calculateDegreeFromValue(v))));
  }
  if (receiver_) receiver_->QZProgressMeterValueChanged(value_, getUniqueName());
}
