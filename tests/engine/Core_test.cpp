// The engine's core: object lifetimes, the node tree, scheduling, touches, notifications, director.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "HeadlessRunner.h"
#include "Layer.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "ObjectArray.h"
#include "ObjectDictionary.h"
#include "RefPtr.h"
#include "Scene.h"
#include "Scheduler.h"
#include "StringObject.h"
#include "TouchDispatcher.h"

namespace {

struct Tracked : Node {
  static Tracked* make(bool* destroyed) {
    auto* node = new Tracked();
    node->destroyed = destroyed;
    node->autorelease();
    return node;
  }
  ~Tracked() override {
    if (destroyed) *destroyed = true;
  }
  bool* destroyed = nullptr;
};

TEST(Lifetime, AutoreleasedObjectDiesAtDrainUnlessRetained) {
  HeadlessRunner runner;
  bool loose = false, kept = false;
  // The pool holds the only reference to this node, so the drain destroys it. The other one has
  // two, one from the pool and one from retain, and is left with one.
  Tracked::make(&loose);
  Tracked* held = Tracked::make(&kept);
  held->retain();
  AutoreleasePool::shared().drain();
  EXPECT_TRUE(loose);
  EXPECT_FALSE(kept);
  EXPECT_EQ(held->retainCount(), 1u);
  held->release();
  EXPECT_TRUE(kept);
}

TEST(Lifetime, FactoryDeletesOnFailedInitAndAutoreleasesOnSuccess) {
  HeadlessRunner runner;
  for (bool initSucceeds : {false, true}) {
    bool destroyed = false;
    // The init step stores the flag before it returns, so a failed init can also report the
    // deletion. The node then dies at once, without waiting for a drain, and the factory returns
    // null.
    Tracked* made = initAutoreleased(new Tracked(), [&](Tracked& node) {
      node.destroyed = &destroyed;
      return initSucceeds;
    });
    EXPECT_EQ(made != nullptr, initSucceeds);
    EXPECT_EQ(destroyed, !initSucceeds) << "before the drain, init " << initSucceeds;
    if (made) {
      EXPECT_EQ(made->retainCount(), 1u);
    }
    AutoreleasePool::shared().drain();
    EXPECT_TRUE(destroyed) << "after the drain, init " << initSucceeds;
  }
}

TEST(Lifetime, ParentOwnsChildrenAndRemovalReleasesThem) {
  HeadlessRunner runner;
  bool childGone = false;
  Node* parent = Node::create();
  // The parent needs a reference of its own, or the drain would destroy it and its child together.
  // The child is left with the parent's reference only, so removeAllChildren destroys it on the
  // spot.
  parent->retain();
  parent->addChild(Tracked::make(&childGone));
  AutoreleasePool::shared().drain();
  EXPECT_FALSE(childGone);
  parent->removeAllChildren();
  EXPECT_TRUE(childGone);
  parent->release();
}

TEST(NodeTree, ANodeOrItsAncestorIsRefusedAsItsOwnChild) {
  HeadlessRunner runner;
  RefPtr<Node> root(Node::create());
  Node* middle = Node::create();
  Node* leaf = Node::create();
  root->addChild(middle);
  middle->addChild(leaf);
  LogCapture log;
  // Putting the root under its own leaf would close a ring of nodes that hold one another, so that
  // none could be freed. Both calls are refused before any link changes.
  leaf->addChild(root.get());
  leaf->addChild(leaf);
  EXPECT_EQ(log.count("addChild: child is this node or one of its ancestors"), 2);
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(leaf->getParent(), middle);
  EXPECT_TRUE(leaf->getChildren().empty());
  RefPtr<Scene> scene(Scene::create());
  Engine::get().director().runWithScene(scene.get());
  scene->addChild(root.get());
  runner.step();  // a loop would be visited without end
  root->removeFromParent();
}

TEST(Lifetime, ContainersRetainElements) {
  HeadlessRunner runner;
  ObjectArray* array = ObjectArray::create();
  array->retain();
  ObjectDictionary* dict = ObjectDictionary::create();
  dict->retain();
  array->addObject(StringObject::create("a"));
  dict->setObject(StringObject::create("z"), "second");
  dict->setObject(StringObject::create("y"), "first");
  // After the drain the containers hold the only references to the strings, so reading them back
  // proves that both retain what they are given.
  AutoreleasePool::shared().drain();
  EXPECT_EQ(array->at<StringObject>(0)->getString(), "a");
  // Keys come back in the order they were first set, not sorted. Setting an existing key again
  // replaces the value but keeps its place.
  EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"second", "first"}));
  dict->setObject(StringObject::create("x"), "second");
  EXPECT_EQ(dict->allKeys().front(), "second");
  EXPECT_EQ(*dict->stringForKey("second"), "x");
  array->release();
  dict->release();
}

