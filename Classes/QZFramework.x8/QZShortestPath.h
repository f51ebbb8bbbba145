#pragma once
// Shortest paths on a grid of cell costs (A*), as every cell along the way or as the corner
// points where the path turns. A turn between horizontal and vertical costs an extra 1000, so
// straight runs are preferred.
#include "Geometry.h"

class ObjectArray;

class QZShortestPath {
 public:
  /// The cells after the start up to and including the goal, as autoreleased StringObjects
  /// "{%d,%d}"; null when there is no path or the map is unusable. The map is width × height
  /// costs row by row (cell (x, y) at x + y × width); a cost of 999999 or more is a wall.
  static ObjectArray* getPointsOnMap(const int* map, int width, int height, Point start, Point goal);
  /// The corners of that path and then the goal, as StringObjects "{%f,%f}"; null when none.
  static ObjectArray* getPathsOnMap(const int* map, int width, int height, Point start, Point goal);
  /// 2 for a vertical step, 1 horizontal, 3 diagonal with x and y changing the same way, 4 the
  /// opposite way, 0 for no step.
  static int directionBetweenTwoPoint(Point current, Point previous);
};
