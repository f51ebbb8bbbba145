#pragma once
// Paints the two opaque black letterbox bands outside the 320 × 480 design frame.
#include "Geometry.h"
#include "Node.h"

class QZBlackBorders : public Node {
 public:
  /// A new autoreleased borders node.
  static QZBlackBorders* node();

  /// With x 0: bands of height y below and above the frame; otherwise bands of width x left and
  /// right of it. (0, 0) at creation.
  Point borderOffset;

  /// Draws the two bands (design coordinates through the node's transform).
  void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

 protected:
  QZBlackBorders() = default;
};
