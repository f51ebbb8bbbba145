#pragma once
#include <string>
#include <vector>

#include "Geometry.h"

/// A named path of a level: a line through points (design points, in the space of the sprites'
/// parents), the time a sprite takes to run it once, and whether it returns to its first point.
struct LevelPath {
  std::string name;
  std::vector<Point> points;
  float duration = 1.0f;  ///< seconds for one run at constant speed
  bool closed = false;    ///< a closed path has a last segment back to the first point

  /// The length of the line (with the closing segment when closed).
  float length() const;
  /// The point at a fraction of the length (0 the first point, 1 the end); the first point of an
  /// empty path is (0, 0).
  Point pointAtFraction(float fraction) const;
};
