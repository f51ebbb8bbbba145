#pragma once
// Static maths helpers. The random half draws from the process-wide srand48/lrand48 generator,
// the game's own (the engine's randomness uses another generator); the geometric half works on
// points with compass angles (0° up, clockwise, in degrees).
#include "Geometry.h"

class ObjectArray;

class QZMath {
 public:
  // --- Random numbers ---------------------------------------------------------------------
  /// Seeds the generator from the clock (whole seconds) unless it is already seeded.
  static void setRandomSeed();
  /// Seeds the generator with `seed` (srand48) and marks it seeded.
  static void setSeed(int seed);
  /// Marks the generator unseeded: the next draw seeds it from the clock.
  static void resetRandomSeed();
  /// True once the generator has been seeded.
  static bool isSeeded();

  /// An int in start … end, both included (one lrand48 draw).
  static int RandomIntStartAtendAt(int start, int end);
  /// A float in start … end, both included (one draw).
  static float RandomFloatStartAtendAt(float start, float end);
  /// A float in start … start + length, both included (one draw).
  static float RandomFloatStartAtwithLength(float start, float length);
  /// True exactly when RandomIntStartAtendAt(0, 1) gives 0.
  static bool RandomBoolean();

  /// Shuffles the array in place (two backward passes, 2 × count draws; none for 0 or 1 elements).
  static ObjectArray* ShuffleArray(ObjectArray* array);
  /// The shared series array: IntegerObjects first … last in random order. QZMath keeps the one
  /// reference; the array is reshuffled by the next call with the same bounds and released by a
  /// call with other bounds, so a caller that keeps it longer retains it. Empty when last < first.
  static ObjectArray* ShuffleSeriesStartAt(int first, int last);
  /// The shared grid array: one StringObject "{x,y}" for every cell of the rectangle, in random
  /// order. Cached and owned like the series array. Empty when a range is in the wrong order.
  static ObjectArray* ShuffleMatrixStartXY(int startX, int endX, int startY, int endY);

  // --- Plane geometry ----------------------------------------------------------------------
  /// radians × 180 ÷ π.
  static float convertToDegreeFromRaidan(float radians);
  /// degrees × π ÷ 180.
  static float convertToRaidanFromDegree(float degrees);
  /// The compass direction from `from` to `to` in degrees, 0 … 360.
  static float degreesFromPointtoPoint(Point from, Point to);
  /// The point at `distance` from p in the compass direction `degrees`.
  static Point pointFromPointatDistanceatDegree(Point p, float distance, float degrees);
  /// The Euclidean distance.
  static float distanceFromPointtoPoint(Point a, Point b);
  /// The distance from p to the infinite line through a and b.
  static float distanceFromPointtoLine(Point p, Point a, Point b);
  /// The midpoint of a and b.
  static Point midPointFromPointtoPoint(Point a, Point b);
  /// The crossing of line p1p2 with line p3p4; (-999, -999) for parallel lines.
  static Point intersectionOfLinesFromPoints(Point p1, Point p2, Point p3, Point p4);
  /// The same for coordinates.
  static Point intersectionOfLinesXY(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  /// True when p lies inside the bounding box of a and b, borders included.
  static bool pointOnLineSegment(Point p, Point a, Point b);
  /// The crossing of segment p1p2 with segment p3p4; (-1, -1) when they do not cross.
  static Point intersectionOfLinesSegmentFromPoints(Point p1, Point p2, Point p3, Point p4);
  /// The same for coordinates.
  static Point intersectionOfLinesSegmentXY(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                            float y4);
  /// Whether segment ab meets the circle of radius r around c (b inside, or both crossings on ab).
  static bool intersectLineSegment(Point a, Point b, Point c, float r);
};
