/*
 * Turns design coordinates into running-screen ones with a single shared set of factors.
 * transformationInit derives the factors from the window and design sizes, and the const
 * conversion methods only read them, so it has to run again after either size changes. Positions
 * get the tall-screen offset before scaling, while distances, sizes and scales are multiplied
 * only. The named counters are separate state in a dictionary made by init, which must therefore
 * run before any counter method.
 */
#include "QZUtil.h"

#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GLView.h"
#include "IntegerObject.h"
#include "Log.h"
#include "Node.h"
#include "ObjectArray.h"
#include "ObjectDictionary.h"

namespace {
constexpr float kTallDesignHeight = 568.0f;
// Half of what a 568-high design has beyond the 480-high frame: (568 − 480) / 2 = 44.
constexpr float kTallOffsetY = 44.0f;

// Read at each call instead of being stored, so the Raw scales follow a change of the director's
// factor without another transformationInit.
float engineContentScale() { return Engine::get().director().getContentScaleFactor(); }
}  // namespace

QZUtil* QZUtil::sharedManager() {
  // The initialiser runs once, and a null from a failed init would be kept too, with no second
  // try. Nothing that init calls may call sharedManager, because re-entering a static's
  // initialisation is undefined behaviour.
  static QZUtil* instance = [] {
    auto* util = new QZUtil();
    if (!util->init()) {
      util->release();
      return static_cast<QZUtil*>(nullptr);
    }
    return util;
  }();
  return instance;
}

// Defined here, where ObjectDictionary is a complete type; the header only forward-declares the
// class that the counters member holds.
QZUtil::~QZUtil() = default;

bool QZUtil::init() {
  // A second init would start a new dictionary and drop the counts; transformationInit alone
  // refreshes the factors.
  counters = ObjectDictionary::create();
  transformationInit();
  return true;
}

void QZUtil::transformationInit() {
  Director& director = Engine::get().director();
  screenSize = director.getWinSize();
  Size design = Engine::get().view().getDesignResolutionSize();
  // Without a design size the window stands in for it, so both factors come out as 1. The window
  // size must therefore be read first.
  if (design.width <= 0 || design.height <= 0) design = screenSize;

  isTallDesign = design.height == kTallDesignHeight;
  actualScreenOffset = isTallDesign ? Point(0, kTallOffsetY) : Point(0, 0);
  childScale = 1.0f;
  childDistScale = 1.0f;
  // False only when the window size had a side of 0 or less as well, since it has already replaced
  // an unusable design size; the test keeps the divisions below off zero.
  if (design.width > 0 && design.height > 0) {
    // A 640 × 1136 window over a 320 × 568 design gives 640 / 320 = 2 and 1136 / 568 = 2.
    contentScaleFactor = Point(screenSize.width / design.width, screenSize.height / design.height);
  } else {
    logMessage(LogLevel::Warning, "QZUtil", "QZUtil::transformationInit: no design size, scale factors kept at 1");
    contentScaleFactor = Point(1, 1);
  }
  // One factor for uniform scaling, which keeps a picture's proportions: factors of 2 and 3 give
  // 2.5.
  averageScale = (contentScaleFactor.x + contentScaleFactor.y) * 0.5f;
  // Copied by value, so setting contentScaleFactor later changes neither this nor averageScale.
  positionScaleFactor = contentScaleFactor;
  // This and the next three are reset to 1 on each run, so values set from outside have to be set
  // again afterwards.
  fontSizeTTFScale = 1.0f;
  fontScaleBM = 1.0f;
  particleScale = 1.0f;
  pngScale = 1.0f;
}

