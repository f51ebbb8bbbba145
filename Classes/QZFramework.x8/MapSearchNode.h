#pragma once
// The state the grid path search works over: a cell and how it was reached.

/// How a cell was reached: along x, along y, or diagonally (also the start and the goal).
enum MoveKind { kMoveDiagonal = 0, kMoveHorizontal = 1, kMoveVertical = 2 };

class AStarSearch;

class MapSearchNode {
 public:
  /// The cost at which a cell is a wall (cells outside the map are walls too).
  static constexpr int kWall = 999999;

  int x = 0;
  int y = 0;
  int moveKind = kMoveDiagonal;

  MapSearchNode() = default;
  MapSearchNode(int px, int py, int kind = kMoveDiagonal) : x(px), y(py), moveKind(kind) {}

  /// The Manhattan distance to the goal.
  float GoalDistanceEstimate(const MapSearchNode& goal) const;
  /// True when this is the goal's cell (the move kind is ignored).
  bool IsGoal(const MapSearchNode& goal) const;
  /// Adds the open neighbours (four straight, then four diagonal) except the parent's cell.
  bool GetSuccessors(AStarSearch* search, const MapSearchNode* parent) const;
  /// The cost of moving from this cell to `next`: this cell's cost, plus 1000 for a turn between
  /// horizontal and vertical, or the cost × √2 for a diagonal move.
  float GetCost(const MapSearchNode& next) const;
  /// True for the same cell.
  bool IsSameState(const MapSearchNode& other) const;
  /// Nothing to print.
  void PrintNodeInfo() const {}
};

/// The map searched: width × height costs, row by row; held for the duration of one search.
struct SearchMap {
  const int* costs = nullptr;
  int width = 0;
  int height = 0;
};

/// Installs the map for the following searches (the caller keeps the costs alive).
void SetSearchMap(const SearchMap& map);
/// The cost of a cell; kWall outside the map.
int GetMap(int x, int y);
