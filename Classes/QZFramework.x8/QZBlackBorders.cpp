/*
 * Draws two black quads, twelve vertices in one call, below and above the design frame or left and
 * right of it. A non-zero x offset takes precedence over y, and (0, 0) draws nothing. The corners
 * pass through the node's transform, so the bands follow it.
 */
#include "QZBlackBorders.h"

#include "Autoreleased.h"
#include "Renderer.h"

namespace {
constexpr float kFrameWidth = 320.0f;
constexpr float kFrameHeight = 480.0f;

// Appends the two triangles of an axis-aligned quad.
void addQuad(Vertex* out, const AffineTransform& toWorld, float x0, float y0, float x1, float y1) {
  const Color4 black{0, 0, 0, 255};
  Point corners[4] = {toWorld.apply(Point(x0, y0)), toWorld.apply(Point(x1, y0)), toWorld.apply(Point(x1, y1)),
                      toWorld.apply(Point(x0, y1))};
  // Both triangles share the diagonal from corner 0 to corner 2.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) out[i] = Vertex{corners[order[i]].x, corners[order[i]].y, black, 0, 0};
}
}  // namespace

QZBlackBorders* QZBlackBorders::node() {
  return initAutoreleased(new QZBlackBorders(), [&](auto& borders) { return borders.init(); });
}

void QZBlackBorders::draw(Renderer& renderer, const AffineTransform& toWorld, float /*opacity*/) {
  float bx = borderOffset.x, by = borderOffset.y;
  Vertex vertices[12];
  if (bx == 0) {
    if (by == 0) return;
    // A y offset of 44 covers −44 to 0 here and 480 to 524 below.
    addQuad(vertices, toWorld, 0, -by, kFrameWidth, 0);
    addQuad(vertices + 6, toWorld, 0, kFrameHeight, kFrameWidth, kFrameHeight + by);
  } else {
    addQuad(vertices, toWorld, -bx, 0, 0, kFrameHeight);
    addQuad(vertices + 6, toWorld, kFrameWidth, 0, kFrameWidth + bx, kFrameHeight);
  }
  renderer.drawTriangles(nullptr, vertices, 12, BlendMode::Alpha);
}
