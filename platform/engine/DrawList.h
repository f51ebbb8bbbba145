#pragma once
// Triangles as a subtree handed them to the renderer in one frame, kept to be compared with the
// next frame's and drawn again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Renderer.h"

/// The triangles of one frame in the order they were drawn, in runs of one texture and blend
/// mode. A run keeps the texture's pointer and version, so that two lists compare equal only when
/// they would draw the same pixels; the texture is not retained (a list is drawn in the frame it
/// was recorded, or when an equal list was recorded in that frame).
class DrawList {
 public:
  struct Run {
    const Texture* texture;  ///< null: plain colour
    uint32_t version;        ///< of the texture when drawn (0 without one)
    BlendMode blend;
    size_t first, count;  ///< vertices of the run
    bool operator==(const Run&) const = default;
  };

  /// Appends triangles (three vertices each; a short rest is dropped), joined to the last run
  /// when they share its texture and blend mode.
  void add(const Texture* texture, const Vertex* vertices, int count, BlendMode blend);
  void clear();
  bool empty() const { return runs_.empty(); }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<Run>& runs() const { return runs_; }
  /// Hands every run to the renderer, in order, from the vertex `from` on.
  void drawWith(Renderer& renderer, size_t from = 0) const;
  bool operator==(const DrawList& other) const;
  /// True when this list draws what the other draws and then maybe more: the other's runs and
  /// vertices begin this list (its last run may go on longer here).
  bool startsWith(const DrawList& other) const;

 private:
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
};
