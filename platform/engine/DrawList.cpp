#include "DrawList.h"

#include <algorithm>

#include "Texture.h"

void DrawList::add(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) {
  if (!vertices || count < 3) return;
  const auto n = static_cast<size_t>(count - count % 3);
  const uint32_t version = texture ? texture->version() : 0;
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().version != version ||
      runs_.back().blend != blend)
    runs_.push_back(Run{texture, version, blend, vertices_.size(), 0});
  vertices_.insert(vertices_.end(), vertices, vertices + n);
  runs_.back().count += n;
}

void DrawList::clear() {
  vertices_.clear();
  runs_.clear();
}

void DrawList::drawWith(Renderer& renderer) const {
  for (const Run& run : runs_)
    renderer.drawTriangles(run.texture, vertices_.data() + run.first, static_cast<int>(run.count), run.blend);
}

bool DrawList::operator==(const DrawList& other) const {
  auto same = [](const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.color == b.color && a.u == b.u && a.v == b.v;
  };
  return runs_ == other.runs_ &&
         std::equal(vertices_.begin(), vertices_.end(), other.vertices_.begin(), other.vertices_.end(), same);
}
