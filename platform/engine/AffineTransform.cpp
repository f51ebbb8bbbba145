/*
 * Builds, combines and inverts 2-D transforms and finds the box around a transformed rectangle.
 */
#include "AffineTransform.h"

#include <algorithm>
#include <cmath>

AffineTransform AffineTransform::rotationClockwise(float degrees) {
  // The minus sign makes the turn clockwise with y pointing up: 90 degrees takes (0, 1) to (1, 0).
  float radians = -degrees * 3.14159265358979323846f / 180.0f;
  float cs = std::cos(radians);
  float sn = std::sin(radians);
  return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::after(const AffineTransform& f) const {
  // The first offset passes through this matrix: scaling(2, 2).after(translation(3, 0)) has tx =
  // 6.
  return {a * f.a + c * f.b, b * f.a + d * f.b,        a * f.c + c * f.d,
          b * f.c + d * f.d, a * f.tx + c * f.ty + tx, b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  // A transform that flattens the plane, such as scaling(0, 1), has no inverse and yields
  // identity.
  if (det == 0) return identity();
  float inv = 1.0f / det;
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::apply(const Rect& r) const {
  Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}), apply(Point{r.minX(), r.maxY()}),
                apply(Point{r.maxX(), r.maxY()})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const auto& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}
