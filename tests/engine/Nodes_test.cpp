// Menus, filled shapes, scissor clipping and nodes drawn through an image.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>

#include "CachedNode.h"
#include "CountingRenderer.h"
#include "Director.h"
#include "DrawNode.h"
#include "Engine.h"
#include "FileUtils.h"
#include "HeadlessRunner.h"
#include "ImageRecorder.h"
#include "Layer.h"
#include "Log.h"
#include "Menu.h"
#include "ProgressTimer.h"
#include "Scene.h"
#include "ScissorNode.h"
#include "Sprite.h"
#include "Texture.h"

namespace {
// Builds small scenes on a headless runner, advances them a frame at a time and checks either node
// state or what a recording renderer received. The fixture puts a live scene in the engine first,
// so a test only has to add nodes and step. Touches go in through the runner in design
// coordinates, while geometry is read from the nodes or from the recorder's batches, scissor boxes
// and draw lists. Recorders are installed inside the tests that need them, before the step whose
// output they inspect. Batches describe the latest frame, whereas scissor boxes and counters add
// up until cleared.
const char* kFixtures = ORVELLE_SOURCE_DIR "/tests/engine/fixtures";

class NodesTest : public ::testing::Test {
 protected:
  // Content scale 2 is what turns the 40 × 40 pixel test image into 20 × 20 points, so expected
  // sizes and areas depend on it. The closing step runs one frame with the scene before a test
  // adds anything to it.
  void SetUp() override {
    Engine::get().director().setContentScaleFactor(2);
    Engine::get().files().addSearchPath(kFixtures);
    scene = Scene::create();
    Engine::get().director().runWithScene(scene);
    runner.step();
  }
  HeadlessRunner runner;
  Scene* scene = nullptr;
};

// Twice the signed area of the triangles, summed (positive when counter-clockwise).
float area(const std::vector<Vertex>& v) {
  float sum = 0;
  // The absolute value makes winding irrelevant, and overlapping triangles count twice. Testing i
  // + 2 against the size, rather than subtracting from it, keeps an empty list from wrapping
  // around the unsigned size.
  for (size_t i = 0; i + 2 < v.size(); i += 3)
    sum += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y));
  return sum / 2;
}

// Scale and rotation leave rounding errors in the boxes, so the four numbers are compared with a
// small tolerance instead of Rect equality.
void expectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-4);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-4);
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-4);
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-4);
}

// Target for the menu items' selectors. The sender is kept as a plain pointer without a retain, so
// it serves for identity checks while the item is alive.
class Receiver : public RefCounted {
 public:
  void clicked(RefCounted* sender) {
    ++clicks;
    last = sender;
  }
  int clicks = 0;
  RefCounted* last = nullptr;
};

// Layer placed under the menu to show which touches get past it. Returning true from touchBegan
// claims the touch, and the counter rises only for touches that no earlier receiver swallowed.
class CountingLayer : public Layer {
 public:
  static CountingLayer* create() {
    auto* layer = new CountingLayer();
    layer->init();
    layer->autorelease();
    return layer;
  }
  bool touchBegan(Touch*) override {
    ++began;
    return true;
  }
  int began = 0;
};
}  // namespace

