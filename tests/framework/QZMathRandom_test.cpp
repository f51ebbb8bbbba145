// The game's random source: draws must match the C library's lrand48 sequence exactly, because a
// board generated for a seed depends on every draw and its order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "Geometry.h"
#include "IntegerObject.h"
#include "ObjectArray.h"
#include "QZMath.h"
#include "StringObject.h"

namespace {

// The first `n` raw draws of the C library's generator for a seed.
std::vector<long> rawDraws(int seed, int n) {
  // This reseeds the process-wide lrand48 state, so every test takes its raw draws before it calls
  // QZMath::setSeed.
  srand48(seed);
  std::vector<long> out;
  for (int i = 0; i < n; ++i) out.push_back(lrand48());
  return out;
}

// The integer formula written out from a raw draw, in single precision.
int expectedInt(long raw, int start, int end) {
  // The fraction is below 1, so the scaled value never reaches end - start + 1. A remainder of
  // 5000000 for 0 to 9 gives 0.5 × 10, hence 5. The arithmetic stays in float because double could
  // round to another integer in wide ranges.
  float f = static_cast<float>(raw % 10000000) / 10000000.0f;
  return start + static_cast<int>(f * static_cast<float>(end - start + 1));
}

// Copies the numbers out, so a snapshot stays unchanged when the shared array is shuffled again.
std::vector<int> values(ObjectArray* series) {
  std::vector<int> out;
  for (size_t i = 0; i < series->count(); ++i) out.push_back(series->at<IntegerObject>(i)->getValue());
  return out;
}

class QZMathRandom : public ::testing::Test {
 protected:
  // The seed state is shared by all tests, so it is reset here before the autoreleased arrays are
  // drained.
  void TearDown() override {
    QZMath::resetRandomSeed();
    AutoreleasePool::shared().drain();
  }
};

TEST_F(QZMathRandom, FixedSeedFollowsTheCLibrarySequence) {
  struct Bounds {
    int start, end;
  };
  const std::vector<Bounds> cases = {{0, 1}, {0, 9}, {5, 5}, {-3, 3}, {1, 8}, {0, 120}, {100, 100000}, {0, 0}};
  // One raw draw per integer case, plus two for the float calls at the end.
  std::vector<long> raw = rawDraws(20240601, static_cast<int>(cases.size()) + 2);

  QZMath::setSeed(20240601);
  for (size_t i = 0; i < cases.size(); ++i) {
    // Ranges with a single value, such as {5, 5}, must still use up a draw; otherwise every later
    // raw[i] would be off by one.
    int got = QZMath::RandomIntStartAtendAt(cases[i].start, cases[i].end);
    EXPECT_EQ(got, expectedInt(raw[i], cases[i].start, cases[i].end)) << "draw " << i;
    EXPECT_GE(got, cases[i].start);
    EXPECT_LE(got, cases[i].end);
  }
  // One draw per float as well: the float formula and the alignment of the sequence.
  float f = static_cast<float>(raw[cases.size()] % 10000001) / 10000000.0f;
  // The float formula takes the remainder by 10000001, one more than the integer formula, so the
  // fraction can be exactly 1 and the upper bound can be returned.
  EXPECT_EQ(QZMath::RandomFloatStartAtendAt(-2.0f, 6.0f), f * 8.0f + -2.0f);
  float g = static_cast<float>(raw[cases.size() + 1] % 10000001) / 10000000.0f;
  EXPECT_EQ(QZMath::RandomFloatStartAtwithLength(10.0f, 0.5f), g * 0.5f + 10.0f);
}

TEST_F(QZMathRandom, BooleanIsTrueExactlyWhenTheZeroOneDrawIsZero) {
  std::vector<long> raw = rawDraws(99, 64);
  QZMath::setSeed(99);
  int trues = 0;
  for (long r : raw) {
    bool b = QZMath::RandomBoolean();
    // A remainder of 3000000 gives 0.3 × 2 = 0.6, which truncates to 0 and therefore means true.
    EXPECT_EQ(b, expectedInt(r, 0, 1) == 0);
    trues += b;
  }
  // Both outcomes must occur in the 64 draws, so a constant answer cannot pass.
  EXPECT_GT(trues, 0);
  EXPECT_LT(trues, 64);
}

TEST_F(QZMathRandom, FirstDrawSeedsFromTheClockOnlyWhenNotSeeded) {
  QZMath::resetRandomSeed();
  EXPECT_FALSE(QZMath::isSeeded());
  QZMath::RandomIntStartAtendAt(0, 10);
  EXPECT_TRUE(QZMath::isSeeded());

  // A seed set before the first draw is not replaced by the clock.
  std::vector<long> raw = rawDraws(5, 1);
  QZMath::resetRandomSeed();
  QZMath::setSeed(5);
  EXPECT_EQ(QZMath::RandomIntStartAtendAt(0, 1000000), expectedInt(raw[0], 0, 1000000));
}

TEST_F(QZMathRandom, FloatRangeReachesBothEnds) {
  QZMath::setSeed(1);
  bool low = false, high = false;
  // Only a few of the ten million and one possible remainders land on an end, hence the very high
  // limit. The loop stops as soon as both ends have been seen.
  for (long i = 0; i < 80000000L && !(low && high); ++i) {
    float v = QZMath::RandomFloatStartAtendAt(2.0f, 3.0f);
    ASSERT_GE(v, 2.0f);
    ASSERT_LE(v, 3.0f);
    low |= v == 2.0f;
    high |= v == 3.0f;
  }
  EXPECT_TRUE(low);
  EXPECT_TRUE(high);
}

TEST_F(QZMathRandom, ShuffleConsumesTwoDrawsPerElementAndNoneForTinyArrays) {
  std::vector<long> raw = rawDraws(77, 12);

  QZMath::setSeed(77);
  ObjectArray* empty = ObjectArray::create();
  ObjectArray* one = ObjectArray::create();
  one->addObject(IntegerObject::create(1));
  // Arrays with fewer than two elements, and null, come back as the same pointer. The draw below
  // must still be raw[0], which proves that none of the three calls consumed one.
  EXPECT_EQ(QZMath::ShuffleArray(empty), empty);
  EXPECT_EQ(QZMath::ShuffleArray(one), one);
  EXPECT_EQ(QZMath::ShuffleArray(nullptr), nullptr);
  EXPECT_EQ(QZMath::RandomIntStartAtendAt(0, 1000), expectedInt(raw[0], 0, 1000)) << "tiny shuffles drew";

  QZMath::setSeed(77);
  ObjectArray* five = ObjectArray::create();
  for (int i = 0; i < 5; ++i) five->addObject(IntegerObject::create(i));
  QZMath::ShuffleArray(five);
  // Five elements times two passes use raw[0] to raw[9], so the next draw is raw[10].
  EXPECT_EQ(QZMath::RandomIntStartAtendAt(0, 1000), expectedInt(raw[10], 0, 1000));
}

TEST_F(QZMathRandom, SeriesShuffleIsTwoBackwardPassesOverTheAscendingSeries) {
  std::vector<long> raw = rawDraws(4242, 16);
  std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8};
  size_t next = 0;
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass swaps slot i with a slot drawn from 0 to i. Slot 0 can only swap with itself but
    // still takes a draw, so eight elements over two passes use all 16.
    for (int i = 7; i >= 0; --i) std::swap(expected[i], expected[expectedInt(raw[next++], 0, i)]);
  }

  QZMath::setSeed(4242);
  ObjectArray* series = QZMath::ShuffleSeriesStartAt(1, 8);
  EXPECT_EQ(values(series), expected);
  std::set<int> distinct(expected.begin(), expected.end());
  EXPECT_EQ(distinct, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(QZMathRandom, SeriesCacheIsReusedForSameBoundsAndReleasedForOthers) {
  QZMath::setSeed(8);
  ObjectArray* first = QZMath::ShuffleSeriesStartAt(1, 8);
  // This extra reference keeps the array alive after the cache lets go of it, so the pointer and
  // count checks below stay valid.
  first->retain();
  // Draining first drops pending autoreleases, so the count read next holds only lasting
  // references.
  AutoreleasePool::shared().drain();
  unsigned held = first->retainCount();
  std::vector<int> before = values(first);

  ObjectArray* again = QZMath::ShuffleSeriesStartAt(1, 8);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->count(), 8u);
  EXPECT_NE(values(again), before) << "the second call reshuffles the same array (seed 8)";

  QZMath::ShuffleSeriesStartAt(0, 3);
  EXPECT_EQ(first->retainCount(), held - 1) << "other bounds release the shared array";
  first->release();

  // A start above the end gives an empty array, not null.
  EXPECT_EQ(QZMath::ShuffleSeriesStartAt(4, 3)->count(), 0u);
  EXPECT_EQ(QZMath::ShuffleSeriesStartAt(9, 2)->count(), 0u);
}

