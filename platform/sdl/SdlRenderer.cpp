#include "SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GLView.h"
#include "Log.h"
#include "Texture.h"

namespace {
// A flat patch is at most this many pixels, shown at least this many times its area.
constexpr int kFlatPatchPixels = 64 * 64;
constexpr float kFlatPatchStretch = 16;
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const GLView& view) : renderer_(renderer), view_(view) {
  batch_.reserve(6 * 2048);
  SDL_RendererInfo info{};
  const bool known = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0;
  software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
#ifndef __EMSCRIPTEN__  // a page draws on the browser's animation frames, which wait for the display
  if (known && std::strncmp(info.name, "opengl", 6) == 0 && !(info.flags & SDL_RENDERER_PRESENTVSYNC)) {
    // The renderer's context is current while it is the only one (as in the player).
    finish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  }
#endif
  if (renderer_ && !software_) warmUp();
}

// A GPU driver makes the code for a way of drawing (a blend mode, with or without a texture) at
// its first draw; with Mesa's software OpenGL that is several milliseconds of the first frame. The
// ways the frames use are drawn once here, off screen, before any frame.
void SdlRenderer::warmUp() {
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Texture* texture = nullptr;
  if (white) {
    SDL_FillRect(white, nullptr, 0xffffffffu);
    texture = SDL_CreateTextureFromSurface(renderer_, white);
    SDL_FreeSurface(white);
  }
  if (texture)
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  else
    logMessage(LogLevel::Debug, "sdl", "no texture to warm up with: %s", SDL_GetError());
  const SDL_Vertex corner[3] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                                {{1, 0}, {255, 255, 255, 255}, {1, 0}},
                                {{0, 1}, {255, 255, 255, 255}, {0, 1}}};
  for (BlendMode blend : {BlendMode::Alpha, BlendMode::Additive, BlendMode::Premultiplied}) {
    const SDL_BlendMode mode = sdlBlend(blend);
    SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, nullptr, corner, 3, nullptr, 0);
    if (texture) {
      SDL_SetTextureBlendMode(texture, mode);
      SDL_RenderGeometry(renderer_, texture, corner, 3, nullptr, 0);
    }
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderFlush(renderer_);
  if (finish_) finish_();
  if (texture) SDL_DestroyTexture(texture);
}

SdlRenderer::~SdlRenderer() {
  for (auto& entry : uploaded_) SDL_DestroyTexture(entry.second.texture);
  for (auto& entry : images_) destroy(entry.second);
}

void SdlRenderer::beginFrame(Color4 clear) {
  stats_ = Stats{};
  batch_.clear();
  batchTexture_ = nullptr;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
}

SDL_Texture* SdlRenderer::textureFor(const Texture* texture) {
  SDL_Surface* surface = texture->surface();
  if (!surface) return nullptr;
  auto it = uploaded_.find(texture);
  if (it != uploaded_.end()) {
    if (it->second.version == texture->version()) return it->second.texture;
    SDL_DestroyTexture(it->second.texture);
    uploaded_.erase(it);
  }
  SDL_Texture* sdl = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!sdl) {
    logMessage(LogLevel::Error, "sdl", "cannot upload texture %s: %s", texture->key().c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
  uploaded_[texture] = Uploaded{sdl, texture->version(), SDL_BLENDMODE_INVALID};
  ++stats_.uploads;
  return sdl;
}

SDL_BlendMode SdlRenderer::sdlBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Premultiplied:
      if (!premultipliedChecked_) {
        premultipliedChecked_ = true;
        SDL_BlendMode custom = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        if (SDL_SetRenderDrawBlendMode(renderer_, custom) == 0) {
          premultiplied_ = custom;
        } else {
          premultiplied_ = SDL_BLENDMODE_BLEND;
          logMessage(LogLevel::Info, "sdl", "this renderer has no premultiplied blending; using alpha blending");
        }
      }
      return premultiplied_;
  }
  return SDL_BLENDMODE_BLEND;
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) {
  if (!vertices || count < 3) return;
  count -= count % 3;
  if (clippedAway()) return;
  if (texture && !texture->surface()) return;
  if (texture && drawFlatPatch(texture, vertices, count, blend)) return;
  if (!batch_.empty() && (texture != batchTexture_ || blend != batchBlend_)) flush();
  if (texture && !textureFor(texture)) return;
  batchTexture_ = texture;
  batchBlend_ = blend;
  const float sx = view_.scaleX();
  const float sy = view_.scaleY();
  const float height = view_.getFrameSize().height;
  size_t start = batch_.size();
  batch_.resize(start + static_cast<size_t>(count));
  SDL_Vertex* out = batch_.data() + start;
  for (int i = 0; i < count; ++i) {
    const Vertex& v = vertices[i];
    out[i].position = SDL_FPoint{v.x * sx, height - v.y * sy};
    out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
    out[i].tex_coord = SDL_FPoint{v.u, v.v};
  }
}

