/*
 * Clips an unbatched bar by scissor on each visit and shows a batched bar's fraction by scaling.
 * keepBaseScales must run before anchorBatchBarAtLeftEdge, which overwrites the x scale.
 */
#include "QZClippedBar.h"

#include "QZScissor.h"
#include "Renderer.h"

void QZClippedBar::setPosition(Point position) {
  LevelSprite::setPosition(position);
  if (ready_) calculateClipRegion();
}

Size QZClippedBar::getContentSize() const {
  const Size& own = Node::getContentSize();
  return Size(own.width * baseScaleX_, own.height * baseScaleY_);
}

void QZClippedBar::calculateClipRegion() { clip_ = qzPixelClipRegion(this); }

void QZClippedBar::keepBaseScales() {
  baseScaleX_ = getScaleX();
  baseScaleY_ = getScaleY();
}

void QZClippedBar::anchorBatchBarAtLeftEdge(float fraction) {
  setAnchorPoint(Point(0, 0.5f));
  // Assumes a centred anchor until now: width 100 at base scale 2 moves x by -100.
  setPositionX(getPositionX() - Node::getContentSize().width * baseScaleX_ * 0.5f);
  setScaleX(fraction * baseScaleX_);
}

void QZClippedBar::visit(const DrawContext& context) {
  if (!isVisible()) return;
  if (getBatch()) {
    LevelSprite::visit(context);
    return;
  }
  // The region follows the bar wherever its parents have moved it since it was computed.
  clip_ = qzVisitPixelClipRegion(this, context.parentToWorld);
  // Asked for after clip_ is renewed, so a box derived from it is current.
  qzPushPixelScissor(context.renderer, scissorBox());
  LevelSprite::visit(context);
  context.renderer.popScissor();
}