// The offset is in design points and so is added before scaling: on a tall design with a factor of
// 2, y = 100 becomes (100 + 44) * 2 = 288.
Point QZUtil::_QZccp(float x, float y) const {
  return {(x + actualScreenOffset.x) * positionScaleFactor.x, (y + actualScreenOffset.y) * positionScaleFactor.y};
}
float QZUtil::_QZccpX(float x) const { return (x + actualScreenOffset.x) * positionScaleFactor.x; }
float QZUtil::_QZccpY(float y) const { return (y + actualScreenOffset.y) * positionScaleFactor.y; }
// The exact inverse of _QZccp: divide out the scale first, then remove the offset (the two orders
// agree while the factors are 1, as in the game's configuration).
Point QZUtil::_convertToDesignResolution(Point p) const {
  // For the same factor of 2, 288 / 2 − 44 = 100 again; taking the offset off first would give
  // 122.
  return {p.x / positionScaleFactor.x - actualScreenOffset.x, p.y / positionScaleFactor.y - actualScreenOffset.y};
}
// Only the origin is a position and takes the offset; width and height are scaled as distances.
Rect QZUtil::_QZrect(float x, float y, float w, float h) const {
  return {(x + actualScreenOffset.x) * positionScaleFactor.x, (y + actualScreenOffset.y) * positionScaleFactor.y,
          w * positionScaleFactor.x, h * positionScaleFactor.y};
}

float QZUtil::_QZdistW(float w) const { return w * positionScaleFactor.x; }
float QZUtil::_QZdistH(float h) const { return h * positionScaleFactor.y; }
Point QZUtil::_QZdistWH(float w, float h) const { return {w * positionScaleFactor.x, h * positionScaleFactor.y}; }
Point QZUtil::_QZdistp(Point p) const { return {p.x * positionScaleFactor.x, p.y * positionScaleFactor.y}; }
Size QZUtil::_QZsize(float w, float h) const { return {w * positionScaleFactor.x, h * positionScaleFactor.y}; }
// Reads contentScaleFactor where _QZsize reads positionScaleFactor; the results differ only if one
// of the two members was set from outside.
Size QZUtil::_QZsizeS(Size s) const { return {s.width * contentScaleFactor.x, s.height * contentScaleFactor.y}; }

float QZUtil::_QZscale(float s) const { return s * averageScale; }
float QZUtil::_QZscaleX(float s) const { return s * contentScaleFactor.x; }
float QZUtil::_QZscaleY(float s) const { return s * contentScaleFactor.y; }
float QZUtil::_QZscaleChild(float s) const { return s * childScale; }
// With an average of 1.5 and an engine factor of 2, a scale of 1 becomes 3.
float QZUtil::_QZscaleRaw(float s) const { return averageScale * engineContentScale() * s; }
float QZUtil::_QZscaleXRaw(float s) const { return contentScaleFactor.x * engineContentScale() * s; }
float QZUtil::_QZscaleYRaw(float s) const { return contentScaleFactor.y * engineContentScale() * s; }
float QZUtil::_QZscaleChildRaw(float s) const { return engineContentScale() * s; }

Point QZUtil::_QZdistChildp(Point p) const { return {p.x * childDistScale, p.y * childDistScale}; }
Point QZUtil::_QZdistChildWH(float w, float h) const { return {w * childDistScale, h * childDistScale}; }
float QZUtil::_QZdistChildW(float w) const { return w * childDistScale; }
float QZUtil::_QZdistChildH(float h) const { return h * childDistScale; }
// Undoes _QZdistChildp by dividing, so childDistScale must not be 0.
Point QZUtil::_QZdistChildRevertp(Point p) const { return {p.x / childDistScale, p.y / childDistScale}; }
Point QZUtil::_QZdistChildRevertWH(float w, float h) const { return {w / childDistScale, h / childDistScale}; }

// Divides where _QZParticleScale multiplies: at a particleScale of 2, (10, 20) becomes (5, 10),
// which a node drawn at scale 2 shows at (10, 20) again.
Point QZUtil::_QZPBNccp(float x, float y) const { return {x / particleScale, y / particleScale}; }
Point QZUtil::_QZPBNccpp(Point p) const { return {p.x / particleScale, p.y / particleScale}; }
float QZUtil::_QZFontSizeTTF(float size) const { return size * fontSizeTTFScale; }
float QZUtil::_QZFontScaleBM(float scale) const { return scale * fontScaleBM; }
float QZUtil::_QZParticleScale(float value) const { return value * particleScale; }
float QZUtil::_QZPngScale(float value) const { return value * pngScale; }

