/*
 * Shows a number as a row of images: postInit builds one child per possible unit up front, and
 * later changes show or hide these children without creating new ones. setValue runs an effect per
 * changed item, then stores and reports the value, while setValueInstantly sets the visibility
 * alone. Both pass through clamped for the range and settleItem to end an older effect. value_ is
 * therefore the state aimed at, which the items may still be animating towards.
 */
#include "QZItemCounter.h"

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "LHWidgetProperties.h"
#include "LevelLayer.h"
#include "LevelLoader.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "QZMusicBox.h"
#include "QZUtil.h"
#include "SpriteFrame.h"
#include "WidgetPropertySet.h"

QZItemCounter* QZItemCounter::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZItemCounter>(dictionary);
}

QZItemCounter* QZItemCounter::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZItemCounter>(dictionary, batch);
}

Sprite* QZItemCounter::makeItem() const {
  // The loader is not known yet while the level builds the counter: the copies are made of the
  // frame (or texture rectangle) the counter shows.
  if (SpriteFrame* frame = displayFrame()) return Sprite::createWithSpriteFrame(frame);
  if (getTexture()) return Sprite::createWithTexture(getTexture(), getTextureRect());
  return Sprite::create();
}

void QZItemCounter::postInit() {
  auto* info = widgetPropertySet<LHItemCounter>(*this, "QZItemCounter", "LHItemCounter", MissingPropertySet::Warn);
  // Without the set maxValue_ stays 0, so the counter has no items, each value is clamped to 0 and
  // the sprite's own opacity is left as it was.
  if (!info) {
    return;
  }
  offset_ = info->offset;
  sound_ = info->sfx;
  alignment_ = static_cast<unsigned>(info->alignment);
  style_ = static_cast<unsigned>(info->style);
  maxValue_ = static_cast<int>(info->maxValue);
  value_ = static_cast<int>(info->defaultValue);
  // items_ has kMaxItems slots and the build loop below runs to maxValue_, so the limit must hold
  // first. A MaxValue of 14 becomes 10, and -3 becomes 0.
  if (maxValue_ > kMaxItems || maxValue_ < 0) {
    logMessage(LogLevel::Warning, "QZItemCounter", "QZItemCounter: %s: MaxValue %d outside 0 … %d; using %d",
               getUniqueName().c_str(), maxValue_, kMaxItems, maxValue_ < 0 ? 0 : kMaxItems);
    maxValue_ = maxValue_ < 0 ? 0 : kMaxItems;
  }
  // Done after the limit is corrected, since clamped reads maxValue_: MaxValue 14 with a default
  // of 12 ends as 10 and 10.
  value_ = clamped(value_);
  setOpacity(0);
  QZUtil* util = QZUtil::sharedManager();
  const float gap = util ? util->_QZdistW(offset_) : offset_;
  const Size& own = getContentSize();
  const float cx = own.width * 0.5f, cy = own.height * 0.5f, w = own.width;
  itemScaleX_ = getScaleX();
  itemScaleY_ = getScaleY();
  // Item centres lie one width plus one gap apart, starting from the middle of the counter's own
  // frame. With width 40 and gap 10, item 2 sits at x = 120 for alignment 0 and at x = -80 for
  // alignment 2.
  for (int i = 0; i < maxValue_; ++i) {
    Sprite* item = makeItem();
    items_[i] = item;
    if (!item) continue;
    item->setScaleX(getScaleX());
    item->setScaleY(getScaleY());
    if (alignment_ == 0)
      item->setPosition(Point(cx + i * (w + gap), cy));
    else if (alignment_ == 2)
      item->setPosition(Point(cx - i * (w + gap), cy));
    addChild(item);
    item->setVisible(i < value_);
  }
}

long QZItemCounter::clamped(long v) const {
  if (v >= 0 && v <= maxValue_) return v;
  const long c = v < 0 ? 0 : maxValue_;
  logMessage(LogLevel::Warning, "QZItemCounter", "QZItemCounter: %s: value %ld outside 0 … %d; using %ld",
             getUniqueName().c_str(), v, maxValue_, c);
  return c;
}

