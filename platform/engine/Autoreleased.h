#pragma once
// The factory shapes of RefCounted objects: a new object handed to the autorelease pool.
//
// Ownership of every result: autoreleased. The pool holds the one reference and releases it when
// it drains at the end of the frame; a caller that keeps the object past the frame retains it.

#include <utility>

/// Hands the new object's reference to the autorelease pool and returns the object as its own type.
template <class T>
T* autoreleased(T* object) {
  object->autorelease();
  return object;
}

/// Finishes a factory on a new object (`new T()`, made where T's constructor is reachable): runs
/// `init(*object)`; when it returns true the object is autoreleased and returned, when it returns
/// false the object is deleted and the result is nullptr.
template <class T, class Init>
T* initAutoreleased(T* object, Init&& init) {
  if (!std::forward<Init>(init)(*object)) {
    delete object;
    return nullptr;
  }
  return autoreleased(object);
}
