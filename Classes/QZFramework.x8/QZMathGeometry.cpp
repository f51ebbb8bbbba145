// The geometric half of QZMath: compass angles (0° along +y, clockwise), distances, line and
// segment crossings and a segment–circle test, in single precision unless noted.
#include <cmath>

#include "QZMath.h"

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
}  // namespace

float QZMath::convertToDegreeFromRaidan(float radians) { return radians * 180.0f / kPi; }

float QZMath::convertToRaidanFromDegree(float degrees) { return degrees * kPi / 180.0f; }

float QZMath::degreesFromPointtoPoint(Point from, Point to) {
  // Passing x before y to atan2 measures the angle from +y clockwise. From (0, 0) to (1, 0) gives
  // 90°, while (-1, 0) first gives -90° and becomes 270° through the full turn added below.
  float angle = std::atan2(to.x - from.x, to.y - from.y);
  if (angle < 0) angle += kTwoPi;
  return angle * 180.0f / kPi;
}

Point QZMath::pointFromPointatDistanceatDegree(Point p, float distance, float degrees) {
  float rad = convertToRaidanFromDegree(degrees);
  return {p.x + std::sin(rad) * distance, p.y + std::cos(rad) * distance};
}

float QZMath::distanceFromPointtoPoint(Point a, Point b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(std::fabs(dx * dx + dy * dy));
}

float QZMath::distanceFromPointtoLine(Point p, Point a, Point b) {
  // A vertical line has no slope, so the division below would fail; the distance is then the
  // horizontal gap.
  if (b.x - a.x == 0) return std::fabs(b.x - p.x);
  float m = (b.y - a.y) / (b.x - a.x);
  double md = m;
  // The line is written as m·x - y + k = 0. For a (0, 0), b (1, 1) and p (0, 2), m is 1 and the
  // result is 2 ÷ √2, about 1.41.
  double distance = std::fabs(md * p.x - p.y + (a.y - md * a.x)) / std::sqrt(md * md + 1.0);
  return static_cast<float>(distance);
}

Point QZMath::midPointFromPointtoPoint(Point a, Point b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

Point QZMath::intersectionOfLinesFromPoints(Point p1, Point p2, Point p3, Point p4) {
  // Each line takes the form a·x + b·y = c, and the pair is solved by determinants. For (0, 0)–(2,
  // 2) and (0, 2)–(2, 0), det is -8 and both numerators are -8, giving (1, 1).
  float a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = a1 * p1.x + b1 * p1.y;
  float a2 = p4.y - p3.y, b2 = p3.x - p4.x, c2 = a2 * p3.x + b2 * p3.y;
  float det = a1 * b2 - a2 * b1;
  // Also taken when both lines coincide or when a line's two points are equal.
  if (det == 0) return {-999, -999};
  return {(b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det};
}

Point QZMath::intersectionOfLinesXY(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  return intersectionOfLinesFromPoints({x1, y1}, {x2, y2}, {x3, y3}, {x4, y4});
}

bool QZMath::pointOnLineSegment(Point p, Point a, Point b) {
  return p.x >= std::fmin(a.x, b.x) && p.x <= std::fmax(a.x, b.x) && p.y >= std::fmin(a.y, b.y) &&
         p.y <= std::fmax(a.y, b.y);
}

Point QZMath::intersectionOfLinesSegmentFromPoints(Point p1, Point p2, Point p3, Point p4) {
  Point cross = intersectionOfLinesFromPoints(p1, p2, p3, p4);
  // The parallel marker is translated first, because the box tests would treat it as an ordinary
  // point.
  if (cross == Point(-999, -999)) return {-1, -1};
  if (pointOnLineSegment(cross, p1, p2) && pointOnLineSegment(cross, p3, p4)) return cross;
  return {-1, -1};
}

Point QZMath::intersectionOfLinesSegmentXY(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                           float y4) {
  return intersectionOfLinesSegmentFromPoints({x1, y1}, {x2, y2}, {x3, y3}, {x4, y4});
}

bool QZMath::intersectLineSegment(Point a, Point b, Point c, float r) {
  if (r >= distanceFromPointtoPoint(b, c)) return true;
  float dx = b.x - a.x, dy = b.y - a.y;
  // With a and b equal, g would be 0 and the division for h meaningless.
  if (dx == 0 && dy == 0) return r >= distanceFromPointtoPoint(a, c);
  float g = dx * dx + dy * dy;
  // h is the foot of the perpendicular from c as a fraction of ab: 0 at a, 1 at b.
  float h = ((c.x - a.x) * dx + (c.y - a.y) * dy) / g;
  float l = distanceFromPointtoPoint(Point(a.x + h * dx, a.y + h * dy), c);
  if (l == r) return h >= 0 && h <= 1;
  if (l > r) return false;
  // m is half the chord as a fraction of ab. For a (0, 0), b (10, 0), c (5, 3) and r 5, h is 0.5,
  // l is 3 and m is 0.4, so the crossings at 0.1 and 0.9 both lie on ab.
  float m = std::sqrt(std::fabs(r * r - l * l)) / std::sqrt(g);
  if (h - m < 0 || h - m > 1) return false;
  return h + m >= 0 && h + m <= 1;
}
