/*
 * Moves a shown number to a target in steps of 0.1 s. postInit reads the settings and makes the
 * label that showValue and setLabelScale later change. setValue records the target and starts the
 * schedule; updateValue then moves current_ and redraws the text until a tick finds it equal to
 * target_, when it ends the schedule and tells the receiver. scheduled_ mirrors the schedule, so
 * the two have to change together.
 */
#include "QZScoreCounter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ActionInterval.h"
#include "LHWidgetProperties.h"
#include "LabelBMFont.h"
#include "LabelTTF.h"
#include "Log.h"
#include "QZMath.h"
#include "QZMusicBox.h"
#include "QZRemoveFromParentAndCleanUp.h"
#include "QZString.h"
#include "QZUtil.h"
#include "WidgetPropertySet.h"

namespace {
constexpr float kStepInterval = 0.1f;
}

QZScoreCounter* QZScoreCounter::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZScoreCounter>(dictionary);
}

QZScoreCounter* QZScoreCounter::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZScoreCounter>(dictionary, batch);
}

void QZScoreCounter::postInit() {
  scheduled_ = false;
  auto* info = widgetPropertySet<LHScoreCounter>(*this, "QZScoreCounter", "LHScoreCounter", MissingPropertySet::Assert);
  if (!info) {
    return;
  }
  font_ = info->fntName;
  alignment_ = static_cast<unsigned>(info->alignment);
  shadow_ = info->dropShadow;
  style_ = static_cast<unsigned>(info->style);
  useTTF_ = info->ttf;
  sound_ = info->sfx;
  ttfFontSize_ = info->fntSize;
  localized_ = info->localized;
  // Both start equal, so the default appears without a count; createLabel takes its text from
  // target_, which must be set by then.
  current_ = target_ = static_cast<long>(info->defaultValue);
  scale_ = (getScaleX() + getScaleY()) / 2;
  // Saved before the sprite itself is made invisible, because createLabel gives this opacity to
  // the label.
  keptOpacity_ = Node::getOpacity();
  setOpacity(0);
  Node* label = createLabel();
  if (useTTF_)
    ttfLabel_ = dynamic_cast<LabelTTF*>(label);
  else
    bmLabel_ = dynamic_cast<LabelBMFont*>(label);
}

Size QZScoreCounter::getContentSize() const {
  if (Node* label = getLabel()) return label->getContentSize();
  return Node::getContentSize();
}

Node* QZScoreCounter::getLabel() const {
  if (ttfLabel_) return ttfLabel_;
  return bmLabel_;
}

std::string QZScoreCounter::textForValue(long v) const {
  // localizedNumber returns a shared buffer; the conversion to std::string copies the text before
  // a later call overwrites it.
  if (localized_) return QZString::localizedNumber(v);
  char text[32];
  std::snprintf(text, sizeof text, "%ld", v);
  return text;
}

Node* QZScoreCounter::createLabel() {
  QZUtil* util = QZUtil::sharedManager();
  const std::string text = textForValue(target_);
  Node* label = nullptr;
  if (useTTF_) {
    LabelTTF* ttf = LabelTTF::create(text, font_, util ? util->_QZFontSizeTTF(ttfFontSize_) : ttfFontSize_);
    if (!ttf) return nullptr;
    ttf->setScale(util ? util->_QZscale(scale_) : scale_);
    if (shadow_) {
      ttf->enableShadow(Point(1, -1), 1.0f, 2.0f);
      ttf->setFontFillColor(getColor());
    } else {
      ttf->setColor(getColor());
    }
    ttf->setOpacity(keptOpacity_);
    label = ttf;
  } else {
    LabelBMFont* bm = LabelBMFont::create(text, font_);
    if (!bm) return nullptr;
    bm->setScale(util ? util->_QZFontScaleBM(scale_) : scale_);
    bm->setColor(getColor());
    bm->setOpacity(keptOpacity_);
    label = bm;
  }
  // The sprite's own size is wanted here. This class's getContentSize would give the label's size
  // once there is one, and the copy made for style 3 would be placed by that.
  const Size& own = Node::getContentSize();
  label->setPosition(Point(own.width * 0.5f, own.height * 0.5f));
  addChild(label);
  if (alignment_ <= 2) {
    const TextAlignment a = alignment_ == 0   ? TextAlignment::Left
                            : alignment_ == 1 ? TextAlignment::Center
                                              : TextAlignment::Right;
    if (auto* ttf = dynamic_cast<LabelTTF*>(label)) ttf->setHorizontalAlignment(a);
    if (auto* bm = dynamic_cast<LabelBMFont*>(label)) bm->setAlignment(a);
    // The label sits at the sprite's middle, so the anchor decides how the text grows: alignment 0
    // gives x 0 (to the right), 1 gives 0.5 (both ways), 2 gives 1 (to the left).
    label->setAnchorPoint(Point(alignment_ * 0.5f, 0.5f));
  }
  return label;
}