TEST(NodeTree, EqualZKeepsInsertionOrderAndReorderMovesLast) {
  HeadlessRunner runner;
  Node* root = Node::create();
  std::vector<Node*> nodes;
  int zs[] = {1, 0, 1, -1, 0};
  for (int i = 0; i < 5; ++i) {
    Node* n = Node::create();
    n->setTag(i);
    root->addChild(n, zs[i]);
  }
  auto tags = [&] {
    std::vector<int> out;
    for (Node* n : root->getChildren()) out.push_back(n->getTag());
    return out;
  };
  // Sorted by z from low to high, and by insertion within a z: tag 3 has -1, tags 1 and 4 have 0,
  // tags 0 and 2 have 1.
  EXPECT_EQ(tags(), (std::vector<int>{3, 1, 4, 0, 2}));
  // The z stays 0, yet the call moves the child behind its equal, tag 4: reordering counts as a
  // new insertion.
  root->reorderChild(root->getChildByTag(1), 0);
  EXPECT_EQ(tags(), (std::vector<int>{3, 4, 1, 0, 2}));
  AutoreleasePool::shared().drain();
}

TEST(NodeTree, WorldTransformWithAnchorRotationAndScale) {
  HeadlessRunner runner;
  Node* parent = Node::create();
  parent->setPosition(100, 50);
  parent->setScale(2);
  Node* child = Node::create();
  child->setContentSize(Size(10, 20));
  child->setAnchorPoint(Point(0.5f, 0.5f));
  child->setPosition(10, 0);
  child->setRotation(90);  // clockwise
  parent->addChild(child);
  // The child's local (10, 10) is its centre: it sits at the child's position in the parent.
  Point centre = child->convertToWorldSpace(Point(5, 10));
  // The child's anchor sits at (10, 0) in the parent, whose scale and offset make x = 100 + 2 × 10
  // = 120 and y = 50.
  EXPECT_NEAR(centre.x, 120, 1e-4);
  EXPECT_NEAR(centre.y, 50, 1e-4);
  // Clockwise: the local +y direction (up) turns to +x (right).
  Point up = child->convertToWorldSpace(Point(5, 20));
  // Ten units above the centre turn into ten to the right, and the parent's scale doubles them:
  // 120 + 20 = 140.
  EXPECT_NEAR(up.x, 140, 1e-4);
  EXPECT_NEAR(up.y, 50, 1e-4);
  Point back = child->convertToNodeSpace(up);
  EXPECT_NEAR(back.x, 5, 1e-4);
  EXPECT_NEAR(back.y, 20, 1e-4);
  // The box is in the parent's coordinates, so the parent's scale does not enter. The quarter turn
  // swaps 10 × 20 into 20 × 10.
  Rect box = child->boundingBox();
  EXPECT_NEAR(box.size.width, 20, 1e-4);
  EXPECT_NEAR(box.size.height, 10, 1e-4);
}

TEST(Geometry, PointStringsRoundTrip) {
  EXPECT_EQ(pointFromString("{3,4}"), Point(3, 4));
  EXPECT_EQ(pointFromString("{ -1.5 , 2.25 }"), Point(-1.5f, 2.25f));
  EXPECT_EQ(pointFromString("garbage"), Point());
  // Both coordinates are cut toward zero: rounding down would turn -2.2 into -3.
  EXPECT_EQ(pointToIntString(Point(7.9f, -2.2f)), "{7,-2}");
  EXPECT_EQ(pointFromString(pointToFloatString(Point(0.5f, 10))), Point(0.5f, 10));
}

