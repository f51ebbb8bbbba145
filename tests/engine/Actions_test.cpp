// The action library: timing across frame boundaries, instant actions run once, exact end values
// of eased actions, copies, stopping, reversing and callbacks that remove the running node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Animation.h"
#include "Director.h"
#include "Engine.h"
#include "HeadlessRunner.h"
#include "Log.h"
#include "RefPtr.h"
#include "Scene.h"
#include "Sprite.h"
#include "SpriteFrame.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An interval action as game code writes one: it logs what the engine asks of it.
struct Probe : ActionInterval {
  // What a probe saw, kept outside the action because the action may be freed as soon as it
  // finishes. Probes write here through a plain pointer, so a record has to outlive the last call
  // to any probe that uses it, copies included.
  struct Record {
    std::vector<float> updates;
    int starts = 0;
    int stops = 0;
    int ones() const { return static_cast<int>(std::count(updates.begin(), updates.end(), 1.0f)); }
  };
  static Probe* create(float duration, Record* record, std::vector<std::string>* order = nullptr,
                       std::string name = {}) {
    auto* probe = new Probe();
    probe->initWithDuration(duration);
    probe->record = record;
    probe->order = order;
    probe->name = std::move(name);
    probe->autorelease();
    return probe;
  }
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    ++record->starts;
    note("start");
  }
  void update(float t) override {
    record->updates.push_back(t);
    note(t == 1.0f ? "1" : "t");
  }
  void stop() override {
    ++record->stops;
    note("stop");
    ActionInterval::stop();
  }
  // The copy shares the record and the order list with its source, so starts, stops and updates of
  // both add up in one place.
  Probe* copy() const override { return create(duration_, record, order, name); }
  void note(const char* what) {
    if (order) order->push_back(name + " " + what);
  }
  Record* record = nullptr;
  std::vector<std::string>* order = nullptr;
  std::string name;
};

// A call target for the member-function actions.
struct Counter : RefCounted {
  void hit() { ++hits; }
  void hitWith(RefCounted* object) {
    ++hits;
    arguments.push_back(object);
  }
  int hits = 0;
  std::vector<RefCounted*> arguments;
};

template <class T>
RefPtr<T> makeRef() {
  // A new object starts with one reference and the RefPtr adds a second. Releasing the first
  // leaves the RefPtr as sole owner; releasing before the RefPtr exists would delete the object.
  T* object = new T();
  RefPtr<T> owner(object);
  object->release();
  return owner;
}

// A node that reports its destruction and can remove itself from a callback.
struct Victim : Node {
  static Victim* make(bool* destroyed) {
    auto* node = new Victim();
    node->destroyed = destroyed;
    node->autorelease();
    return node;
  }
  ~Victim() override { *destroyed = true; }
  // The argument is the node the action runs on, passed as RefCounted and cast back. Cleanup is
  // asked for as well as removal, so the node's actions go too, including the one making this
  // call.
  void vanish(RefCounted* node) { static_cast<Node*>(node)->removeFromParentAndCleanup(true); }
  bool* destroyed = nullptr;
};

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Engine::get().director().runWithScene(scene);
    // The scene handed to runWithScene enters on the next frame, so one step puts it on stage
    // before a test adds nodes and starts counting frames.
    runner.step();
  }
  Node* addNode(Point position = {}) {
    Node* node = Node::create();
    node->setPosition(position);
    scene->addChild(node);
    return node;
  }
  // Steps frames until the node has no action left (at most `frames`); the frames stepped.
  int runToEnd(Node* node, int frames = 600) {
    int stepped = 0;
    // The frame cap ends the loop for an action that does not finish, such as a RepeatForever; at
    // 60 frames a second 600 frames are 10 s. A caller that must know the action ended checks the
    // returned count or the running actions afterwards.
    while (node->numberOfRunningActions() > 0 && stepped < frames) {
      runner.step();
      ++stepped;
    }
    return stepped;
  }

  HeadlessRunner runner{kFrame};
  Scene* scene = nullptr;
};

// --- Sequence, Spawn, Repeat and RepeatForever timing ----------------------------------------

