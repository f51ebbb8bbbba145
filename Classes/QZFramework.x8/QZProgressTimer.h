#pragma once
// A bar that fills or empties with elapsed seconds, bound to a level sprite of tag 9; its settings
// come from the LHProgressTimer property set. While running it adds (or takes) the frame time to
// its value until max seconds (or 0) and reports every step. It draws its image clipped to the
// elapsed part; a timer drawn by a batch is scaled instead.
#include "QZClippedBar.h"
#include "QZWidgetDelegates.h"

class QZProgressTimer : public QZClippedBar {
 public:
  /// A new autoreleased timer built from its level description; null on failure.
  static QZProgressTimer* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZProgressTimer* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);

  /// Reads the property set (logged and asserted without one), the clip region, the default value.
  void postInit() override;

  /// Value := x clamped to 0 … max seconds; starts running (unless paused) when it changed.
  void setValue(float seconds);
  /// Stops or restarts running.
  void setPaused(bool paused);
  /// One step: the value moves by dt towards max seconds (increase) or 0, and is reported.
  void updateProgress(float dt);

  /// The receiver (not retained; the level layer sets it in its step 3).
  void setDelegate(QZProgressTimerDelegate* receiver) { receiver_ = receiver; }
  QZProgressTimerDelegate* getDelegate() const { return receiver_; }
  float getValue() const { return value_; }
  float getMaxSeconds() const { return maxSeconds_; }
  bool isIncrease() const { return increase_; }
  bool isPaused() const { return paused_; }
  /// The scissor box (window pixels, whole numbers) the next drawing uses.
  Rect scissorBox() const override;

 protected:
  QZProgressTimer() = default;
  friend class LevelSprite;
  float fraction() const;

  QZProgressTimerDelegate* receiver_ = nullptr;
  float maxSeconds_ = 0;
  unsigned style_ = 0;
  bool increase_ = false;
  float offsetLeft_ = 0, offsetRight_ = 0;  // window pixels
  float value_ = 0;
  bool paused_ = false;
};
