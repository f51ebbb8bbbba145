#pragma once
#include "Geometry.h"
#include "RefCounted.h"

/// One finger on the screen. Locations are design points with the origin at the bottom left.
class Touch : public RefCounted {
 public:
  /// A new autoreleased touch with an id at a design location.
  static Touch* create(int id, Point location);
  int getId() const { return id_; }
  Point getLocation() const { return location_; }
  Point getPreviousLocation() const { return previous_; }
  Point getStartLocation() const { return start_; }
  Point getDelta() const { return location_ - previous_; }
  /// Moves the touch (the old location becomes the previous one).
  void moveTo(Point location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  Touch(int id, Point location) : id_(id), location_(location), previous_(location), start_(location) {}
  int id_;
  Point location_, previous_, start_;
};

/// A receiver of targeted touches (registered with the touch dispatcher).
class TouchDelegate {
 public:
  virtual ~TouchDelegate();
  /// Return true to claim the touch: its moves, end or cancellation then come to this receiver.
  virtual bool touchBegan(Touch* /*touch*/) { return false; }
  virtual void touchMoved(Touch* /*touch*/) {}
  virtual void touchEnded(Touch* /*touch*/) {}
  virtual void touchCancelled(Touch* /*touch*/) {}
};