// The software renderer blends a stretched texture pixel by pixel through a scaled copy of it: the
// sheets' panels, dims and curtains (patches of 40 × 40 pixels of one colour, stretched up to 36
// times to cover the screen) cost it 3 to 7 ms a frame, a rectangle of their colour a fraction of
// that.
bool SdlRenderer::drawFlatPatch(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) {
  if (!software_ || count != 6 || blend != BlendMode::Alpha) return false;
  float u0 = vertices[0].u, u1 = u0, v0 = vertices[0].v, v1 = v0;
  float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
  for (int i = 1; i < count; ++i) {
    const Vertex& v = vertices[i];
    u0 = std::min(u0, v.u), u1 = std::max(u1, v.u), v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  }
  const SDL_Surface* pixels = texture->surface();
  const int left = static_cast<int>(std::floor(u0 * static_cast<float>(pixels->w) + 1e-3f));
  const int right = static_cast<int>(std::ceil(u1 * static_cast<float>(pixels->w) - 1e-3f));
  const int top = static_cast<int>(std::floor(v0 * static_cast<float>(pixels->h) + 1e-3f));
  const int bottom = static_cast<int>(std::ceil(v1 * static_cast<float>(pixels->h) - 1e-3f));
  const int patch = (right - left) * (bottom - top);
  if (right <= left || bottom <= top || patch > kFlatPatchPixels) return false;
  const float shown = (x1 - x0) * view_.scaleX() * (y1 - y0) * view_.scaleY();
  if (shown < kFlatPatchStretch * static_cast<float>(patch)) return false;
  const std::optional<Color4> colour = flatColour(texture, SDL_Rect{left, top, right - left, bottom - top});
  if (!colour) return false;
  auto times = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  Vertex plain[6];
  for (int i = 0; i < count; ++i) {
    plain[i] = vertices[i];
    const Color4 tint = vertices[i].color;
    plain[i].color =
        Color4{times(tint.r, colour->r), times(tint.g, colour->g), times(tint.b, colour->b), times(tint.a, colour->a)};
  }
  drawTriangles(nullptr, plain, count, blend);
  return true;
}

std::optional<Color4> SdlRenderer::flatColour(const Texture* texture, const SDL_Rect& box) {
  const auto key = std::make_tuple(texture, texture->version(), box.x, box.y, box.w, box.h);
  if (auto known = flat_.find(key); known != flat_.end()) return known->second;
  const SDL_Surface* pixels = texture->surface();  // RGBA32: the bytes r, g, b, a
  std::optional<Color4> colour;
  if (box.x >= 0 && box.y >= 0 && box.x + box.w <= pixels->w && box.y + box.h <= pixels->h) {
    auto at = [&](int x, int y) {
      return static_cast<const uint8_t*>(pixels->pixels) + static_cast<ptrdiff_t>(y) * pixels->pitch + 4 * x;
    };
    const uint8_t* first = at(box.x, box.y);
    bool same = true;
    for (int y = box.y; y < box.y + box.h && same; ++y)
      for (int x = box.x; x < box.x + box.w && same; ++x) same = std::memcmp(at(x, y), first, 4) == 0;
    if (same) colour = Color4{first[0], first[1], first[2], first[3]};
  }
  flat_.emplace(key, colour);
  return colour;
}

