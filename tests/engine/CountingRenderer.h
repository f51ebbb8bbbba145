#pragma once
// A renderer for tests that keeps every call: textured triangle batches and scissor boxes.
#include <vector>

#include "QuietRenderer.h"

class CountingRenderer final : public Renderer {
 public:
  struct Batch {
    const Texture* texture;
    std::vector<Vertex> vertices;
    BlendMode blend;
  };

  /// Installs a fresh counting renderer in the engine and returns it (the engine owns it).
  static CountingRenderer& install() { return installRenderer<CountingRenderer>(); }

  void beginFrame(Color4) override {
    ++frames;
    batches.clear();
  }
  void drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode blend) override {
    batches.push_back({texture, std::vector<Vertex>(v, v + count), blend});
    ++drawCalls;
  }
  void pushScissor(const Rect& box) override {
    scissors.push_back(box);
    ++depth;
    if (depth > maxDepth) maxDepth = depth;
  }
  void popScissor() override {
    --depth;
    ++pops;
  }
  void endFrame() override {}
  void textureReleased(const Texture*) override {}
  void reloadAllTextures() override {}

  int frames = 0;
  int drawCalls = 0;           ///< over the whole life
  std::vector<Batch> batches;  ///< of the last frame
  std::vector<Rect> scissors;  ///< every box pushed, over the whole life
  int depth = 0, maxDepth = 0, pops = 0;
};
