#pragma once
#include "Node.h"

/// A node that clips its children (and itself) to a rectangle of its own space. At draw time the
/// rectangle is transformed to design space (a rotated node clips to the bounding box) and handed
/// to the renderer's pushScissor, with the matching popScissor after the subtree. Nested clipping
/// nodes intersect.
class ScissorNode : public Node {
 public:
  static ScissorNode* create();
  /// A clipping node of the region (node space, points).
  static ScissorNode* create(const Rect& region);

  /// The clipped rectangle in node space; an empty one (the default) clips to the content size.
  void setClippingRegion(const Rect& region) { region_ = region; }
  const Rect& getClippingRegion() const { return region_; }
  /// When off, the subtree is drawn unclipped.
  void setClippingEnabled(bool enabled) { enabled_ = enabled; }
  bool isClippingEnabled() const { return enabled_; }
  /// The clipping rectangle in design space for the node's current transform.
  Rect clippingBoxInWorld() const;

  void visit(const DrawContext& context) override;

 protected:
  ScissorNode() = default;
  Rect effectiveRegion() const;
  Rect region_;
  bool enabled_ = true;
};
