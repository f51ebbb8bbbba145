#pragma once
#include <cstddef>
#include <vector>

class RefCounted;

/// The process-wide pool of pending releases; the director drains it at the end of every frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& shared();

  /// Takes over one reference of the object; it is released at the next drain.
  void add(RefCounted* object);
  /// Releases every pending reference (objects added while draining wait for the next drain).
  void drain();
  /// Number of pending releases.
  size_t size() const { return objects_.size(); }

 private:
  std::vector<RefCounted*> objects_;
};