void QZUtil::_QZSprite(Node* sprite, Point anchor) const {
  if (!sprite) return;
  Point old = sprite->getAnchorPoint();
  Size size = sprite->getContentSize();
  Point p = sprite->getPosition();
  // The position moves by the anchor's shift over the content size: from 0.5 to 0 on a width of
  // 100 with a factor of 2 it moves by −100. The picture stays put for an unrotated node whose own
  // scale equals contentScaleFactor.
  sprite->setPosition(p + Point((anchor.x - old.x) * size.width * contentScaleFactor.x,
                                (anchor.y - old.y) * size.height * contentScaleFactor.y));
  sprite->setAnchorPoint(anchor);
}

void QZUtil::QZalignSpritesHorizontalAtX(float x, float gap, Node* a, Node* b) const {
  if (!a || !b) return;
  float g = _QZdistW(gap);
  float wa = a->getContentSize().width * a->getScaleX();
  float wb = b->getContentSize().width * b->getScaleX();
  // Each node is moved out by half of the other's width, which centres the pair on x if both
  // anchors are in the middle. At a factor of 1, x = 160, gap 5 and widths 40 and 60 give centres
  // 125 and 185, so the pair spans 105 to 215.
  a->setPositionX(_QZccpX(x - g - wb * 0.5f));
  b->setPositionX(_QZccpX(x + g + wa * 0.5f));
}

Point QZUtil::QZalignSpritesHorizontalAtX(float x, float gap, int n, ObjectArray* nodes) const {
  float sum = 0, centre = 0, y = 0;
  if (nodes) {
    for (size_t i = 0; i < nodes->count(); ++i) {
      auto* node = nodes->at<Node>(i);
      // A skipped entry adds no width but keeps its index, as n counts array positions.
      if (!node) continue;
      float width = node->getContentSize().width * node->getScaleX();
      // No gap goes in before the first node that has width.
      if (sum != 0) sum += gap;
      sum += width;
      if (static_cast<int>(i) == n) {
        centre = sum - width * 0.5f;
        y = node->getPositionY();
      }
    }
  }
  // Widths 40, 60 and 20 with gap 10 make a row of 140; node 1 has its centre at 80 in it, so x =
  // 160 gives 160 − (70 − 80) = 170. No screen factor is applied, and y is the node's own.
  return {x - (sum * 0.5f - centre), y};
}

void QZUtil::_counterIncrease(const std::string& key) {
  // A missing key and an entry of another class both fail the cast and take the else branch.
  if (auto* counter = dynamic_cast<IntegerObject*>(counters->objectForKey(key))) {
    counter->setValue(counter->getValue() + 1);
  } else {
    counters->setObject(IntegerObject::create(1), key);
  }
}

void QZUtil::_counterDecrease(const std::string& key) {
  if (auto* counter = dynamic_cast<IntegerObject*>(counters->objectForKey(key))) {
    // There is no floor at zero: two decreases of a new counter leave −2.
    counter->setValue(counter->getValue() - 1);
  } else {
    counters->setObject(IntegerObject::create(-1), key);
  }
}

int QZUtil::counterValue(const std::string& key, int missing) const {
  auto* counter = dynamic_cast<IntegerObject*>(counters->objectForKey(key));
  return counter ? counter->getValue() : missing;
}

void QZUtil::_counterPrint(const std::string& key) const {
  // Only looks the key up, so printing does not create a counter.
  if (auto* counter = dynamic_cast<IntegerObject*>(counters->objectForKey(key))) {
    logMessage(LogLevel::Debug, "QZUtil", "key:%s  Value:%d", key.c_str(), counter->getValue());
  } else {
    logMessage(LogLevel::Debug, "QZUtil", "key:%s  Value is nil", key.c_str());
  }
}

