#pragma once
// The instant action that ends the life of a temporary node: the last element of an effect
// sequence.
#include "ActionInstant.h"

/// When started on its target, removes the target from its parent with clean-up (which stops the
/// target's actions and scheduled callbacks, this sequence included). A target without a parent
/// is left alone.
class QZRemoveFromParentAndCleanUp : public ActionInstant {
 public:
  /// A new autoreleased remove action.
  static QZRemoveFromParentAndCleanUp* action();
  /// Binds the target, then removes it from its parent with clean-up.
  void startWithTarget(Node* target) override;
  /// A new remove action.
  QZRemoveFromParentAndCleanUp* copy() const override;

 protected:
  QZRemoveFromParentAndCleanUp() = default;
};
