// The random half of QZMath: the process-wide srand48/lrand48 generator, draws and shuffles.
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "Engine.h"
#include "IntegerObject.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZMath.h"
#include "QZString.h"
#include "RefPtr.h"
#include "StringObject.h"

namespace {
bool seeded = false;

// The shared arrays, each released when replaced.
RefPtr<ObjectArray> seriesCache;
int seriesFirst = 0, seriesLast = 0;
RefPtr<ObjectArray> gridCache;
int gridStartX = 0, gridEndX = 0, gridStartY = 0, gridEndY = 0;

// A new engine starts without the caches. The generator's seed is the C library's and stays.
[[maybe_unused]] const bool cacheReset = Engine::registerReset([] {
  seriesCache.reset();
  gridCache.reset();
  seriesFirst = seriesLast = gridStartX = gridEndX = gridStartY = gridEndY = 0;
});

// More cells than any board could use; a larger request is refused (logged) instead of
// exhausting memory.
constexpr int64_t kMaxShuffleCount = 1 << 24;

// The number of elements for bounds first … last: 0 when they are in the wrong order.
int64_t rangeCount(int first, int last) {
  int64_t n = static_cast<int64_t>(last) - static_cast<int64_t>(first) + 1;
  return n > 0 ? n : 0;
}

}  // namespace

void QZMath::setRandomSeed() {
  if (seeded) return;
  srand48(static_cast<long>(std::time(nullptr)));
  seeded = true;
}

void QZMath::setSeed(int seed) {
  srand48(seed);
  seeded = true;
}

void QZMath::resetRandomSeed() { seeded = false; }

bool QZMath::isSeeded() { return seeded; }

int QZMath::RandomIntStartAtendAt(int start, int end) {
  setRandomSeed();
  long r = lrand48() % 10000000L;
  float f = static_cast<float>(r) / 10000000.0f;
  // The width is taken in 64 bits so that extreme bounds cannot overflow; for every width an int
  // holds, the float is the same as the int's.
  float n = static_cast<float>(static_cast<int64_t>(end) - start + 1);
  float product = f * n;
  return static_cast<int>(start + static_cast<int64_t>(product));
}

float QZMath::RandomFloatStartAtendAt(float start, float end) {
  setRandomSeed();
  long r = lrand48() % 10000001L;
  float f = static_cast<float>(r) / 10000000.0f;
  float difference = end - start;
  float product = f * difference;
  return product + start;
}

float QZMath::RandomFloatStartAtwithLength(float start, float length) {
  setRandomSeed();
  long r = lrand48() % 10000001L;
  float f = static_cast<float>(r) / 10000000.0f;
  float product = f * length;
  return product + start;
}

bool QZMath::RandomBoolean() { return RandomIntStartAtendAt(0, 1) == 0; }

ObjectArray* QZMath::ShuffleArray(ObjectArray* array) {
  if (!array || array->count() < 2) return array;
  int count = static_cast<int>(array->count());
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = count - 1; i >= 0; --i) {
      int j = RandomIntStartAtendAt(0, i);
      array->exchangeObjectAtIndex(static_cast<size_t>(i), static_cast<size_t>(j));
    }
  }
  return array;
}

ObjectArray* QZMath::ShuffleSeriesStartAt(int first, int last) {
  if (seriesCache && first == seriesFirst && last == seriesLast) return ShuffleArray(seriesCache.get());
  int64_t count = rangeCount(first, last);
  if (count > kMaxShuffleCount) {
    logMessage(LogLevel::Error, "QZMath", "ShuffleSeriesStartAt(%d, %d): %lld elements refused", first, last,
               static_cast<long long>(count));
    count = 0;
  }
  ObjectArray* series = ObjectArray::create();
  for (int64_t i = 0; i < count; ++i) series->addObject(IntegerObject::create(static_cast<int>(first + i)));
  seriesCache = series;
  seriesFirst = first;
  seriesLast = last;
  return ShuffleArray(seriesCache.get());
}

ObjectArray* QZMath::ShuffleMatrixStartXY(int startX, int endX, int startY, int endY) {
  if (gridCache && startX == gridStartX && endX == gridEndX && startY == gridStartY && endY == gridEndY)
    return ShuffleArray(gridCache.get());
  int64_t columns = rangeCount(startX, endX), rows = rangeCount(startY, endY);
  if (columns * rows > kMaxShuffleCount) {
    logMessage(LogLevel::Error, "QZMath", "ShuffleMatrixStartXY(%d, %d, %d, %d): %lld cells refused", startX, endX,
               startY, endY, static_cast<long long>(columns) * rows);
    columns = rows = 0;
  }
  ObjectArray* grid = ObjectArray::create();
  for (int64_t dx = 0; dx < columns; ++dx) {
    for (int64_t dy = 0; dy < rows; ++dy) {
      int x = static_cast<int>(startX + dx), y = static_cast<int>(startY + dy);
      grid->addObject(StringObject::create(QZString::stringWithFormat("{%d,%d}", x, y)));
    }
  }
  gridCache = grid;
  gridStartX = startX;
  gridEndX = endX;
  gridStartY = startY;
  gridEndY = endY;
  return ShuffleArray(gridCache.get());
}
