#pragma once
#include <string>

#include "Node.h"
#include "RefPtr.h"
#include "Renderer.h"
#include "SpriteFrame.h"
#include "Texture.h"

/// A node that draws a rectangle of a texture, tinted by its colour and opacity.
/// Retains its texture and its displayed frame.
class Sprite : public Node {
 public:
  /// A sprite of a whole image file; null (logged) when the file is missing.
  static Sprite* create(const std::string& imageFile);
  /// A sprite of a rectangle (pixels) of a texture; the whole texture when the rectangle is empty.
  static Sprite* createWithTexture(Texture* texture, const Rect& rectInPixels = {});
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  /// A sprite of a cached frame; null (logged) when no such frame is cached.
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  /// An empty sprite (no texture: draws nothing until given one).
  static Sprite* create();
  ~Sprite() override;

  bool initWithTexture(Texture* texture, const Rect& rectInPixels);
  bool initWithSpriteFrame(SpriteFrame* frame);

  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }
  /// The drawn rectangle of the texture, in pixels; the content size follows it.
  void setTextureRect(const Rect& rectInPixels);
  const Rect& getTextureRect() const { return rect_; }
  /// Shows a frame (texture, rectangle and offset).
  void setDisplayFrame(SpriteFrame* frame);
  SpriteFrame* displayFrame() const { return frame_.get(); }
  bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
  void setFlipX(bool flip) { flipX_ = flip; }
  void setFlipY(bool flip) { flipY_ = flip; }
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

 protected:
  Sprite() { anchor_ = {0.5f, 0.5f}; }
  RefPtr<Texture> texture_;
  RefPtr<SpriteFrame> frame_;
  Rect rect_;
  Point offset_;  // points, from the frame's offset
  bool flipX_ = false, flipY_ = false;
  BlendMode blend_ = BlendMode::Alpha;
};

/// A node whose sprite children share one texture (the renderer draws them in one batch).
class SpriteBatchNode : public Node {
 public:
  /// A batch over an image file; null when the file is missing.
  static SpriteBatchNode* create(const std::string& imageFile);
  static SpriteBatchNode* createWithTexture(Texture* texture);
  ~SpriteBatchNode() override;
  Texture* getTexture() const { return texture_.get(); }

 protected:
  SpriteBatchNode() = default;
  RefPtr<Texture> texture_;
};
