#pragma once
// A row of copies of its own image, bound to a level sprite of tag 12; its settings come from the
// LHItemCounter property set. The value is how many copies show; each change shows or hides the
// copies one by one with the effect of its style (with a star burst for styles 1 and 2) and
// reports QZItemCounterValueChanged.
#include <string>

#include "LevelSprite.h"
#include "QZWidgetDelegates.h"

class Sprite;

class QZItemCounter : public LevelSprite {
 public:
  /// The most items a counter holds.
  static constexpr int kMaxItems = 10;
  /// The particle file of the star burst.
  static constexpr const char* kStarBurstFile = "explosingYellowStarsInRoundSmall.plist";

  /// A new autoreleased counter built from its level description; null on failure.
  static QZItemCounter* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZItemCounter* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);

  /// Reads the property set (logged without one) and builds max value copies of its image.
  void postInit() override;

  /// Shows or hides the items between the old value and v with the style's effect, plays the
  /// sound and reports. Values are kept within 0 … max value (logged).
  void setValue(long v);
  /// Item i visible exactly when i < v; no effect, sound or report.
  void setValueInstantly(long v);
  void showIncreaseEffect(Sprite* item);
  void showDecreaseEffect(Sprite* item);

  /// The receiver (not retained; the level layer sets it in its step 3).
  void setDelegate(QZItemCounterDelegate* receiver) { receiver_ = receiver; }
  QZItemCounterDelegate* getDelegate() const { return receiver_; }
  long getValue() const { return value_; }
  int getMaxValue() const { return maxValue_; }
  /// Item i (a child copy of the counter's image), or null.
  Sprite* getItem(int i) const { return i >= 0 && i < maxValue_ ? items_[i] : nullptr; }

 protected:
  QZItemCounter() = default;
  friend class LevelSprite;
  Sprite* makeItem() const;
  void playStarBurst(Sprite* item);
  long clamped(long v) const;
  /// Stops the item's effect in flight and gives it back its own scale and full opacity.
  void settleItem(Sprite* item) const;

  unsigned style_ = 0;
  unsigned alignment_ = 0;
  std::string sound_;
  float offset_ = 0;
  int maxValue_ = 0;
  Sprite* items_[kMaxItems] = {};          // children
  float itemScaleX_ = 1, itemScaleY_ = 1;  // the items' own scales (the counter's)
  QZItemCounterDelegate* receiver_ = nullptr;
  long value_ = 0;
};
