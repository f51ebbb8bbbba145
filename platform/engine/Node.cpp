/*
 * Keeps the scene tree consistent and carries stage entry, exit, clean-up and drawing down through
 * it. A parent holds one reference to each child, while the child points back without one; sorting
 * by z-order is put off until the order is needed. Actions and scheduled callbacks live in the
 * engine's managers, keyed by node: they are added paused off stage, resumed by onEnter and paused
 * by onExit. Walks that call out to children during entry, exit, removal or clean-up use a
 * retained snapshot, since those calls may change the tree.
 */
#include "Node.h"

#include <algorithm>

#include "Action.h"
#include "ActionManager.h"
#include "Autoreleased.h"
#include "Engine.h"
#include "Log.h"
#include "Scheduler.h"
#include "Touch.h"

namespace {
// Shared by all nodes and raised on each add or reorder, so it gives siblings of equal z a
// definite order.
unsigned long nextArrival = 0;
[[maybe_unused]] const bool arrivalReset = Engine::registerReset([] { nextArrival = 0; });

// A snapshot of the children that keeps each alive while a walk over them calls out.
std::vector<RefPtr<Node>> held(const std::vector<Node*>& children) { return {children.begin(), children.end()}; }
}  // namespace

Node* Node::create() {
  return initAutoreleased(new Node(), [&](auto& node) { return node.init(); });
}

