/*
 * Records the children's triangles through a renderer that only collects them, then offers the
 * list to the real renderer under this node's address. If no image comes of it, the same triangles
 * reach the real renderer by replaying the list or by a second visit.
 */
#include "CachedNode.h"

#include "Autoreleased.h"
#include "DrawList.h"
#include "Engine.h"
#include "Log.h"
#include "Renderer.h"

namespace {

// Keeps what a subtree draws; a scissor box is noted (an image is not clipped within).
class Recorder final : public Renderer {
 public:
  Recorder(DrawList& list, const Renderer& target) : list_(list), target_(target) {}
  void beginFrame(Color4) override {}
  void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) override {
    list_.add(texture, vertices, count, blend);
  }
  void pushScissor(const Rect&) override { clips_ = true; }
  void popScissor() override {}
  void endFrame() override {}
  void textureReleased(const Texture*) override {}
  void reloadAllTextures() override {}
  bool presentsPixels() const override { return target_.presentsPixels(); }
  bool clips() const { return clips_; }

 private:
  DrawList& list_;
  const Renderer& target_;
  bool clips_ = false;
};

// Each reason is logged once a process.
void tellDirect(bool& told, const char* why) {
  if (told) return;
  told = true;
  logMessage(LogLevel::Debug, "engine", "a cached node draws its children directly: %s", why);
}
bool toldClips = false, toldNoImages = false;

}  // namespace

CachedNode* CachedNode::create() {
  return initAutoreleased(new CachedNode(), [](auto& node) { return node.init(); });
}

CachedNode::~CachedNode() {
  // The node's address is the key given to drawImage, so it is given up here before another node
  // can be allocated at the same address.
  if (Engine::exists()) Engine::get().renderer().imageReleased(this);
}

void CachedNode::visit(const DrawContext& context) {
  if (!isVisible()) return;
  if (!context.renderer.keepsImages()) {
    tellDirect(toldNoImages, "the renderer shows no image of them");
    Node::visit(context);
    return;
  }
  DrawList now;
  Recorder recorder(now, context.renderer);
  Node::visit(DrawContext{recorder, context.parentToWorld, context.parentOpacity});
  // The list holds no scissor boxes, so replaying it would draw unclipped. The children are
  // visited again with the real renderer instead.
  if (recorder.clips()) {
    tellDirect(toldClips, "a child clips");
    Node::visit(context);
    return;
  }
  if (now.empty() || context.renderer.drawImage(this, now)) return;
  tellDirect(toldNoImages, "the renderer shows no image of them");
  // Nothing clipped, so the recorded list is complete and a second visit is not needed.
  now.drawWith(context.renderer);
}