TEST_F(QZMathRandom, GridShuffleHoldsEachCellOnce) {
  QZMath::setSeed(11);
  // Both bounds are inclusive, so 0 to 10 on each axis makes 11 × 11 = 121 cells.
  ObjectArray* grid = QZMath::ShuffleMatrixStartXY(0, 10, 0, 10);
  ASSERT_EQ(grid->count(), 121u);
  std::set<std::string> texts;
  std::set<std::pair<int, int>> cells;
  for (size_t i = 0; i < grid->count(); ++i) {
    const std::string& text = grid->at<StringObject>(i)->getString();
    texts.insert(text);
    Point p = pointFromString(text);
    cells.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
    // Rebuilding the text from the parsed numbers pins the exact form: integers, one comma and no
    // spaces.
    EXPECT_EQ(text, "{" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + "}");
  }
  EXPECT_EQ(texts.size(), 121u);
  EXPECT_EQ(cells.size(), 121u);
  EXPECT_TRUE(texts.count("{0,0}") && texts.count("{10,10}") && texts.count("{3,7}"));

  // Equal bounds return the same array object. Below, a reversed range on either axis alone is
  // enough to give an empty grid.
  EXPECT_EQ(QZMath::ShuffleMatrixStartXY(0, 10, 0, 10), grid);
  EXPECT_EQ(QZMath::ShuffleMatrixStartXY(2, 1, 0, 4)->count(), 0u);
  EXPECT_EQ(QZMath::ShuffleMatrixStartXY(0, 3, 5, 0)->count(), 0u);
}

TEST_F(QZMathRandom, GridAppendsColumnsOuterRowsInnerBeforeShuffling) {
  // Replays the grid shuffle on the column-major cell list: the cell order for a seed depends on it.
  std::vector<long> raw = rawDraws(3, 12);
  std::vector<std::string> expected;
  for (int x = 0; x <= 2; ++x)
    for (int y = 5; y <= 6; ++y) expected.push_back("{" + std::to_string(x) + "," + std::to_string(y) + "}");
  size_t next = 0;
  // Three columns by two rows make six cells, listed {0,5}, {0,6}, {1,5} and so on. Two passes of
  // six use the twelve raw draws.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 5; i >= 0; --i) std::swap(expected[i], expected[expectedInt(raw[next++], 0, i)]);

  QZMath::setSeed(3);
  ObjectArray* grid = QZMath::ShuffleMatrixStartXY(0, 2, 5, 6);
  std::vector<std::string> got;
  for (size_t i = 0; i < grid->count(); ++i) got.push_back(grid->at<StringObject>(i)->getString());
  EXPECT_EQ(got, expected);
}

}  // namespace
