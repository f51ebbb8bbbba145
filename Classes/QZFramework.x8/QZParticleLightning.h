#pragma once
// A lightning bolt between two points: the animated bolt image "gp_lightning1…4" stretched from
// one point to the other, with the "spark.mp3" sound; the node removes itself after its duration.
#include "Geometry.h"
#include "Node.h"

class LevelSprite;

class QZParticleLightning : public Node {
 public:
  /// The length of the bolt image in design units.
  static constexpr float kBoltLength = 246;

  /// A new autoreleased lightning node (nothing drawn until one of the init operations).
  static QZParticleLightning* node();
  /// initWithPointDuration(from, to, 0).
  void initWithPoint(Point from, Point to);
  /// Keeps the points, draws the bolt at once and removes the node after `duration`.
  void initWithPointDuration(Point from, Point to, float duration);
  /// Keeps the values; draws the bolt at once (delay 0) or after `delay`, and removes the node
  /// `duration` after the bolt appears.
  void initWithPointDelayDuration(Point from, Point to, float delay, float duration);
  /// Draws the bolt (initParms), then removes the node after the duration.
  void delayPlay();
  /// Removes the node from its parent with clean-up.
  void effectCompleted();
  /// Plays the sound and builds the bolt sprite from `from` toward `to`.
  void initParms();
  /// Unschedules everything and removes the node from its parent with clean-up.
  void stopEffect();

  Point getFromPos() const { return from_; }
  Point getToPos() const { return to_; }
  float getDuration() const { return duration_; }
  /// The bolt sprite (a child of this node), null before initParms.
  LevelSprite* getBolt() const { return bolt_; }

 protected:
  QZParticleLightning() = default;

 private:
  void delayPlayLater(float dt);
  void effectCompletedLater(float dt);

  Point from_;
  Point to_;
  float duration_ = 0;
  float elapsed_ = 0;
  LevelSprite* bolt_ = nullptr;  ///< not retained: a child of this node
};