void QZItemCounter::setValue(long v) {
  v = clamped(v);
  // Compared after clamping, so asking for 9 at a full counter of 5 logs a warning but gives no
  // sound, effect or report.
  if (v == value_) return;
  if (!sound_.empty()) QZMusicBox::sharedEngine()->playEffect(sound_);
  // At most one of the two loops runs: going from 2 to 5 shows items 2, 3 and 4, and going back
  // hides the same three.
  for (long i = value_; i < v; ++i)
    if (items_[i]) showIncreaseEffect(items_[i]);
  for (long i = v; i < value_; ++i)
    if (items_[i]) showDecreaseEffect(items_[i]);
  // Stored before the report, so a receiver that calls getValue already sees the new number.
  value_ = v;
  if (receiver_) receiver_->QZItemCounterValueChanged(v, getUniqueName());
}

void QZItemCounter::setValueInstantly(long v) {
  value_ = clamped(v);
  // The whole row is visited, not just the items between the old and new value, because an
  // unchanged item may still be animating.
  for (int i = 0; i < maxValue_; ++i) {
    if (!items_[i]) continue;
    settleItem(items_[i]);
    items_[i]->setVisible(i < value_);
  }
}

void QZItemCounter::settleItem(Sprite* item) const {
  // An item taken back while its effect runs would otherwise end at the scale it had mid-way,
  // or be hidden (shown) by the older effect after the newer one.
  item->stopAllActions();
  item->setScaleX(itemScaleX_);
  item->setScaleY(itemScaleY_);
  item->setOpacity(255);
}

void QZItemCounter::showIncreaseEffect(Sprite* item) {
  if (!item) return;
  settleItem(item);
  const float sx = item->getScaleX(), sy = item->getScaleY();
  switch (style_) {
    case 1:
      item->runAction(Sequence::create({Blink::create(1.6f, 8), Show::create()}));
      playStarBurst(item);
      break;
    case 2:
      item->setVisible(true);
      // The start is a fixed 0.5, not a share of the item's scale. An item of scale 2 grows from
      // 0.5 to 3 in half a second, then settles at 2 in 0.3 seconds.
      item->setScale(0.5f);
      item->runAction(Sequence::create(
          {Spawn::create({EaseSineInOut::create(ScaleTo::create(0.5f, 1.5f * sx, 1.5f * sy)), FadeIn::create(0.5f)}),
           EaseSineInOut::create(ScaleTo::create(0.3f, sx, sy)), Show::create()}));
      playStarBurst(item);
      break;
    default: item->setVisible(true); break;
  }
}

void QZItemCounter::showDecreaseEffect(Sprite* item) {
  if (!item) return;
  settleItem(item);
  // Read after settleItem, so these are the resting scales and not values from the middle of an
  // effect; the closing callback of style 2 restores them.
  const float sx = item->getScaleX(), sy = item->getScaleY();
  switch (style_) {
    case 1:
      item->runAction(Sequence::create({Blink::create(1.6f, 8), Hide::create()}));
      playStarBurst(item);
      break;
    case 2:
      item->runAction(Sequence::create(
          {EaseSineInOut::create(ScaleTo::create(0.5f, 1.5f * sx, 1.5f * sy)),
           Spawn::create({EaseSineInOut::create(ScaleTo::create(0.3f, 0.5f)), FadeOut::create(0.3f)}), Hide::create(),
           // Ready to appear again: its scale and opacity back at once.
           CallFuncL::create([item, sx, sy] {
             item->setScaleX(sx);
             item->setScaleY(sy);
             item->setOpacity(255);
           })}));
      playStarBurst(item);
      break;
    default: item->setVisible(false); break;
  }
}

void QZItemCounter::playStarBurst(Sprite* item) {
  LevelLoader* loader = getParentLoader();
  LevelLayer* main = loader ? loader->layerWithUniqueName("MAIN_LAYER") : nullptr;
  Node* host = main ? main->getParent() : nullptr;
  // The burst is an extra: without a loader, main layer or parent node the item's own effect still
  // runs.
  if (!host) return;
  ParticleSystem* burst = ParticleSystem::create(kStarBurstFile);
  if (!burst) return;
  QZUtil* util = QZUtil::sharedManager();
  burst->setScale(util ? util->_QZParticleScale(0.5f) : 0.5f);
  const Size& own = getContentSize();
  burst->setPosition(item->convertToWorldSpace(Point()) + Point(own.width * 0.5f, own.height * 0.5f));
  burst->setAutoRemoveOnFinish(true);
  host->addChild(burst, 90);
}
