/*
 * Keeps a map from tag to its pair of factories and a vector of the same tags, changed together so
 * that the vector holds each key of the map once.
 */
#include "CustomSpriteRegistry.h"

#include <algorithm>

void CustomSpriteRegistry::registerCustomSpriteClass(int tag, CustomSpriteFactory factory,
                                                     CustomBatchSpriteFactory batchFactory) {
  if (!entries_.count(tag)) order_.push_back(tag);
  entries_[tag] = Entry{std::move(factory), std::move(batchFactory)};
}

void CustomSpriteRegistry::unregisterTag(int tag) {
  entries_.erase(tag);
  order_.erase(std::remove(order_.begin(), order_.end(), tag), order_.end());
}

bool CustomSpriteRegistry::hasClassForTag(int tag) const { return entries_.count(tag) > 0; }

LevelSprite* CustomSpriteRegistry::createSprite(int tag, PropertyDictionary* dictionary, LevelBatch* batch) const {
  auto it = entries_.find(tag);
  if (it == entries_.end()) return nullptr;
  // A batch restricts the choice to the batch factory, and an empty factory gives null, as calling
  // an empty std::function throws.
  if (batch) return it->second.batched ? it->second.batched(dictionary, batch) : nullptr;
  return it->second.single ? it->second.single(dictionary) : nullptr;
}
