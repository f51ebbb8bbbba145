#pragma once
// A pie-shaped fill of its own image, bound to a level sprite of tag 11; its settings come from
// the LHProgressRadial property set. The sprite turns its image transparent and shows a radial
// progress node of the same image; the fill chases a new value at the progress speed. A new
// value is reported at once, before the fill moves.
#include "LevelSprite.h"
#include "QZWidgetDelegates.h"

class ProgressTimer;
class Sprite;

class QZProgressRadial : public LevelSprite {
 public:
  /// A new autoreleased radial built from its level description; null on failure.
  static QZProgressRadial* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZProgressRadial* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);

  /// Builds the radial node; reads the property set (logged without one).
  void postInit() override;
  /// Target := v clamped to 0 … 1; reports it at once and starts the fill moving.
  void setValue(float v);
  /// Target := shown := v; the fill shows it at once.
  void setValueInstantly(float v);
  /// One step of the fill towards the target (every frame while it moves).
  void updateProgress(float dt);

  /// The receiver (not retained; the level layer sets it in its step 3).
  void setDelegate(QZProgressRadialDelegate* receiver) { receiver_ = receiver; }
  QZProgressRadialDelegate* getDelegate() const { return receiver_; }
  float getShownValue() const { return shown_; }
  float getTargetValue() const { return target_; }
  /// The engine's radial node (a child), or null.
  ProgressTimer* getRadialNode() const { return radial_; }

 protected:
  QZProgressRadial() = default;
  friend class LevelSprite;

  unsigned style_ = 0;
  ProgressTimer* radial_ = nullptr;  // a child
  Sprite* fill_ = nullptr;           // not retained: the radial node holds it
  float speed_ = 0.01f;
  float shown_ = 0;
  QZProgressRadialDelegate* receiver_ = nullptr;
  float target_ = 0;
};
