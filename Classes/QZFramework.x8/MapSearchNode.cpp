/*
 * Supplies the cell state of a grid path search: neighbours, move costs and the distance estimate.
 * Costs come from one map shared by the whole process, so SetSearchMap must run before a search;
 * without costs each cell counts as a wall. The map only points to the caller's array, and a reset
 * callback registered with the engine clears it.
 */
#include "MapSearchNode.h"

#include <algorithm>
#include <cstdlib>

#include "AStarSearch.h"
#include "Engine.h"

namespace {
SearchMap current;
[[maybe_unused]] const bool mapReset = Engine::registerReset([] { current = SearchMap(); });
constexpr float kTurnCost = 1000.0f;
constexpr double kDiagonalFactor = 1.414213562373;
}  // namespace

void SetSearchMap(const SearchMap& map) { current = map; }

int GetMap(int x, int y) {
  if (!current.costs || x < 0 || y < 0 || x >= current.width || y >= current.height) return MapSearchNode::kWall;
  // Rows follow one another: cell (2, 3) of a map 10 wide is at index 32.
  return current.costs[x + static_cast<long>(y) * current.width];
}

float MapSearchNode::GoalDistanceEstimate(const MapSearchNode& goal) const {
  return std::abs(static_cast<float>(x) - static_cast<float>(goal.x)) +
         std::abs(static_cast<float>(y) - static_cast<float>(goal.y));
}

bool MapSearchNode::IsGoal(const MapSearchNode& goal) const { return x == goal.x && y == goal.y; }

bool MapSearchNode::IsSameState(const MapSearchNode& other) const { return x == other.x && y == other.y; }

bool MapSearchNode::GetSuccessors(AStarSearch* search, const MapSearchNode* parent) const {
  const int candidates[8][3] = {
      {x - 1, y, kMoveHorizontal},   {x, y - 1, kMoveVertical},     {x + 1, y, kMoveHorizontal},
      {x, y + 1, kMoveVertical},     {x + 1, y + 1, kMoveDiagonal}, {x + 1, y - 1, kMoveDiagonal},
      {x - 1, y + 1, kMoveDiagonal}, {x - 1, y - 1, kMoveDiagonal},
  };
  for (const auto& c : candidates) {
    if (GetMap(c[0], c[1]) >= kWall) continue;
    // Stepping straight back to the parent is never offered.
    if (parent && parent->x == c[0] && parent->y == c[1]) continue;
    if (!search->AddSuccessor(MapSearchNode(c[0], c[1], c[2]))) return false;
  }
  return true;
}

float MapSearchNode::GetCost(const MapSearchNode& next) const {
  // Negative costs are taken as 0: the search needs costs that never decrease the path so far.
  int cost = std::max(0, GetMap(x, y));
  bool vertical = next.x == x, horizontal = next.y == y;
  if (vertical || horizontal) {
    // A cell reached diagonally, or the start, has no direction to turn from. Leaving a cell of
    // cost 10 costs 10 straight on, 1010 with a turn and about 14.1 diagonally.
    bool turn = (moveKind == kMoveHorizontal && vertical) || (moveKind == kMoveVertical && horizontal);
    return static_cast<float>(cost) + (turn ? kTurnCost : 0.0f);
  }
  return static_cast<float>(static_cast<double>(cost) * kDiagonalFactor);
}
