#pragma once
// The drawing interface every backend implements. Coordinates are design points with the origin
// at the bottom left; the backend maps them to pixels (exact fit) itself.
#include <cstdint>

#include "Color.h"
#include "Geometry.h"

class DrawList;
class Texture;

/// One corner of a textured triangle: position in design points, colour with alpha, texture
/// coordinates 0…1 (origin top left of the image).
struct Vertex {
  float x, y;
  Color4 color;
  float u, v;
};

enum class BlendMode { Alpha, Additive, Premultiplied };

class Renderer {
 public:
  virtual ~Renderer() = default;

  /// Starts a frame, clearing to the colour.
  virtual void beginFrame(Color4 clear) = 0;
  /// Draws triangles (three vertices each) with the texture (null: plain colour).
  virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) = 0;
  /// Restricts drawing to a rectangle in design points until the matching popScissor (nested boxes intersect).
  virtual void pushScissor(const Rect& box) = 0;
  virtual void popScissor() = 0;
  /// Ends and presents the frame.
  virtual void endFrame() = 0;
  /// Forgets any GPU copy of the texture (it is being destroyed or its pixels changed).
  virtual void textureReleased(const Texture* texture) = 0;
  /// Forgets every GPU copy (the context was lost; they are re-created on the next draw).
  virtual void reloadAllTextures() = 0;
  /// Makes the GPU copy of the texture now instead of at its first draw (a loading screen's work).
  virtual void prepareTexture(const Texture*) {}
  /// False when nothing drawn is ever shown (nodes then skip making pixels, e.g. rendering text).
  virtual bool presentsPixels() const { return true; }
  /// True when the renderer may show subtrees through images (drawImage); a cached node then
  /// records what its children draw, and otherwise draws them directly.
  virtual bool keepsImages() const { return false; }
  /// Shows what the list draws through an image the renderer keeps for the owner (one per owner):
  /// the image is drawn again when the list differs from the one it was drawn from, or when the
  /// renderer has none that fits (first use, lost context, another frame size). False when the
  /// renderer shows no image for it this frame (it keeps none, or the list is still changing):
  /// nothing is drawn, and the caller draws the list itself.
  virtual bool drawImage(const void* /*owner*/, const DrawList& /*list*/) { return false; }
  /// Forgets the owner's image (the owner is being destroyed).
  virtual void imageReleased(const void* /*owner*/) {}
};

/// Draws nothing: the headless backend.
class NullRenderer final : public Renderer {
 public:
  void beginFrame(Color4) override { ++frames_; }
  void drawTriangles(const Texture*, const Vertex*, int count, BlendMode) override { triangles_ += count / 3; }
  void pushScissor(const Rect&) override {}
  void popScissor() override {}
  void endFrame() override {}
  void textureReleased(const Texture*) override {}
  void reloadAllTextures() override { ++reloads_; }
  bool presentsPixels() const override { return false; }
  long frames() const { return frames_; }
  long triangles() const { return triangles_; }
  int reloads() const { return reloads_; }

 private:
  long frames_ = 0;
  long triangles_ = 0;
  int reloads_ = 0;
};
