#pragma once
#include <map>
#include <string>

#include "RefPtr.h"
#include "SpriteFrame.h"

/// Sprite frames by name (the level loader adds the frames of every sheet it reads). Retains them.
class SpriteFrameCache {
 public:
  SpriteFrameCache() = default;
  SpriteFrameCache(const SpriteFrameCache&) = delete;
  SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;
  ~SpriteFrameCache();

  /// Adds (or replaces) a frame under a name.
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  /// The frame, or null.
  SpriteFrame* spriteFrameByName(const std::string& name) const;
  void removeSpriteFrameByName(const std::string& name);
  /// Drops frames nobody but the cache holds.
  void removeUnusedSpriteFrames();
  void removeAll();
  size_t size() const { return frames_.size(); }

 private:
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
};
