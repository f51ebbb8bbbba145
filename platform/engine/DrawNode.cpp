/*
 * Turns polygons, dots and segments into plain triangles in node space as they are added. Drawing
 * copies them into a scratch buffer, moved to world space and faded, and sends them as one batch,
 * so the stored shapes stay unchanged from frame to frame.
 */
#include "DrawNode.h"

#include "Autoreleased.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

// Segments for a full circle of the radius (finer for larger circles).
int circleSegments(float radius) { return std::clamp(static_cast<int>(radius * 3), 16, 96); }
}  // namespace

DrawNode* DrawNode::create() {
  return initAutoreleased(new DrawNode(), [&](auto& node) { return node.init(); });
}

void DrawNode::addTriangle(Point a, Point b, Point c, const Color4& color) {
  triangles_.push_back({a.x, a.y, color, 0, 0});
  triangles_.push_back({b.x, b.y, color, 0, 0});
  triangles_.push_back({c.x, c.y, color, 0, 0});
}

void DrawNode::addFan(Point center, float radius, float from, float to, const Color4& color) {
  // The full-circle count is scaled to the arc. A dot of radius 10 gets 30 triangles, one of
  // radius 2 the minimum of 16.
  int segments = std::max(2, static_cast<int>(std::ceil(circleSegments(radius) * (to - from) / (2 * kPi))));
  float step = (to - from) / segments;
  Point prev = center + Point(std::cos(from), std::sin(from)) * radius;
  for (int i = 1; i <= segments; ++i) {
    float a = from + step * i;
    Point next = center + Point(std::cos(a), std::sin(a)) * radius;
    addTriangle(center, prev, next, color);
    prev = next;
  }
}

void DrawNode::drawPolygon(const Point* points, int count, const Color4& fill, float borderWidth,
                           const Color4& border) {
  if (!points || count < 3) return;
  // Five points give three triangles: 0-1-2, 0-2-3 and 0-3-4. The border is added afterwards and
  // so lies over the fill.
  if (fill.a > 0)
    for (int i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], fill);
  if (borderWidth > 0 && border.a > 0) {
    float half = borderWidth / 2;
    for (int i = 0; i < count; ++i) {
      Point a = points[i], b = points[(i + 1) % count];
      Point d = b - a;
      float len = d.length();
      // Two equal neighbouring points have no direction, and the division by len below would fail.
      if (len <= 0) continue;
      // The normal is half a border long. For an edge from (0, 0) to (10, 0) and width 2 it is (0,
      // 1), so the strip covers y from -1 to 1, and the patch below adds x from -1 to 0.
      Point n(-d.y / len * half, d.x / len * half);
      addTriangle(a - n, b - n, b + n, border);
      addTriangle(a - n, b + n, a + n, border);
      // A square patch at each corner closes the gaps between neighbouring edges.
      Point t = d * (half / len);
      addTriangle(a - n - t, a - n, a + n, border);
      addTriangle(a - n - t, a + n, a + n - t, border);
    }
  }
}

void DrawNode::drawDot(Point center, float radius, const Color4& color) {
  if (radius <= 0) return;
  addFan(center, radius, 0, 2 * kPi, color);
}

void DrawNode::drawSegment(Point from, Point to, float radius, const Color4& color) {
  if (radius <= 0) return;
  Point d = to - from;
  float len = d.length();
  // With equal end points the angle is 0, no strip is added, and the two half circles form a full
  // dot.
  float angle = len > 0 ? std::atan2(d.y, d.x) : 0;
  if (len > 0) {
    Point n(-d.y / len * radius, d.x / len * radius);
    addTriangle(from - n, to - n, to + n, color);
    addTriangle(from - n, to + n, from + n, color);
  }
  // Round ends: half circles facing away from the segment.
  addFan(to, radius, angle - kPi / 2, angle + kPi / 2, color);
  addFan(from, radius, angle + kPi / 2, angle + 3 * kPi / 2, color);
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
  if (triangles_.empty()) return;
  float alpha = opacity_ / 255.0f * opacity;
  if (alpha <= 0) return;
  scratch_.resize(triangles_.size());
  for (size_t i = 0; i < triangles_.size(); ++i) {
    Vertex v = triangles_[i];
    Point p = toWorld.apply(Point{v.x, v.y});
    v.x = p.x;
    v.y = p.y;
    // A vertex alpha of 200 with node opacity 128 and a passed opacity of 0.5 gives 200 * 0.251,
    // rounded to 50. The result fits a byte as long as the passed opacity is at most 1.
    v.color.a = static_cast<uint8_t>(std::lround(v.color.a * alpha));
    scratch_[i] = v;
  }
  renderer.drawTriangles(nullptr, scratch_.data(), static_cast<int>(scratch_.size()), blend_);
}
