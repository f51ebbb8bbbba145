#pragma once
// The desktop renderer: textured and plain triangles through SDL_RenderGeometry.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "DrawList.h"
#include "Renderer.h"

class GLView;

/// Draws the engine's triangles with an SDL renderer. Design points are mapped to pixels with the
/// exact-fit scale of the GL view (y flipped: design origin bottom left, pixels top left).
///
/// Consecutive triangles of the same texture and blend mode are collected and drawn by one
/// SDL_RenderGeometry call. A texture is uploaded from its surface on first draw and again when
/// its version changes. The SDL renderer and the view are not owned and must outlive this object;
/// the uploaded SDL textures are owned and destroyed with it. An OpenGL renderer without vsync
/// waits for each presented frame to be drawn (glFinish).
///
/// The software renderer keeps owners' images (drawImage; the others draw the lists directly). An
/// image is a target texture of the frame's size, cleared to transparent and drawn with the
/// frame's mapping, so that it holds premultiplied colour; a list that only grew at its end has
/// just its new triangles drawn over it, another list is drawn in once it is the same two frames
/// running (until then it is drawn directly). What is shown, 1:1 with alpha blending (the
/// software renderer has no premultiplied blending), is a copy with the colour divided by alpha
/// (of the part drawn), which gives the pixels the list gives.
class SdlRenderer final : public Renderer {
 public:
  /// Counts of the frame so far (reset by beginFrame).
  struct Stats {
    int geometryCalls = 0;  ///< SDL_RenderGeometry calls
    long triangles = 0;
    int uploads = 0;          ///< textures (re-)uploaded
    int imageRenders = 0;     ///< owners' images drawn again (whole, or on top of what they showed)
    long imageTriangles = 0;  ///< triangles drawn into images
  };

  SdlRenderer(SDL_Renderer* renderer, const GLView& view);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void beginFrame(Color4 clear) override;
  void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) override;
  void pushScissor(const Rect& box) override;
  void popScissor() override;
  void endFrame() override;
  void textureReleased(const Texture* texture) override;
  void reloadAllTextures() override;
  void prepareTexture(const Texture* texture) override;
  bool keepsImages() const override { return software_ && !imagesFailed_; }
  bool drawImage(const void* owner, const DrawList& list) override;
  void imageReleased(const void* owner) override;

  /// Draws what is collected so far (the frame is not presented).
  void flush();
  /// Writes the current target (drawn so far, not yet presented) to a PNG file; false (logged) on failure.
  bool savePng(const std::string& path);
  /// When off, endFrame does not present (benchmarks and screenshots of a frame in progress).
  void setPresentEnabled(bool on) { present_ = on; }
  const Stats& stats() const { return stats_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  /// Number of textures currently uploaded.
  size_t uploadedTextures() const { return uploaded_.size(); }
  /// Number of owners' images currently kept.
  size_t keptImages() const {
    return static_cast<size_t>(
        std::count_if(images_.begin(), images_.end(), [](const auto& entry) { return entry.second.texture; }));
  }

 private:
  void warmUp();
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
  };
  struct Image {
    SDL_Texture* texture = nullptr;  // a target texture of box.w × box.h pixels, premultiplied
    SDL_Texture* shown = nullptr;    // its copy with the colour divided by alpha
    SDL_Rect box{};                  // the frame's pixels it covers
    float scaleX = 0, scaleY = 0;    // the view's mapping it was drawn with
    DrawList drawn;                  // what it shows
    DrawList seen;                   // a list drawn directly, to be drawn in once it stands still
  };
  SDL_Texture* textureFor(const Texture* texture);
  /// Draws the list into the image, made or remade for the box, or (onTop) only the list's
  /// triangles after those the image shows; false (logged, images given up) when the renderer
  /// cannot draw into a texture.
  bool renderImage(Image& image, const DrawList& list, const SDL_Rect& box, bool onTop);
  /// Copies a part of the current target (the image's texture) to its shown copy, the colour
  /// divided by alpha.
  void copyUnpremultiplied(const Image& image, const SDL_Rect& part);
  static void destroy(Image& image);
  /// On the software renderer, draws a quad stretched from a small patch of one colour as a plain
  /// rectangle of that colour; false (nothing drawn) for any other quad.
  bool drawFlatPatch(const Texture* texture, const Vertex* vertices, int count, BlendMode blend);
  /// The colour every pixel of the texture's box shares, if they share one (computed once).
  std::optional<Color4> flatColour(const Texture* texture, const SDL_Rect& box);
  SDL_BlendMode sdlBlend(BlendMode mode);
  void applyClip();
  /// True when the innermost scissor box is empty: nothing drawn now shows.
  bool clippedAway() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }

  SDL_Renderer* renderer_;
  const GLView& view_;
  std::unordered_map<const Texture*, Uploaded> uploaded_;
  std::vector<SDL_Vertex> batch_;
  const Texture* batchTexture_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Alpha;
  std::vector<SDL_Rect> clips_;  // pixel boxes, each already intersected with the one below
  std::unordered_map<const void*, Image> images_;
  bool imagesFailed_ = false;
  SDL_BlendMode premultiplied_ = SDL_BLENDMODE_INVALID;
  bool premultipliedChecked_ = false;
  bool present_ = true;
  bool software_ = false;  // SDL's software renderer
  // Boxes of textures (texture, version, x, y, w, h) and their one colour, if they have one.
  std::map<std::tuple<const Texture*, uint32_t, int, int, int, int>, std::optional<Color4>> flat_;
  // glFinish of an OpenGL renderer that presents without vsync (none otherwise): called after
  // each present, so that a driver without a display to pace it (Mesa's software OpenGL
  // offscreen) cannot queue up frames without end.
  void (*finish_)() = nullptr;
  Stats stats_;
};