TEST_F(NodesTest, MenuItemFiresOnReleaseInsideThroughTheTouchDispatcher) {
  RefPtr<Receiver> receiver(new Receiver());
  // Gives up the reference that came with new, leaving the RefPtr as the owner for the length of
  // the test.
  receiver->release();
  MenuItem* item = MenuItem::create(receiver.get(), selector_object(Receiver::clicked));
  // These items have no image to take a size from, so the size that layout and hit testing use is
  // set by hand.
  item->setContentSize(Size(40, 20));
  MenuItem* other = MenuItem::create(receiver.get(), selector_object(Receiver::clicked));
  other->setContentSize(Size(40, 20));
  Menu* menu = Menu::create({item, other});
  menu->alignItemsVertically(10);
  // A column of 20 + 10 + 20 centred on the menu's origin, the centre of the 320 × 480 design.
  EXPECT_EQ(item->getPosition(), Point(0, 15));
  EXPECT_EQ(other->getPosition(), Point(0, -15));
  scene->addChild(menu);
  CountingLayer* below = CountingLayer::create();
  below->setTouchEnabled(true);  // priority 0: after the menu's −128
  scene->addChild(below);
  runner.step();

  // The item is 40 × 20 around (160, 255), so it spans x 140 to 180 and y 245 to 265. The point
  // (170, 255) is off centre but inside.
  const Point onItem(160 + 10, 240 + 15);
  runner.tap(onItem);
  EXPECT_EQ(receiver->clicks, 1);
  EXPECT_EQ(receiver->last, item);
  EXPECT_EQ(below->began, 0);  // the menu swallowed it

  runner.tap(Point(160, 240 - 15));
  EXPECT_EQ(receiver->last, other);

  runner.tap(Point(10, 10));  // on no item: the menu does not claim it
  EXPECT_EQ(receiver->clicks, 2);
  EXPECT_EQ(below->began, 1);

  // Down on the item, away and up elsewhere: selected, then unselected, never fired.
  runner.touchDown(onItem);
  EXPECT_TRUE(item->isSelected());
  runner.touchMove(Point(300, 400));
  EXPECT_FALSE(item->isSelected());
  runner.touchUp(Point(300, 400));
  EXPECT_EQ(receiver->clicks, 2);

  // A disabled item and a disabled menu must each block the click on their own, so one is switched
  // back on before the other is switched off.
  item->setEnabled(false);
  runner.tap(onItem);
  EXPECT_EQ(receiver->clicks, 2);
  item->setEnabled(true);
  menu->setEnabled(false);
  runner.tap(onItem);
  EXPECT_EQ(receiver->clicks, 2);
  menu->setEnabled(true);

  // A callback may remove the menu from the scene.
  item->setCallback([menu](MenuItem*) { menu->removeFromParent(); });
  // The menu is taken out of the scene while it is still handling this touch, so the dispatch has
  // to survive losing its receiver midway.
  runner.tap(onItem);
  // Rising from 2 to 3 shows that setting a callback does not replace the selector target: one tap
  // runs both.
  EXPECT_EQ(receiver->clicks, 3);
  runner.step();
  // The child that remains is the counting layer, which proves that the callback ran.
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(NodesTest, SpriteItemsShowTheirStateImages) {
  MenuItemImage* item = MenuItemImage::create("dot.png", "dot.png", "dot.png", nullptr, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getContentSize(), Size(2, 2));
  // An item whose normal image cannot be loaded is not created at all.
  EXPECT_EQ(MenuItemImage::create("missing.png", "", "", nullptr, nullptr), nullptr);
  Node* normal = item->getNormalImage();
  Node* selected = item->getSelectedImage();
  Node* disabled = item->getDisabledImage();
  // Reads the three flags afresh at each call, so the same lambda checks the item after each
  // change of state. Exactly one image is expected to show at a time.
  auto shown = [&] { return std::vector<bool>{normal->isVisible(), selected->isVisible(), disabled->isVisible()}; };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  item->selected();
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  item->unselected();
  item->setEnabled(false);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));

  Menu* menu = Menu::create({item});
  // With the menu at the origin, the item's position is also its scene position. The 2 × 2 item at
  // (50, 50) spans 49 to 51, so a touch at 50.5 lands inside.
  menu->setPosition(0, 0);
  item->setEnabled(true);
  item->setPosition(50, 50);
  scene->addChild(menu);
  runner.touchDown(Point(50.5f, 50.5f));
  EXPECT_EQ(menu->getSelectedItem(), item);
  EXPECT_TRUE(selected->isVisible());
  runner.touchUp(Point(50.5f, 50.5f));
  EXPECT_TRUE(normal->isVisible());
}

