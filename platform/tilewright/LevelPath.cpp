/*
 * Measures a path and finds points on it by walking its corners segment by segment, rebuilt from
 * the points on each call.
 */
#include "LevelPath.h"

#include <algorithm>

namespace {
// The corners walked, with the first point repeated at the end of a closed path.
std::vector<Point> corners(const LevelPath& path) {
  std::vector<Point> c = path.points;
  if (path.closed && c.size() > 1) c.push_back(c.front());
  return c;
}
}  // namespace

float LevelPath::length() const {
  std::vector<Point> c = corners(*this);
  float total = 0;
  for (size_t i = 1; i < c.size(); ++i) total += c[i - 1].distance(c[i]);
  return total;
}

Point LevelPath::pointAtFraction(float fraction) const {
  std::vector<Point> c = corners(*this);
  if (c.empty()) return {};
  float total = length();
  if (c.size() == 1 || total <= 0) return c.front();
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (fraction >= 1.0f) return c.back();
  // Corners (0,0), (10,0), (10,30) at 0.5: wanted is 20, the first segment leaves 10, t is 10/30,
  // giving (10,10).
  float wanted = fraction * total;
  for (size_t i = 1; i < c.size(); ++i) {
    float segment = c[i - 1].distance(c[i]);
    if (wanted <= segment && segment > 0) {
      float t = wanted / segment;
      return c[i - 1] + (c[i] - c[i - 1]) * t;
    }
    wanted -= segment;
  }
  // Reached when rounding leaves a little more than the last segment.
  return c.back();
}
