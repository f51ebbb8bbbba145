#pragma once
// A node that clips itself and its children to its bounding box, or to a list of mask
// rectangles (in its own space, design points); with a mask the subtree is drawn once for each
// rectangle.
#include "Geometry.h"
#include "Node.h"

class NodeClipped : public Node {
 public:
  /// The most mask rectangles.
  static constexpr int kMaxMasks = 100;

  /// A new autoreleased clipped node.
  static NodeClipped* create();
  /// No mask; the pixel scales (frame size / design size).
  bool init() override;
  /// Clips to the rectangles from now on (at most 100 are kept; more are logged and dropped).
  void setClippingMask(const Rect* rects, int count);
  bool hasCustomMask() const { return customMask_; }
  int getMaskCount() const { return maskCount_; }
  void visit(const DrawContext& context) override;

 protected:
  NodeClipped() = default;

  float worldOriginX_ = 0, worldOriginY_ = 0;
  float clipWidth_ = 0, clipHeight_ = 0;
  bool customMask_ = false;
  Rect masks_[kMaxMasks];
  int maskCount_ = 0;
  float pixelScaleX_ = 1, pixelScaleY_ = 1;
};