void SdlRenderer::flush() {
  if (batch_.empty()) return;
  SDL_Texture* sdl = nullptr;
  SDL_BlendMode mode = sdlBlend(batchBlend_);
  if (batchTexture_) {
    auto it = uploaded_.find(batchTexture_);
    if (it == uploaded_.end()) {  // released since it was drawn
      batch_.clear();
      return;
    }
    sdl = it->second.texture;
    if (it->second.blend != mode) {
      SDL_SetTextureBlendMode(sdl, mode);
      it->second.blend = mode;
    }
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, mode);
  }
  if (SDL_RenderGeometry(renderer_, sdl, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0) != 0) {
    logMessage(LogLevel::Error, "sdl", "drawing failed: %s", SDL_GetError());
  }
  ++stats_.geometryCalls;
  stats_.triangles += static_cast<long>(batch_.size() / 3);
  batch_.clear();
}

void SdlRenderer::pushScissor(const Rect& box) {
  flush();
  const float sx = view_.scaleX();
  const float sy = view_.scaleY();
  const float height = view_.getFrameSize().height;
  long left = std::lround(box.minX() * sx);
  long right = std::lround(box.maxX() * sx);
  long top = std::lround(height - box.maxY() * sy);
  long bottom = std::lround(height - box.minY() * sy);
  SDL_Rect pixels{static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::max(0L, right - left)),
                  static_cast<int>(std::max(0L, bottom - top))};
  if (!clips_.empty()) {
    SDL_Rect below = clips_.back();
    SDL_Rect both{};
    if (SDL_IntersectRect(&below, &pixels, &both))
      pixels = both;
    else
      pixels = SDL_Rect{pixels.x, pixels.y, 0, 0};
  }
  clips_.push_back(pixels);
  applyClip();
}

void SdlRenderer::popScissor() {
  if (clips_.empty()) {
    logMessage(LogLevel::Warning, "sdl", "popScissor without a matching pushScissor");
    return;
  }
  flush();
  clips_.pop_back();
  applyClip();
}

