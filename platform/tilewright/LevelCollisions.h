#pragma once
#include <functional>
#include <vector>

#include <box2d/b2_world_callbacks.h>

class LevelSprite;
class b2Contact;

/// One contact between two level sprites' bodies, handed to a collision callback: the sprites in
/// the order of the tags the callback was registered with.
struct LevelContact {
  LevelSprite* spriteA = nullptr;
  LevelSprite* spriteB = nullptr;
  b2Contact* contact = nullptr;
};

/// Called inside the world's step: it must not create or destroy bodies (removeSelf defers that).
using LevelCollisionCallback = std::function<void(const LevelContact&)>;

/// The loader's own collision handling: a contact listener that calls the callbacks registered
/// for pairs of level tags when two sprites' bodies begin or end touching.
class LevelCollisions : public b2ContactListener {
 public:
  /// Registers (or replaces) the callback for the first contact between sprites of the two tags.
  void registerBeginCollision(int tagA, int tagB, LevelCollisionCallback callback);
  /// Registers (or replaces) the callback for the end of such a contact.
  void registerEndCollision(int tagA, int tagB, LevelCollisionCallback callback);
  /// Drops both callbacks of the pair.
  void cancelCollision(int tagA, int tagB);

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

 private:
  struct Entry {
    int tagA, tagB;
    LevelCollisionCallback begin, end;
  };
  Entry* find(int tagA, int tagB);
  void dispatch(b2Contact* contact, bool begin);
  std::vector<Entry> entries_;
};