Node::~Node() {
  // A node may outlive the engine, and Engine::get() is not wanted then. While the engine exists,
  // both managers must forget this address before it becomes invalid.
  if (Engine::exists()) {
    Engine::get().scheduler().unscheduleAllForTarget(this);
    Engine::get().actions().removeAllActionsFromTarget(this);
  }
  for (Node* child : children_) {
    // Others may still hold the child, so its back pointer is cleared before this node's reference
    // is dropped.
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
}

void Node::setUserObject(RefCounted* object) { userObject_ = object; }

Rect Node::boundingBox() const {
  return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::addChild(Node* child, int zOrder, int tag) {
  ENGINE_ASSERT(child != nullptr, "addChild: child is null");
  // The assertion only logs and execution goes on, so each check needs its own return. A refused
  // child leaves both nodes unchanged.
  if (!child) return;
  for (const Node* n = this; n; n = n->parent_) {
    if (n == child) {
      // The tree would become a loop, which every visit would follow without end.
      assertFailed("addChild: child is this node or one of its ancestors", __func__, __LINE__);
      return;
    }
  }
  ENGINE_ASSERT(child->parent_ == nullptr, "addChild: child already has a parent");
  if (child->parent_) return;
  child->retain();
  child->parent_ = this;
  child->zOrder_ = zOrder;
  child->tag_ = tag;
  child->arrival_ = nextArrival++;
  children_.push_back(child);
  childrenDirty_ = true;
  // Comes last, so that the child's onEnter already sees its parent, z-order and tag.
  if (running_) child->onEnter();
}

// Searches the list as it stands, without sorting it first, so among children with the same tag
// the result may change after a sort. Passing kInvalidTag finds a child that was never given a
// tag.
Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

// Const because drawing and getChildren need it; the list and its dirty flag are mutable for this.
void Node::sortChildrenIfNeeded() const {
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
    return a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

// The reference is to the live list: adding, removing or sorting children while iterating over it
// invalidates the iterators. Take a copy if the loop body may do so.
const std::vector<Node*>& Node::getChildren() const {
  sortChildrenIfNeeded();
  return children_;
}

void Node::detachChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Keep the child alive through its exit and clean-up, then drop the parent's reference.
  if (running_) child->onExit();
  // Without clean-up, actions and callbacks stay registered, paused by onExit, and resume when the
  // node is added to a running parent again.
  if (cleanup) child->cleanup();
  // Looked up again because onExit and cleanup may have changed or sorted the list, which makes
  // the earlier iterator unusable.
  it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  // Must precede release, which may destroy the child.
  child->parent_ = nullptr;
  child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  const std::vector<RefPtr<Node>> old = held(children_);
  for (const auto& child : old) {
    // A child's exit or clean-up may already have removed a sibling from this node; the parent
    // check skips it. Children added during the walk stay.
    if (child->parent_ == this) detachChild(child.get(), cleanup);
  }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  // Goes through the parent's virtual removeChild so that overrides such as Menu's see it. The
  // parent may have held the last reference, so the node may be gone once this returns.
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
  if (!child || child->parent_ != this) return;
  child->zOrder_ = zOrder;
  // A fresh arrival number moves the child behind its equals: with siblings A (5) and B (7) at the
  // same z, reordering A might give it 9, and B is then drawn first.
  child->arrival_ = nextArrival++;
  childrenDirty_ = true;
}

void Node::setZOrder(int z) {
  // The parent has to mark its list dirty, or the new z would not affect the drawing order.
  if (parent_)
    parent_->reorderChild(this, z);
  else
    zOrder_ = z;
}

void Node::onEnter() {
  // Set before the walk, so a child added by a callback enters at once through addChild; the
  // running_ check below then keeps it from entering twice.
  running_ = true;
  for (const auto& child : held(getChildren())) {
    if (child->parent_ == this && !child->running_) child->onEnter();
  }
  resumeSchedulerAndActions();
}

void Node::onExit() {
  pauseSchedulerAndActions();
  running_ = false;
  for (const auto& child : held(getChildren())) {
    if (child->parent_ == this && child->running_) child->onExit();
  }
}

void Node::cleanup() {
  // The action manager retains a node while its actions run, so an action left running would keep
  // a removed node alive.
  stopAllActions();
  unscheduleAllSelectors();
  for (const auto& child : held(children_)) child->cleanup();
}

AffineTransform Node::nodeToParentTransform() const {
  Point anchor = getAnchorPointInPoints();
  Point origin = position_;
  if (ignoreAnchor_) origin = origin + anchor;
  // Read from the last factor to the first: move the anchor to the origin, scale, rotate, then
  // move to the position. With size 100 x 50, anchor (0.5, 0.5), scale 2, no rotation and position
  // (200, 100), the corner (0, 0) goes to (-50, -25), then (-100, -50), then (100, 50).
  return AffineTransform::translation(origin.x, origin.y)
      .after(AffineTransform::rotationClockwise(rotation_))
      .after(AffineTransform::scaling(scaleX_, scaleY_))
      .after(AffineTransform::translation(-anchor.x, -anchor.y));
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Each ancestor's transform is applied after those below it. Nothing is cached, so the cost
  // grows with the depth of the node.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().after(t);
  return t;
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Point{};
}

Action* Node::runAction(Action* action) {
  ENGINE_ASSERT(action != nullptr, "runAction: action is null");
  if (!action) return nullptr;
  // Off stage the action is added paused and starts to advance when onEnter resumes this node.
  Engine::get().actions().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { Engine::get().actions().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Engine::get().actions().removeAction(action); }

void Node::stopActionByTag(int tag) { Engine::get().actions().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
  return Engine::get().actions().getActionByTag(tag, const_cast<Node*>(this));
}

unsigned Node::numberOfRunningActions() const {
  return Engine::get().actions().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::scheduleUpdate() {
  // The lambda holds a bare pointer to this node, which is why the destructor unschedules it. The
  // call is virtual, so a subclass's update runs.
  Engine::get().scheduler().scheduleUpdate(
      this, 0, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() { Engine::get().scheduler().unscheduleUpdate(this); }

void Node::schedule(SelectorFloat selector, float interval) {
  Engine::get().scheduler().scheduleSelector(selector, this, interval, Scheduler::kRepeatForever, 0.0f, !running_);
}

void Node::scheduleOnce(SelectorFloat selector, float delay) {
  Engine::get().scheduler().scheduleSelector(selector, this, 0.0f, 0, delay, !running_);
}

void Node::unschedule(SelectorFloat selector) { Engine::get().scheduler().unscheduleSelector(selector, this); }

void Node::unscheduleAllSelectors() { Engine::get().scheduler().unscheduleAllForTarget(this); }

// Affects this node alone; children are paused by their own onExit. A pause made by hand ends at
// the next onEnter, which resumes unconditionally.
void Node::pauseSchedulerAndActions() {
  Engine::get().scheduler().pauseTarget(this);
  Engine::get().actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
  Engine::get().scheduler().resumeTarget(this);
  Engine::get().actions().resumeTarget(this);
}

void Node::visit(const DrawContext& context) {
  if (!visible_) return;
  AffineTransform toWorld = context.parentToWorld.after(nodeToParentTransform());
  float own = context.parentOpacity;
  // This node's opacity reaches the children only when cascading is on: 128 under an inherited 0.5
  // hands down about 0.25. The draw call below gets just the inherited value, without opacity_.
  float forChildren = cascadeOpacity_ ? own * (opacity_ / 255.0f) : own;
  DrawContext childContext{context.renderer, toWorld, forChildren};
  sortChildrenIfNeeded();
  // Children may be removed while drawing (they never are by the engine itself); walk a copy.
  size_t i = 0;
  const std::vector<Node*> kids = children_;
  // Relies on the list being sorted: the index stops at the first child with z 0 or more, and the
  // second loop carries on from there, over this node's own drawing.
  for (; i < kids.size() && kids[i]->zOrder_ < 0; ++i) kids[i]->visit(childContext);
  draw(context.renderer, toWorld, own);
  for (; i < kids.size(); ++i) kids[i]->visit(childContext);
}
