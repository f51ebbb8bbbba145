#pragma once
#include <string>

#include "Node.h"

class LevelLoader;
class ObjectArray;

/// A layer of a level file: a plain node under a unique name ("MAIN_LAYER") holding the
/// layer's sprites and batches, placed at the origin of the loader's parent node.
class LevelLayer : public Node {
 public:
  /// A new autoreleased layer node.
  static LevelLayer* create(const std::string& uniqueName);

  const std::string& getUniqueName() const { return uniqueName_; }
  /// The loader that built it (not retained), or null.
  LevelLoader* getParentLoader() const { return parentLoader_; }
  /// Its level sprites, those of its batches included, in drawing order (a new autoreleased array).
  ObjectArray* allSprites() const;

 private:
  friend class LevelLoader;
  LevelLayer() = default;
  std::string uniqueName_;
  LevelLoader* parentLoader_ = nullptr;
};
