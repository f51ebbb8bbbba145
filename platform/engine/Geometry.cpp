/*
 * Point length and the text form of points; parsing returns (0, 0) at the first piece that is
 * missing.
 */
#include "Geometry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

float Point::length() const { return std::sqrt(x * x + y * y); }

// strtod skips leading spaces and stops at the first character it cannot use, so "{ 3.5, 4}" gives
// (3.5, 4); text after the second number is not examined.
Point pointFromString(const std::string& text) {
  const char* s = text.c_str();
  const char* open = std::strchr(s, '{');
  if (!open) return {};
  char* end = nullptr;
  double x = std::strtod(open + 1, &end);
  if (end == open + 1) return {};
  const char* comma = std::strchr(end, ',');
  if (!comma) return {};
  const char* ystart = comma + 1;
  double y = std::strtod(ystart, &end);
  if (end == ystart) return {};
  return {static_cast<float>(x), static_cast<float>(y)};
}

std::string pointToIntString(Point p) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "{%d,%d}", static_cast<int>(p.x), static_cast<int>(p.y));
  return buffer;
}

std::string pointToFloatString(Point p) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "{%f,%f}", p.x, p.y);
  return buffer;
}