TEST_F(ActionsTest, SequenceEndsTheFirstPartExactlyAndStartsTheNextInTheSameFrame) {
  Node* node = addNode();
  Probe::Record a, b;
  // The parts span 0 to 0.11 s and 0.11 to 0.31 s. Neither end falls on a multiple of 1/60 s, so
  // each lies inside a frame and leaves a surplus to account for.
  node->runAction(Sequence::create({Probe::create(0.11f, &a), Probe::create(0.2f, &b)}));

  runner.step(6);  // 0.1 s: still in the first part
  EXPECT_NEAR(a.updates.back(), 0.1f / 0.11f, 1e-4);
  EXPECT_EQ(b.starts, 0);

  runner.step();  // 0.1167 s: passes 0.11 s
  EXPECT_EQ(a.updates.back(), 1.0f);
  EXPECT_EQ(a.ones(), 1);
  EXPECT_EQ(a.stops, 1);
  EXPECT_EQ(b.starts, 1);
  ASSERT_EQ(b.updates.size(), 1u);
  // The 0.0067 s of the frame left over after the first part belong to the second: 0.0067 / 0.2
  // gives about 0.033. Starting the second part at 0 here would make it end late.
  EXPECT_NEAR(b.updates[0], (7 * kFrame - 0.11f) / 0.2f, 1e-4);

  runner.step(11);  // 0.3 s
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  EXPECT_NEAR(b.updates.back(), (0.3f - 0.11f) / 0.2f, 1e-4);
  runner.step();  // 0.3167 s: past 0.31 s
  EXPECT_EQ(b.updates.back(), 1.0f);
  EXPECT_EQ(b.stops, 1);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  for (float t : a.updates) EXPECT_LE(t, 1.0f);
  EXPECT_EQ(a.starts, 1);
  EXPECT_EQ(b.starts, 1);
}

TEST_F(ActionsTest, OneFramePassingSeveralPartEndsRunsEachPartToItsEndInOrder) {
  Node* node = addNode();
  std::vector<std::string> order;
  Probe::Record a, b, c;
  // A ends at 0.004 s, the call follows with no time of its own, B ends at 0.01 s, and C gets the
  // remaining 0.0067 s, which is progress 0.067.
  node->runAction(
      Sequence::create({Probe::create(0.004f, &a, &order, "A"), CallFuncL::create([&] { order.push_back("call"); }),
                        Probe::create(0.006f, &b, &order, "B"), Probe::create(0.1f, &c, &order, "C")}));
  runner.step();  // 1/60 s covers A, the call and B
  EXPECT_EQ(order, (std::vector<std::string>{"A start", "A 1", "A stop", "call", "B start", "B 1", "B stop", "C start",
                                             "C t"}));
  EXPECT_NEAR(c.updates[0], (kFrame - 0.01f) / 0.1f, 1e-4);
  node->stopAllActions();  // before the records go
}

