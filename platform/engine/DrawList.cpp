/*
 * Collects triangles into runs that lie end to end in one vertex array, replays them, and compares
 * two lists. Equality and the prefix test look at the runs first and at the vertices after.
 */
#include "DrawList.h"

#include <algorithm>

#include "Texture.h"

void DrawList::add(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) {
  if (!vertices || count < 3) return;
  // Seven vertices are kept as six, so each run stays a whole number of triangles.
  const auto n = static_cast<size_t>(count - count % 3);
  const uint32_t version = texture ? texture->version() : 0;
  // A texture whose version changed between two calls starts a new run, though its pointer is the
  // same.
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

namespace {
bool sameVertex(const Vertex& a, const Vertex& b) {
  return a.x == b.x && a.y == b.y && a.color == b.color && a.u == b.u && a.v == b.v;
}
}  // namespace

void DrawList::drawWith(Renderer& renderer, size_t from) const {
  for (const Run& run : runs_) {
    // With runs of vertices 0 to 5 and 6 to 11 and from = 9, the first run is skipped and the
    // second draws its last three. A from that is no multiple of three would split triangles.
    const size_t first = std::max(run.first, from);
    if (first >= run.first + run.count) continue;
    renderer.drawTriangles(run.texture, vertices_.data() + first, static_cast<int>(run.first + run.count - first),
                           run.blend);
  }
}

bool DrawList::operator==(const DrawList& other) const {
  return runs_ == other.runs_ &&
         std::equal(vertices_.begin(), vertices_.end(), other.vertices_.begin(), other.vertices_.end(), sameVertex);
}

bool DrawList::startsWith(const DrawList& other) const {
  const std::vector<Run>& theirs = other.runs_;
  // The size check also protects the final comparison, which reads as many vertices here as the
  // other list has.
  if (theirs.size() > runs_.size() || other.vertices_.size() > vertices_.size()) return false;
  for (size_t i = 0; i < theirs.size(); ++i) {
    const Run& mine = runs_[i];
    const bool last = i + 1 == theirs.size();
    if (last ? mine.texture != theirs[i].texture || mine.version != theirs[i].version ||
                   mine.blend != theirs[i].blend || mine.first != theirs[i].first || mine.count < theirs[i].count
             : !(mine == theirs[i]))
      return false;
  }
  return std::equal(other.vertices_.begin(), other.vertices_.end(), vertices_.begin(), sameVertex);
}
