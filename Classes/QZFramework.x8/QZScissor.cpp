/*
 * Converts node boxes to window pixels for clipping and back to view units for the renderer. The
 * region helpers multiply by the view's scale, and qzPushPixelScissor divides by the same scale.
 */
#include "QZScissor.h"

#include "Engine.h"
#include "GLView.h"
#include "Node.h"
#include "Renderer.h"

Point qzPixelRatio() {
  // Without an engine the ratio is 1, so both units coincide.
  if (!Engine::exists()) return Point(1, 1);
  const GLView& view = Engine::get().view();
  return Point(view.scaleX(), view.scaleY());
}

Rect qzWorldContentBox(const Node* node, const AffineTransform& toWorld) {
  const Size& size = node->getContentSize();
  return toWorld.apply(Rect(0, 0, size.width, size.height));
}

AffineTransform qzVisitTransform(const Node* node, const AffineTransform& parentToWorld) {
  // The node's own transform applies first, then its parent's.
  return parentToWorld.after(node->nodeToParentTransform());
}

Rect qzPixelClipRegion(const Node* node) {
  const Point ratio = qzPixelRatio();
  const Point origin = node->convertToWorldSpace(Point());
  const Rect box = node->boundingBox();
  return Rect(origin.x * ratio.x, origin.y * ratio.y, box.size.width * ratio.x, box.size.height * ratio.y);
}

Rect qzVisitPixelClipRegion(const Node* node, const AffineTransform& parentToWorld) {
  const Point ratio = qzPixelRatio();
  const Rect world = qzWorldContentBox(node, qzVisitTransform(node, parentToWorld));
  return Rect(world.origin.x * ratio.x, world.origin.y * ratio.y, world.size.width * ratio.x,
              world.size.height * ratio.y);
}

void qzPushPixelScissor(Renderer& renderer, const Rect& pixels) {
  const Point ratio = qzPixelRatio();
  // A scale of 0 would divide by zero, so 1 replaces it. At ratio 2, 600 pixels become 300 units.
  const float rx = ratio.x > 0 ? ratio.x : 1, ry = ratio.y > 0 ? ratio.y : 1;
  renderer.pushScissor(
      Rect(pixels.origin.x / rx, pixels.origin.y / ry, pixels.size.width / rx, pixels.size.height / ry));
}
