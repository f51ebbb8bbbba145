#pragma once
// The reference-counted base object of everything in the scene graph and the containers.
//
// A new object starts with one reference owned by its creator. Factories (`create`, `node`, …)
// hand that reference to the autorelease pool, which releases it at the end of the frame; whoever
// keeps the object past the frame holds it in a RefPtr (RefPtr.h).

class RefCounted {
 public:
  RefCounted() = default;
  virtual ~RefCounted();
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;

  /// Takes one more reference.
  void retain();
  /// Gives one reference back; the last one deletes the object.
  void release();
  /// Hands one reference to the autorelease pool, released when the pool drains (end of frame).
  RefCounted* autorelease();
  /// The number of references held (the pool's included).
  unsigned retainCount() const { return refs_; }

 private:
  unsigned refs_ = 1;
};

/// Member function pointers of RefCounted subclasses, used by TargetSelector, actions and the scheduler.
using SelectorVoid = void (RefCounted::*)();
using SelectorFloat = void (RefCounted::*)(float);
using SelectorObject = void (RefCounted::*)(RefCounted*);

// The member-function name cannot be parenthesised after "&".
// NOLINTBEGIN(bugprone-macro-parentheses)
#define selector_void(f) static_cast<SelectorVoid>(&f)
#define selector_float(f) static_cast<SelectorFloat>(&f)
#define selector_object(f) static_cast<SelectorObject>(&f)
// NOLINTEND(bugprone-macro-parentheses)
