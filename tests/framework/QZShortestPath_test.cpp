/*
 * Checks grid path finding at two levels: the QZShortestPath calls that return cell lists or
 * corner points, and the AStarSearch and MapSearchNode parts beneath them. Maps are row-major
 * arrays of cell costs, with kWall for closed cells. Tests that use the lower level directly must
 * install a map with SetSearchMap first and clear it afterwards, because the map is shared state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AStarSearch.h"
#include "AutoreleasePool.h"
#include "ObjectArray.h"
#include "QZShortestPath.h"
#include "StringObject.h"

namespace {

constexpr int W = MapSearchNode::kWall;

std::vector<std::string> texts(ObjectArray* array) {
  std::vector<std::string> out;
  for (size_t i = 0; i < array->count(); ++i) out.push_back(array->at<StringObject>(i)->getString());
  return out;
}

class ShortestPath : public ::testing::Test {
 protected:
  void TearDown() override { AutoreleasePool::shared().drain(); }
};

TEST_F(ShortestPath, StraightRunOnAnOpenMap) {
  const std::vector<int> map(9, 1);
  // The cell list leaves out the start and includes the goal.
  ObjectArray* cells = QZShortestPath::getPointsOnMap(map.data(), 3, 3, {0, 0}, {2, 0});
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(texts(cells), (std::vector<std::string>{"{1,0}", "{2,0}"}));
  // The path form keeps only the points where the direction changes, plus the goal, so the
  // straight run shrinks to one point. Its texts hold floats, not integers.
  ObjectArray* path = QZShortestPath::getPathsOnMap(map.data(), 3, 3, {0, 0}, {2, 0});
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(texts(path), (std::vector<std::string>{"{2.000000,0.000000}"}));
}

TEST_F(ShortestPath, StartEqualToGoal) {
  const std::vector<int> map(9, 1);
  ObjectArray* cells = QZShortestPath::getPointsOnMap(map.data(), 3, 3, {1, 1}, {1, 1});
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->count(), 0u);
  // With no step to take the cell list is empty, but the path still holds the goal.
  EXPECT_EQ(texts(QZShortestPath::getPathsOnMap(map.data(), 3, 3, {1, 1}, {1, 1})),
            (std::vector<std::string>{"{1.000000,1.000000}"}));
}

TEST_F(ShortestPath, NoPath) {
  // The goal (2,2) is enclosed; (0,2) is itself a wall; the map may not be left.
  const std::vector<int> map = {
      1, 1, 1, 1,  //
      1, W, W, W,  //
      W, W, 1, W,  //
      1, W, W, W,  //
  };
  // Diagonal steps are allowed, so all eight neighbours of (2,2) must be walls to enclose it.
  // Failure is a null result, unlike the empty list for a start equal to the goal.
  EXPECT_EQ(QZShortestPath::getPointsOnMap(map.data(), 4, 4, {0, 0}, {2, 2}), nullptr);
  EXPECT_EQ(QZShortestPath::getPathsOnMap(map.data(), 4, 4, {0, 0}, {2, 2}), nullptr);
  EXPECT_EQ(QZShortestPath::getPointsOnMap(map.data(), 4, 4, {0, 0}, {0, 2}), nullptr);
  // A goal off the map, a null map and a zero width are also answered with null.
  EXPECT_EQ(QZShortestPath::getPointsOnMap(map.data(), 4, 4, {0, 0}, {7, 0}), nullptr);
  EXPECT_EQ(QZShortestPath::getPointsOnMap(nullptr, 4, 4, {0, 0}, {1, 0}), nullptr);
  EXPECT_EQ(QZShortestPath::getPointsOnMap(map.data(), 0, 4, {0, 0}, {1, 0}), nullptr);
}

TEST_F(ShortestPath, LCorridorCorners) {
  // A corridor along the top row, then down the right column. A diagonal step is allowed into
  // any open cell, so the path cuts the corner: two corners, then the goal.
  std::vector<int> map = {
      1, 1, 1, 1,  //
      W, W, W, 1,  //
      W, W, W, 1,  //
      W, W, W, 1,  //
  };
  EXPECT_EQ(texts(QZShortestPath::getPointsOnMap(map.data(), 4, 4, {0, 0}, {3, 3})),
            (std::vector<std::string>{"{1,0}", "{2,0}", "{3,1}", "{3,2}", "{3,3}"}));
  // (3,2) is dropped because the steps before and after it both go straight down.
  EXPECT_EQ(texts(QZShortestPath::getPathsOnMap(map.data(), 4, 4, {0, 0}, {3, 3})),
            (std::vector<std::string>{"{2.000000,0.000000}", "{3.000000,1.000000}", "{3.000000,3.000000}"}));

  // Leaving (2,0) diagonally costs 5000 × 1.414; going round the corner costs 5000 + 1 and the
  // turn's 1000: the path keeps to the corridor, with one corner.
  map[2] = 5000;
  // The changed entry, index 2, is cell (2,0). The cut now costs about 7071 and the corner 6001,
  // so (3,0) joins the path.
  EXPECT_EQ(texts(QZShortestPath::getPointsOnMap(map.data(), 4, 4, {0, 0}, {3, 3})),
            (std::vector<std::string>{"{1,0}", "{2,0}", "{3,0}", "{3,1}", "{3,2}", "{3,3}"}));
  EXPECT_EQ(texts(QZShortestPath::getPathsOnMap(map.data(), 4, 4, {0, 0}, {3, 3})),
            (std::vector<std::string>{"{3.000000,0.000000}", "{3.000000,3.000000}"}));

  // With the corner turn dearer than the cut (cost 2000: 2828 against 3001), the cut wins again.
  map[2] = 2000;
  // Three points mean the cut route: (2,0), (3,1) and (3,3).
  EXPECT_EQ(QZShortestPath::getPathsOnMap(map.data(), 4, 4, {0, 0}, {3, 3})->count(), 3u);
}

TEST_F(ShortestPath, ExpensiveCellsAreAvoided) {
  const int X = 100000;
  const std::vector<int> map = {
      1, 1, 1,  //
      1, X, 1,  //
      1, 1, 1,  //
  };
  std::vector<std::string> cells = texts(QZShortestPath::getPointsOnMap(map.data(), 3, 3, {0, 0}, {2, 2}));
  // The centre is open but costs 100000, so any way round is cheaper. Routes on either side cost
  // the same, so the test fixes only the avoided cell and the end.
  EXPECT_EQ(std::count(cells.begin(), cells.end(), "{1,1}"), 0);
  EXPECT_EQ(cells.back(), "{2,2}");
}

TEST_F(ShortestPath, DiagonalsSlipBetweenWalls) {
  const std::vector<int> map = {
      1, W,  //
      W, 1,  //
  };
  // The step goes through although both cells beside the diagonal are walls.
  EXPECT_EQ(texts(QZShortestPath::getPointsOnMap(map.data(), 2, 2, {0, 0}, {1, 1})),
            (std::vector<std::string>{"{1,1}"}));
}

TEST_F(ShortestPath, DirectionsAndCosts) {
  // The code depends on the line, not on which point comes first: 1 when only x differs, 2 when
  // only y differs, 3 when both differ with the same sign, 4 with opposite signs, and 0 for equal
  // points.
  EXPECT_EQ(QZShortestPath::directionBetweenTwoPoint({1, 2}, {1, 1}), 2);
  EXPECT_EQ(QZShortestPath::directionBetweenTwoPoint({2, 1}, {1, 1}), 1);
  EXPECT_EQ(QZShortestPath::directionBetweenTwoPoint({2, 2}, {1, 1}), 3);
  EXPECT_EQ(QZShortestPath::directionBetweenTwoPoint({0, 0}, {1, 1}), 3);
  EXPECT_EQ(QZShortestPath::directionBetweenTwoPoint({2, 0}, {1, 1}), 4);
  EXPECT_EQ(QZShortestPath::directionBetweenTwoPoint({1, 1}, {1, 1}), 0);

  const std::vector<int> map = {5, 5, 5, 5};
  // GetMap and GetCost read this shared map, so it must be set before either is called.
  SetSearchMap({map.data(), 2, 2});
  EXPECT_EQ(GetMap(-1, 0), MapSearchNode::kWall);
  EXPECT_EQ(GetMap(0, 2), MapSearchNode::kWall);
  MapSearchNode horizontal(0, 0, kMoveHorizontal), vertical(0, 0, kMoveVertical);
  EXPECT_EQ(horizontal.GetCost(MapSearchNode(1, 0)), 5.0f);
  // Changing between horizontal and vertical adds 1000 to the cell cost of 5. The diagonal step
  // below pays 5 × √2 and no turn.
  EXPECT_EQ(horizontal.GetCost(MapSearchNode(0, 1)), 1005.0f) << "a turn";
  EXPECT_EQ(vertical.GetCost(MapSearchNode(1, 0)), 1005.0f);
  EXPECT_FLOAT_EQ(vertical.GetCost(MapSearchNode(1, 1)), static_cast<float>(5 * 1.414213562373));
  // The estimate is the sum of the axis distances: 3 + 4 = 7.
  EXPECT_EQ(MapSearchNode(0, 0).GoalDistanceEstimate(MapSearchNode(3, -4)), 7.0f);
  // The shared map points into the local vector, so it is cleared before the vector goes away.
  SetSearchMap({});
}

TEST_F(ShortestPath, SearchFreesEveryNode) {
  std::vector<int> map(100, 1);
  // Index 55 on a map ten cells wide is (5,5), the goal of the second search.
  map[55] = W;
  SetSearchMap({map.data(), 10, 10});
  {
    AStarSearch search;
    search.SetStartAndGoalStates(MapSearchNode(0, 0), MapSearchNode(9, 9));
    int state;
    do state = search.SearchStep();
    while (state == AStarSearch::kSearching);
    EXPECT_EQ(state, AStarSearch::kSucceeded);
    // After a success the solution nodes stay allocated until this call; after the failed search
    // below the count must be zero without it.
    search.FreeSolutionNodes();
    EXPECT_EQ(search.GetAllocatedCount(), 0);

    search.SetStartAndGoalStates(MapSearchNode(0, 0), MapSearchNode(5, 5));  // a wall
    do state = search.SearchStep();
    while (state == AStarSearch::kSearching);
    EXPECT_EQ(state, AStarSearch::kFailed);
    EXPECT_EQ(search.GetAllocatedCount(), 0);
  }
  SetSearchMap({});
}

}  // namespace
