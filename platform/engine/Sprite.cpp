/*
 * Turns a rectangle of a texture into two triangles and hands them to the renderer with the node's
 * transform already applied. Rectangles and offsets come in as texture pixels, and the director's
 * content scale factor divides them into points for the content size and the quad. Factories given
 * a file, texture or frame return null when it is missing, otherwise an autoreleased node with its
 * own reference to the texture. Setting a frame copies its rectangle and offset into the sprite,
 * and draw works from those copies.
 */
#include "Sprite.h"

#include <cmath>

#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "Log.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "TextureCache.h"

Sprite* Sprite::create() { return autoreleased(new Sprite()); }

Sprite* Sprite::create(const std::string& imageFile) {
  Texture* texture = Engine::get().textures().addImage(imageFile);
  if (!texture) return nullptr;
  return createWithTexture(texture);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
  return initAutoreleased(new Sprite(), [&](auto& sprite) { return sprite.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return nullptr;
  return initAutoreleased(new Sprite(), [&](auto& sprite) { return sprite.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  SpriteFrame* frame = Engine::get().frames().spriteFrameByName(frameName);
  if (!frame) {
    logMessage(LogLevel::Warning, "sprite", "no sprite frame named %s", frameName.c_str());
    return nullptr;
  }
  return createWithSpriteFrame(frame);
}

Sprite::~Sprite() = default;

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
  if (!texture) return false;
  setTexture(texture);
  Rect r = rect;
  // One side of zero or less is enough to select the whole texture, so a 50x0 rectangle does not
  // give an invisible sprite.
  if (r.size.width <= 0 || r.size.height <= 0)
    r = Rect(0, 0, static_cast<float>(texture->pixelsWide()), static_cast<float>(texture->pixelsHigh()));
  setTextureRect(r);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !frame->getTexture()) return false;
  setDisplayFrame(frame);
  return true;
}

void Sprite::setTexture(Texture* texture) {
  if (texture == texture_.get()) return;
  texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  // Pixels become points here: at a scale factor of 2, a 100x60 pixel rectangle gives a content
  // size of 50x30.
  float scale = Engine::get().director().getContentScaleFactor();
  setContentSize(Size(rect.size.width / scale, rect.size.height / scale));
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
  if (!frame) return;
  frame_ = frame;
  setTexture(frame->getTexture());
  float scale = Engine::get().director().getContentScaleFactor();
  rect_ = frame->getRectInPixels();
  offset_ = frame->getOffsetInPixels() * (1.0f / scale);
  // The content size comes from the untrimmed size, not from the drawn rectangle, so trimmed
  // frames of one animation keep the same box and anchor.
  Size original = frame->getOriginalSizeInPixels();
  setContentSize(Size(original.width / scale, original.height / scale));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
  if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  float scale = Engine::get().director().getContentScaleFactor();
  float w = rect_.size.width / scale;
  float h = rect_.size.height / scale;
  // The image sits centred in the content box, moved by the frame's offset.
  float x0 = (contentSize_.width - w) / 2 + offset_.x;
  // At scale 2, a 100x60 rectangle of a 120x80 original is 50x30 in a 60x40 box, so without an
  // offset it starts at (5, 5).
  float y0 = (contentSize_.height - h) / 2 + offset_.y;
  float tw = static_cast<float>(texture_->pixelsWide());
  float th = static_cast<float>(texture_->pixelsHigh());
  float u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw;
  float v0 = rect_.minY() / th, v1 = rect_.maxY() / th;
  // Flipping swaps texture coordinates only; the corners stay where they are.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  // The node's own opacity is multiplied by the factor passed in and rounded: 255 at 0.5 gives
  // 128.
  Color4 c{color_.r, color_.g, color_.b, static_cast<uint8_t>(std::lround(opacity_ * opacity))};
  if (c.a == 0) return;
  Point bl = toWorld.apply(Point{x0, y0});
  Point br = toWorld.apply(Point{x0 + w, y0});
  Point tl = toWorld.apply(Point{x0, y0 + h});
  Point tr = toWorld.apply(Point{x0 + w, y0 + h});
  // Texture rows run downwards while node space runs upwards, so the bottom corners take v1 and
  // the top ones v0. The two triangles share the edge from br to tl.
  Vertex quad[6] = {{bl.x, bl.y, c, u0, v1}, {br.x, br.y, c, u1, v1}, {tl.x, tl.y, c, u0, v0},
                    {tl.x, tl.y, c, u0, v0}, {br.x, br.y, c, u1, v1}, {tr.x, tr.y, c, u1, v0}};
  renderer.drawTriangles(texture_.get(), quad, 6, blend_);
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile) {
  return createWithTexture(Engine::get().textures().addImage(imageFile));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture) {
  // Also covers create, which passes on the null of a failed image load.
  if (!texture) return nullptr;
  auto* batch = new SpriteBatchNode();
  batch->texture_ = texture;
  batch->autorelease();
  return batch;
}

SpriteBatchNode::~SpriteBatchNode() = default;
