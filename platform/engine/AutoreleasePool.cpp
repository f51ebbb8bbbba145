#include "AutoreleasePool.h"

#include "Engine.h"
#include "RefCounted.h"

namespace {
// What the old engine's objects left pending is released before the next engine starts.
[[maybe_unused]] const bool poolReset = Engine::registerReset([] { AutoreleasePool::shared().drain(); });
}  // namespace

AutoreleasePool& AutoreleasePool::shared() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(RefCounted* object) {
  if (object) objects_.push_back(object);
}

void AutoreleasePool::drain() {
  std::vector<RefCounted*> pending;
  pending.swap(objects_);
  for (RefCounted* object : pending) object->release();
}
