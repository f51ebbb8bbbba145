#pragma once
#include <string>

#include "Geometry.h"
#include "RefCounted.h"
#include "RefPtr.h"
#include "Texture.h"

/// A named rectangle of a texture (an atlas frame). Rectangles are in texture pixels with the
/// origin at the top left; the offset (pixels, y up) moves the drawn image from the centre of
/// the untrimmed frame. Retains its texture.
class SpriteFrame : public RefCounted {
 public:
  /// A new autoreleased frame.
  static SpriteFrame* create(Texture* texture, const Rect& rectInPixels, Point offsetInPixels = {},
                             Size originalSizeInPixels = {});
  ~SpriteFrame() override;
  Texture* getTexture() const { return texture_.get(); }
  const Rect& getRectInPixels() const { return rect_; }
  Point getOffsetInPixels() const { return offset_; }
  Size getOriginalSizeInPixels() const { return original_; }

 private:
  SpriteFrame() = default;
  RefPtr<Texture> texture_;
  Rect rect_;
  Point offset_;
  Size original_;
};
