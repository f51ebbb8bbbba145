#pragma once
// A firework display: rockets (spark trails on Bézier curves from the bottom of the screen) that
// burst into one of three coloured explosions, launched at random intervals.
#include "Node.h"

class QZParticleFirework : public Node {
 public:
  /// A new autoreleased firework with duration −1 (it never stops by itself).
  static QZParticleFirework* node();
  bool init() override;

  virtual float getDuration() const { return duration_; }
  /// Seconds of launching; −1 (or any value ≤ 0) for no end.
  virtual void setDuration(float seconds) { duration_ = seconds; }
  float getElapsed() const { return elapsed_; }

  /// elapsed := 0; the first launch comes after a random 0.1 … 0.5 s.
  void startEffect();
  /// Unschedules everything and removes the node from its parent with clean-up.
  void stopEffect();
  /// One scheduled launch: counts the interval against the duration, then launches a rocket and
  /// schedules the next launch 0.1 … 0.8 s later, or removes the node 2 s after the duration.
  void playEffect(float dt);
  /// Launches one rocket (a "fireworkTail.plist" trail) toward a random point of the sky.
  void fireAFirework();
  /// Replaces the rocket by a burst ("fireworkExplode1…3.plist") of a random pure colour at the
  /// end of its curve.
  void explodeAFirework(Node* tail);

 protected:
  QZParticleFirework() = default;

 private:
  void explodeTail(RefCounted* tail);
  void stopEffectLater(float dt);

  float duration_ = -1;
  float elapsed_ = 0;
};