TEST_F(NodesTest, ScissorNodesPushAndPopInPairsWithDesignSpaceBoxes) {
  CountingRenderer& renderer = CountingRenderer::install();
  ScissorNode* outer = ScissorNode::create(Rect(0, 0, 5, 5));
  outer->setPosition(10, 20);
  outer->setScale(2);
  // Created without a rectangle, this node clips to its content size, 4 × 6.
  ScissorNode* inner = ScissorNode::create();
  inner->setContentSize(Size(4, 6));
  inner->setPosition(1, 1);
  inner->setRotation(90);
  DrawNode* shape = DrawNode::create();
  shape->drawDot(Point(0, 0), 3, Color4{255, 0, 0, 255});
  inner->addChild(shape);
  outer->addChild(inner);
  scene->addChild(outer);
  runner.step();
  // Depth 0 after the frame means that the pushes were matched by pops; a missing pop would leave
  // the clip on for later nodes.
  EXPECT_EQ(renderer.depth, 0);
  EXPECT_EQ(renderer.maxDepth, 2);
  ASSERT_EQ(renderer.scissors.size(), 2u);
  // The 5 × 5 box doubles to 10 × 10 at the node's position (10, 20).
  expectNear(renderer.scissors[0], Rect(10, 20, 10, 10));
  // The inner box (4 × 6, turned a quarter clockwise about its corner) in design space: 12 × 8 at
  // the outer scale, its bounding box hanging below (1, 1) of the outer node.
  expectNear(renderer.scissors[1], Rect(12, 22 - 8, 12, 8));
  EXPECT_EQ(renderer.batches.size(), 1u);  // the dot, drawn inside both

  // The recorder keeps boxes across frames, so the list is emptied to count the next frame alone.
  renderer.scissors.clear();
  inner->setClippingEnabled(false);
  runner.step();
  EXPECT_EQ(renderer.scissors.size(), 1u);
  outer->setVisible(false);
  runner.step();
  EXPECT_EQ(renderer.scissors.size(), 1u);
  // Two pops in the first frame, one with the inner clip off and none with the outer node hidden.
  EXPECT_EQ(renderer.pops, 3);
  EXPECT_EQ(renderer.depth, 0);
}

TEST_F(NodesTest, DrawNodeFillsShapesInOneBatch) {
  CountingRenderer& renderer = CountingRenderer::install();
  DrawNode* node = DrawNode::create();
  Point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  node->drawPolygon(square, 4, Color4{0, 255, 0, 255}, 0, Color4{});
  // Four corners make two triangles, hence 6 vertices; a border width of 0 adds none.
  EXPECT_EQ(node->vertices().size(), 6u);
  EXPECT_FLOAT_EQ(area(node->vertices()), 100);
  node->drawDot(Point(50, 50), 10, Color4{255, 0, 0, 200});
  // Shapes pile up in one vertex list, so the area of the newest is the total less what came
  // before. The 3 % allowance is there because straight edges only approximate a circle.
  float dot = area(node->vertices()) - 100;
  EXPECT_NEAR(dot, 3.14159f * 100, 3.14159f * 100 * 0.03f);
  node->drawSegment(Point(0, 0), Point(20, 0), 1, Color4{});
  float segment = area(node->vertices()) - 100 - dot;
  EXPECT_NEAR(segment, 40 + 3.14159f, 0.3f);  // body 20 × 2 plus two half circles of radius 1
  Point tri[] = {{0, 0}, {1, 0}};
  node->drawPolygon(tri, 2, Color4{}, 1, Color4{});  // too few points: nothing
  size_t before = node->vertices().size();
  // The fill is fully transparent, so the visible part is the border, which has to add vertices of
  // its own.
  node->drawPolygon(square, 4, Color4{0, 0, 0, 0}, 2, Color4{0, 0, 255, 255});  // border only
  EXPECT_GT(node->vertices().size(), before);

  node->setPosition(100, 100);
  node->setOpacity(128);
  scene->addChild(node);
  runner.step();
  ASSERT_EQ(renderer.batches.size(), 1u);
  const auto& drawn = renderer.batches[0].vertices;
  EXPECT_EQ(drawn.size(), node->vertices().size());
  EXPECT_EQ(renderer.batches[0].texture, nullptr);
  // The first vertex is the square's corner (0, 0), moved to the node's position: the batch holds
  // world coordinates, while vertices() stays local.
  EXPECT_EQ(drawn[0].x, 100);
  EXPECT_EQ(drawn[0].color.a, 128);  // 255 at half opacity
  node->clear();
  runner.step();
  EXPECT_TRUE(renderer.batches.empty());
}

namespace {
// A sprite of a plain 40 × 40 pixel image: 20 × 20 points.
Sprite* squareSprite() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
  return Sprite::createWithTexture(Texture::createFromSurface(surface, "square"));
}
}  // namespace

