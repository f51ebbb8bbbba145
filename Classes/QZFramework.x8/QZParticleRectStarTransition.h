#pragma once
// A star curtain over a rectangle: two vertical fronts of stars ("RectStarTransition.plist")
// sweep from the rectangle's middle to its left and right edges over the duration.
#include "Geometry.h"
#include "Node.h"

class QZParticleRectStarTransition : public Node {
 public:
  /// A new autoreleased curtain over the rectangle, duration −1; the type is kept, not used.
  static QZParticleRectStarTransition* initWithType(int type, Rect rect);

  virtual float getDuration() const { return duration_; }
  /// Seconds of the sweep; −1 (or any value ≤ 0): the node never removes itself.
  virtual void setDuration(float seconds) { duration_ = seconds; }
  int getType() const { return type_; }
  const Rect& getRect() const { return rect_; }

  /// elapsed := 0; counts time every frame (playEffect) and starts the sweep (playTransition).
  void startEffect();
  /// Unschedules everything and removes the node from its parent with clean-up.
  void stopEffect();
  /// With a positive duration, removes the node 3 s after the duration.
  void playEffect(float dt);
  /// Builds the two fronts at the rectangle's centre and moves them apart.
  void playTransition();

 protected:
  QZParticleRectStarTransition() = default;

 private:
  float duration_ = -1;
  float elapsed_ = 0;
  int type_ = 0;
  Rect rect_;
};
