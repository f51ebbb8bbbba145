#pragma once
#include <vector>

#include "Node.h"
#include "Renderer.h"

/// A node that draws filled shapes (polygons, dots, thick segments) kept in its own space, all in
/// one batch of untextured triangles. Colours carry their own alpha; the node's opacity multiplies it.
class DrawNode : public Node {
 public:
  static DrawNode* create();

  /// A convex polygon (a triangle fan from the first point), with a border of `borderWidth`
  /// points centred on its edges (0: none). Fewer than three points draw nothing.
  void drawPolygon(const Point* points, int count, const Color4& fill, float borderWidth, const Color4& border);
  /// A filled circle.
  void drawDot(Point center, float radius, const Color4& color);
  /// A segment `radius` thick on each side, with round ends.
  void drawSegment(Point from, Point to, float radius, const Color4& color);
  /// Forgets every shape.
  void clear() { triangles_.clear(); }
  /// The triangles in node space (three vertices each).
  const std::vector<Vertex>& vertices() const { return triangles_; }

  void setBlendMode(BlendMode mode) { blend_ = mode; }
  void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

 protected:
  DrawNode() = default;
  void addTriangle(Point a, Point b, Point c, const Color4& color);
  void addFan(Point center, float radius, float fromRadians, float toRadians, const Color4& color);

  std::vector<Vertex> triangles_;
  std::vector<Vertex> scratch_;
  BlendMode blend_ = BlendMode::Alpha;
};
