#pragma once
// A bar that fills by clipping its own image, bound to a level sprite of tag 8; its settings come
// from the LHProgressBar property set. The shown value chases the target at the progress speed;
// an optional decay lowers the target every frame. Style 0 fills from the left, style 3 from the
// bottom (with an optional flash between old and new value); styles 1 and 2 are not implemented
// and draw the whole image. A bar drawn by a batch cannot be clipped and is scaled instead.
#include "QZClippedBar.h"
#include "QZWidgetDelegates.h"

class StringObject;

class QZProgressBar : public QZClippedBar {
 public:
  /// A new autoreleased bar built from its level description; null on failure.
  static QZProgressBar* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZProgressBar* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);

  /// Reads the property set (logged and asserted without one), the clip region, the default value.
  void postInit() override;
  /// Draws the sprite and its children through the scissor box of the shown value.
  void visit(const DrawContext& context) override;

  /// Target := v clamped to 0 … 1; starts the animation (unless paused) when it changed.
  void setValue(float v);
  /// Target := shown := v at once (not clamped).
  void setValueInstantly(float v);
  /// Stops or restarts the animation.
  void setPaused(bool paused);
  /// One animation step (every frame while moving or decaying).
  void updateProgress(float dt);
  /// Shown := the value in the string (the flash of style 3).
  void setShowingValue(Node* node, StringObject* value);

  /// The receiver (not retained; the level layer sets it in its step 3).
  void setDelegate(QZProgressBarDelegate* receiver) { receiver_ = receiver; }
  QZProgressBarDelegate* getDelegate() const { return receiver_; }
  float getShownValue() const { return shown_; }
  float getTargetValue() const { return target_; }
  bool isScheduled() const { return scheduled_; }
  bool isPaused() const { return paused_; }
  unsigned getStyle() const { return style_; }
  /// The scissor box (window pixels) the next drawing uses.
  Rect scissorBox() const override;

 protected:
  QZProgressBar() = default;
  friend class LevelSprite;
  void showingValueFromObject(RefCounted* value);
  void report(float value);
  void startUpdates();
  void stopUpdates();

  QZProgressBarDelegate* receiver_ = nullptr;
  unsigned style_ = 0;
  unsigned effectStyle_ = 0;
  float effectParam_ = 0;
  float shown_ = 0;
  float offsetLeft_ = 0, offsetRight_ = 0;
  float progressSpeed_ = 0;
  float decaySpeed_ = 0;
  float target_ = 0;
  bool scheduled_ = false;
  bool paused_ = false;
};
