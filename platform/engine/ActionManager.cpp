/*
 * Keeps one entry per target node, holding its action slots, and steps them target by target.
 * entries_ owns the entries and byTarget_ points at the same objects, so the two must change
 * together. Stopping an action only empties its slot; compact() later erases empty slots and
 * entries, and does nothing while update() is walking. This lets an action add or remove actions
 * from inside its own step.
 */
#include "ActionManager.h"

#include <algorithm>
#include <utility>

#include "Action.h"
#include "Node.h"

ActionManager::~ActionManager() { removeAllActions(); }

namespace {
// Empties a slot first (so a re-entrant call sees it gone), then stops and releases its action.
void discard(RefPtr<Action>& slot) {
  const RefPtr<Action> action = std::move(slot);
  action->stop();
}
}  // namespace

ActionManager::Entry* ActionManager::find(Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Entry* entry = find(target);
  // The paused argument counts for a new entry only. A target that already has an entry keeps its
  // state, so adding with paused = true to a running target does not pause it.
  if (!entry) {
    entries_.push_back(std::make_unique<Entry>());
    entry = entries_.back().get();
    entry->target = target;
    entry->paused = paused;
    byTarget_[target] = entry;
  }
  entry->actions.emplace_back(action);
  action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  for (auto& slot : entry->actions)
    if (slot) discard(slot);
  compact();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Entry* entry = find(action->getOriginalTarget());
  if (!entry) return;
  for (auto& slot : entry->actions) {
    if (slot.get() == action) {
      discard(slot);
      break;
    }
  }
  compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* entry = find(target);
  if (!entry) return;
  for (auto& slot : entry->actions) {
    if (slot && slot->getTag() == tag) {
      discard(slot);
      break;
    }
  }
  compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
  const Entry* entry = find(target);
  if (!entry) return nullptr;
  for (const auto& action : entry->actions)
    if (action && action->getTag() == tag) return action.get();
  return nullptr;
}

// Counts filled slots only, because slots emptied during an update stay in the list until it ends.
unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
  const Entry* entry = find(target);
  if (!entry) return 0;
  return static_cast<unsigned>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                             [](const RefPtr<Action>& a) { return a.get() != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::removeAllActions() {
  for (size_t i = 0; i < entries_.size(); ++i) {
    for (auto& slot : entries_[i]->actions)
      if (slot) discard(slot);
  }
  compact();
}

void ActionManager::update(float dt) {
  // A nested call finds updating_ already true and leaves both the flag and the compaction to the
  // outermost call.
  bool outer = !updating_;
  updating_ = true;
  // Entries are only erased in compact(), after the walk; entries and actions added meanwhile are
  // appended and stepped in this same walk.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* entry = entries_[i].get();
    for (size_t j = 0; j < entry->actions.size(); ++j) {
      if (entry->paused) break;
      // This extra reference keeps the action alive through step(), which may empty its slot or
      // make the vector reallocate.
      const RefPtr<Action> action = entry->actions[j];
      if (!action) continue;
      action->step(dt);
      // An action removed during its own step() has already been stopped and its slot is null, so
      // this comparison prevents a second stop().
      if (j < entry->actions.size() && entry->actions[j].get() == action.get() && action->isDone())
        discard(entry->actions[j]);
    }
  }
  if (outer) {
    updating_ = false;
    compact();
  }
}

void ActionManager::compact() {
  if (updating_) return;
  // Holds the nodes while entries and map keys are erased; otherwise a node's destructor could run
  // halfway through and find the two containers out of step.
  std::vector<RefPtr<Node>> released;
  for (auto& entry : entries_) {
    auto& actions = entry->actions;
    actions.erase(std::remove_if(actions.begin(), actions.end(), [](const RefPtr<Action>& a) { return !a; }),
                  actions.end());
    if (actions.empty()) released.push_back(entry->target);
  }
  if (released.empty()) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->actions.empty(); }),
                 entries_.end());
  for (const auto& target : released) byTarget_.erase(target.get());
  // Releasing may destroy a node, whose clean-up calls back into the manager: the entries are
  // already gone by then.
  released.clear();
}
