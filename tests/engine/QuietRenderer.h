#pragma once
// A renderer for tests that shows nothing and keeps nothing: a test's renderer derives from it and
// overrides only the calls it watches; installRenderer puts a test's renderer into the engine.
#include <memory>

#include "Engine.h"
#include "Renderer.h"

/// Installs a fresh renderer of type R in the engine (the engine owns it) and returns it.
template <class R>
R& installRenderer() {
  auto owned = std::make_unique<R>();
  R& self = *owned;
  Engine::get().setRenderer(std::move(owned));
  return self;
}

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
