#pragma once
#include "Geometry.h"

/// A 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  /// Rotation by an angle in degrees, clockwise (the node convention).
  static AffineTransform rotationClockwise(float degrees);
  static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

  /// This transform applied after `first`: result(p) = this(first(p)).
  AffineTransform after(const AffineTransform& first) const;
  AffineTransform inverse() const;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// The axis-aligned box around the transformed rectangle.
  Rect apply(const Rect& r) const;
};
