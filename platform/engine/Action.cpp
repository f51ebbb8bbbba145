/*
 * Binds actions to their targets and counts starts, so that combining actions can notice a stop or
 * restart.
 */
#include "Action.h"

#include "Log.h"

void Action::startWithTarget(Node* target) {
  originalTarget_ = target;
  target_ = target;
  ++startCount_;
}

void Action::stop() { target_ = nullptr; }

FiniteTimeAction* FiniteTimeAction::reverse() const {
  logMessage(LogLevel::Warning, "actions", "reverse: this action has no reverse");
  return nullptr;
}