void QZUtil::_counterPrintAll() const {
  for (const auto& key : counters->allKeys()) _counterPrint(key);
}

void QZUtil::QZdumpScreenDesignParams(float v) const {
  logMessage(LogLevel::Debug, "QZUtil", "--- QZdumpScreenDesignParams (START) ---");
  // The casts cut off fractions, so 44.5 is logged as 44.
  logMessage(LogLevel::Debug, "QZUtil", "QZUtilMgr.screenSize = %d, %d", static_cast<int>(screenSize.width),
             static_cast<int>(screenSize.height));
  logMessage(LogLevel::Debug, "QZUtil", "QZUtilMgr.actualScreenOffset = %d, %d", static_cast<int>(actualScreenOffset.x),
             static_cast<int>(actualScreenOffset.y));
  logMessage(LogLevel::Debug, "QZUtil", "positionScaleFactor = %f, %f", positionScaleFactor.x, positionScaleFactor.y);
  logMessage(LogLevel::Debug, "QZUtil", "contentScaleFactor = %f, %f", contentScaleFactor.x, contentScaleFactor.y);
  Point origin = _QZccp(0, 0), corner = _QZccp(320, 480);
  logMessage(LogLevel::Debug, "QZUtil", "QZccp(0,0) = %f, %f", origin.x, origin.y);
  logMessage(LogLevel::Debug, "QZUtil", "QZccp(320,480) = %f, %f", corner.x, corner.y);
  // On a tall design the second rectangle is the whole screen: its y of −44 plus the offset of 44
  // is 0.
  Rect frame = _QZrect(0, 0, 320, 480), screen = _QZrect(0, -44, 320, 568);
  logMessage(LogLevel::Debug, "QZUtil", "QZrect(0,0,320,480) = %f, %f, %f, %f", frame.origin.x, frame.origin.y,
             frame.size.width, frame.size.height);
  logMessage(LogLevel::Debug, "QZUtil", "QZrect(0,-44,320,568) = %f, %f, %f, %f", screen.origin.x, screen.origin.y,
             screen.size.width, screen.size.height);
  logMessage(LogLevel::Debug, "QZUtil", "QZscale(%f) = %f", v, _QZscale(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZscaleX(%f) = %f", v, _QZscaleX(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZscaleY(%f) = %f", v, _QZscaleY(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZscaleChild(%f) = %f", v, _QZscaleChild(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZscaleRaw(%f) = %f", v, _QZscaleRaw(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZscaleXRaw(%f) = %f", v, _QZscaleXRaw(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZscaleYRaw(%f) = %f", v, _QZscaleYRaw(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZscaleChildRaw(%f) = %f", v, _QZscaleChildRaw(v));
  Size size = _QZsize(v, v);
  logMessage(LogLevel::Debug, "QZUtil", "QZsize(%f,%f) = %f, %f", v, v, size.width, size.height);
  logMessage(LogLevel::Debug, "QZUtil", "QZdistW(%f) = %f", v, _QZdistW(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZdistH(%f) = %f", v, _QZdistH(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZdistChildW(%f) = %f", v, _QZdistChildW(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZdistChildH(%f) = %f", v, _QZdistChildH(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZFontScaleBM(%f) = %f", v, _QZFontScaleBM(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZFontSizeTTF(%f) = %f", v, _QZFontSizeTTF(v));
  logMessage(LogLevel::Debug, "QZUtil", "QZParticleScale(%f) = %f", v, _QZParticleScale(v));
  logMessage(LogLevel::Debug, "QZUtil", "--- QZdumpScreenDesignParams (END) ---");
}

bool QZUtil::isFileExist(const std::string& path) const { return Engine::get().files().isFileExist(path); }
