#include "AutoreleasePool.h"

#include "RefCounted.h"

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