void QZScoreCounter::showValue(long v) {
  const std::string text = textForValue(v);
  if (ttfLabel_) ttfLabel_->setString(text);
  if (bmLabel_) bmLabel_->setString(text);
}

void QZScoreCounter::setLabelScale(float scale) {
  QZUtil* util = QZUtil::sharedManager();
  if (ttfLabel_) ttfLabel_->setScale(util ? util->_QZscale(scale) : scale);
  if (bmLabel_) bmLabel_->setScale(util ? util->_QZFontScaleBM(scale) : scale);
}

void QZScoreCounter::setValue(long v) {
  if (v == target_) return;
  target_ = v;
  if (!scheduled_) {
    schedule(selector_float(QZScoreCounter::updateValue), kStepInterval);
    scheduled_ = true;
  }
}

void QZScoreCounter::setValueInstantly(long v) {
  target_ = current_ = v;
  showValue(v);
  if (scheduled_) {
    unschedule(selector_float(QZScoreCounter::updateValue));
    scheduled_ = false;
  }
}

void QZScoreCounter::updateValue(float) {
  Node* label = getLabel();
  if (current_ == target_) {
    unschedule(selector_float(QZScoreCounter::updateValue));
    if (style_ == 1) {
      setLabelScale(scale_);
    } else if (style_ == 2) {
      if (label)
        for (Node* letter : label->getChildren()) letter->setAnchorPoint(Point(0.5f, 0.5f));
    } else if (style_ == 3) {
      // The copy is not stored in ttfLabel_ or bmLabel_, so a later showValue leaves it alone
      // while it grows, fades and removes itself.
      if (Node* copy = createLabel())
        copy->runAction(Sequence::create({Spawn::create({ScaleBy::create(0.4f, 2.5f), FadeOut::create(0.4f)}),
                                          QZRemoveFromParentAndCleanUp::action()}));
    }
    // Cleared before the receiver is called, so that a setValue made inside the callback starts a
    // new schedule.
    scheduled_ = false;
    if (receiver_) receiver_->QZScoreCounterValueChanged(target_, getUniqueName());
    return;
  }
  if (!sound_.empty()) QZMusicBox::sharedEngine()->playEffect(sound_);
  // The step is 9 to the power n, where n counts the divisions by 10 that bring the difference
  // below 10. From 0 to 250 there are two (25, 2.5), so the step is 81; after two such steps 88 is
  // left and the step falls to 9. Since 9^n is at most 10^n, a step does not pass the target.
  float d = std::fabs(static_cast<float>(target_ - current_));
  int n = 0;
  while (d >= 10) {
    d *= 0.1f;
    ++n;
  }
  long step = 1;
  for (int i = 0; i < n; ++i) step *= 9;
  current_ += target_ > current_ ? step : -step;
  showValue(current_);
  if (style_ == 1) {
    setLabelScale(scale_ * 1.3f);
  } else if (style_ == 2) {
    if (label)
      for (Node* letter : label->getChildren())
        letter->setAnchorPoint(Point(0.5f, QZMath::RandomFloatStartAtendAt(0.3f, 0.7f)));
  }
}
