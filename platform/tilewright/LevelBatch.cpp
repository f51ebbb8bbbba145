/*
 * Makes batches over a sheet's texture and picks the level sprites out of a batch's children.
 */
#include "LevelBatch.h"

#include "LevelSheet.h"
#include "LevelSprite.h"
#include "ObjectArray.h"
#include "Texture.h"

LevelBatch* LevelBatch::create(const std::string& uniqueName, LevelSheet* sheet) {
  // A sheet without a texture gives null too, so a batch made here has a sheet for getSheetFile
  // and getSheetName to read.
  if (!sheet || !sheet->texture()) return nullptr;
  auto* batch = new LevelBatch();
  batch->uniqueName_ = uniqueName;
  batch->sheet_.reset(sheet);
  batch->texture_ = sheet->texture();
  batch->setName(uniqueName);
  batch->autorelease();
  return batch;
}

LevelBatch::~LevelBatch() = default;

const std::string& LevelBatch::getSheetFile() const { return sheet_->fileName(); }

const std::string& LevelBatch::getSheetName() const { return sheet_->sheetName(); }

ObjectArray* LevelBatch::allSprites() const {
  ObjectArray* sprites = ObjectArray::create();
  for (Node* child : getChildren())
    if (auto* sprite = dynamic_cast<LevelSprite*>(child)) sprites->addObject(sprite);
  return sprites;
}
