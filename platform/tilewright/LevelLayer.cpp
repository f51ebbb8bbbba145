/*
 * Creates named layer nodes and gathers the level sprites below them, looking one step down into
 * batches and passing over other kinds of children.
 */
#include "LevelLayer.h"

#include "LevelBatch.h"
#include "LevelSprite.h"
#include "ObjectArray.h"

LevelLayer* LevelLayer::create(const std::string& uniqueName) {
  auto* layer = new LevelLayer();
  layer->uniqueName_ = uniqueName;
  layer->setName(uniqueName);
  layer->autorelease();
  return layer;
}

ObjectArray* LevelLayer::allSprites() const {
  ObjectArray* sprites = ObjectArray::create();
  for (Node* child : getChildren()) {
    if (auto* sprite = dynamic_cast<LevelSprite*>(child)) {
      sprites->addObject(sprite);
    } else if (auto* batch = dynamic_cast<LevelBatch*>(child)) {
      // A batch is searched through its direct children alone; a sprite nested under another
      // sprite is not collected.
      for (Node* inner : batch->getChildren())
        if (auto* batched = dynamic_cast<LevelSprite*>(inner)) sprites->addObject(batched);
    }
  }
  return sprites;
}
