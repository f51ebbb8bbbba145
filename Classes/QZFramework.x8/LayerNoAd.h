#pragma once
#include "QZLayerLHPhysic.h"

/// The level layer of every scene and dialog of the game: it takes the back key and keeps the
/// window size and the screen-to-design scale factors (reference screen 320 × 480).
class LayerNoAd : public QZLayerLHPhysic {
 public:
  /// A new autoreleased, initialised layer.
  static LayerNoAd* create();
  ~LayerNoAd() override;

  /// The level layer's init, then the sizes, the six factors, the origin and the back key; true.
  bool init() override;
  void gameWillPause() override;
  void gameWillResume() override;

  /// ((p.x − origin.x) / point scale x, (p.y − origin.y) / point scale y).
  Point scaledPointFromActualPoint(Point p) const;
  /// (p.x × point scale x + origin.x, p.y × point scale y + origin.y).
  Point actualPointFromScaledPoint(Point p) const;

  Size getWindowSize() const { return windowSize_; }
  Size getInitialWindowSize() const { return initialWindowSize_; }
  Point getOrigin() const { return origin_; }
  /// Window size / 320 (x) or / 480 (y) × the content scale factor, and the smaller of the two.
  float getPixelScaleX() const { return pixelScaleX_; }
  float getPixelScaleY() const { return pixelScaleY_; }
  float getPixelScaleMin() const { return pixelScaleMin_; }
  /// Window size / 320 (x) or / 480 (y), and the smaller of the two.
  float getPointScaleX() const { return pointScaleX_; }
  float getPointScaleY() const { return pointScaleY_; }
  float getPointScaleMin() const { return pointScaleMin_; }

 protected:
  LayerNoAd() = default;

  Size windowSize_;
  Size initialWindowSize_;
  Point origin_;
  float pixelScaleX_ = 1, pixelScaleY_ = 1, pixelScaleMin_ = 1;
  float pointScaleX_ = 1, pointScaleY_ = 1, pointScaleMin_ = 1;
};