TEST_F(NodesTest, RadialProgressCoversItsShareClockwiseFromTwelve) {
  ProgressTimer* timer = ProgressTimer::create(squareSprite());
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->getContentSize(), Size(20, 20));
  EXPECT_EQ(timer->getType(), ProgressTimerType::Radial);
  struct Case {
    float percentage;
    float area;
  } cases[] = {{0, 0}, {12.5f, 50}, {25, 100}, {50, 200}, {75, 300}, {100, 400}};
  // At these shares, angle and area agree on a square. For 12.5 %, the sweep is 45°, which ends in
  // the corner and covers a triangle with legs of 10, area 50.
  for (const Case& c : cases) {
    timer->setPercentage(c.percentage);
    EXPECT_NEAR(area(timer->coveredTriangles()), c.area, 1e-3) << c.percentage << " %";
  }
  // A quarter lies in the top-right quadrant; reversed, in the top-left one.
  timer->setPercentage(25);
  for (const Vertex& v : timer->coveredTriangles()) {
    EXPECT_GE(v.x, 10 - 1e-4);
    EXPECT_GE(v.y, 10 - 1e-4);
  }
  timer->setReverseProgress(true);
  for (const Vertex& v : timer->coveredTriangles()) {
    EXPECT_LE(v.x, 10 + 1e-4);
    EXPECT_GE(v.y, 10 - 1e-4);
  }
  timer->setReverseProgress(false);
  // Texture coordinates follow positions: the top-right corner is (u 1, v 0).
  for (const Vertex& v : timer->coveredTriangles())
    if (v.x == 20 && v.y == 20) {
      EXPECT_FLOAT_EQ(v.u, 1);
      EXPECT_FLOAT_EQ(v.v, 0);
    }
  // Values above 100 are clamped, so the getter does not return what was passed in.
  timer->setPercentage(150);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 100);

  CountingRenderer& renderer = CountingRenderer::install();
  timer->setPercentage(50);
  timer->setPosition(100, 100);
  scene->addChild(timer);
  runner.step();
  ASSERT_EQ(renderer.batches.size(), 1u);
  EXPECT_EQ(renderer.batches[0].texture, timer->getSprite()->getTexture());
  EXPECT_NEAR(area(renderer.batches[0].vertices), 200, 1e-2);
  // At 0 % the timer submits no batch at all, not an empty one.
  timer->setPercentage(0);
  runner.step();
  EXPECT_TRUE(renderer.batches.empty());
}

TEST_F(NodesTest, BarProgressGrowsFromItsMidpointAlongItsChangeRate) {
  ProgressTimer* timer = ProgressTimer::create(squareSprite());
  timer->setType(ProgressTimerType::Bar);
  // The midpoint is a fraction of the size and names the spot the bar grows from; the change rate
  // picks the axis. Here the left edge stays put and the width alone changes: 30 % of 20 is 6,
  // times the full height 20 gives 120.
  timer->setMidpoint(Point(0, 0.5f));
  timer->setBarChangeRate(Point(1, 0));
  timer->setPercentage(30);
  auto xs = [&] {
    // The limits start far outside the sprite, so the first vertex replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (const Vertex& v : timer->coveredTriangles()) {
      lo = std::min(lo, v.x);
      hi = std::max(hi, v.x);
    }
    return std::pair<float, float>(lo, hi);
  };
  EXPECT_NEAR(area(timer->coveredTriangles()), 120, 1e-3);
  EXPECT_EQ(xs(), (std::pair<float, float>(0, 6)));
  timer->setReverseProgress(true);
  EXPECT_EQ(xs(), (std::pair<float, float>(14, 20)));
  timer->setReverseProgress(false);
  timer->setMidpoint(Point(0.5f, 0.5f));
  // The same width of 6, now split evenly around x 10, gives 7 to 13.
  EXPECT_EQ(xs(), (std::pair<float, float>(7, 13)));
}

TEST_F(NodesTest, ProgressActionsMoveThePercentage) {
  ProgressTimer* timer = ProgressTimer::create(squareSprite());
  scene->addChild(timer);
  timer->setPercentage(20);
  timer->runAction(ProgressTo::create(1.0f, 80));
  runner.step(30);
  // Going from 20 to 80 in 60 frames is one point a frame, so the tolerance of 1.5 allows for an
  // action that starts a frame early or late.
  EXPECT_NEAR(timer->getPercentage(), 50, 1.5);
  // 70 frames in total pass the end of the action, which must land exactly on its target and then
  // be removed.
  runner.step(40);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
  EXPECT_EQ(timer->numberOfRunningActions(), 0u);

  // Reversed, the action runs from 100 down to 0. One of its 30 frames takes off about 3.3, so the
  // value is still above 90 after the first step.
  timer->runAction(ProgressFromTo::create(0.5f, 0, 100)->reverse());
  runner.step();
  EXPECT_GT(timer->getPercentage(), 90);
  runner.step(40);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
}

