#pragma once
// A renderer for tests that keeps images as Renderer::drawImage describes them: it counts how
// often an owner's image is drawn again from a new list and how often one is shown.
#include <map>

#include "DrawList.h"
#include "QuietRenderer.h"

class ImageRecorder : public QuietRenderer {
 public:
  bool keepsImages() const override { return true; }
  bool drawImage(const void* owner, const DrawList& list) override {
    ++shows;
    auto kept = lists.find(owner);
    if (kept == lists.end() || !(kept->second == list)) {
      ++renders;
      lists[owner] = list;
    }
    return true;
  }
  void imageReleased(const void* owner) override {
    if (lists.erase(owner)) ++releases;
  }
  void drawTriangles(const Texture*, const Vertex*, int count, BlendMode) override { triangles += count / 3; }
  /// Forgets every image, as a lost context does.
  void reloadAllTextures() override { lists.clear(); }

  int shows = 0;                          ///< images shown, over the whole life
  int renders = 0;                        ///< images drawn again from their lists
  int releases = 0;                       ///< images of owners that went
  long triangles = 0;                     ///< drawn directly
  std::map<const void*, DrawList> lists;  ///< the list each kept image was drawn from
};