void SdlRenderer::applyClip() {
  if (clips_.empty() || clips_.back().w <= 0 || clips_.back().h <= 0) {
    // An empty box draws nothing (drawTriangles drops the triangles), so no clip is needed.
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void SdlRenderer::endFrame() {
  flush();
  if (!clips_.empty()) {
    logMessage(LogLevel::Warning, "sdl", "%zu scissor box(es) still open at the end of the frame", clips_.size());
    clips_.clear();
    applyClip();
  }
  if (!present_) return;
  SDL_RenderPresent(renderer_);
  if (finish_) finish_();
}

namespace {
// The whole pixels the triangles from the vertex `from` on touch, on a frame of the size (design
// points mapped by the scales, y flipped); empty when they touch none.
SDL_Rect pixelsTouched(const DrawList& list, size_t from, float sx, float sy, Size frame) {
  float left = frame.width, right = 0, top = frame.height, bottom = 0;
  const std::vector<Vertex>& vertices = list.vertices();
  for (size_t i = from; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    left = std::min(left, v.x * sx), right = std::max(right, v.x * sx);
    top = std::min(top, frame.height - v.y * sy), bottom = std::max(bottom, frame.height - v.y * sy);
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(left)));
  const int y0 = std::max(0, static_cast<int>(std::floor(top)));
  const int x1 = std::min(static_cast<int>(frame.width), static_cast<int>(std::ceil(right)));
  const int y1 = std::min(static_cast<int>(frame.height), static_cast<int>(std::ceil(bottom)));
  if (x1 <= x0 || y1 <= y0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// Only the software renderer keeps images: it fills textured triangles pixel by pixel on the
// processor, while an OpenGL renderer draws the triangles directly in less time than it takes to
// blend an image of their whole box (on Mesa's software OpenGL the idle board of
// bench/idle_frames took 4.0 ms a frame through an image, 3.5 ms without).
bool SdlRenderer::drawImage(const void* owner, const DrawList& list) {
  if (!keepsImages()) return false;
  if (clippedAway()) return true;
  const float sx = view_.scaleX();
  const float sy = view_.scaleY();
  const Size frame = view_.getFrameSize();
  if (pixelsTouched(list, 0, sx, sy, frame).w <= 0) return true;  // nothing on the frame
  // The image covers the frame, so that a list that grows anywhere can be drawn on.
  const SDL_Rect box{0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height)};
  flush();
  Image& image = images_[owner];
  const bool fits = image.texture && SDL_RectEquals(&image.box, &box) && image.scaleX == sx && image.scaleY == sy;
  if (!fits || !(image.drawn == list)) {
    // A list that only grew at its end (another mark) is drawn on: its new triangles over the
    // image. Any other list is drawn directly until it stands still for a frame, so that a
    // moving or fading subtree costs what it costs without an image.
    const bool onTop = fits && list.startsWith(image.drawn);
    if (!onTop && !(image.seen == list)) {
      image.seen = list;
      return false;
    }
    image.seen.clear();
    if (!renderImage(image, list, box, onTop)) {
      destroy(image);
      images_.erase(owner);
      return false;
    }
  }
  const auto l = static_cast<float>(box.x), t = static_cast<float>(box.y);
  const auto r = static_cast<float>(box.x + box.w), b = static_cast<float>(box.y + box.h);
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Vertex quad[6] = {{{l, t}, white, {0, 0}}, {{r, t}, white, {1, 0}}, {{r, b}, white, {1, 1}},
                              {{l, t}, white, {0, 0}}, {{r, b}, white, {1, 1}}, {{l, b}, white, {0, 1}}};
  if (SDL_RenderGeometry(renderer_, image.shown, quad, 6, nullptr, 0) != 0)
    logMessage(LogLevel::Error, "sdl", "drawing an image failed: %s", SDL_GetError());
  ++stats_.geometryCalls;
  stats_.triangles += 2;
  return true;
}

bool SdlRenderer::renderImage(Image& image, const DrawList& list, const SDL_Rect& box, bool onTop) {
  auto giveUp = [&](const char* what) {
    logMessage(LogLevel::Error, "sdl", "cannot %s an image of %d x %d pixels (%s); cached nodes draw directly", what,
               box.w, box.h, SDL_GetError());
    imagesFailed_ = true;
    return false;
  };
  if (!image.texture || image.box.w != box.w || image.box.h != box.h) {
    destroy(image);
    image.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, box.w, box.h);
    image.shown = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h);
    if (!image.texture || !image.shown) return giveUp("make");
    SDL_SetTextureScaleMode(image.shown, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(image.shown, SDL_BLENDMODE_BLEND);
  }
  if (SDL_SetRenderTarget(renderer_, image.texture) != 0) return giveUp("draw into");
  if (!onTop) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
  }
  const size_t from = onTop ? image.drawn.vertices().size() : 0;
  // The image is drawn whole; the frame's scissor box applies where it is shown.
  std::vector<SDL_Rect> frameClips;
  frameClips.swap(clips_);
  list.drawWith(*this, from);
  flush();
  clips_.swap(frameClips);
  // Drawn on: the new triangles' pixels changed; drawn whole: all of them (what the last list
  // drew may lie anywhere).
  const SDL_Rect whole{0, 0, box.w, box.h};
  SDL_Rect changed = whole;
  if (onTop) changed = pixelsTouched(list, from, view_.scaleX(), view_.scaleY(), view_.getFrameSize());
  if (SDL_IntersectRect(&changed, &whole, &changed)) copyUnpremultiplied(image, changed);
  SDL_SetRenderTarget(renderer_, nullptr);
  applyClip();
  image.box = box;
  image.scaleX = view_.scaleX();
  image.scaleY = view_.scaleY();
  image.drawn = list;
  ++stats_.imageRenders;
  stats_.imageTriangles += static_cast<long>((list.vertices().size() - from) / 3);
  return true;
}

void SdlRenderer::copyUnpremultiplied(const Image& image, const SDL_Rect& part) {
  std::vector<uint32_t> pixels(static_cast<size_t>(part.w) * static_cast<size_t>(part.h));
  if (SDL_RenderReadPixels(renderer_, &part, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 4 * part.w) != 0) {
    logMessage(LogLevel::Error, "sdl", "cannot read an image back: %s", SDL_GetError());
    return;
  }
  for (uint32_t& p : pixels) {
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255) continue;
    auto divided = [&](int shift) { return std::min(255u, (((p >> shift) & 0xffu) * 255 + a / 2) / a) << shift; };
    p = (a << 24) | divided(16) | divided(8) | divided(0);
  }
  if (SDL_UpdateTexture(image.shown, &part, pixels.data(), 4 * part.w) != 0)
    logMessage(LogLevel::Error, "sdl", "cannot update an image: %s", SDL_GetError());
}

