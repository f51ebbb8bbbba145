#pragma once
#include <cstdint>
#include <string>

#include "Geometry.h"
#include "RefCounted.h"

struct SDL_Surface;

/// An image in memory (RGBA, 8 bits a channel). Its pixels live on the CPU; a renderer uploads
/// them on first draw and again whenever version() changes.
class Texture : public RefCounted {
 public:
  /// Loads an image file (through the asset search paths); null (logged) when missing or unreadable.
  static Texture* createFromFile(const std::string& name);
  /// Takes over a surface (converted to RGBA32); null when the surface is null.
  static Texture* createFromSurface(SDL_Surface* surface, const std::string& key);
  ~Texture() override;

  int pixelsWide() const { return width_; }
  int pixelsHigh() const { return height_; }
  /// The size in design points (pixels divided by the content scale factor).
  Size contentSize() const;
  SDL_Surface* surface() const { return surface_; }
  const std::string& key() const { return key_; }
  /// Changes whenever the pixels are replaced.
  uint32_t version() const { return version_; }
  /// Replaces the pixels (takes over the surface).
  void replaceSurface(SDL_Surface* surface);
  /// Whether the pixels carry premultiplied alpha (rendered text does not).
  bool premultiplied() const { return false; }

 private:
  Texture() = default;
  SDL_Surface* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::string key_;
  uint32_t version_ = 1;
};
