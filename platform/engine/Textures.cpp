/*
 * Loads images as RGBA32 surfaces and keeps textures and sprite frames by name. An image enters
 * the texture cache either directly through addImage, or through preload, whose decoded result the
 * first addImage collects. Only decoding may run on a worker: the maps have no lock, so the cache
 * must be used from one thread. Lifetime rests on reference counts, where a count of one means
 * that the cache is the last holder. Frames hold their textures, so unused frames have to be
 * dropped before unused textures if both are to go in one pass.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>

#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "ImageHeader.h"
#include "Log.h"
#include "Renderer.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "TextureCache.h"

Texture* Texture::createFromFile(const std::string& name) {
  std::string path = Engine::get().files().fullPathForFilename(name);
  if (path.empty()) {
    logMessage(LogLevel::Warning, "texture", "image not found: %s", name.c_str());
    return nullptr;
  }
  // The header is checked before decoding: an image announcing more pixels than the game can
  // need would take gigabytes to decode.
  const std::optional<ImageHeader> header = ImageHeader::readFile(path);
  if (!header) {
    logMessage(LogLevel::Error, "texture", "cannot read image %s: not a PNG or JPEG file", path.c_str());
    return nullptr;
  }
  if (const std::string refusal = header->refusal(); !refusal.empty()) {
    logMessage(LogLevel::Error, "texture", "image %s refused: %s", path.c_str(), refusal.c_str());
    return nullptr;
  }
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    logMessage(LogLevel::Error, "texture", "cannot read image %s: %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
  return createFromSurface(loaded, name);
}

// Owns the surface from the call on, whether it succeeds or not, so a caller must not free it
// afterwards.
Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& key) {
  if (!surface) return nullptr;
  auto* texture = new Texture();
  texture->key_ = key;
  texture->replaceSurface(surface);
  // Still null only when the conversion failed. The texture has not been autoreleased yet, so it
  // is deleted directly.
  if (!texture->surface_) {
    delete texture;
    return nullptr;
  }
  texture->autorelease();
  return texture;
}

// Takes ownership of the surface and frees it after a conversion, even a failed one. On failure
// the old pixels, size and version all stay in place. The first successful call moves version_
// from 1 to 2.
void Texture::replaceSurface(SDL_Surface* surface) {
  if (!surface) return;
  SDL_Surface* rgba = surface;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) {
      logMessage(LogLevel::Error, "texture", "cannot convert %s: %s", key_.c_str(), SDL_GetError());
      return;
    }
  }
  if (surface_) {
    // The renderer is told before the old pixels are freed and replaced.
    Engine::get().renderer().textureReleased(this);
    SDL_FreeSurface(surface_);
  }
  surface_ = rgba;
  width_ = rgba->w;
  height_ = rgba->h;
  ++version_;
}

Texture::~Texture() {
  // A texture can outlive the engine, for example when the last reference goes during shutdown, so
  // the engine is asked for only while it exists.
  if (Engine::exists()) Engine::get().renderer().textureReleased(this);
  if (surface_) SDL_FreeSurface(surface_);
}

Size Texture::contentSize() const {
  float scale = Engine::get().director().getContentScaleFactor();
  return {width_ / scale, height_ / scale};
}

TextureCache::~TextureCache() { removeAllTextures(); }

// May run on a worker thread, so it touches no cache state and does not log. SDL keeps its error
// text per thread, which is why the message is copied into the result here; addImage logs it
// later.
TextureCache::Decoded TextureCache::decode(const std::string& path) {
  Decoded out;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    out.error = IMG_GetError();
    return out;
  }
  if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) {
    out.surface = loaded;
    return out;
  }
  out.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  if (!out.surface) out.error = SDL_GetError();
  SDL_FreeSurface(loaded);
  return out;
}

void TextureCache::preload(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (textureForKey(name) || pending_.count(name)) continue;
    // Paths are resolved here, on the engine's thread; only decoding runs on the worker.
    const std::string path = Engine::get().files().fullPathForFilename(name);
    if (path.empty()) continue;  // addImage logs it at first use
#ifdef __EMSCRIPTEN__
    // The browser build has no worker threads: the image is decoded at its first use.
    pending_[name] = std::async(std::launch::deferred, &TextureCache::decode, path);
#else
    pending_[name] = std::async(std::launch::async, &TextureCache::decode, path);
#endif
  }
}

Texture* TextureCache::addImage(const std::string& name) {
  if (auto* cached = textureForKey(name)) return cached;
  Texture* texture = nullptr;
  auto pending = pending_.find(name);
  if (pending != pending_.end()) {
    // Blocks until the worker is done; a deferred task is run right here instead. A future gives
    // its result only once, so the entry is erased even when decoding failed, and a later addImage
    // of that name loads the file directly.
    Decoded decoded = pending->second.get();
    pending_.erase(pending);
    if (!decoded.surface) {
      logMessage(LogLevel::Error, "texture", "cannot read image %s: %s", name.c_str(), decoded.error.c_str());
      return nullptr;
    }
    texture = Texture::createFromSurface(decoded.surface, name);
    if (!texture) return nullptr;
    // The extra reference behind kept_. With the cache's own one below, a preloaded texture never
    // falls to a count of 1, which is what removeUnusedTextures looks for.
    texture->retain();
    kept_.insert(name);
  } else {
    texture = Texture::createFromFile(name);
    if (!texture) return nullptr;
  }
  texture->retain();
  textures_[name] = texture;
  return texture;
}

void TextureCache::addTexture(Texture* texture) {
  if (!texture || textures_.count(texture->key())) return;
  texture->retain();
  textures_[texture->key()] = texture;
}

bool TextureCache::isReady(const std::string& name) const {
  if (textureForKey(name)) return true;
  auto pending = pending_.find(name);
  // A zero wait only polls. For a deferred task it reports deferred, not ready, so the answer
  // stays false until addImage has run it.
  return pending != pending_.end() && pending->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

Texture* TextureCache::textureForKey(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // The one remaining reference is the cache's own. It is released by hand because the map
    // stores plain pointers.
    if (it->second->retainCount() == 1) {
      it->second->release();
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() {
  for (auto& entry : pending_) {
    // Waits for each decoder still running. No texture has taken over these pixels, so they are
    // freed here.
    Decoded decoded = entry.second.get();
    if (decoded.surface) SDL_FreeSurface(decoded.surface);
  }
  pending_.clear();
  // Both containers are moved out first, so that anything run by a release below finds the cache
  // already empty.
  auto old = std::move(textures_);
  auto kept = std::move(kept_);
  textures_.clear();
  kept_.clear();
  for (auto& entry : old) {
    // A preloaded texture gets two releases, one for the preload reference and one for the cache
    // entry; the others get one.
    if (kept.count(entry.first)) entry.second->release();
    entry.second->release();
  }
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, Point offset, Size original) {
  auto* frame = new SpriteFrame();
  frame->texture_ = texture;
  frame->rect_ = rect;
  frame->offset_ = offset;
  // Without a full original size the frame counts as untrimmed: a 100x60 rectangle gets an
  // original size of 100x60, and a sprite then fills its content box with it.
  frame->original_ = (original.width > 0 && original.height > 0) ? original : rect.size;
  frame->autorelease();
  return frame;
}

SpriteFrame::~SpriteFrame() = default;

SpriteFrameCache::~SpriteFrameCache() { removeAll(); }

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // Erasing the entry destroys its RefPtr, which gives up the last reference, so no explicit
    // release is needed.
    if (it->second->retainCount() == 1)
      it = frames_.erase(it);
    else
      ++it;
  }
}

void SpriteFrameCache::removeAll() {
  // Emptied before the frames are released.
  std::map<std::string, RefPtr<SpriteFrame>> old;
  old.swap(frames_);
}