void SdlRenderer::imageReleased(const void* owner) {
  auto it = images_.find(owner);
  if (it == images_.end()) return;
  destroy(it->second);
  images_.erase(it);
}

void SdlRenderer::destroy(Image& image) {
  if (image.texture) SDL_DestroyTexture(image.texture);
  if (image.shown) SDL_DestroyTexture(image.shown);
  image.texture = image.shown = nullptr;
}

void SdlRenderer::textureReleased(const Texture* texture) {
  std::erase_if(flat_, [&](const auto& entry) { return std::get<0>(entry.first) == texture; });
  for (auto it = images_.begin(); it != images_.end();) {
    const std::vector<DrawList::Run>& runs = it->second.drawn.runs();
    if (std::none_of(runs.begin(), runs.end(), [&](const DrawList::Run& run) { return run.texture == texture; })) {
      ++it;
      continue;
    }
    destroy(it->second);
    it = images_.erase(it);
  }
  if (texture == batchTexture_) flush();
  auto it = uploaded_.find(texture);
  if (it == uploaded_.end()) return;
  SDL_DestroyTexture(it->second.texture);
  uploaded_.erase(it);
  if (texture == batchTexture_) batchTexture_ = nullptr;
}

void SdlRenderer::prepareTexture(const Texture* texture) {
  if (texture) textureFor(texture);
}

void SdlRenderer::reloadAllTextures() {
  flush();
  for (auto& entry : uploaded_) SDL_DestroyTexture(entry.second.texture);
  uploaded_.clear();
  for (auto& entry : images_) destroy(entry.second);
  images_.clear();
  batchTexture_ = nullptr;
}

bool SdlRenderer::savePng(const std::string& path) {
  flush();
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
    logMessage(LogLevel::Error, "sdl", "cannot read the frame size: %s", SDL_GetError());
    return false;
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!shot) {
    logMessage(LogLevel::Error, "sdl", "cannot make a %dx%d image: %s", width, height, SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
  if (!ok) {
    logMessage(LogLevel::Error, "sdl", "cannot read the frame: %s", SDL_GetError());
  } else {
    // The screen is opaque: whatever alpha blending left in the target's alpha is not part of the picture.
    for (int y = 0; y < height; ++y) {
      auto* row = static_cast<uint8_t*>(shot->pixels) + static_cast<ptrdiff_t>(y) * shot->pitch;
      for (int x = 0; x < width; ++x) row[4 * x + 3] = 255;
    }
    ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) logMessage(LogLevel::Error, "sdl", "cannot write %s: %s", path.c_str(), IMG_GetError());
  }
  SDL_FreeSurface(shot);
  return ok;
}
