/*
 * Checks the conversion from a 320 × 480 design frame to the actual screen, along with the layout,
 * counter, dump and border helpers built around it. QZUtil is a shared manager that holds offsets
 * and scale factors as plain fields. transformationInit fills them from the engine's view and
 * director, so each test first sets a design size and then reads or overrides the fields.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "Log.h"
#include "Node.h"
#include "ObjectArray.h"
#include "QZBlackBorders.h"
#include "QZUtil.h"
#include "Renderer.h"

namespace {

// A fresh engine with the given design resolution and the game's content scale factor.
class DesignScreen : public ::testing::Test {
 protected:
  // The order matters: resolution and content scale are set on the fresh engine before
  // transformationInit reads them. The manager is shared, so this call also wipes factors that an
  // earlier test overrode.
  QZUtil* design(float width, float height) {
    Engine::reset();
    Engine::get().view().setDesignResolutionSize(width, height, ResolutionPolicy::ExactFit);
    Engine::get().director().setContentScaleFactor(2.0f);
    QZUtil* util = QZUtil::sharedManager();
    util->transformationInit();
    return util;
  }
  void TearDown() override {
    // Returns the shared manager to the normal frame, so later tests do not inherit a tall screen.
    design(320, 480);
    AutoreleasePool::shared().drain();
  }
};

TEST_F(DesignScreen, NormalDesignIsTheIdentity) {
  QZUtil* u = design(320, 480);
  EXPECT_FALSE(u->isTallDesign);
  EXPECT_EQ(u->_QZccp(160, 240), Point(160, 240));
  EXPECT_EQ(u->_convertToDesignResolution(u->_QZccp(160, 240)), Point(160, 240));
  EXPECT_EQ(u->contentScaleFactor, Point(1, 1));
  EXPECT_EQ(u->averageScale, 1.0f);
  EXPECT_EQ(u->screenSize, Size(320, 480));
}

TEST_F(DesignScreen, TallDesignShiftsTheFrame44PointsUp) {
  QZUtil* u = design(320, 568);
  EXPECT_TRUE(u->isTallDesign);
  // The extra height is split evenly: (568 - 480) / 2 = 44.
  EXPECT_EQ(u->actualScreenOffset, Point(0, 44));
  EXPECT_EQ(u->_QZccp(0, 0), Point(0, 44));
  EXPECT_EQ(u->_QZccp(320, 480), Point(320, 524));
  EXPECT_EQ(u->_QZccpY(-44), 0.0f);
  // Only the origin moves by the offset; the size is unchanged at scale 1.
  EXPECT_EQ(u->_QZrect(0, -44, 320, 568), Rect(0, 0, 320, 568));
  EXPECT_EQ(u->_convertToDesignResolution(Point(10, 44)), Point(10, 0));
  EXPECT_EQ(u->_QZdistW(10), 10.0f);
  EXPECT_EQ(u->_QZdistH(10), 10.0f) << "distances ignore the offset";
  EXPECT_EQ(u->_QZdistWH(3, 4), Point(3, 4));
}

TEST_F(DesignScreen, FormulasWithOtherFactors) {
  QZUtil* u = design(320, 568);
  u->positionScaleFactor = Point(2, 3);
  u->contentScaleFactor = Point(2, 3);
  u->averageScale = 2.5f;
  u->childDistScale = 4;
  u->particleScale = 0.5f;
  // The offset is added before scaling: y is (10 + 44) × 3 = 162, while x has no offset and gives
  // 10 × 2.
  EXPECT_EQ(u->_QZccp(10, 10), Point(20, 162));
  EXPECT_EQ(u->_convertToDesignResolution(Point(20, 162)), Point(10, 10)) << "the inverse for any factors";
  // The origin y is (2 + 44) × 3 = 138, but the height is just 4 × 3, since sizes take no offset.
  EXPECT_EQ(u->_QZrect(1, 2, 3, 4), Rect(2, 138, 6, 12));
  EXPECT_EQ(u->_QZdistp(Point(1, 1)), Point(2, 3));
  EXPECT_EQ(u->_QZsize(5, 5), Size(10, 15));
  EXPECT_EQ(u->_QZsizeS(Size(1, 2)), Size(2, 6));
  EXPECT_EQ(u->_QZscale(2), 5.0f);
  EXPECT_EQ(u->_QZscaleY(2), 6.0f);
  EXPECT_EQ(u->_QZscaleRaw(1), 5.0f) << "averageScale × content scale 2";
  EXPECT_EQ(u->_QZscaleXRaw(1), 4.0f);
  EXPECT_EQ(u->_QZscaleChildRaw(1), 2.0f);
  EXPECT_EQ(u->_QZdistChildWH(1, 2), Point(4, 8));
  EXPECT_EQ(u->_QZdistChildRevertp(Point(4, 8)), Point(1, 2));
  EXPECT_EQ(u->_QZPBNccp(1, 2), Point(2, 4));
  u->transformationInit();
  EXPECT_EQ(u->positionScaleFactor, Point(1, 1)) << "re-reading the engine restores the factors";
  EXPECT_EQ(u->childDistScale, 1.0f);
}

TEST_F(DesignScreen, RawScalesReadTheContentScaleAtTheCall) {
  QZUtil* u = design(320, 480);
  EXPECT_EQ(u->_QZscaleChildRaw(1.0f), 2.0f);
  Engine::get().director().setContentScaleFactor(1.0f);
  // There is no transformationInit after the change, so the factor cannot come from a cached
  // field.
  EXPECT_EQ(u->_QZscaleChildRaw(1.0f), 1.0f);
}

TEST_F(DesignScreen, MovingTheAnchorKeepsThePicture) {
  QZUtil* u = design(320, 480);
  Node* sprite = Node::create();
  sprite->setContentSize(Size(100, 50));
  sprite->setAnchorPoint(Point(0.5f, 0.5f));
  sprite->setPosition(Point(200, 200));
  Rect before = sprite->boundingBox();
  u->_QZSprite(sprite, Point(0, 0));
  // The lower left corner was at 200 - 50 and 200 - 25. With the anchor moved to that corner, the
  // position must become the corner itself.
  EXPECT_EQ(sprite->getPosition(), Point(150, 175));
  EXPECT_EQ(sprite->getAnchorPoint(), Point(0, 0));
  EXPECT_EQ(sprite->boundingBox(), before);
}

TEST_F(DesignScreen, RowLayouts) {
  QZUtil* u = design(320, 568);
  Node* a = Node::create();
  Node* b = Node::create();
  a->setContentSize(Size(40, 10));
  b->setContentSize(Size(20, 10));
  // The scaled width counts in the layout: 20 × 2 = 40, so half of it is 20 as for the first node.
  b->setScaleX(2);
  a->setPositionY(7);
  u->QZalignSpritesHorizontalAtX(160, 5, a, b);
  EXPECT_EQ(a->getPositionX(), 160 - 5 - 20.0f);
  EXPECT_EQ(b->getPositionX(), 160 + 5 + 20.0f);
  EXPECT_EQ(a->getPositionY(), 7.0f) << "y is kept";

  ObjectArray* row = ObjectArray::create();
  for (float width : {10.0f, 20.0f, 30.0f}) {
    Node* n = Node::create();
    n->setContentSize(Size(width, 5));
    // Giving each node a y equal to its width shows which node's y is returned.
    n->setPositionY(width);
    row->addObject(n);
  }
  // Row of 10 + 5 + 20 + 5 + 30 = 70 centred on 160: node 1 spans 140 … 160.
  EXPECT_EQ(u->QZalignSpritesHorizontalAtX(160, 5, 1, row), Point(150, 20));
  EXPECT_EQ(u->QZalignSpritesHorizontalAtX(160, 5, 0, row), Point(130, 10));
  // An index past the end gives the row's left edge, 160 - 35 = 125, with y 0.
  EXPECT_EQ(u->QZalignSpritesHorizontalAtX(160, 5, 7, row), Point(125, 0));
  EXPECT_EQ(row->at<Node>(1)->getPositionX(), 0.0f) << "nothing is moved";
}

TEST_F(DesignScreen, CountersAndDumps) {
  QZUtil* u = design(320, 568);
  LogCapture log;
  // A counter that does not exist yet starts from 0, so the first decrease leaves -1.
  u->_counterDecrease("fresh");
  EXPECT_EQ(u->counterValue("fresh"), -1);
  u->_counterIncrease("fresh");
  EXPECT_EQ(u->counterValue("fresh"), 0);
  u->_counterIncrease("other");
  u->_counterPrint("fresh");
  // Printing a key that was never counted reports nil, which differs from a counter that has
  // returned to 0.
  u->_counterPrint("absent");
  EXPECT_TRUE(log.contains("key:fresh  Value:0"));
  EXPECT_TRUE(log.contains("key:absent  Value is nil"));
  log.clear();
  u->_counterPrintAll();
  EXPECT_TRUE(log.contains("key:other  Value:1"));

  log.clear();
  u->QZdumpScreenDesignParams(2);
  ASSERT_EQ(log.lines().size(), 26u);
  EXPECT_NE(log.lines().front().find("--- QZdumpScreenDesignParams (START) ---"), std::string::npos);
  EXPECT_NE(log.lines().back().find("--- QZdumpScreenDesignParams (END) ---"), std::string::npos);
  EXPECT_TRUE(log.contains("QZUtilMgr.actualScreenOffset = 0, 44"));
  EXPECT_TRUE(log.contains("QZccp(320,480) = 320.000000, 524.000000"));
  EXPECT_TRUE(log.contains("QZscaleChildRaw(2.000000) = 4.000000"));
}

// Stands in for the real renderer and gathers the vertices of every draw call. They pile up and
// the textured flag stays set once raised, so a test clears the list between draws.
struct CapturingRenderer : Renderer {
  void beginFrame(Color4) override {}
  void drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode) override {
    vertices.insert(vertices.end(), v, v + count);
    textured |= texture != nullptr;
  }
  void pushScissor(const Rect&) override {}
  void popScissor() override {}
  void endFrame() override {}
  void textureReleased(const Texture*) override {}
  void reloadAllTextures() override {}
  std::vector<Vertex> vertices;
  bool textured = false;
};

// The first vertex seeds the bounds, so count must be at least 1 and the range must lie inside the
// list. The tests assert the vertex count beforehand.
Rect boundsOf(const std::vector<Vertex>& v, size_t from, size_t count) {
  float x0 = v[from].x, x1 = x0, y0 = v[from].y, y1 = y0;
  for (size_t i = from; i < from + count; ++i) {
    x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x), y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

TEST_F(DesignScreen, BlackBordersPaintTwoOpaqueBands) {
  design(320, 568);
  QZBlackBorders* borders = QZBlackBorders::node();
  ASSERT_NE(borders, nullptr);
  CapturingRenderer r;
  borders->draw(r, AffineTransform::identity(), 1.0f);
  EXPECT_TRUE(r.vertices.empty()) << "no offset, nothing to paint";

  borders->borderOffset = Point(0, 44);
  borders->draw(r, AffineTransform::identity(), 1.0f);
  // Two bands of two triangles each give 12 vertices, the first six for the lower band.
  ASSERT_EQ(r.vertices.size(), 12u);
  EXPECT_FALSE(r.textured);
  // The bands lie outside the 320 × 480 frame: one ends at y 0, the other starts at y 480.
  EXPECT_EQ(boundsOf(r.vertices, 0, 6), Rect(0, -44, 320, 44));
  EXPECT_EQ(boundsOf(r.vertices, 6, 6), Rect(0, 480, 320, 44));
  for (const Vertex& v : r.vertices) EXPECT_EQ(v.color, (Color4{0, 0, 0, 255}));

  r.vertices.clear();
  // An offset in x moves the bands to the left and right sides, each 30 wide and the full 480
  // high.
  borders->borderOffset = Point(30, 0);
  borders->draw(r, AffineTransform::identity(), 1.0f);
  ASSERT_EQ(r.vertices.size(), 12u);
  EXPECT_EQ(boundsOf(r.vertices, 0, 6), Rect(-30, 0, 30, 480));
  EXPECT_EQ(boundsOf(r.vertices, 6, 6), Rect(320, 0, 30, 480));
}

}  // namespace
