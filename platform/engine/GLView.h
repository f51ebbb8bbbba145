#pragma once
#include "Geometry.h"

enum class ResolutionPolicy { ExactFit };

/// The drawing surface: its frame size in pixels and the design resolution mapped onto it.
/// With the exact-fit policy the design rectangle is stretched over the whole frame in both
/// directions (no letter-boxing, aspect ratio not kept).
class GLView {
 public:
  void setFrameSize(float width, float height) { frame_ = Size(width, height); }
  Size getFrameSize() const { return frame_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  Size getDesignResolutionSize() const { return design_; }
  /// Pixels per design point along x and y.
  float scaleX() const { return design_.width > 0 ? frame_.width / design_.width : 1.0f; }
  float scaleY() const { return design_.height > 0 ? frame_.height / design_.height : 1.0f; }
  /// A point of the frame (pixels, origin top left) in design points (origin bottom left).
  Point viewToDesign(Point pixels) const;
  /// A design point in frame pixels (origin top left).
  Point designToView(Point design) const;

 private:
  Size frame_{640, 960};
  Size design_{320, 480};
};