TEST_F(ActionsTest, InstantActionsRunExactlyOnce) {
  struct Case {
    const char* name;
    std::function<FiniteTimeAction*(std::function<void()>)> make;
    int expected;
  };
  const std::vector<Case> cases = {
      {"sequence of calls only",
       [](auto f) {
         return Sequence::create({CallFuncL::create(f), CallFuncL::create(f)});
       },
       2},
      {"call between delays",
       [](auto f) {
         return Sequence::create({DelayTime::create(0.05f), CallFuncL::create(f), DelayTime::create(0.05f)});
       },
       1},
      {"call at the end",
       [](auto f) {
         return Sequence::create({DelayTime::create(0.05f), CallFuncL::create(f)});
       },
       1},
      {"repeat of a call", [](auto f) { return Repeat::create(CallFuncL::create(f), 3); }, 3},
      {"spawn with a call",
       [](auto f) {
         return Spawn::create({CallFuncL::create(f), DelayTime::create(0.1f)});
       },
       1},
      // The eases below move the sequence's progress backwards and past its ends.
      {"back-in eased sequence",
       [](auto f) {
         // The call sits at 0.02 / 0.34, about 0.06 of the sequence. Back-in easing first takes
         // the progress below 0, about -0.088 halfway, and then up through that point, so the call
         // must wait for the later passage and run once.
         return EaseBackIn::create(
             Sequence::create({DelayTime::create(0.02f), CallFuncL::create(f), DelayTime::create(0.3f)}));
       },
       1},
      {"elastic-out eased sequence",
       [](auto f) {
         return EaseElasticOut::create(
             Sequence::create({DelayTime::create(0.2f), CallFuncL::create(f), DelayTime::create(0.2f)}));
       },
       1},
      {"elastic-in-out eased sequence",
       [](auto f) {
         return EaseElasticInOut::create(
             Sequence::create({DelayTime::create(0.1f), CallFuncL::create(f), DelayTime::create(0.3f)}));
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = addNode();
    int calls = 0;
    node->runAction(c.make([&calls] { ++calls; }));
    runToEnd(node);
    runner.step(5);
    EXPECT_EQ(calls, c.expected);
    node->removeFromParent();
  }
}

TEST_F(ActionsTest, SpawnEndsTheShorterPartAtItsOwnDurationAndWaits) {
  Node* node = addNode();
  Probe::Record shortPart, longPart;
  // The spawn lasts as long as its longest part, 0.25 s or 15 frames. The short part ends at 0.1
  // s, after 6 frames, and must be left alone for the other 9.
  node->runAction(Spawn::create({Probe::create(0.1f, &shortPart), Probe::create(0.25f, &longPart)}));
  runner.step(5);
  EXPECT_EQ(shortPart.ones(), 0);
  runner.step();  // 0.1 s
  EXPECT_EQ(shortPart.updates.back(), 1.0f);
  EXPECT_EQ(shortPart.stops, 1);
  const size_t shortUpdates = shortPart.updates.size();
  runner.step(8);  // 0.25 s - one frame
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  EXPECT_NEAR(longPart.updates.back(), 14 * kFrame / 0.25f, 1e-4);
  runner.step();
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  EXPECT_EQ(longPart.updates.back(), 1.0f);
  EXPECT_EQ(longPart.stops, 1);
  EXPECT_EQ(shortPart.updates.size(), shortUpdates);  // no update after its end
  EXPECT_EQ(shortPart.ones(), 1);
}

TEST_F(ActionsTest, RepeatEndsEveryRunEvenWhenAFrameCoversSeveral) {
  Node* node = addNode(Point(5, 0));
  // A run lasts 0.01 s, less than a frame. The first frame covers 1.67 of them: one full run to
  // 15, then two thirds of the next, giving x = 21.67.
  node->runAction(Repeat::create(MoveBy::create(0.01f, Point(10, 0)), 4));
  runner.step();  // 1.67 runs
  EXPECT_NEAR(node->getPositionX(), 5 + 10 * kFrame / 0.01f, 1e-3);
  runner.step(2);  // past 0.04 s
  EXPECT_EQ(node->getPosition(), Point(45, 0));
  EXPECT_EQ(node->numberOfRunningActions(), 0u);

  Probe::Record runs;
  std::vector<int> callsPerFrame;
  int calls = 0;
  node->runAction(
      Repeat::create(Sequence::create({Probe::create(0.01f, &runs), CallFuncL::create([&calls] { ++calls; })}), 5));
  for (int i = 0; i < 4; ++i) {
    runner.step();
    callsPerFrame.push_back(calls);
  }
  // Elapsed times of 0.0167, 0.033, 0.05 and 0.067 s cover 1, 3, 5 and again 5 runs of 0.01 s. The
  // third frame lands right on the fifth end, and the fourth must add nothing.
  EXPECT_EQ(callsPerFrame, (std::vector<int>{1, 3, 5, 5}));
  EXPECT_EQ(runs.starts, 5);
  EXPECT_EQ(runs.stops, 5);
  EXPECT_EQ(runs.ones(), 5);
}

TEST_F(ActionsTest, RepeatForeverCarriesTheSurplusIntoTheNextRun) {
  Node* mover = addNode();
  // A run takes 1.5 frames. If the part of a frame left after a run were dropped, each run would
  // take two whole frames and the node would get to about 29 instead of 39.33.
  mover->runAction(RepeatForever::create(MoveBy::create(0.025f, Point(1, 0))));
  Node* caller = addNode();
  int calls = 0;
  caller->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(0.025f), CallFuncL::create([&] { ++calls; })})));
  Node* instant = addNode();
  int instantCalls = 0;
  // A run of zero length uses up none of the frame's time, so repeating for as long as time is
  // left would not come to an end.
  instant->runAction(RepeatForever::create(Sequence::create({CallFuncL::create([&] { ++instantCalls; })})));

  runner.step(59);  // 0.9833 s
  EXPECT_NEAR(mover->getPositionX(), 59 * kFrame / 0.025f, 1e-3);
  EXPECT_EQ(calls, 39);
  EXPECT_EQ(instantCalls, 59);  // a run without duration: once a frame
  EXPECT_EQ(mover->numberOfRunningActions(), 1u);
  EXPECT_EQ(caller->numberOfRunningActions(), 1u);
}

TEST(ActionTiming, AnActionOfNFramesEndsOnFrameN) {
  // Float frame deltas can add up to a hair less than the duration they cover (3 × 0.1f < 0.3f).
  struct Case {
    float delta, duration;
    int frames;
  };
  for (const Case& c : std::vector<Case>{{0.1f, 0.3f, 3},
                                         {0.05f, 0.15f, 3},
                                         {0.2f, 0.6f, 3},
                                         {0.02f, 0.14f, 7},
                                         {0.1f, 0.7f, 7},
                                         {kFrame, 0.35f, 21}}) {
    SCOPED_TRACE(std::to_string(c.delta) + " s frames, " + std::to_string(c.duration) + " s");
    HeadlessRunner runner(c.delta);
    Scene* scene = Scene::create();
    Engine::get().director().runWithScene(scene);
    runner.step();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<int> calls;
    int frame = 0;
    node->runAction(DelayTime::create(c.duration));
    node->runAction(Sequence::create({DelayTime::create(c.duration), CallFuncL::create([&] { calls.push_back(frame); }),
                                      DelayTime::create(c.duration)}));
    node->runAction(Repeat::create(
        Sequence::create({DelayTime::create(c.duration), CallFuncL::create([&] { calls.push_back(-frame); })}), 2));
    std::vector<unsigned> running;
    // The loop counts in the variable that the lambdas captured by reference, so a callback during
    // the step reads the number of the current frame.
    for (frame = 1; frame <= 2 * c.frames; ++frame) {
      runner.step();
      running.push_back(node->numberOfRunningActions());
    }
    // Entry i belongs to frame i + 1. With N = 3, entry 1 is frame 2 with all three actions
    // running, entry 2 is frame 3 with the plain delay gone, and entry 5 is frame 6 with none
    // left.
    EXPECT_EQ(running[c.frames - 2], 3u);
    EXPECT_EQ(running[c.frames - 1], 2u);  // the delay ended on its last frame
    EXPECT_EQ(running[2 * c.frames - 1], 0u);
    // For N = 3 this is {3, -3, -6}: on frame 3 both callbacks fire in the order their actions
    // were added, and the repeat fires again on frame 6. The minus sign tells the repeat's entries
    // from the sequence's.
    EXPECT_EQ(calls, (std::vector<int>{c.frames, -c.frames, -2 * c.frames}));
  }
}

