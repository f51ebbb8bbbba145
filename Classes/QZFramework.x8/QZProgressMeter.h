#pragma once
// A needle that turns between two angles, bound to a level sprite of tag 10; its settings come
// from the LHProgressMeter property set. Style 0 jumps to the angle of a new value, style 1 turns
// there with a bounce in "ProgressSpeed" seconds; each new value is reported.
#include "LevelSprite.h"
#include "QZWidgetDelegates.h"

class QZProgressMeter : public LevelSprite {
 public:
  /// A new autoreleased meter built from its level description; null on failure.
  static QZProgressMeter* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZProgressMeter* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);

  /// Reads the property set (logged without one): pivot, angles, speed, style, default value.
  void postInit() override;
  /// (maximum − minimum) × v + minimum degrees.
  float calculateDegreeFromValue(float v) const;
  /// Value := v, rotation := its angle at once; no report.
  void setValueInstantly(float v);
  /// A new value (clamped to 0 … 1) turns the needle by the style and is reported.
  void setValue(float v);

  /// The receiver (not retained; the level layer sets it in its step 3).
  void setDelegate(QZProgressMeterDelegate* receiver) { receiver_ = receiver; }
  QZProgressMeterDelegate* getDelegate() const { return receiver_; }
  float getValue() const { return value_; }

 protected:
  QZProgressMeter() = default;
  friend class LevelSprite;

  unsigned style_ = 0;
  float speed_ = 0;
  float minimumDegree_ = 0, maximumDegree_ = 0;
  QZProgressMeterDelegate* receiver_ = nullptr;
  float value_ = 0;
};
