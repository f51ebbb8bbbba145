/*
 * Ties a level sprite used as a track to a second sprite used as its knob. postInit reads the
 * settings and schedules setupButton, which finds the knob and connects its touches. From then on
 * a drag goes from touch to knob position to value_, while setValue goes from value_ to knob
 * position. visit clips the track by value_, so both ways change what is drawn.
 */
#include "QZSlideBar.h"

#include <algorithm>

#include "LHWidgetProperties.h"
#include "LevelLoader.h"
#include "Log.h"
#include "QZLayerLHPhysic.h"
#include "QZScissor.h"
#include "QZUtil.h"
#include "Renderer.h"
#include "TouchInfo.h"
#include "WidgetPropertySet.h"

QZSlideBar* QZSlideBar::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZSlideBar>(dictionary);
}

QZSlideBar* QZSlideBar::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZSlideBar>(dictionary, batch);
}

QZSlideBar::~QZSlideBar() {
  // The observers were registered with a plain pointer to this bar, so they must go before it
  // does.
  if (knob_) knob_->removeTouchObserver();
}

void QZSlideBar::postInit() {
  receiver_ = nullptr;
  knob_.reset();
  auto* info = widgetPropertySet<LHSlideBar>(*this, "QZSlideBar", "LHSlideBar", MissingPropertySet::Assert);
  if (!info) {
    calculateClipRegion();
    return;
  }
  QZUtil* util = QZUtil::sharedManager();
  knobName_ = info->btnUniqueName;
  direction_ = static_cast<unsigned>(info->direction);
  offsetLeft_ = util ? util->_QZdistW(info->btnOffsetLeft) : info->btnOffsetLeft;
  offsetRight_ = util ? util->_QZdistW(info->btnOffsetRight) : info->btnOffsetRight;
  value_ = info->defaultValue;
  calculateClipRegion();
  // The knob is looked up by name in a repeated step, since the loader or the knob may not be
  // available yet.
  schedule(selector_float(QZSlideBar::setupButton));
  const Point ratio = qzPixelRatio();
  pixelScaleX_ = ratio.x;
  pixelScaleY_ = ratio.y;
}

void QZSlideBar::calculateClipRegion() {
  QZUtil* util = QZUtil::sharedManager();
  const Point origin = convertToWorldSpace(Point());
  clipX_ = origin.x;
  clipY_ = origin.y;
  const Size& own = getContentSize();
  width_ = util ? util->_QZscaleX(own.width) : own.width;
  height_ = util ? util->_QZscaleY(own.height) : own.height;
}

// The position is taken as the track's middle. At x 100 with width 80 and a left offset of 5 the
// left end is 100 - 40 + 5 = 65.
float QZSlideBar::leftEnd() const { return getPositionX() - width_ / 2 + offsetLeft_; }

float QZSlideBar::rightEnd() const { return getPositionX() + width_ / 2 + offsetRight_; }

void QZSlideBar::setupButton(float) {
  LevelLoader* loader = getParentLoader();
  if (!loader) return;
  LevelSprite* knob = loader->spriteWithUniqueName(knobName_);
  if (!knob) return;
  // Reached only once the knob is found; the returns above leave the step scheduled for another
  // try.
  unschedule(selector_float(QZSlideBar::setupButton));
  knob_.reset(knob);
  knob->registerTouchBeganObserver(this, &QZSlideBar::btnTouchBegin);
  knob->registerTouchMovedObserver(this, &QZSlideBar::btnTouchMoved);
  knob->registerTouchEndedObserver(this, &QZSlideBar::btnTouchEnded);
  setSpritePositionByValue(value_);
}

void QZSlideBar::setSpritePositionByValue(float v) {
  // Before setup there is no knob to move. setValue still keeps value_, and setupButton places the
  // knob by it later.
  if (!knob_) return;
  knob_->setVisible(isVisible());
  const float left = leftEnd(), right = rightEnd();
  if (direction_ == 0)
    knob_->setPositionX(left + (right - left) * v);
  else if (direction_ == 1)
    knob_->setPositionX(right - (right - left) * v);
}

void QZSlideBar::setSpritePositionByTouch(float x) {
  if (!knob_) return;
  knob_->setVisible(isVisible());
  const float left = leftEnd(), right = rightEnd();
  // Offsets can put the left end beyond the right one, and std::clamp needs its lower bound first,
  // hence min and max.
  knob_->setPositionX(std::clamp(x, std::min(left, right), std::max(left, right)));
}

void QZSlideBar::calculateValue() {
  if (!knob_) return;
  const float left = leftEnd(), right = rightEnd();
  // Ends that coincide would divide by zero. With ends 60 and 140 a knob at 80 gives 20 / 80 =
  // 0.25, which direction 1 turns into 0.75.
  value_ = right != left ? (knob_->getPositionX() - left) / (right - left) : 0;
  if (direction_ == 1) value_ = 1 - value_;
}

float QZSlideBar::touchX(TouchInfo* info) const {
  // The touch comes in world coordinates; the knob moves in its parent's space.
  const Point p = info->getPoint();
  Node* parent = knob_ ? knob_->getParent() : nullptr;
  return parent ? parent->convertToNodeSpace(p).x : p.x;
}

void QZSlideBar::btnTouchBegin(TouchInfo*) {}

bool QZSlideBar::takesTouches() const { return isVisible() && QZLayerLHPhysic::isGuiEnabledFor(receiver_); }

void QZSlideBar::btnTouchMoved(TouchInfo* info) {
  if (!info || !takesTouches()) return;
  setSpritePositionByTouch(touchX(info));
  // Keeps value_, and so the clipped track, in step with the drag; the receiver hears of it only
  // when the touch ends.
  calculateValue();
}

void QZSlideBar::btnTouchEnded(TouchInfo* info) {
  if (!info || !takesTouches()) return;
  setSpritePositionByTouch(touchX(info));
  calculateValue();
  if (receiver_) receiver_->QZSlideBarValueChanged(value_, getUniqueName());
}

void QZSlideBar::setValue(float v) {
  value_ = std::clamp(v, 0.0f, 1.0f);
  setSpritePositionByValue(value_);
}

void QZSlideBar::setVisible(bool visible) {
  LevelSprite::setVisible(visible);
  if (knob_) knob_->setVisible(visible);
}

Rect QZSlideBar::scissorBox() const {
  float width = width_;
  // Only direction 0 narrows the box. A value of 0 or less gives an empty box, and 1 uses the
  // whole width without the offsets.
  if (direction_ == 0 && value_ < 1) width = value_ <= 0 ? 0 : (width_ - offsetLeft_ - offsetRight_) * value_;
  return Rect(pixelScaleX_ * clipX_, pixelScaleY_ * clipY_, std::max(0.0f, width) * pixelScaleX_,
              height_ * pixelScaleY_);
}

void QZSlideBar::visit(const DrawContext& context) {
  if (!isVisible()) return;
  if (direction_ == 1) ENGINE_ASSERT(false, "QZProgressBarRightToLeft not yet implemented");
  // The region follows the bar wherever its parents have moved it since it was computed.
  const Point origin = qzVisitTransform(this, context.parentToWorld).apply(Point());
  clipX_ = origin.x;
  clipY_ = origin.y;
  // Each push needs its pop after the sprite is drawn, or the box would go on clipping later
  // nodes. The return for a hidden bar comes before the push, so the pair stays balanced.
  qzPushPixelScissor(context.renderer, scissorBox());
  LevelSprite::visit(context);
  context.renderer.popScissor();
}