// --- Eases --------------------------------------------------------------------------------------

using EaseFactory = std::function<ActionInterval*(ActionInterval*)>;

struct NamedEase {
  const char* name;
  EaseFactory make;
};

const std::vector<NamedEase>& allEases() {
  static const std::vector<NamedEase> eases = {
      {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2); }},
      {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2); }},
      {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2); }},
      {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }},
      {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }},
      {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
      {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
      {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
      {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }},
      {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }},
      {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }},
      {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }},
      {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
      {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
      {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }},
      {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }},
      {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
      {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); }},
  };
  return eases;
}

// The eased progress that the inner action receives for the outer progress t.
float easedProgress(const EaseFactory& make, float t) {
  Probe::Record record;
  Node* node = Node::create();
  // No frame is stepped: the ease is started, updated and stopped by hand on a node outside the
  // scene. The probe's duration plays no part, since update takes progress and not seconds.
  RefPtr<ActionInterval> ease(make(Probe::create(1.0f, &record)));
  ease->startWithTarget(node);
  ease->update(t);
  ease->stop();
  return record.updates.at(0);
}

TEST_F(ActionsTest, EaseCurvesFollowTheStandardFormulas) {
  // A misspelled name is reported and yields an empty function. Calling that throws
  // std::bad_function_call, so the table cannot go on unnoticed with a missing curve.
  auto byName = [](const std::string& name) {
    for (const NamedEase& e : allEases())
      if (name == e.name) return e.make;
    ADD_FAILURE() << "no ease " << name;
    return EaseFactory{};
  };
  struct Point3 {
    const char* ease;
    float t;
    float expected;
  };
  // Examples at rate 2: EaseIn gives 0.5² = 0.25 and EaseOut 0.5^(1/2) = 0.7071. The in-out form
  // joins two half-size curves, 0.5 × (2 × 0.25)² = 0.125. Bounce-in is bounce-out mirrored, 1 -
  // 0.765625 = 0.234375. Back and elastic values may leave the range 0 to 1.
  const std::vector<Point3> table = {
      {"EaseIn", 0.5f, 0.25f},
      {"EaseOut", 0.5f, 0.70710678f},
      {"EaseInOut", 0.25f, 0.125f},
      {"EaseInOut", 0.75f, 0.875f},
      {"EaseSineIn", 0.5f, 0.29289322f},
      {"EaseSineOut", 0.5f, 0.70710678f},
      {"EaseSineInOut", 0.25f, 0.14644661f},
      {"EaseExponentialIn", 0.5f, 0.03125f},
      {"EaseExponentialOut", 0.5f, 0.96875f},
      {"EaseExponentialInOut", 0.25f, 0.015625f},
      {"EaseExponentialInOut", 0.75f, 0.984375f},
      {"EaseBackIn", 0.5f, -0.0876975f},
      {"EaseBackOut", 0.5f, 1.0876975f},
      {"EaseBackInOut", 0.25f, -0.0996818f},
      {"EaseBounceOut", 0.5f, 0.765625f},
      {"EaseBounceOut", 1 / 2.75f, 1.0f},
      {"EaseBounceOut", 2.25f / 2.75f, 0.9375f},
      {"EaseBounceIn", 0.5f, 0.234375f},
      {"EaseBounceInOut", 0.25f, 0.1171875f},
      {"EaseBounceInOut", 0.5f, 0.5f},
      {"EaseElasticIn", 0.5f, -0.015625f},
      {"EaseElasticOut", 0.5f, 1.015625f},
      {"EaseElasticInOut", 0.5f, 0.5f},
  };
  for (const Point3& row : table) {
    SCOPED_TRACE(std::string(row.ease) + " at " + std::to_string(row.t));
    EXPECT_NEAR(easedProgress(byName(row.ease), row.t), row.expected, 2e-6);
  }
  // The ends are compared without a tolerance. The plain exponential-in curve 2^(10(t - 1)) gives
  // about 0.00098 at t = 0, so such a curve has to treat its end apart; an action would otherwise
  // be slightly off there.
  for (const NamedEase& e : allEases()) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(easedProgress(e.make, 0.0f), 0.0f);
    EXPECT_EQ(easedProgress(e.make, 1.0f), 1.0f);
  }
  EXPECT_EQ(EaseBounce::bounceTime(0.0f), 0.0f);
  EXPECT_EQ(EaseBounce::bounceTime(1.0f), 1.0f);
  EXPECT_NEAR(EaseBounce::bounceTime(2.625f / 2.75f), 0.984375f, 1e-6);
}

