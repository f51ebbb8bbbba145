#pragma once
// A continuous action that keeps its target on another node's position.
#include "Action.h"
#include "RefPtr.h"

/// On every step the target takes the followed node's position (the two positions are read and
/// written as they are, so both nodes should share a parent space). Done once the followed node
/// is no longer running (it left the running scene). Not a finite-time action: run it directly on
/// a node, not inside a sequence. Retains the followed node while the action exists.
class QZFollowNode : public Action {
 public:
  /// A new autoreleased follow action; null (logged) when the node is null.
  static QZFollowNode* actionWithTarget(Node* followed);
  ~QZFollowNode() override;
  /// Retains and stores the followed node; false for null.
  bool initWithTarget(Node* followed);
  /// Moves the target onto the followed node while that node is running.
  void step(float dt) override;
  /// True once the followed node is not running.
  bool isDone() const override;
  /// Clears the target.
  void stop() override;
  /// A follow action of the same node (retained again).
  QZFollowNode* copy() const override;
  Node* getFollowedNode() const { return followed_.get(); }

 protected:
  QZFollowNode() = default;
  RefPtr<Node> followed_;
};
