/*
 * Checks QZMath's plane geometry: compass angles, polar offsets, distances, line and segment
 * crossings, and circle hits. Most tests walk a table of cases with hand-worked answers. Crossings
 * go through both the point and the coordinate forms, which must agree, and angle and polar offset
 * are checked against each other by a round trip.
 */
#include <gtest/gtest.h>

#include <vector>

#include "QZMath.h"

namespace {

void expectNear(Point got, Point want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

TEST(QZMathGeometry, CompassAnglesAndPolarOffsets) {
  struct Case {
    Point to;
    float degrees;
  };
  const std::vector<Case> cases = {
      {{0, 1}, 0}, {{1, 0}, 90}, {{0, -1}, 180}, {{-1, 0}, 270}, {{1, 1}, 45}, {{-1, 1}, 315},
  };
  for (const auto& c : cases) {
    // Degrees run clockwise from +y, so (1,0) is 90, and stay in [0, 360): (-1,1) must give 315,
    // not -45.
    float d = QZMath::degreesFromPointtoPoint({0, 0}, c.to);
    EXPECT_NEAR(d, c.degrees, 1e-3) << c.to.x << "," << c.to.y;
    EXPECT_GE(d, 0.0f);
    EXPECT_LT(d, 360.0f);
  }
  expectNear(QZMath::pointFromPointatDistanceatDegree({10, 10}, 5, 90), {15, 10}, "east");
  expectNear(QZMath::pointFromPointatDistanceatDegree({10, 10}, 5, 180), {10, 5}, "south");
  // The polar offset is the inverse of the angle.
  Point p = QZMath::pointFromPointatDistanceatDegree({3, -2}, 7, 123);
  EXPECT_NEAR(QZMath::degreesFromPointtoPoint({3, -2}, p), 123, 1e-3);
  EXPECT_NEAR(QZMath::distanceFromPointtoPoint({3, -2}, p), 7, 1e-4);
  EXPECT_NEAR(QZMath::convertToDegreeFromRaidan(QZMath::convertToRaidanFromDegree(30)), 30, 1e-4);
}

TEST(QZMathGeometry, Distances) {
  EXPECT_EQ(QZMath::distanceFromPointtoPoint({0, 0}, {3, 4}), 5.0f);
  EXPECT_EQ(QZMath::distanceFromPointtoLine({3, 4}, {0, 0}, {0, 10}), 3.0f) << "vertical line";
  EXPECT_EQ(QZMath::distanceFromPointtoLine({3, 4}, {0, 0}, {10, 0}), 4.0f);
  // The distance is perpendicular: (0,2) lies 2/√2 ≈ 1.41421 from the line y = x.
  EXPECT_NEAR(QZMath::distanceFromPointtoLine({0, 2}, {0, 0}, {2, 2}), 1.41421356f, 1e-5);
  EXPECT_EQ(QZMath::midPointFromPointtoPoint({1, 2}, {3, 6}), Point(2, 4));
}

TEST(QZMathGeometry, LineAndSegmentCrossings) {
  struct Case {
    Point p1, p2, p3, p4;
    Point line, segment;
  };
  // Failure is reported by marker points: (-999,-999) for parallel lines, (-1,-1) for segments
  // that do not meet. In the second row y = x meets x + y = 3 at (1.5,1.5), which is past the
  // first segment's end at (1,1), so only the line form finds it.
  const std::vector<Case> cases = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, {1, 1}, {1, 1}},
      {{0, 0}, {1, 1}, {3, 0}, {2, 1}, {1.5f, 1.5f}, {-1, -1}},
      {{0, 0}, {1, 1}, {0, 1}, {1, 2}, {-999, -999}, {-1, -1}},  // parallel
      {{0, 0}, {4, 0}, {2, -1}, {2, 1}, {2, 0}, {2, 0}},
  };
  for (const auto& c : cases) {
    expectNear(QZMath::intersectionOfLinesFromPoints(c.p1, c.p2, c.p3, c.p4), c.line, "line");
    expectNear(QZMath::intersectionOfLinesSegmentFromPoints(c.p1, c.p2, c.p3, c.p4), c.segment, "segment");
    expectNear(QZMath::intersectionOfLinesXY(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y, c.p4.x, c.p4.y), c.line,
               "line xy");
    expectNear(QZMath::intersectionOfLinesSegmentXY(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y, c.p4.x, c.p4.y),
               c.segment, "segment xy");
  }
  // (2,0) is off the diagonal but within the box spanned by its ends, so it counts.
  EXPECT_TRUE(QZMath::pointOnLineSegment({2, 0}, {0, 0}, {2, 2})) << "a bounding-box test";
  EXPECT_TRUE(QZMath::pointOnLineSegment({0, 0}, {0, 0}, {2, 2}));
  EXPECT_FALSE(QZMath::pointOnLineSegment({2.1f, 1}, {0, 0}, {2, 2}));
}

TEST(QZMathGeometry, SegmentMeetsCircle) {
  struct Case {
    Point a, b, c;
    float r;
    bool meets;
    const char* what;
  };
  // The end order matters: with a outside and b at the centre there is a hit, but with a at the
  // centre and b outside there is none. Equal ends are tested as a single point, here 0.5 from the
  // centre.
  const std::vector<Case> cases = {
      {{-10, 0}, {0.5f, 0}, {0, 0}, 1, true, "b inside"},
      {{-10, 0}, {10, 0}, {0, 0}, 1, true, "through, both ends outside"},
      {{0, 0}, {10, 0}, {0, 0}, 1, false, "a inside, b outside"},
      {{-10, 5}, {10, 5}, {0, 0}, 1, false, "passes by"},
      {{-10, 1}, {10, 1}, {0, 0}, 1, true, "touches"},
      {{2, 1}, {10, 1}, {0, 0}, 1, false, "touching point off the segment"},
      {{5, 5}, {5, 5}, {5, 5.5f}, 1, true, "a point inside"},
      {{-10, 0}, {-5, 0}, {0, 0}, 1, false, "stops short"},
  };
  for (const auto& c : cases) EXPECT_EQ(QZMath::intersectLineSegment(c.a, c.b, c.c, c.r), c.meets) << c.what;
}

}  // namespace
