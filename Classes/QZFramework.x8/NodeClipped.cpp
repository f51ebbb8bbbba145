/*
 * Clips a subtree by pushing a pixel scissor before the normal visit and popping it afterwards.
 * init reads the pixel ratio, and visit uses it to turn the node's world origin and the clip sizes
 * into pixels. Once a mask is set, even an empty one, its rectangles replace the bounding box.
 */
#include "NodeClipped.h"

#include <algorithm>
#include <cmath>

#include "Autoreleased.h"
#include "Log.h"
#include "QZScissor.h"
#include "Renderer.h"

NodeClipped* NodeClipped::create() {
  return initAutoreleased(new NodeClipped(), [&](auto& node) { return node.init(); });
}

bool NodeClipped::init() {
  if (!Node::init()) return false;
  customMask_ = false;
  const Point ratio = qzPixelRatio();
  pixelScaleX_ = ratio.x;
  pixelScaleY_ = ratio.y;
  return true;
}

void NodeClipped::setClippingMask(const Rect* rects, int count) {
  if (count > kMaxMasks) {
    logMessage(LogLevel::Warning, "NodeClipped", "NodeClipped: %d mask rectangles; the first %d are kept", count,
               kMaxMasks);
    count = kMaxMasks;
  }
  // Null or a negative count becomes an empty list; as the mask still applies, visit then draws
  // nothing.
  if (!rects || count < 0) count = 0;
  customMask_ = true;
  std::copy(rects, rects + count, masks_);
  maskCount_ = count;
}

void NodeClipped::visit(const DrawContext& context) {
  if (!isVisible()) return;
  const AffineTransform toWorld = qzVisitTransform(this, context.parentToWorld);
  const Point origin = toWorld.apply(Point());
  worldOriginX_ = origin.x * pixelScaleX_;
  worldOriginY_ = origin.y * pixelScaleY_;
  if (customMask_) {
    for (int i = 0; i < maskCount_; ++i) {
      const Rect& r = masks_[i];
      // The extra pixel covers the far edge when the origin rounds down: at scale 2 and world
      // origin 10.4, x 5 and width 20 give x 20 and width 41.
      const Rect box(static_cast<float>(std::lround(pixelScaleX_ * r.origin.x + worldOriginX_)),
                     static_cast<float>(std::lround(pixelScaleY_ * r.origin.y + worldOriginY_)),
                     pixelScaleX_ * r.size.width + 1, pixelScaleY_ * r.size.height + 1);
      qzPushPixelScissor(context.renderer, box);
      Node::visit(context);
      context.renderer.popScissor();
    }
    return;
  }
  const Rect box = boundingBox();
  clipWidth_ = box.size.width * pixelScaleX_;
  clipHeight_ = box.size.height * pixelScaleY_;
  qzPushPixelScissor(context.renderer, Rect(worldOriginX_, worldOriginY_, clipWidth_, clipHeight_));
  Node::visit(context);
  context.renderer.popScissor();
}
