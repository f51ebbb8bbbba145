#pragma once
#include <functional>
#include <map>
#include <vector>

class LevelBatch;
class LevelSprite;
class PropertyDictionary;

/// Builds a sprite of a custom class from its description (autoreleased, null on failure).
using CustomSpriteFactory = std::function<LevelSprite*(PropertyDictionary*)>;
/// The same for a sprite drawn by a batch.
using CustomBatchSpriteFactory = std::function<LevelSprite*(PropertyDictionary*, LevelBatch*)>;

/// A loader's custom sprite classes by level tag: the loader builds every sprite of a registered
/// tag through the tag's factories (then calls its postInit) instead of as a plain LevelSprite.
class CustomSpriteRegistry {
 public:
  /// Registers the pair of factories for a tag (a second registration replaces the first).
  void registerCustomSpriteClass(int tag, CustomSpriteFactory factory, CustomBatchSpriteFactory batchFactory);
  /// Registers T::spriteWithDictionary and T::batchSpriteWithDictionary for a tag.
  template <class T>
  void registerCustomSpriteClass(int tag) {
    registerCustomSpriteClass(
        tag, [](PropertyDictionary* d) -> LevelSprite* { return T::spriteWithDictionary(d); },
        [](PropertyDictionary* d, LevelBatch* b) -> LevelSprite* { return T::batchSpriteWithDictionary(d, b); });
  }
  void unregisterTag(int tag);
  bool hasClassForTag(int tag) const;
  /// The tags in the order they were first registered.
  const std::vector<int>& registeredTags() const { return order_; }
  /// Builds a sprite of the tag's class, through the batch factory when a batch is given; null
  /// when the tag has no class or its factory fails.
  LevelSprite* createSprite(int tag, PropertyDictionary* dictionary, LevelBatch* batch) const;

 private:
  struct Entry {
    CustomSpriteFactory single;
    CustomBatchSpriteFactory batched;
  };
  std::map<int, Entry> entries_;
  std::vector<int> order_;
};
