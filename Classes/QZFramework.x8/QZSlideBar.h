#pragma once
// A track with a draggable knob, bound to a level sprite of tag 3; its settings come from the
// LHSlideBar property set. The knob is another sprite of the level; dragging it moves it between
// the track's ends and the track's filled part follows it (drawn through a scissor box). The
// value (0 … 1, inverted for direction 1) is reported when the drag ends.
#include <string>

#include "LevelSprite.h"
#include "QZWidgetDelegates.h"
#include "RefPtr.h"

class TouchInfo;

class QZSlideBar : public LevelSprite {
 public:
  /// A new autoreleased slide bar built from its level description; null on failure.
  static QZSlideBar* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZSlideBar* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);
  /// Takes its touch observers off the knob, which may outlive the bar.
  ~QZSlideBar() override;

  /// Reads the property set (logged and asserted without one) and schedules the setup step.
  void postInit() override;
  /// The bar and the knob.
  void setVisible(bool visible) override;
  /// Draws the track through the scissor box of the value.
  void visit(const DrawContext& context) override;

  /// Value := v clamped to 0 … 1 and the knob placed by it; no report.
  void setValue(float v);
  float getValue() const { return value_; }
  /// The setup step (every frame until the loader and the knob are known): the knob's touch
  /// observers, the knob placed by the value.
  void setupButton(float dt);
  /// Value := the knob's place between the track's ends (inverted for direction 1).
  void calculateValue();
  /// The clip region: the bar's world origin and its scaled content size, in design points.
  void calculateClipRegion();
  /// Places the knob for a value (direction 0 from the left, 1 from the right).
  void setSpritePositionByValue(float v);
  /// Places the knob at an x of its parent's space, kept between the track's ends.
  void setSpritePositionByTouch(float x);
  void btnTouchBegin(TouchInfo* info);
  void btnTouchMoved(TouchInfo* info);
  void btnTouchEnded(TouchInfo* info);

  /// The receiver (not retained; the level layer sets it in its step 3).
  void setDelegate(QZSlideBarDelegate* receiver) { receiver_ = receiver; }
  QZSlideBarDelegate* getDelegate() const { return receiver_; }
  /// The knob (a sprite of the same loader, retained), null before setup.
  LevelSprite* getKnob() const { return knob_.get(); }
  unsigned getDirection() const { return direction_; }
  /// The track's ends in the bar's parent space.
  float leftEnd() const;
  float rightEnd() const;
  /// The scissor box (window pixels) the next drawing uses.
  Rect scissorBox() const;

 protected:
  QZSlideBar() = default;
  friend class LevelSprite;
  float touchX(TouchInfo* info) const;
  /// Visible, and the receiver's layer has its GUI on.
  bool takesTouches() const;

  QZSlideBarDelegate* receiver_ = nullptr;
  std::string knobName_;
  RefPtr<LevelSprite> knob_;
  float offsetLeft_ = 0, offsetRight_ = 0;
  unsigned direction_ = 0;
  float clipX_ = 0, clipY_ = 0;
  float width_ = 0, height_ = 0;
  float value_ = 0;
  float pixelScaleX_ = 1, pixelScaleY_ = 1;
};
