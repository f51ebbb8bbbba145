/*
 * Runs an A* search over the caller's cost map and turns the result into lists of strings. Both
 * public searches go through searchCells, which fills a vector with the cells after the start; one
 * writes out every cell, the other keeps the points where the direction code changes.
 */
#include "QZShortestPath.h"

#include "AStarSearch.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZString.h"
#include "StringObject.h"

namespace {
// Runs the search; the cells after the start up to the goal, or false when there is no path.
bool searchCells(const int* map, int width, int height, Point start, Point goal, std::vector<Point>& cells) {
  if (!map || width <= 0 || height <= 0) {
    logMessage(LogLevel::Error, "QZShortestPath", "QZShortestPath: no map to search (%dx%d)", width, height);
    return false;
  }
  // The search reads its map through this shared setting, so it is set before the first step and
  // emptied again before returning, leaving no pointer to the caller's array behind.
  SetSearchMap({map, width, height});
  AStarSearch search;
  search.SetStartAndGoalStates(MapSearchNode(static_cast<int>(start.x), static_cast<int>(start.y)),
                               MapSearchNode(static_cast<int>(goal.x), static_cast<int>(goal.y)));
  int state;
  do {
    state = search.SearchStep();
  } while (state == AStarSearch::kSearching);
  bool found = state == AStarSearch::kSucceeded;
  if (found) {
    // Begins at the child to leave the start out. The cells are copied first because
    // FreeSolutionNodes releases the chain.
    for (AStarSearch::Node* n = search.GetSolutionStart()->child; n; n = n->child)
      cells.emplace_back(static_cast<float>(n->state.x), static_cast<float>(n->state.y));
    search.FreeSolutionNodes();
  }
  SetSearchMap({});
  return found;
}
}  // namespace

ObjectArray* QZShortestPath::getPointsOnMap(const int* map, int width, int height, Point start, Point goal) {
  std::vector<Point> cells;
  if (!searchCells(map, width, height, start, goal, cells)) return nullptr;
  ObjectArray* out = ObjectArray::create();
  for (Point c : cells)
    out->addObject(
        StringObject::create(QZString::stringWithFormat("{%d,%d}", static_cast<int>(c.x), static_cast<int>(c.y))));
  return out;
}

ObjectArray* QZShortestPath::getPathsOnMap(const int* map, int width, int height, Point start, Point goal) {
  std::vector<Point> cells;
  if (!searchCells(map, width, height, start, goal, cells)) return nullptr;
  ObjectArray* out = ObjectArray::create();
  // Truncated like the start given to the search, so a start of (2.7, 3.2) counts as cell (2, 3)
  // and the first direction is exact.
  Point previous(static_cast<float>(static_cast<int>(start.x)), static_cast<float>(static_cast<int>(start.y)));
  int lastDirection = 0;
  for (Point c : cells) {
    int d = directionBetweenTwoPoint(c, previous);
    // A corner is the cell before the change. From (0,0) through (1,0), (2,0), (2,1) the codes are
    // 1, 1, 2, so (2,0) is written. Code 0 marks that no step has been taken yet.
    if (d != lastDirection && lastDirection != 0)
      out->addObject(StringObject::create(QZString::stringWithFormat("{%f,%f}", previous.x, previous.y)));
    previous = c;
    lastDirection = d;
  }
  out->addObject(StringObject::create(QZString::stringWithFormat("{%f,%f}", goal.x, goal.y)));
  return out;
}

int QZShortestPath::directionBetweenTwoPoint(Point current, Point previous) {
  float dx = current.x - previous.x, dy = current.y - previous.y;
  if (dx == 0 && dy != 0) return 2;
  if (dy == 0 && dx != 0) return 1;
  if (dx != 0 && dy != 0) return (dx > 0) == (dy > 0) ? 3 : 4;
  return 0;
}
