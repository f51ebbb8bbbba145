#pragma once
#include <memory>
#include <string>
#include <vector>

#include "RefCounted.h"

/// Posts named notifications to observers (target, member function, name). Observers run inside
/// the post, in the order they were added; adding or removing observers during a post is safe
/// (an observer added during a post first hears the next post, a removed one never again).
/// Targets are not retained: an observer removes itself before it goes away.
class NotificationCenter {
 public:
  /// Adds an observer; `sender` filters by the posted object (null: any). A second identical
  /// registration (same target and name) is ignored.
  void addObserver(RefCounted* target, SelectorObject selector, const std::string& name, RefCounted* sender = nullptr);
  void removeObserver(RefCounted* target, const std::string& name);
  /// Removes every observer of the target; returns how many.
  int removeAllObservers(RefCounted* target);
  /// Calls each observer of the name with the object.
  void postNotification(const std::string& name, RefCounted* object = nullptr);
  /// Number of observers of a name.
  int observerCount(const std::string& name) const;

 private:
  struct Observer {
    RefCounted* target;
    SelectorObject selector;
    std::string name;
    RefCounted* sender;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Observer>> observers_;
};