struct Ticker : Node {
  static Ticker* make() {
    auto* t = new Ticker();
    t->autorelease();
    return t;
  }
  void a(float) {
    log.push_back("a");
    if (unscheduleSelfInA) unschedule(selector_float(Ticker::a));
    if (addBInA) schedule(selector_float(Ticker::b));
  }
  void b(float) { log.push_back("b"); }
  void once(float dt) {
    log.push_back("once");
    onceDt = dt;
  }
  std::vector<std::string> log;
  bool unscheduleSelfInA = false, addBInA = false;
  float onceDt = 0;
};

TEST(Scheduler, CallbacksMayUnscheduleAndScheduleDuringATick) {
  HeadlessRunner runner;
  Scene* scene = Scene::create();
  Ticker* t = Ticker::make();
  scene->addChild(t);
  Engine::get().director().runWithScene(scene);
  runner.step();
  t->unscheduleSelfInA = true;
  t->addBInA = true;
  t->schedule(selector_float(Ticker::a));
  runner.step();  // a runs once, removes itself, adds b (b first runs next tick)
  EXPECT_EQ(t->log, (std::vector<std::string>{"a"}));
  runner.step(2);
  EXPECT_EQ(t->log, (std::vector<std::string>{"a", "b", "b"}));
}

TEST(Scheduler, OnceAfterDelayAndIntervals) {
  HeadlessRunner runner;
  Scene* scene = Scene::create();
  Ticker* t = Ticker::make();
  scene->addChild(t);
  Engine::get().director().runWithScene(scene);
  runner.step();
  // 0.5 s is 30 frames, so 29 frames leave it at 0.483 s. The callback gets the whole time waited,
  // 0.5 s, and not the delta of the last frame.
  t->scheduleOnce(selector_float(Ticker::once), 0.5f);
  runner.step(29);
  EXPECT_TRUE(t->log.empty());
  runner.step(1);
  EXPECT_EQ(t->log, (std::vector<std::string>{"once"}));
  runner.step(60);
  EXPECT_EQ(t->log.size(), 1u);
  EXPECT_NEAR(t->onceDt, 0.5f, 1e-4);

  t->log.clear();
  t->schedule(selector_float(Ticker::b), 0.1f);  // every 6 frames at 60 fps
  runner.step(60);
  EXPECT_EQ(t->log.size(), 10u);
}

TEST(Scheduler, PausedWhileOffStageAndRemovedWithTheNode) {
  HeadlessRunner runner;
  Scene* scene = Scene::create();
  Engine::get().director().runWithScene(scene);
  runner.step();
  Ticker* t = Ticker::make();
  // The extra reference keeps the node alive in the frames before it is added and lets the test
  // read the log after it has left the scene. Scheduling off stage is accepted, but paused until
  // the node enters.
  t->retain();
  t->schedule(selector_float(Ticker::b));
  runner.step(3);
  EXPECT_TRUE(t->log.empty());  // not on stage yet
  scene->addChild(t);
  runner.step(3);
  EXPECT_EQ(t->log.size(), 3u);
  t->removeFromParentAndCleanup(true);
  runner.step(3);
  EXPECT_EQ(t->log.size(), 3u);
  t->release();
  runner.step(3);  // the scheduler forgot the destroyed node
}

struct Receiver : TouchDelegate {
  Receiver(std::string n, bool claim, std::vector<std::string>* out) : name(std::move(n)), claims(claim), log(out) {}
  // The result says whether this receiver claims the touch. One that does not claim gets no moved
  // or ended calls for it, whatever its swallow flag says.
  bool touchBegan(Touch*) override {
    log->push_back(name + ".began");
    return claims;
  }
  void touchMoved(Touch*) override { log->push_back(name + ".moved"); }
  void touchEnded(Touch*) override { log->push_back(name + ".ended"); }
  std::string name;
  bool claims;
  std::vector<std::string>* log;
};

