#pragma once
// A renderer for tests that shows nothing and keeps nothing: a test's renderer derives from it and
// overrides only the calls it watches.
#include "Renderer.h"

class QuietRenderer : public Renderer {
 public:
  void beginFrame(Color4) override {}
  void drawTriangles(const Texture*, const Vertex*, int, BlendMode) override {}
  void pushScissor(const Rect&) override {}
  void popScissor() override {}
  void endFrame() override {}
  void textureReleased(const Texture*) override {}
  void reloadAllTextures() override {}
  bool presentsPixels() const override { return false; }
};