namespace {
// A cached node holding a dot and a sprite.
CachedNode* cachedDotAndSquare(Sprite** square) {
  // The dot is added before the sprite, and the draw list's run order relies on that. The sprite
  // is handed back through the pointer so that a test can change it later.
  CachedNode* node = CachedNode::create();
  DrawNode* dot = DrawNode::create();
  dot->drawDot(Point(30, 30), 5, Color4{255, 0, 0, 128});
  node->addChild(dot);
  *square = squareSprite();
  (*square)->setPosition(60, 60);
  (*square)->setOpacity(200);
  node->addChild(*square);
  return node;
}
}  // namespace

TEST_F(NodesTest, ACachedNodeDrawsItsImageAgainOnlyWhenWhatItsChildrenDrawChanges) {
  ImageRecorder& renderer = installRenderer<ImageRecorder>();
  Sprite* square = nullptr;
  CachedNode* node = cachedDotAndSquare(&square);
  scene->addChild(node);
  runner.step(3);
  EXPECT_EQ(renderer.renders, 1);
  EXPECT_EQ(renderer.shows, 3);
  EXPECT_EQ(renderer.triangles, 0) << "nothing is drawn directly";
  // The list holds both children's triangles in world space: the dot's, then the sprite's quad.
  const DrawList& list = renderer.lists.at(node);
  ASSERT_EQ(list.runs().size(), 2u);
  EXPECT_EQ(list.runs()[0].texture, nullptr);
  EXPECT_EQ(list.runs()[1].texture, square->getTexture());
  EXPECT_EQ(list.runs()[1].count, 6u);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The order matters: the last change removes the sprite that earlier ones use. Replacing the
  // pixels leaves the Texture object and the vertices as they were, so comparing those alone would
  // miss that change.
  const Change changes[] = {
      {"a child moves", [&] { square->setPosition(61, 60); }},
      {"a child fades", [&] { square->setOpacity(100); }},
      {"the node moves", [&] { node->setPosition(5, 0); }},
      {"a child comes", [&] { node->addChild(squareSprite()); }},
      {"a texture changes its pixels",
       [&] {
         square->getTexture()->replaceSurface(SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32));
       }},
      {"a child goes", [&] { square->removeFromParentAndCleanup(true); }},
  };
  for (const Change& change : changes) {
    const int renders = renderer.renders;
    change.apply();
    // Three frames but one new render: the frame after the change draws the image, and the other
    // two reuse it.
    runner.step(3);
    EXPECT_EQ(renderer.renders, renders + 1) << change.what;
  }
  renderer.reloadAllTextures();
  runner.step(2);
  // One first render, six changes and one reload make 8.
  EXPECT_EQ(renderer.renders, 8) << "an image lost with the context is drawn again";
  node->removeFromParentAndCleanup(true);
  runner.step();
  EXPECT_EQ(renderer.releases, 1);
  EXPECT_TRUE(renderer.lists.empty());
}

TEST_F(NodesTest, ACachedNodeDrawsDirectlyWithoutImagesOrWhenAChildClips) {
  LogCapture log;
  CountingRenderer& plain = CountingRenderer::install();
  Sprite* square = nullptr;
  CachedNode* node = cachedDotAndSquare(&square);
  scene->addChild(node);
  runner.step(2);
  ASSERT_EQ(plain.batches.size(), 2u) << "as a plain node draws them";
  EXPECT_EQ(plain.batches[1].texture, square->getTexture());
  // Copied out as a number, because another renderer takes this one's place below and the count is
  // needed again there.
  const size_t dotTriangles = plain.batches[0].vertices.size() / 3;
  EXPECT_EQ(log.count("a cached node draws its children directly: the renderer shows no image of them"), 1);

  ImageRecorder& renderer = installRenderer<ImageRecorder>();
  ScissorNode* clip = ScissorNode::create(Rect(0, 0, 100, 100));
  clip->addChild(squareSprite());
  node->addChild(clip);
  runner.step(2);
  EXPECT_EQ(renderer.shows, 0);
  // Triangles add up over the two frames. One frame holds the dot, two triangles for the first
  // sprite and two for the clipped one.
  EXPECT_EQ(renderer.triangles, 2 * (dotTriangles + 2 + 2));
  clip->removeFromParentAndCleanup(true);
  runner.step(2);
  EXPECT_EQ(renderer.renders, 1) << "back to the image once nothing clips";
  // Two frames were drawn with the clip in place, yet the reason is logged once.
  EXPECT_EQ(log.count("a child clips"), 1);
}
