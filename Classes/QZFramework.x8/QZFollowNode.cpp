/*
 * Makes the action's target copy another node's position on each step, ending once that node stops
 * running. The reference taken in initWithTarget lasts until the action is destroyed, because stop
 * leaves it alone.
 */
#include "QZFollowNode.h"

#include "Autoreleased.h"
#include "Log.h"
#include "Node.h"

QZFollowNode* QZFollowNode::actionWithTarget(Node* followed) {
  return initAutoreleased(new QZFollowNode(), [&](auto& action) { return action.initWithTarget(followed); });
}

QZFollowNode::~QZFollowNode() = default;

bool QZFollowNode::initWithTarget(Node* followed) {
  if (!followed) {
    logMessage(LogLevel::Error, "QZFollowNode", "QZFollowNode: the followed node cannot be NULL");
    return false;
  }
  followed_ = followed;
  return true;
}

void QZFollowNode::step(float /*dt*/) {
  if (target_ && followed_ && followed_->isRunning()) target_->setPosition(followed_->getPosition());
}

bool QZFollowNode::isDone() const { return !followed_ || !followed_->isRunning(); }

void QZFollowNode::stop() {
  target_ = nullptr;
  Action::stop();
}

// With no followed node this logs an error and returns null.
QZFollowNode* QZFollowNode::copy() const { return actionWithTarget(followed_.get()); }
