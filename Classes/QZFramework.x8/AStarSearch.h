#pragma once
// A* search over MapSearchNode states: an open binary heap ordered by f = g + h, a closed list,
// and the solution as child links from the start to the goal.
#include <vector>

#include "MapSearchNode.h"

class AStarSearch {
 public:
  enum State { kNotInitialised = 0, kSearching = 1, kSucceeded = 2, kFailed = 3, kOutOfMemory = 4 };

  /// One node of the search tree.
  struct Node {
    Node* parent = nullptr;
    Node* child = nullptr;  ///< filled along the solution
    float g = 0;            ///< cost so far
    float h = 0;            ///< estimate to the goal
    float f = 0;            ///< g + h
    MapSearchNode state;
  };

  AStarSearch() = default;
  ~AStarSearch();
  AStarSearch(const AStarSearch&) = delete;
  AStarSearch& operator=(const AStarSearch&) = delete;

  /// Starts a search from start to goal.
  void SetStartAndGoalStates(const MapSearchNode& start, const MapSearchNode& goal);
  /// One expansion; returns the state (searching until it succeeds or fails).
  int SearchStep();
  /// Called by GetSuccessors for each neighbour of the node being expanded.
  bool AddSuccessor(const MapSearchNode& state);
  /// Stops the search at the next step.
  void CancelSearch() { cancelRequested_ = true; }

  /// The solution's start node (null unless succeeded); follow `child` to the goal.
  Node* GetSolutionStart() const { return state_ == kSucceeded ? start_ : nullptr; }
  /// The number of SearchStep calls that expanded a node.
  int GetStepCount() const { return steps_; }
  /// Nodes currently allocated.
  int GetAllocatedCount() const { return allocated_; }

  /// Frees one node.
  void FreeNode(Node* node);
  /// Frees every node of the search (open, closed, start and goal).
  void FreeAllNodes();
  /// Frees the nodes that are not on the solution.
  void FreeUnusedNodes();
  /// Frees the solution nodes (after a success).
  void FreeSolutionNodes();
  /// Points every node whose parent is `from` at `to`.
  void resetParent(Node* from, Node* to);

 private:
  Node* AllocateNode();

  std::vector<Node*> open_;  ///< binary heap, lowest f on top
  std::vector<Node*> closed_;
  std::vector<Node*> successors_;
  Node* start_ = nullptr;
  Node* goal_ = nullptr;
  int state_ = kNotInitialised;
  int steps_ = 0;
  bool cancelRequested_ = false;
  int allocated_ = 0;
};
