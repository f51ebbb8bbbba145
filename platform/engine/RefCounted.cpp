/*
 * Deletes an object when its last reference is given back; autorelease takes no reference itself
 * but passes the object to the shared pool.
 */
#include "RefCounted.h"

#include "AutoreleasePool.h"
#include "Log.h"

RefCounted::~RefCounted() = default;

void RefCounted::retain() {
  ENGINE_ASSERT(refs_ > 0, "retain of a released object");
  ++refs_;
}

void RefCounted::release() {
  ENGINE_ASSERT(refs_ > 0, "release of a released object");
  if (refs_ == 0) return;
  if (--refs_ == 0) delete this;
}

RefCounted* RefCounted::autorelease() {
  AutoreleasePool::shared().add(this);
  return this;
}
