/*
 * Limits the drawing of a node and its subtree to a rectangle by wrapping the normal visit in a
 * scissor push and pop. The rectangle is worked out on each clipped visit, so it follows changes
 * of size and position.
 */
#include "ScissorNode.h"

#include "Autoreleased.h"
#include "Renderer.h"

ScissorNode* ScissorNode::create() { return create(Rect()); }

ScissorNode* ScissorNode::create(const Rect& region) {
  return initAutoreleased(new ScissorNode(), [&](auto& node) {
    if (!node.init()) return false;
    node.region_ = region;
    return true;
  });
}

Rect ScissorNode::effectiveRegion() const {
  // One positive side is enough to count as a set region; otherwise the whole content area is
  // used.
  if (region_.size.width > 0 || region_.size.height > 0) return region_;
  return Rect(0, 0, contentSize_.width, contentSize_.height);
}

Rect ScissorNode::clippingBoxInWorld() const { return nodeToWorldTransform().apply(effectiveRegion()); }

void ScissorNode::visit(const DrawContext& context) {
  if (!visible_) return;
  if (!enabled_) {
    Node::visit(context);
    return;
  }
  AffineTransform toWorld = context.parentToWorld.after(nodeToParentTransform());
  context.renderer.pushScissor(toWorld.apply(effectiveRegion()));
  // Gets the unchanged parent context; toWorld serves only the scissor box.
  Node::visit(context);
  context.renderer.popScissor();
}
