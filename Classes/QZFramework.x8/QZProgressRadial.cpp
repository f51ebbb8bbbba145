/*
 * Shows progress through a child ProgressTimer whose percentage follows shown_. postInit builds
 * that child first and then applies the settings to it. setValue moves the target, reports it and
 * schedules updateProgress, which steps shown_ towards the target and unschedules itself once the
 * two match.
 */
#include "QZProgressRadial.h"

#include <algorithm>
#include <cmath>

#include "LHWidgetProperties.h"
#include "Log.h"
#include "ProgressTimer.h"
#include "RefPtr.h"
#include "SpriteFrame.h"
#include "WidgetPropertySet.h"

QZProgressRadial* QZProgressRadial::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZProgressRadial>(dictionary);
}

QZProgressRadial* QZProgressRadial::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZProgressRadial>(dictionary, batch);
}

void QZProgressRadial::postInit() {
  receiver_ = nullptr;
  setOpacity(0);
  // The fill is a copy of the image the sprite shows (its frame of the sheet, or its texture).
  if (SpriteFrame* frame = displayFrame())
    fill_ = Sprite::createWithSpriteFrame(frame);
  else if (getTexture())
    fill_ = Sprite::createWithTexture(getTexture(), getTextureRect());
  // A sprite with no image gets no radial child; the values still move, and the later steps test
  // radial_ for null before using it.
  if (fill_) {
    radial_ = ProgressTimer::create(fill_);
    if (radial_) {
      radial_->setType(ProgressTimerType::Radial);
      const Size& own = getContentSize();
      radial_->setPosition(Point(own.width * 0.5f, own.height * 0.5f));
      radial_->setMidpoint(Point(0.5f, 0.5f));
      addChild(radial_);
    }
  }
  // These values stay in force without a property set; at 0.01 per second a full circle takes 100
  // s.
  speed_ = 0.01f;
  style_ = 0;
  target_ = shown_ = 0;
  auto* info =
      widgetPropertySet<LHProgressRadial>(*this, "QZProgressRadial", "LHProgressRadial", MissingPropertySet::Warn);
  if (info) {
    if (radial_) radial_->setMidpoint(Point(info->anchorPointX, info->anchorPointY));
    speed_ = info->progressSpeed / 100;
    style_ = static_cast<unsigned>(info->style);
    setValue(info->defaultValue);
    shown_ = target_;
  }
  // Draws the starting value at once and cancels the update that setValue may have scheduled.
  setValueInstantly(target_);
}

void QZProgressRadial::setValue(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (v == target_) return;
  target_ = v;
  RefPtr<QZProgressRadial> keep(this);  // the receiver may take the radial down when it hears the value
  if (receiver_) receiver_->QZProgressRadialValueChanged(v, getUniqueName());
  schedule(selector_float(QZProgressRadial::updateProgress));
}

void QZProgressRadial::updateProgress(float dt) {
  // This test comes before the step, so the callback is removed on the tick after the target was
  // reached.
  if (shown_ == target_) {
    unschedule(selector_float(QZProgressRadial::updateProgress));
    return;
  }
  const float step = dt * speed_;
  // The last stretch is taken whole, because fixed steps could hop around the target and never
  // equal it. At speed 0.5 and a frame of 0.1 s, 0.78 goes straight to 0.8.
  if (std::fabs(shown_ - target_) <= step)
    shown_ = target_;
  else
    shown_ += shown_ < target_ ? step : -step;
  if (style_ == 0 && radial_) radial_->setPercentage(shown_ * 100);
}

void QZProgressRadial::setValueInstantly(float v) {
  target_ = shown_ = v;
  if (radial_) radial_->setPercentage(v * 100);
  unschedule(selector_float(QZProgressRadial::updateProgress));
}
