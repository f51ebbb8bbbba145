#pragma once
#include <cstddef>
#include <vector>

#include "RefCounted.h"

/// A reference-counted array that retains its elements and releases them on removal.
class ObjectArray : public RefCounted {
 public:
  /// A new autoreleased empty array.
  static ObjectArray* create();
  ~ObjectArray() override;

  size_t count() const { return items_.size(); }
  /// Appends and retains; a null object is ignored.
  void addObject(RefCounted* object);
  /// Inserts and retains at the index (clamped to the end).
  void insertObject(RefCounted* object, size_t index);
  /// The element, or null past the end.
  RefCounted* objectAtIndex(size_t index) const;
  RefCounted* lastObject() const;
  /// The index of the first element that is this object, -1 when none.
  long indexOfObject(const RefCounted* object) const;
  bool containsObject(const RefCounted* object) const { return indexOfObject(object) >= 0; }
  void removeObjectAtIndex(size_t index);
  void removeObject(RefCounted* object);
  void removeLastObject();
  void removeAllObjects();
  void exchangeObjectAtIndex(size_t a, size_t b);
  void replaceObjectAtIndex(size_t index, RefCounted* object);

  /// The element cast to T (null when it is not a T).
  template <class T>
  T* at(size_t index) const {
    return dynamic_cast<T*>(objectAtIndex(index));
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  ObjectArray() = default;
  std::vector<RefCounted*> items_;
};
