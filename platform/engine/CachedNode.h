#pragma once
// A node whose children are drawn into an image once and shown from it while they stay still.
#include "Node.h"

/// Draws its subtree through an image the renderer keeps (Renderer::drawImage); on a renderer
/// that keeps none (Renderer::keepsImages) it draws as a plain node. Each frame the subtree is
/// visited into a list of triangles, which is cheap; the renderer draws its image
/// again only when that list differs from the one it was drawn from (a child added, moved,
/// recoloured or fading), and otherwise shows it as one quad. When the renderer shows no image
/// (it keeps none, or the list is still changing), or the subtree clips (pushScissor), the
/// triangles are drawn directly, as a plain node would (each case logged once).
///
/// The image holds the subtree's pixels over a transparent background, so what the children draw
/// over one another is blended once into it and the image over what lies beneath; the node's own
/// opacity reaches the children as usual (it cascades into their colours).
class CachedNode : public Node {
 public:
  /// A new autoreleased node.
  static CachedNode* create();
  ~CachedNode() override;

  void visit(const DrawContext& context) override;

 protected:
  CachedNode() = default;
};