TEST_F(ActionsTest, EasedActionsEndExactlyOnTheirTargets) {
  for (const NamedEase& e : allEases()) {
    SCOPED_TRACE(e.name);
    // Start and end values for which start + (end - start) × 1 misses the end in float.
    Node* node = addNode(Point(3.3f, 0.7f));
    node->setScale(0.7f);
    node->setRotation(350.0f);
    node->setOpacity(200);
    node->setColor(Color3(10, 20, 30));
    const float d = 0.37f;
    // These actions end on the values passed in, so the checks below compare with the same
    // literals and not with a computed sum. The start rotation of 350 makes the turn to 33.3 pass
    // 360 on the way.
    node->runAction(
        e.make(Spawn::create({MoveTo::create(d, Point(-0.7f, 1.9f)), ScaleTo::create(d, 1.9f, 0.3f),
                              RotateTo::create(d, 33.3f), FadeTo::create(d, 77), TintTo::create(d, 1, 2, 3)})));
    Node* mover = addNode(Point(1.1f, 2.2f));
    mover->runAction(e.make(MoveBy::create(d, Point(10.1f, 0.7f))));
    Node* chain = addNode();
    // Lasts 0.2 + 0.17 = 0.37 s as the others do, so waiting for the first node also finishes this
    // one. An ease that swings may take the progress back into the first move, and the last
    // position must still be the MoveTo's.
    chain->runAction(
        e.make(Sequence::create({MoveBy::create(0.2f, Point(5, 5)), MoveTo::create(0.17f, Point(9.9f, 9.1f))})));

    EXPECT_EQ(runToEnd(node), 23);  // 0.37 s at 60 frames a second
    EXPECT_EQ(node->getPosition(), Point(-0.7f, 1.9f));
    EXPECT_EQ(node->getScaleX(), 1.9f);
    EXPECT_EQ(node->getScaleY(), 0.3f);
    EXPECT_EQ(node->getRotation(), 33.3f);
    EXPECT_EQ(node->getOpacity(), 77);
    EXPECT_EQ(node->getColor(), Color3(1, 2, 3));
    EXPECT_EQ(mover->getPosition(), Point(1.1f, 2.2f) + Point(10.1f, 0.7f));
    EXPECT_EQ(chain->getPosition(), Point(9.9f, 9.1f));
    EXPECT_EQ(chain->numberOfRunningActions(), 0u);
    for (Node* n : {node, mover, chain}) n->removeFromParent();
  }
}

// --- Single actions ---------------------------------------------------------------------------

TEST_F(ActionsTest, RotateToTurnsTheShortWayAndEndsOnTheGivenAngle) {
  struct Case {
    float from, to, halfway;
  };
  // The difference is brought within half a turn either way: 350 to 10 goes +20 by way of 360, and
  // 0 to 270 goes -90 by way of -45. A start of 720 counts as 0, so halfway to 90 is 45 and not
  // 405 or 765.
  for (const Case& c :
       std::vector<Case>{{350, 10, 360}, {10, 350, 0}, {0, 270, -45}, {-170, 170, -180}, {720, 90, 45}}) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    Node* node = addNode();
    node->setRotation(c.from);
    RefPtr<RotateTo> rotate(RotateTo::create(1, c.to));
    rotate->startWithTarget(node);
    rotate->update(0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), c.halfway);
    rotate->update(1.0f);
    EXPECT_EQ(node->getRotation(), c.to);
  }
}

