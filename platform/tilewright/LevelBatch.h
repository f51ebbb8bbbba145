#pragma once
#include <string>

#include "RefPtr.h"
#include "Sprite.h"

class LevelLoader;
class LevelSheet;
class ObjectArray;

/// A batch of a level: level sprites of one sheet drawn together, under a unique name.
/// Retains its sheet (and so its texture); its sprites are its children.
class LevelBatch : public SpriteBatchNode {
 public:
  /// A new autoreleased batch over the sheet's texture; null when the sheet is null.
  static LevelBatch* create(const std::string& uniqueName, LevelSheet* sheet);
  ~LevelBatch() override;

  const std::string& getUniqueName() const { return uniqueName_; }
  LevelSheet* getSheet() const { return sheet_.get(); }
  /// The sheet's file ("gp.pshs") and name ("gp").
  const std::string& getSheetFile() const;
  const std::string& getSheetName() const;
  /// The loader that built it (not retained), or null.
  LevelLoader* getParentLoader() const { return parentLoader_; }
  /// Its level sprites in drawing order (a new autoreleased array).
  ObjectArray* allSprites() const;

 private:
  friend class LevelLoader;
  LevelBatch() = default;
  std::string uniqueName_;
  RefPtr<LevelSheet> sheet_;
  LevelLoader* parentLoader_ = nullptr;
};
