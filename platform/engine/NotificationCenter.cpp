/*
 * Keeps a flat list of observers and delivers named notifications to them synchronously. Posting
 * walks a copy of the list, so handlers may add or remove entries meanwhile. The copy shares its
 * entries with the list, and the removed flag set by both removal paths tells a running post to
 * skip them.
 */
#include "NotificationCenter.h"

#include <algorithm>

void NotificationCenter::addObserver(RefCounted* target, SelectorObject selector, const std::string& name,
                                     RefCounted* sender) {
  if (!target || !selector) return;
  for (const auto& o : observers_)
    if (!o->removed && o->target == target && o->name == name) return;
  observers_.push_back(std::make_shared<Observer>(Observer{target, selector, name, sender}));
}

void NotificationCenter::removeObserver(RefCounted* target, const std::string& name) {
  for (auto it = observers_.begin(); it != observers_.end(); ++it) {
    if ((*it)->target == target && (*it)->name == name) {
      (*it)->removed = true;
      // Erasing drops only the list's reference; a post under way still holds the entry and learns
      // of the removal from the flag set first.
      observers_.erase(it);
      return;
    }
  }
}

int NotificationCenter::removeAllObservers(RefCounted* target) {
  int removed = 0;
  for (auto& o : observers_) {
    if (o->target == target) {
      o->removed = true;
      ++removed;
    }
  }
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const auto& o) { return o->removed; }),
                   observers_.end());
  return removed;
}

void NotificationCenter::postNotification(const std::string& name, RefCounted* object) {
  auto snapshot = observers_;
  for (auto& o : snapshot) {
    if (o->removed || o->name != name) continue;
    if (o->sender && o->sender != object) continue;
    (o->target->*(o->selector))(object);
  }
}

int NotificationCenter::observerCount(const std::string& name) const {
  return static_cast<int>(
      std::count_if(observers_.begin(), observers_.end(), [&](const auto& o) { return o->name == name; }));
}
