/*
 * Runs an A* search one expansion at a time and owns the nodes it allocates. SetStartAndGoalStates
 * comes first; while searching, SearchStep pops the open node with the lowest f and asks its state
 * for neighbours, which arrive through AddSuccessor in successors_ and are then moved to open_ or
 * dropped. Success turns the parent links into child links and keeps only the path from start_ to
 * goal_.
 */
#include "AStarSearch.h"

#include <algorithm>
#include <set>

namespace {
// The heap keeps the lowest f on top.
bool higherF(const AStarSearch::Node* a, const AStarSearch::Node* b) { return a->f > b->f; }

// Scans linearly, because open_ is ordered by f and neither list can be looked up by state.
template <class List>
typename List::iterator findState(List& list, const MapSearchNode& state) {
  return std::find_if(list.begin(), list.end(),
                      [&](const AStarSearch::Node* n) { return n->state.IsSameState(state); });
}
}  // namespace

AStarSearch::~AStarSearch() {
  // After a success both lists are empty, so the middle of the path is reachable only by child
  // links and FreeAllNodes would miss it.
  if (state_ == kSucceeded) FreeSolutionNodes();
  FreeAllNodes();
}

AStarSearch::Node* AStarSearch::AllocateNode() {
  ++allocated_;
  return new Node();
}

void AStarSearch::FreeNode(Node* node) {
  if (!node) return;
  --allocated_;
  delete node;
}

void AStarSearch::SetStartAndGoalStates(const MapSearchNode& start, const MapSearchNode& goal) {
  if (state_ == kSucceeded) FreeSolutionNodes();
  FreeAllNodes();
  cancelRequested_ = false;
  steps_ = 0;
  start_ = AllocateNode();
  goal_ = AllocateNode();
  start_->state = MapSearchNode(start.x, start.y, kMoveDiagonal);
  goal_->state = MapSearchNode(goal.x, goal.y, kMoveDiagonal);
  state_ = kSearching;
  start_->g = 0;
  start_->h = start_->state.GoalDistanceEstimate(goal_->state);
  start_->f = start_->g + start_->h;
  open_.push_back(start_);
  std::push_heap(open_.begin(), open_.end(), higherF);
}

bool AStarSearch::AddSuccessor(const MapSearchNode& state) {
  Node* node = AllocateNode();
  node->state = state;
  successors_.push_back(node);
  return true;
}

void AStarSearch::resetParent(Node* from, Node* to) {
  for (Node* n : open_)
    if (n->parent == from) n->parent = to;
  for (Node* n : closed_)
    if (n->parent == from) n->parent = to;
}

int AStarSearch::SearchStep() {
  if (state_ == kSucceeded || state_ == kFailed || state_ == kOutOfMemory || state_ == kNotInitialised) return state_;
  if (open_.empty() || cancelRequested_) {
    FreeAllNodes();
    state_ = kFailed;
    return state_;
  }
  ++steps_;
  std::pop_heap(open_.begin(), open_.end(), higherF);
  Node* n = open_.back();
  open_.pop_back();

  if (n->state.IsGoal(goal_->state)) {
    goal_->parent = n->parent;
    goal_->g = n->g;
    // goal_ takes the place of n, which is in no list and has to be freed here. If the start is
    // itself the goal, start_ stays and gets no child link.
    if (n != start_) {
      FreeNode(n);
      Node* child = goal_;
      Node* parent = goal_->parent;
      while (parent) {
        parent->child = child;
        if (parent == start_) break;
        child = parent;
        parent = parent->parent;
      }
    }
    FreeUnusedNodes();
    state_ = kSucceeded;
    return state_;
  }

  successors_.clear();
  if (!n->state.GetSuccessors(this, n->parent ? &n->parent->state : nullptr)) {
    for (Node* s : successors_) FreeNode(s);
    successors_.clear();
    // n has left open_ and is not yet in closed_, so FreeAllNodes would not find it, except as
    // start_.
    if (n != start_) FreeNode(n);
    FreeAllNodes();
    state_ = kOutOfMemory;
    return state_;
  }

  for (Node* s : successors_) {
    float newG = n->g + n->state.GetCost(s->state);
    auto inOpen = findState(open_, s->state);
    // On a tie the known node stays: with n->g 3 and a step cost of 1, an open node with g 4 is
    // kept and one with g 5 is replaced.
    if (inOpen != open_.end() && (*inOpen)->g <= newG) {
      FreeNode(s);
      continue;
    }
    auto inClosed = findState(closed_, s->state);
    if (inClosed != closed_.end() && (*inClosed)->g <= newG) {
      FreeNode(s);
      continue;
    }
    s->parent = n;
    s->g = newG;
    s->h = s->state.GoalDistanceEstimate(goal_->state);
    s->f = s->g + s->h;

    Node* old = nullptr;
    if (inClosed != closed_.end()) {
      old = *inClosed;
      closed_.erase(inClosed);
    } else if (inOpen != open_.end()) {
      old = *inOpen;
      open_.erase(inOpen);
      // Erasing from the middle breaks the heap order that push_heap below relies on.
      std::make_heap(open_.begin(), open_.end(), higherF);
    }
    if (old) {
      resetParent(old, s);
      if (n->parent == old) n->parent = s;
      FreeNode(old);
    }
    open_.push_back(s);
    std::push_heap(open_.begin(), open_.end(), higherF);
  }
  // Dropped successors are already deleted; leaving their pointers here would make FreeAllNodes
  // delete them twice.
  successors_.clear();
  closed_.push_back(n);
  return state_;
}

void AStarSearch::FreeAllNodes() {
  // The set removes duplicates, since start_ can also be in open_ or closed_.
  std::set<Node*> all(open_.begin(), open_.end());
  all.insert(closed_.begin(), closed_.end());
  all.insert(successors_.begin(), successors_.end());
  if (start_) all.insert(start_);
  if (goal_) all.insert(goal_);
  for (Node* n : all) FreeNode(n);
  open_.clear();
  closed_.clear();
  successors_.clear();
  start_ = goal_ = nullptr;
}

void AStarSearch::FreeUnusedNodes() {
  // Nodes on the solution have a child link (the goal has none but is in neither list).
  for (Node* n : open_)
    if (!n->child && n != start_) FreeNode(n);
  for (Node* n : closed_)
    if (!n->child && n != start_) FreeNode(n);
  open_.clear();
  closed_.clear();
}

void AStarSearch::FreeSolutionNodes() {
  // When the start was the goal, the chain ends at start_ without reaching goal_.
  bool goalFreed = false;
  for (Node* n = start_; n;) {
    Node* next = n->child;
    if (n == goal_) goalFreed = true;
    FreeNode(n);
    n = next;
  }
  if (!goalFreed) FreeNode(goal_);
  start_ = goal_ = nullptr;
}
