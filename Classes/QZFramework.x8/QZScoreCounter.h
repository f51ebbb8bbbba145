#pragma once
// A number that counts towards a new value, bound to a level sprite of tag 7; its settings come
// from the LHScoreCounter property set. Every 0.1 s it moves by the largest power of 9 below the
// remaining difference (1, 9, 81, 729 …) with a small animation of its style, and when it
// reaches the target it reports QZScoreCounterValueChanged once.
#include <string>

#include "LevelSprite.h"
#include "QZWidgetDelegates.h"

class LabelBMFont;
class LabelTTF;

class QZScoreCounter : public LevelSprite {
 public:
  /// A new autoreleased counter built from its level description; null on failure.
  static QZScoreCounter* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZScoreCounter* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);

  /// Reads the property set (logged and asserted without one) and builds the label.
  void postInit() override;
  /// The size of the label (the sprite's own before it exists).
  Size getContentSize() const;

  /// Counts towards v (nothing when v is the target already).
  void setValue(long v);
  /// Shows v at once and stops counting, without a report.
  void setValueInstantly(long v);
  /// A new label of the target (TTF or bitmap font by the settings), added as a child.
  Node* createLabel();
  /// One counting step (every 0.1 s while counting).
  void updateValue(float dt);

  /// The receiver (not retained; the level layer sets it in its step 3).
  void setDelegate(QZScoreCounterDelegate* receiver) { receiver_ = receiver; }
  QZScoreCounterDelegate* getDelegate() const { return receiver_; }
  long getValue() const { return current_; }
  long getTargetValue() const { return target_; }
  bool isCounting() const { return scheduled_; }
  /// The text the counter shows for a value ("%ld", or the localised number).
  std::string textForValue(long v) const;
  /// The label in use (a child): a LabelTTF or a LabelBMFont; null before postInit.
  Node* getLabel() const;
  LabelTTF* getTTFLabel() const { return ttfLabel_; }
  LabelBMFont* getBMFontLabel() const { return bmLabel_; }

 protected:
  QZScoreCounter() = default;
  friend class LevelSprite;
  void showValue(long v);
  void setLabelScale(float scale);

  QZScoreCounterDelegate* receiver_ = nullptr;
  float scale_ = 1;
  uint8_t keptOpacity_ = 255;
  bool scheduled_ = false;
  std::string font_;
  bool useTTF_ = false;
  float ttfFontSize_ = 0;
  bool shadow_ = false;
  unsigned style_ = 0;
  unsigned alignment_ = 0;
  LabelBMFont* bmLabel_ = nullptr;  // a child
  LabelTTF* ttfLabel_ = nullptr;    // a child
  bool localized_ = false;
  long current_ = 0;
  std::string sound_;
  long target_ = 0;
};
