/*
 * Measures the window once in init and derives from it the factors that convert between the 320 ×
 * 480 design and the screen. The two point conversions undo each other and use the origin read in
 * init, so a later move of the layer does not by itself reach them.
 */
#include "LayerNoAd.h"

#include <algorithm>

#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"

LayerNoAd* LayerNoAd::create() {
  return initAutoreleased(new LayerNoAd(), [&](auto& layer) { return layer.init(); });
}

LayerNoAd::~LayerNoAd() = default;

bool LayerNoAd::init() {
  if (!QZLayerLHPhysic::init()) return false;
  Director& director = Engine::get().director();
  windowSize_ = director.getWinSize();
  initialWindowSize_ = windowSize_;
  const float csf = director.getContentScaleFactor();
  // A 640 × 1136 window gives 2 and about 2.37, so the smaller is 2; a content scale of 2 then
  // doubles all three.
  pointScaleX_ = windowSize_.width / 320.0f;
  pointScaleY_ = windowSize_.height / 480.0f;
  pointScaleMin_ = std::min(pointScaleX_, pointScaleY_);
  pixelScaleX_ = pointScaleX_ * csf;
  pixelScaleY_ = pointScaleY_ * csf;
  pixelScaleMin_ = std::min(pixelScaleX_, pixelScaleY_);
  origin_ = getPosition();
  setKeypadEnabled(true);
  return true;
}

void LayerNoAd::gameWillPause() { QZLayerLHPhysic::gameWillPause(); }

void LayerNoAd::gameWillResume() { QZLayerLHPhysic::gameWillResume(); }

Point LayerNoAd::scaledPointFromActualPoint(Point p) const {
  return Point((p.x - origin_.x) / pointScaleX_, (p.y - origin_.y) / pointScaleY_);
}

Point LayerNoAd::actualPointFromScaledPoint(Point p) const {
  return Point(p.x * pointScaleX_ + origin_.x, p.y * pointScaleY_ + origin_.y);
}