TEST_F(ActionsTest, PathAndAppearanceActionsAtChosenProgress) {
  const BezierConfig curve{Point(0, 40), Point(40, 40), Point(40, 0)};
  struct Case {
    const char* name;
    std::function<ActionInterval*()> make;
    float t;
    Point position;
  };
  // The node starts at (10, 10). BezierBy takes the points relative to it: x = 10 + (3×0 + 3×40 +
  // 40)/8 = 30. BezierTo takes them as absolute, with the node as P0: x = (10 + 0 + 120 + 40)/8 =
  // 21.25. Two jumps put the tops at progress 0.25 and 0.75, 30 above the path.
  const std::vector<Case> cases = {
      {"bezier by, middle", [&] { return BezierBy::create(1, curve); }, 0.5f, Point(30, 40)},  // (P0+3P1+3P2+P3)/8
      {"bezier by, end", [&] { return BezierBy::create(1, curve); }, 1.0f, Point(50, 10)},
      {"bezier to, middle", [&] { return BezierTo::create(1, curve); }, 0.5f, Point(21.25f, 31.25f)},
      {"bezier to, end", [&] { return BezierTo::create(1, curve); }, 1.0f, Point(40, 0)},
      {"jump, top of the first jump", [] { return JumpBy::create(1, Point(40, 0), 30, 2); }, 0.25f, Point(20, 40)},
      {"jump, between jumps", [] { return JumpBy::create(1, Point(40, 0), 30, 2); }, 0.5f, Point(30, 10)},
      {"jump, end", [] { return JumpBy::create(1, Point(40, 0), 30, 2); }, 1.0f, Point(50, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = addNode(Point(10, 10));
    RefPtr<ActionInterval> action(c.make());
    action->startWithTarget(node);
    action->update(c.t);
    EXPECT_NEAR(node->getPositionX(), c.position.x, 1e-4);
    EXPECT_NEAR(node->getPositionY(), c.position.y, 1e-4);
  }

  Node* node = addNode();
  RefPtr<Blink> blink(Blink::create(1, 5));
  blink->startWithTarget(node);
  std::vector<bool> seen;
  // Five blinks split the progress into slices of 0.2, hidden in the first half and shown in the
  // second: 0.05 and 0.25 are hidden, 0.15 and 0.35 shown. At 1 the node is visible again, as it
  // was at the start.
  for (float t : {0.05f, 0.15f, 0.25f, 0.35f, 1.0f}) {
    blink->update(t);
    seen.push_back(node->isVisible());
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, true}));

  RefPtr<TintBy> tint(TintBy::create(1, 100, -100, 0));
  node->setColor(Color3(200, 50, 7));
  tint->startWithTarget(node);
  tint->update(1.0f);
  EXPECT_EQ(node->getColor(), Color3(255, 0, 7));  // each channel kept within 0…255
}

TEST_F(ActionsTest, StopLeavesTheNodeWhereItIs) {
  Node* node = addNode();
  node->runAction(Sequence::create({MoveTo::create(1, Point(60, 0)), FadeOut::create(1)}));
  runner.step(30);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  node->stopAllActions();
  const Point where = node->getPosition();
  runner.step(120);
  EXPECT_EQ(node->getPosition(), where);
  EXPECT_EQ(node->getOpacity(), 255);  // the fade never started

  Action* spin = node->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  spin->setTag(7);
  runner.step(15);
  node->stopActionByTag(7);
  runner.step(15);
  EXPECT_NEAR(node->getRotation(), 90, 1e-2);
}

TEST_F(ActionsTest, CopiesAreIndependentActionsOfTheSameKind) {
  RefPtr<Counter> counter = makeRef<Counter>();
  Node* a = addNode();
  Node* b = addNode();
  Sequence* original = Sequence::create(
      {MoveBy::create(0.1f, Point(10, 0)), CallFuncN::create(counter.get(), selector_object(Counter::hitWith))});
  a->runAction(original);
  runner.step(3);
  b->runAction(original->copy());  // a copy of a running action starts from its beginning
  // The first node has now run 5 of its 6 frames, so stopping it here comes before its call. Only
  // the copy on the second node reaches its CallFuncN, which must pass that node and not the
  // first.
  runner.step(2);
  a->stopAllActions();
  runToEnd(b);
  EXPECT_NEAR(a->getPositionX(), 5 * kFrame * 100, 1e-3);
  EXPECT_EQ(b->getPosition(), Point(10, 0));
  EXPECT_EQ(counter->arguments, (std::vector<RefCounted*>{b}));

  RefPtr<Counter> payload = makeRef<Counter>();
  const std::vector<FiniteTimeAction*> originals = {
      EaseBounceOut::create(ScaleTo::create(0.2f, 2)),
      EaseElasticInOut::create(MoveBy::create(0.3f, Point(1, 1)), 0.45f),
      Repeat::create(Spawn::create({FadeIn::create(0.1f), TintBy::create(0.2f, 1, 2, 3)}), 3),
      CallFuncO::create(counter.get(), selector_object(Counter::hitWith), payload.get()),
      Place::create(Point(3, 4)),
  };
  const unsigned payloadRefs = payload->retainCount();
  for (FiniteTimeAction* action : originals) {
    FiniteTimeAction* copy = action->copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, action);
    EXPECT_EQ(typeid(*copy), typeid(*action));
    EXPECT_EQ(copy->getDuration(), action->getDuration());
    if (auto* ease = dynamic_cast<ActionEase*>(action)) {
      auto* easeCopy = static_cast<ActionEase*>(copy);
      // An inner action is started on one node at a time, so two eases sharing one would disturb
      // each other when run on two nodes.
      EXPECT_NE(easeCopy->getInnerAction(), ease->getInnerAction());
      EXPECT_EQ(typeid(*easeCopy->getInnerAction()), typeid(*ease->getInnerAction()));
    }
  }
  EXPECT_EQ(payload->retainCount(), payloadRefs + 1);  // the copied CallFuncO holds the object too
  EXPECT_EQ(static_cast<EaseElasticInOut*>(originals[1]->copy())->getPeriod(), 0.45f);
}