TEST(Touches, PriorityOrderSwallowingAndClaims) {
  HeadlessRunner runner;
  std::vector<std::string> log;
  Receiver late("late", true, &log), first("first", false, &log), second("second", true, &log),
      swallower("swallower", true, &log);
  TouchDispatcher& d = Engine::get().touch();
  // Lower numbers are asked first, whatever the order of adding: -10, 0, 0, 5. The swallower
  // claims the touch and keeps it, so this receiver at 5 gets nothing.
  d.addTargetedDelegate(&late, 5, false);
  d.addTargetedDelegate(&first, -10, true);    // swallows but does not claim: the touch goes on
  d.addTargetedDelegate(&second, 0, false);    // claims without swallowing
  d.addTargetedDelegate(&swallower, 0, true);  // equal priority: after `second`
  runner.touchDown(Point(1, 1));
  runner.touchMove(Point(2, 2));
  runner.touchUp(Point(2, 2));
  EXPECT_EQ(log, (std::vector<std::string>{"first.began", "second.began", "swallower.began", "second.moved",
                                           "swallower.moved", "second.ended", "swallower.ended"}));
  // The receivers are locals of the test, so the dispatcher has to forget them before they go out
  // of scope.
  d.removeAllDelegates();
}

TEST(Touches, ReceiverRemovedDuringDispatchIsNeverCalledAgain) {
  HeadlessRunner runner;
  std::vector<std::string> log;
  struct SelfRemover : Receiver {
    using Receiver::Receiver;
    bool touchBegan(Touch* t) override {
      // Runs while the dispatcher is part of the way through its receivers: the other one is
      // registered and next in line, and must be skipped because it is gone.
      Engine::get().touch().removeDelegate(other);
      return Receiver::touchBegan(t);
    }
    TouchDelegate* other = nullptr;
  };
  SelfRemover a("a", true, &log);
  Receiver b("b", true, &log);
  a.other = &b;
  Engine::get().touch().addTargetedDelegate(&a, 0, false);
  Engine::get().touch().addTargetedDelegate(&b, 1, false);
  runner.touchDown(Point());
  runner.touchUp(Point());
  EXPECT_EQ(log, (std::vector<std::string>{"a.began", "a.ended"}));
  Engine::get().touch().removeAllDelegates();
}

TEST(Touches, SwallowerThatRemovesItselfWhileClaimingStillSwallows) {
  // A hint badge that spends itself on its touch: the board behind it must not see the touch.
  HeadlessRunner runner;
  std::vector<std::string> log;
  struct Leaver : Receiver {
    using Receiver::Receiver;
    bool touchBegan(Touch* t) override {
      // The removal comes before the claim is returned. The dispatcher must still honour the
      // swallow flag given at registration, so the board sees nothing, while the badge, already
      // removed, gets no ended call.
      Engine::get().touch().removeDelegate(this);
      return Receiver::touchBegan(t);
    }
  };
  Leaver badge("badge", true, &log);
  Receiver board("board", true, &log);
  Engine::get().touch().addTargetedDelegate(&badge, -1, true);
  Engine::get().touch().addTargetedDelegate(&board, 0, true);
  runner.touchDown(Point());
  runner.touchUp(Point());
  EXPECT_EQ(log, (std::vector<std::string>{"badge.began"}));
  Engine::get().touch().removeAllDelegates();
}

struct Listener : RefCounted {
  void heard(RefCounted*) {
    ++count;
    if (removeSelf) Engine::get().notifications().removeObserver(this, "ping");
    if (addOther) Engine::get().notifications().addObserver(addOther, selector_object(Listener::heard), "ping");
  }
  int count = 0;
  bool removeSelf = false;
  Listener* addOther = nullptr;
};

TEST(Notifications, ObserversMayChangeDuringAPost) {
  HeadlessRunner runner;
  Listener a, b, c;
  // In the first post a takes itself out and adds c. The removal must not make the post skip b,
  // and c waits for the next post. By then a no longer listens, so c is added just once.
  a.removeSelf = true;
  a.addOther = &c;
  NotificationCenter& center = Engine::get().notifications();
  center.addObserver(&a, selector_object(Listener::heard), "ping");
  center.addObserver(&b, selector_object(Listener::heard), "ping");
  center.postNotification("ping");
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(c.count, 0);  // added during the post: hears the next one
  center.postNotification("ping");
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(c.count, 1);
  center.removeAllObservers(&b);
  center.removeAllObservers(&c);
  EXPECT_EQ(center.observerCount("ping"), 0);
}

