#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "Action.h"
#include "Node.h"
#include "RefPtr.h"

/// Runs the actions of every node. It retains a running action and its target node until the
/// action is done or stopped, so a node removed while an action runs lives until the action ends.
class ActionManager {
 public:
  ActionManager() = default;
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;
  ~ActionManager();

  /// Starts the action on the target (retains both).
  void addAction(Action* action, Node* target, bool paused);
  void removeAllActionsFromTarget(Node* target);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  Action* getActionByTag(int tag, Node* target) const;
  unsigned numberOfRunningActionsInTarget(Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  /// Stops every action of every target.
  void removeAllActions();

  /// Steps every action of every unpaused target by dt.
  void update(float dt);

 private:
  struct Entry {
    RefPtr<Node> target;
    std::vector<RefPtr<Action>> actions;
    bool paused = false;
  };
  Entry* find(Node* target) const;
  void compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<Node*, Entry*> byTarget_;
  bool updating_ = false;
};