TEST_F(ActionsTest, ReverseUndoesRelativeActions) {
  Node* node = addNode(Point(3, 4));
  node->setScale(1.5f);
  node->setColor(Color3(100, 100, 100));
  Sequence* there = Sequence::create(
      {MoveBy::create(0.1f, Point(10, 5)), ScaleBy::create(0.1f, 2), RotateBy::create(0.1f, 30),
       TintBy::create(0.1f, 20, -20, 5), BezierBy::create(0.1f, BezierConfig{Point(5, 9), Point(-3, 7), Point(12, -4)}),
       JumpBy::create(0.1f, Point(-6, 2), 8, 2), DelayTime::create(0.05f), Hide::create()});
  // The reverse is a new sequence with each part reversed and the order turned round, so it begins
  // with Show. On the way there the tint reaches (120, 80, 105), inside the channel limits; a
  // channel cut off at a limit would not come back to 100.
  node->runAction(Sequence::create({there, there->reverse()}));
  runToEnd(node);
  EXPECT_NEAR(node->getPositionX(), 3, 1e-4);
  EXPECT_NEAR(node->getPositionY(), 4, 1e-4);
  EXPECT_NEAR(node->getScale(), 1.5f, 1e-6);
  EXPECT_NEAR(node->getRotation(), 0, 1e-4);
  EXPECT_EQ(node->getColor(), Color3(100, 100, 100));
  EXPECT_TRUE(node->isVisible());  // Hide reversed is Show

  LogCapture log;
  // MoveTo is given only its end, not where it starts, so one such part leaves the whole sequence
  // without a reverse: the result is null and a message is logged.
  EXPECT_EQ(Sequence::create({MoveBy::create(1, Point(1, 1)), MoveTo::create(1, Point(0, 0))})->reverse(), nullptr);
  EXPECT_TRUE(log.contains("no reverse"));
  EXPECT_NE(dynamic_cast<EaseBounceIn*>(EaseBounceOut::create(MoveBy::create(1, Point(1, 1)))->reverse()), nullptr);
}

// --- Callbacks that remove the running node -----------------------------------------------------

