#pragma once
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SDL_Surface;
class Texture;

/// Textures by file name. The cache retains every texture it holds.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  /// The texture of the image file, loaded on first use; null (logged) when missing. An image
  /// being preloaded is taken from its decoder (waiting for it when it is not done yet).
  Texture* addImage(const std::string& name);
  /// Starts decoding the image files on worker threads, so that their first use finds them ready
  /// instead of decoding on the frame that needs them. Preloaded textures stay in the cache
  /// (removeUnusedTextures keeps them) until removeAllTextures. A name already cached or being
  /// decoded is skipped; a missing file is logged when it is used.
  void preload(const std::vector<std::string>& names);
  /// Names still being decoded or waiting to be taken.
  size_t pendingPreloads() const { return pending_.size(); }
  /// Whether addImage(name) would return at once: the texture is cached, or its worker has
  /// finished decoding it. False for a name that was never preloaded nor loaded, and for an image
  /// whose decoding waits for its first use (the browser build).
  bool isReady(const std::string& name) const;
  /// Caches a texture made in memory (a label's rendered text) under its key, for textureForKey;
  /// removeUnusedTextures drops it once nobody else holds it. A key already cached is left as it is.
  void addTexture(Texture* texture);
  /// The cached texture, or null.
  Texture* textureForKey(const std::string& name) const;
  /// Drops textures that nobody but the cache holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t size() const { return textures_.size(); }

 private:
  /// What a decoder hands back: RGBA pixels, or why there are none.
  struct Decoded {
    SDL_Surface* surface = nullptr;
    std::string error;
  };
  static Decoded decode(const std::string& path);

  std::map<std::string, Texture*> textures_;
  std::map<std::string, std::future<Decoded>> pending_;
  std::set<std::string> kept_;  // preloaded: one more reference each, held by the cache
};
