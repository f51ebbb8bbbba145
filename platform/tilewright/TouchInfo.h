#pragma once
#include "Geometry.h"
#include "RefCounted.h"

class LevelSprite;
class Touch;

/// What a level sprite's touch observer receives: the touch point in world coordinates (design
/// points, origin at the bottom left of the screen) and the touched sprite. Made for one call;
/// the sprite and the touch are not retained (an observer that keeps them retains them).
class TouchInfo : public RefCounted {
 public:
  /// A new autoreleased record.
  static TouchInfo* create(Point point, LevelSprite* sprite, Touch* touch = nullptr);

  /// The touch point in world coordinates.
  Point getPoint() const { return point_; }
  /// The previous point of the same finger (the point itself on touch-began).
  Point getPreviousPoint() const { return previous_; }
  /// The sprite whose observer is called.
  LevelSprite* getSprite() const { return sprite_; }
  /// The engine's touch (null when the record was made by code).
  Touch* getTouch() const { return touch_; }

 private:
  TouchInfo(Point point, Point previous, LevelSprite* sprite, Touch* touch)
      : point_(point), previous_(previous), sprite_(sprite), touch_(touch) {}
  Point point_;
  Point previous_;
  LevelSprite* sprite_;
  Touch* touch_;
};
