#include "QZRemoveFromParentAndCleanUp.h"

#include "Autoreleased.h"
#include "Node.h"
#include "RefPtr.h"

QZRemoveFromParentAndCleanUp* QZRemoveFromParentAndCleanUp::action() {
  return autoreleased(new QZRemoveFromParentAndCleanUp());
}

void QZRemoveFromParentAndCleanUp::startWithTarget(Node* target) {
  ActionInstant::startWithTarget(target);
  if (!target || !target->getParent()) return;
  // The action manager keeps the target alive while it steps it; the extra hold covers a start
  // from elsewhere (a sequence started by hand).
  RefPtr<Node> keep(target);
  target->removeFromParentAndCleanup(true);
}

QZRemoveFromParentAndCleanUp* QZRemoveFromParentAndCleanUp::copy() const { return action(); }
