#pragma once
// Endless grey smoke ("smoke.plist"); it has no duration of its own and is ended by stopEffect.
#include "Node.h"

class QZParticleSmoke : public Node {
 public:
  /// A new autoreleased smoke node with duration −1.
  static QZParticleSmoke* node();
  bool init() override;

  /// elapsed := 0; counts time every 0.1 s (playEffect) and starts the smoke (playSmoke).
  void startEffect();
  /// Unschedules everything and removes the node from its parent with clean-up.
  void stopEffect();
  /// With a positive duration, removes the node once the duration has passed.
  void playEffect(float dt);
  /// Builds the particle system.
  void playSmoke();
  float getDuration() const { return duration_; }

 protected:
  QZParticleSmoke() = default;

 private:
  float duration_ = -1;
  float elapsed_ = 0;
};