struct StageLayer : Layer {
  static StageLayer* make(std::vector<std::string>* log, const char* name) {
    auto* l = new StageLayer();
    l->init();
    l->log = log;
    l->label = name;
    l->autorelease();
    return l;
  }
  void onEnter() override {
    Layer::onEnter();
    log->push_back(label + ".enter");
  }
  void onExit() override {
    log->push_back(label + ".exit");
    Layer::onExit();
  }
  void keyBackClicked() override { log->push_back(label + ".back"); }
  std::vector<std::string>* log;
  std::string label;
};

TEST(Director, ReplaceSceneOnNextFrameAndBackKeyAndEnd) {
  HeadlessRunner runner;
  std::vector<std::string> log;
  Scene* one = Scene::create();
  StageLayer* first = StageLayer::make(&log, "one");
  first->setKeypadEnabled(true);
  one->addChild(first);
  Director& director = Engine::get().director();
  director.runWithScene(one);
  EXPECT_TRUE(log.empty());
  runner.step();
  EXPECT_EQ(log, (std::vector<std::string>{"one.enter"}));
  runner.backKey();
  Scene* two = Scene::create();
  two->addChild(StageLayer::make(&log, "two"));
  // Takes effect on the next step, as runWithScene does, and the old scene leaves before the new
  // one enters. The call to end is also followed by a step, after which the last scene is off the
  // stage.
  director.replaceScene(two);
  runner.step();
  runner.backKey();  // the first layer left the stage: nobody hears it
  EXPECT_EQ(log, (std::vector<std::string>{"one.enter", "one.back", "one.exit", "two.enter"}));
  director.end();
  runner.step();
  EXPECT_TRUE(director.isEnded());
  EXPECT_EQ(director.getRunningScene(), nullptr);
  EXPECT_EQ(log.back(), "two.exit");
}

// A fresh engine (every test's end, the player's exit) takes the running scene off the stage while
// the director still answers the nodes leaving it.
TEST(Director, ResettingTheEngineLetsLeavingNodesStillAskTheDirector) {
  struct AsksOnExit : Node {
    void onExit() override {
      // Asked before the base class runs. If the director no longer knew the design size here, the
      // width would not be positive and the destructor would hand false to the test.
      size = Engine::get().director().getWinSize();
      Node::onExit();
    }
    Size size;
    bool* left = nullptr;
    ~AsksOnExit() override { *left = size.width > 0; }
  };
  bool left = false;
  {
    // The block ends the runner's life while the scene is still on stage. The flag lives outside
    // it, because the node writes to it when it is destroyed in there.
    HeadlessRunner runner;
    Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    Scene* scene = Scene::create();
    auto* node = new AsksOnExit();
    node->left = &left;
    node->autorelease();
    scene->addChild(node);
    Engine::get().director().runWithScene(scene);
    runner.step();
  }
  EXPECT_TRUE(left) << "the node left the stage and saw the design size on its way out";
}

TEST(Director, ExactFitMapsPixelsToDesign) {
  HeadlessRunner runner(1.0f / 60, Size(640, 1136));
  Engine::get().view().setDesignResolutionSize(320, 568, ResolutionPolicy::ExactFit);
  Director& director = Engine::get().director();
  EXPECT_EQ(director.getWinSize(), Size(320, 568));
  // Both axes are halved, 640 to 320 and 1136 to 568, and y is turned over: pixels count down from
  // the top, design coordinates count up from the bottom.
  Point p = director.convertToGL(Point(0, 0));  // top-left pixel
  EXPECT_NEAR(p.y, 568, 1e-4);
  Point q = director.convertToGL(Point(640, 1136));
  EXPECT_NEAR(q.x, 320, 1e-4);
  EXPECT_NEAR(q.y, 0, 1e-4);
}

}  // namespace
