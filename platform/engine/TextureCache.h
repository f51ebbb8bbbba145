#pragma once
#include <map>
#include <string>

class Texture;

/// Textures by file name. The cache retains every texture it holds.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  /// The texture of the image file, loaded on first use; null (logged) when missing.
  Texture* addImage(const std::string& name);
  /// The cached texture, or null.
  Texture* textureForKey(const std::string& name) const;
  /// Drops textures that nobody but the cache holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t size() const { return textures_.size(); }

 private:
  std::map<std::string, Texture*> textures_;
};
