#pragma once
// A glittering trail ("gemDust.plist") that flies from one point to another along a curve with
// a random bend, then removes its node 4 s later.
#include "Geometry.h"
#include "Node.h"

class QZParticleGemDust : public Node {
 public:
  /// A new autoreleased gem dust with duration −1.
  static QZParticleGemDust* node();
  bool init() override;

  /// Seconds of the flight (and of the particle emission).
  virtual float getDuration() const { return duration_; }
  virtual void setDuration(float seconds) { duration_ = seconds; }
  virtual Point getFromPos() const { return from_; }
  virtual void setFromPos(Point p) { from_ = p; }
  virtual Point getToPos() const { return to_; }
  virtual void setToPos(Point p) { to_ = p; }

  /// elapsed := 0, then playEffect.
  void startEffect();
  /// Unschedules everything and removes the node from its parent with clean-up.
  void stopEffect();
  /// Builds the particle system at `from` and flies it to `to` over the duration; 4 s after the
  /// flight the node removes itself (whether or not the particles have finished before).
  void playEffect();

 protected:
  QZParticleGemDust() = default;

 private:
  void stopEffectLater(float dt);

  float duration_ = -1;
  float elapsed_ = 0;
  Point from_;
  Point to_;
};