TEST_F(ActionsTest, ACallbackMayRemoveAndCleanUpTheRunningNode) {
  struct Case {
    const char* name;
    std::function<Action*(FiniteTimeAction* remove, FiniteTimeAction* after)> wrap;
  };
  // The removing step sits between two moves, so the wrapper still has work ahead of it when the
  // node goes away. The last part must not run.
  auto seq = [](FiniteTimeAction* remove, FiniteTimeAction* after) {
    return Sequence::create({MoveBy::create(0.05f, Point(10, 0)), remove, MoveBy::create(0.05f, Point(10, 0)), after});
  };
  const std::vector<Case> cases = {
      {"sequence", [&](auto r, auto a) { return seq(r, a); }},
      {"repeat of a sequence", [&](auto r, auto a) { return Repeat::create(seq(r, a), 3); }},
      {"spawn",
       [&](auto r, auto a) {
         return Spawn::create({seq(r, a), RotateBy::create(1, 90)});
       }},
      {"eased sequence", [&](auto r, auto a) { return EaseBounceInOut::create(seq(r, a)); }},
      {"repeat forever", [&](auto r, auto a) { return RepeatForever::create(seq(r, a)); }},
      {"instant first part",
       [](auto r, auto a) {
         return Sequence::create({r, MoveBy::create(0.05f, Point(10, 0)), a});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool destroyed = false;
    Victim* victim = Victim::make(&destroyed);
    scene->addChild(victim);
    int after = 0;
    // The node also carries an action added before the removing one and another added after it, so
    // the removal changes the node's actions while the frame is part of the way through them.
    victim->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    // The callback's target is the node itself. An action that holds its target would keep the
    // node alive for good, so the flag turns true only if the removal drops the actions too.
    victim->runAction(
        c.wrap(CallFuncN::create(victim, selector_object(Victim::vanish)), CallFuncL::create([&after] { ++after; })));
    victim->runAction(Sequence::create({DelayTime::create(0.2f), CallFuncL::create([&after] { ++after; })}));
    EXPECT_TRUE(runner.stepUntil([&] { return destroyed; }, 30));
    // 30 frames are 0.5 s, longer than the 0.2 s delay of the last action, so a surviving action
    // would have time to raise the counter.
    runner.step(30);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
  }

  // A callback that removes the parent of the running node, and one that restarts its node.
  Node* parent = addNode();
  bool destroyed = false;
  Victim* child = Victim::make(&destroyed);
  parent->addChild(child);
  int after = 0;
  // The lambda keeps a plain pointer to the parent, and the parent is gone after the call. The
  // sequence must not go on to its last part, nor touch the child that was freed along with it.
  child->runAction(
      Sequence::create({DelayTime::create(0.02f), CallFuncL::create([parent] { parent->removeFromParent(); }),
                        CallFuncL::create([&after] { ++after; })}));
  EXPECT_TRUE(runner.stepUntil([&] { return destroyed; }, 30));
  EXPECT_EQ(after, 0);

  Node* node = addNode();
  // The callback stops the sequence it is running in and starts a new move on the same node. The
  // rest of the old sequence must be skipped while the new action survives; if Place still ran, it
  // would put the node at (-1, -1).
  node->runAction(Sequence::create({DelayTime::create(0.02f), CallFuncL::create([node] {
                                      node->stopAllActions();
                                      node->runAction(MoveTo::create(0.05f, Point(7, 7)));
                                    }),
                                    CallFuncL::create([&after] { ++after; }), Place::create(Point(-1, -1))}));
  runToEnd(node);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->getPosition(), Point(7, 7));
}

TEST_F(ActionsTest, CallFuncKeepsItsTargetAliveUntilTheCall) {
  struct Mortal : Counter {
    ~Mortal() override { *hitsAtDeath = hits; }
    int* hitsAtDeath = nullptr;
  };
  // -1 means not yet destroyed and 0 would mean destroyed before the call, so the final 1 proves
  // both the call and the order.
  int hitsAtDeath = -1;
  Node* node = addNode();
  auto* counter = new Mortal();
  counter->hitsAtDeath = &hitsAtDeath;
  node->runAction(Sequence::create({DelayTime::create(0.05f), CallFunc::create(counter, selector_void(Counter::hit))}));
  EXPECT_EQ(counter->retainCount(), 2u);
  counter->release();  // the action now holds the last reference
  runToEnd(node);
  EXPECT_EQ(hitsAtDeath, 1);  // called, then released with the finished sequence
}

// --- Animate ------------------------------------------------------------------------------------

TEST_F(ActionsTest, AnimateShowsEachFrameInTurnAndMayRestoreTheOriginal) {
  std::vector<SpriteFrame*> frames;
  std::vector<RefPtr<SpriteFrame>> keep;  // the frames outlive each animation
  for (int i = 0; i < 3; ++i) frames.push_back(SpriteFrame::create(nullptr, Rect(10.0f * i, 0, 10, 10)));
  SpriteFrame* original = SpriteFrame::create(nullptr, Rect(0, 20, 4, 4));
  for (SpriteFrame* frame : frames) keep.emplace_back(frame);
  keep.emplace_back(original);
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "restoring" : "keeping the last frame");
    Sprite* sprite = Sprite::create();
    sprite->setDisplayFrame(original);
    scene->addChild(sprite);
    Animation* animation = Animation::create(frames, 0.05f);
    // Two loops of three frames of 0.05 s make 0.3 s, so the first frame comes up again at 0.15 s.
    // The sample at 0.167 s therefore shows frames[0] from the second loop.
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(restore);
    Animate* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    sprite->runAction(animate);
    std::vector<SpriteFrame*> shown;
    int stepped = 0;
    for (int frame : {2, 4, 7, 10, 13}) {  // 0.033, 0.067, 0.117, 0.167, 0.217 s
      runner.step(frame - stepped);
      stepped = frame;
      shown.push_back(sprite->displayFrame());
    }
    EXPECT_EQ(shown, (std::vector<SpriteFrame*>{frames[0], frames[1], frames[2], frames[0], frames[1]}));
    runToEnd(sprite);
    EXPECT_EQ(sprite->displayFrame(), restore ? original : frames[2]);
    sprite->removeFromParent();
  }
  Node* plain = addNode();
  LogCapture log;
  plain->runAction(Animate::create(Animation::create(frames, 0.01f)));
  runToEnd(plain);
  EXPECT_TRUE(log.contains("not a Sprite"));
}

// --- Bad input ------------------------------------------------------------------------------------

TEST_F(ActionsTest, BadInputIsLoggedAndGivesNoAction) {
  LogCapture log;
  EXPECT_EQ(Sequence::create({MoveBy::create(1, Point(1, 1)), nullptr}), nullptr);
  EXPECT_EQ(Spawn::createWithTwoActions(nullptr, DelayTime::create(1)), nullptr);
  EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
  EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
  EXPECT_EQ(Animate::create(nullptr), nullptr);
  EXPECT_GE(log.count("null"), 7);

  // Cleared so that the three calls below account for exactly three lines. A negative duration
  // becomes 0, a scale by 0 has no reverse because no factor undoes it, and a period of 0 falls
  // back to the default.
  log.clear();
  EXPECT_EQ(DelayTime::create(-1)->getDuration(), 0.0f);
  EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
  EXPECT_EQ(EaseElasticOut::create(DelayTime::create(1), 0)->getPeriod(), EaseElastic::kDefaultPeriod);
  EXPECT_EQ(log.lines().size(), 3u);

  Node* node = addNode();
  node->runAction(CallFunc::create(nullptr, nullptr));  // logged, runs as a no-op
  runner.step();
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
