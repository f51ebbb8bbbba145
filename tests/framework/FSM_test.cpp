/*
 * Drives a hierarchical state machine through moves, timed expiry, listeners, push and pop, and
 * compares the outcome mostly as an ordered list of text lines. The fixture builds the same table
 * of states before each test and gives every state its own probe. State callbacks write lines such
 * as "A.enter" and listeners write lines such as "A:0" into one shared log, so the order between
 * exits, entries and events can be checked. Tests usually bring the machine to a starting state,
 * clear the log, make one move and then compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "Engine.h"
#include "FSM.h"
#include "IntegerObject.h"
#include "LevelSprite.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "RefPtr.h"

namespace {

using Log = std::vector<std::string>;

// The target of one state's callbacks (or of one listener): records what the machine called.
struct Probe : RefCounted {
  Probe(std::string n, Log* l) : name(std::move(n)), log(l) {}
  void enter() { log->push_back(name + ".enter"); }
  void exit() { log->push_back(name + ".exit"); }
  // Ticks are counted and not logged, so they leave the expected enter, exit and event sequences
  // alone. The optional hook lets a test act on the machine from inside its own tick.
  void execute(float dt) {
    executed += 1;
    if (onExecute) onExecute();
  }
  // The colon matters: moves() tells event lines from callback lines by it, so state names must
  // not contain one.
  void event(float e) { log->push_back(name + ":" + std::to_string(static_cast<int>(e))); }
  std::string name;
  Log* log;
  int executed = 0;
  std::function<void()> onExecute;
};

// Top-level A and B; A1 and A2 children of A; B1 child of B; X and Y top-level with X → Y after
// 0.5 s; Q top-level with no next state and a 1 s duration.
class Machine : public ::testing::Test {
 protected:
  // Table-driven tests call this again for each case. That replaces the machine and the entries of
  // byName_, while probes_ only grows and log_ keeps its lines until startAt clears them.
  void SetUp() override {
    fsm_.reset(FSM::create());
    add("A");
    add("B");
    add("A1", "A");
    add("A2", "A");
    add("B1", "B");
    add("X", "", 0.5f, "Y");
    add("Y");
    add("Q", "", 1.0f);
    add("T1", "A", 0.3f);
  }
  // The pool is shared beyond this fixture, so it is drained here to keep this test's autoreleased
  // objects from reaching the next one.
  void TearDown() override {
    fsm_.reset();
    probes_.clear();
    AutoreleasePool::shared().drain();
  }
  // The returned pointer is borrowed from probes_. It stays good while the vector grows, since
  // only the RefPtrs move, and ends when TearDown clears them.
  Probe* probe(const std::string& name) {
    probes_.push_back(RefPtr<Probe>(new Probe(name, &log_)));
    probes_.back()->release();  // the RefPtr holds the only reference
    return probes_.back().get();
  }
  // An empty parent makes a top-level state. The default duration of -1 sets no time limit: the
  // tests tick A and B without either running out.
  void add(const std::string& name, const std::string& parent = "", float duration = -1, const std::string& next = "") {
    Probe* p = probe(name);
    NewFSMState d = FSMState::newFSMStateEmpty();
    d.stateName = name;
    d.parentStateName = parent;
    d.duration = duration;
    d.nextStateName = next;
    d.onEnter = {p, selector_void(Probe::enter)};
    d.onExecute = {p, selector_float(Probe::execute)};
    d.onExit = {p, selector_void(Probe::exit)};
    fsm_->addState(FSMState::newState(d));
    byName_[name] = p;
  }
  // The key is a state's name, or "*" to hear the events of all states. The probe takes the key as
  // its name, so "*:0" and "X:0" show which listener received the event. It is a different object
  // from the probe that serves the state of that name.
  void listen(const std::string& key) {
    Probe* p = probe(key);
    fsm_->addStateEventListener(key, p, selector_float(Probe::event));
  }
  // Reaches the state through changeState and forgets what that logged.
  void startAt(const std::string& name) {
    // The first letter is taken as the top-level ancestor, so "B1" starts in B and then moves down
    // to B1. T1 breaks the pattern, being a child of A, and has to be reached by starting at "A"
    // and moving on from there.
    fsm_->setInitialState(name.substr(0, 1));
    if (name.size() > 1) fsm_->changeState(name);
    log_.clear();
  }
  Log moves() const {
    Log out;
    for (const auto& line : log_)
      if (line.find(':') == std::string::npos) out.push_back(line);
    return out;
  }

  RefPtr<FSM> fsm_;
  Log log_;
  std::vector<RefPtr<Probe>> probes_;
  std::map<std::string, Probe*> byName_;
};

TEST_F(Machine, SiblingMoveExitsEventsEntersEvents) {
  listen("*");
  listen("X");
  listen("Y");
  fsm_->setInitialState("X");
  EXPECT_EQ(log_, (Log{"X.enter", "*:0", "X:0"}));
  EXPECT_TRUE(fsm_->isRunning());
  log_.clear();
  fsm_->changeSingleState("Y");
  // Event 1 follows an exit and event 0 an entry, and each goes to the "*" listener before the
  // state's own. The old state's events are finished before the new state is entered.
  EXPECT_EQ(log_, (Log{"X.exit", "*:1", "X:1", "Y.enter", "*:0", "Y:0"}));

  log_.clear();
  fsm_->changeSingleState("Y");
  EXPECT_TRUE(log_.empty()) << "a move to the current state does nothing";
}

TEST_F(Machine, ChangeStateSequences) {
  struct Case {
    std::string from, to;
    Log moves;
    std::string endsAt;
  };
  // changeState exits upwards until it meets an ancestor shared with the target, then enters
  // downwards. A1 to A2 share A, so A is neither left nor entered; B1 to A2 share nothing, so both
  // levels are exited and both entered.
  const std::vector<Case> cases = {
      {"A1", "B", {"A1.exit", "A.exit", "B.enter"}, "B"},
      {"A", "A1", {"A1.enter"}, "A1"},
      {"A1", "A2", {"A1.exit", "A2.enter"}, "A2"},
      {"B", "A1", {"B.exit", "A.enter", "A1.enter"}, "A1"},
      {"B1", "A2", {"B1.exit", "B.exit", "A.enter", "A2.enter"}, "A2"},
      {"A1", "A", {"A1.exit"}, "A"},
      {"A1", "A1", {}, "A1"},
  };
  for (const auto& c : cases) {
    SetUp();
    startAt(c.from);
    ASSERT_EQ(fsm_->getCurrentStateName(), c.from);
    fsm_->changeState(c.to);
    EXPECT_EQ(moves(), c.moves) << c.from << " -> " << c.to;
    EXPECT_EQ(fsm_->getCurrentStateName(), c.endsAt) << c.from << " -> " << c.to;
  }
}

TEST_F(Machine, ChangeStateWithoutCurrentStateEntersTheChainFromOutside) {
  LogCapture capture;
  // The missing current state is logged as an assertion but does not stop the move. With nothing
  // to exit, the target's chain is entered from the top.
  fsm_->changeState("A2");
  EXPECT_EQ(moves(), (Log{"A.enter", "A2.enter"}));
  EXPECT_EQ(fsm_->getCurrentStateName(), "A2");
  EXPECT_TRUE(capture.contains("changeState: currentState cannot be nil"));
  EXPECT_TRUE(capture.contains("TranserverStack 1/2 A2"));
}

TEST_F(Machine, ParentStaysActiveAndIsNotReentered) {
  listen("A");
  startAt("A1");
  // A state is active when it lies on the path from the current state up to its top-level
  // ancestor, so A counts although A1 is current.
  EXPECT_TRUE(fsm_->isStateActive("A"));
  EXPECT_TRUE(fsm_->isStateActive("A1"));
  EXPECT_FALSE(fsm_->isStateActive("B"));
  fsm_->changeSingleState("A");
  EXPECT_EQ(log_, (Log{"A1.exit", "A:0"})) << "moving up exits the child only; event 0 still fires";
}

TEST_F(Machine, InvalidMovesChangeNothing) {
  struct Case {
    std::string from;
    std::function<void(FSM*)> move;
    std::string message;
  };
  // changeSingleState takes one step only: to a sibling, a child or the parent. From A1, both B
  // and B1 lie further away and need changeState. The "*" listener is there so that a stray event
  // would show up in the log as well as a stray callback.
  const std::vector<Case> cases = {
      {"A1", [](FSM* f) { f->changeSingleState("B1"); }, "Invalid State move A1 -> B1"},
      {"A1", [](FSM* f) { f->changeSingleState("B"); }, "Invalid State move"},
      {"A1", [](FSM* f) { f->changeSingleState("nowhere"); }, "changeSingleState: nowhere not defined"},
      {"A1", [](FSM* f) { f->changeSingleState(""); }, "changeSingleState: stateName cannot be NULL"},
      {"A1", [](FSM* f) { f->changeState("nowhere"); }, "changeState: stateName not defined"},
      {"A1", [](FSM* f) { f->changeState(""); }, "changeState: stateName cannot be nil"},
      {"A1", [](FSM* f) { f->setInitialState(""); }, "setInitialState: stateName cannot be NULL"},
  };
  for (const auto& c : cases) {
    SetUp();
    listen("*");
    startAt(c.from);
    LogCapture capture;
    c.move(fsm_.get());
    EXPECT_TRUE(log_.empty()) << c.message;
    EXPECT_EQ(fsm_->getCurrentStateName(), c.from) << c.message;
    EXPECT_TRUE(capture.contains(c.message)) << c.message;
    EXPECT_TRUE(capture.contains("[assert]")) << c.message;
  }
}

TEST_F(Machine, TableMisuseIsAsserted) {
  LogCapture capture;
  fsm_->addState(nullptr);
  fsm_->removeState("");
  EXPECT_EQ(fsm_->getStateByName("nowhere"), nullptr);
  fsm_->pushState("nowhere");
  fsm_->popState();
  for (const char* message : {"addState: state cannot be NULL", "removeState: stateName cannot be NULL",
                              "getStateByName: state not found", "pushState: not defined", "popState: no state to pop"})
    EXPECT_TRUE(capture.contains(message)) << message;

  ASSERT_NE(fsm_->getStateByName("Y"), nullptr);
  fsm_->removeState("Y");
  EXPECT_EQ(fsm_->getStateByName("Y"), nullptr);
}

TEST_F(Machine, DurationExpiresOnTheTickThatPassesIt) {
  fsm_->setInitialState("X");
  fsm_->tick(0.2f);
  fsm_->tick(0.2f);
  EXPECT_EQ(fsm_->getCurrentStateName(), "X") << "0.4 s is not past 0.5 s";
  // The third tick brings the elapsed time to 0.6 s, past 0.5 s. X still executes in that tick
  // before it expires, hence the count of 3, and the surplus 0.1 s is not carried over to Y.
  fsm_->tick(0.2f);
  EXPECT_EQ(fsm_->getCurrentStateName(), "Y");
  EXPECT_EQ(fsm_->getElapsed(), 0.0f);
  EXPECT_EQ(fsm_->getLastDelta(), 0.2f);
  EXPECT_EQ(byName_["X"]->executed, 3);
}

TEST_F(Machine, ChildExpiresToItsParentWhichKeepsRunning) {
  listen("A");
  startAt("A");
  fsm_->changeState("T1");
  log_.clear();
  // Three ticks reach T1's 0.3 s without passing it, and the fourth passes it. A is then current
  // with no elapsed time and has not executed yet; its first execute comes with the next tick.
  // Event 2 reaches the state that the machine falls back to.
  for (int i = 0; i < 4; ++i) fsm_->tick(0.1f);
  EXPECT_EQ(fsm_->getCurrentStateName(), "A");
  EXPECT_EQ(log_, (Log{"T1.exit", "A:0", "A:2"})) << "A is not entered again";
  EXPECT_EQ(fsm_->getElapsed(), 0.0f);
  fsm_->tick(0.1f);
  EXPECT_EQ(byName_["A"]->executed, 1);
  EXPECT_FLOAT_EQ(fsm_->getElapsed(), 0.1f);
}

TEST_F(Machine, TopLevelExpiryStopsTheMachine) {
  fsm_->setInitialState("Q");
  fsm_->tick(0.6f);
  // Q has neither a parent nor a next state to go to, so expiry halts the machine with Q still
  // current. Ticks then do nothing until pause(false) sets it running again.
  fsm_->tick(0.6f);
  EXPECT_FALSE(fsm_->isRunning());
  EXPECT_EQ(fsm_->getCurrentStateName(), "Q");
  EXPECT_TRUE(fsm_->isStateActive("Q"));
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "Q.exit"), 0) << "stopping does not exit the state";
  int executed = byName_["Q"]->executed;
  fsm_->tick(1.0f);
  EXPECT_EQ(byName_["Q"]->executed, executed);
  fsm_->pause(false);
  fsm_->tick(0.1f);
  EXPECT_EQ(byName_["Q"]->executed, executed + 1);
}

TEST_F(Machine, ExitStateGoesToTheNextStateAndFiresEventTwoToIt) {
  listen("X");
  listen("Y");
  fsm_->setInitialState("X");
  log_.clear();
  fsm_->exitState();
  EXPECT_EQ(log_, (Log{"X.exit", "X:1", "Y.enter", "Y:0", "Y:2"}));
}

TEST_F(Machine, ExecuteMayMoveTheMachineAndTheNewStateIsTested) {
  fsm_->setInitialState("A");
  byName_["A"]->onExecute = [this] { fsm_->changeSingleState("B"); };
  // The 5 s are spent on A, whose execute makes the move. B starts from zero and does not inherit
  // the tick's time.
  fsm_->tick(5.0f);
  EXPECT_EQ(fsm_->getCurrentStateName(), "B");
  EXPECT_EQ(fsm_->getElapsed(), 0.0f);
}

TEST_F(Machine, ListenersOnePerKeyAndRemovedByKey) {
  fsm_->setInitialState("A");
  listen("A");
  Probe* second = probe("second");
  // There is one listener per key, so this one takes the place of the probe added by listen("A").
  fsm_->addStateEventListener("A", second, selector_float(Probe::event));
  fsm_->addStateEventListener("", second, selector_float(Probe::event));
  log_.clear();
  fsm_->fireEventToListener(7);
  EXPECT_EQ(log_, (Log{"second:7"}));
  // The key alone selects what is removed; the null target and selector do not have to match the
  // stored listener.
  fsm_->removeStateEventListener("A", nullptr, nullptr);
  log_.clear();
  fsm_->fireEventToListener(7);
  EXPECT_TRUE(log_.empty());
}

TEST_F(Machine, PushAndPop) {
  listen("*");
  startAt("A");
  // A push leaves A without exiting it, which is why the pop below exits Q and makes A current
  // again without an "A.enter".
  fsm_->pushState("Q");
  EXPECT_EQ(log_, (Log{"Q.enter"})) << "no exit and no events";
  EXPECT_EQ(fsm_->getCurrentStateName(), "Q");
  EXPECT_EQ(fsm_->pushedCount(), 1u);
  log_.clear();
  FSMState* back = fsm_->popState();
  EXPECT_EQ(log_, (Log{"Q.exit"}));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->stateName, "A");
  EXPECT_EQ(fsm_->pushedCount(), 0u);

  // States entered below the pushed one are left on the way back.
  fsm_->pushState("B");
  fsm_->changeSingleState("B1");
  log_.clear();
  fsm_->popState();
  EXPECT_EQ(moves(), (Log{"B1.exit", "B.exit"}));
  EXPECT_EQ(fsm_->getCurrentStateName(), "A");
}

TEST_F(Machine, PopChoicesForTheOpenCases) {
  // A push made with no current state pops back to no state.
  fsm_->pushState("A");
  EXPECT_EQ(fsm_->popState(), nullptr);
  EXPECT_EQ(fsm_->getCurrentState(), nullptr);

  // The pushed state was left by another move: the climb stops at the top and the pop still
  // returns to the recorded state.
  startAt("B");
  fsm_->pushState("A1");
  fsm_->changeState("Y");
  log_.clear();
  LogCapture capture;
  EXPECT_EQ(fsm_->popState()->stateName, "B");
  EXPECT_EQ(log_, (Log{"Y.exit"}));
  EXPECT_TRUE(capture.contains("popState: cannot pop back the same state "));
}

TEST_F(Machine, CurrentStateSurvivesItsRemovalFromTheTable) {
  startAt("A1");
  fsm_->removeState("A1");
  // Draining drops any reference the pool still had, so from here the state lives on the machine's
  // own hold. The move that follows shows that the removed state can still find its sibling.
  AutoreleasePool::shared().drain();
  ASSERT_NE(fsm_->getCurrentState(), nullptr);
  EXPECT_EQ(fsm_->getCurrentStateName(), "A1");
  fsm_->changeSingleState("A2");
  EXPECT_EQ(moves(), (Log{"A1.exit", "A2.enter"}));
}

TEST_F(Machine, PathMovementEndExitsTheStateOnce) {
  // A reset engine has no observers left from earlier tests, which the count of 0 below depends
  // on.
  Engine::reset();
  fsm_->setInitialState("X");
  // Plain integer objects can stand for sprites because the notification is matched by which
  // object sent it.
  RefPtr<IntegerObject> sprite(IntegerObject::create(1)), other(IntegerObject::create(2));
  fsm_->exitStateWhenLHPathMovementHasEnded(sprite.get());
  NotificationCenter& centre = Engine::get().notifications();
  centre.postNotification(kLevelSpritePathMovementEnded, other.get());
  EXPECT_EQ(fsm_->getCurrentStateName(), "X") << "another sprite's movement";
  centre.postNotification(kLevelSpritePathMovementEnded, sprite.get());
  EXPECT_EQ(fsm_->getCurrentStateName(), "Y");
  // The observer is gone after the first match, so a repeated notification cannot exit Y as well.
  EXPECT_EQ(centre.observerCount(kLevelSpritePathMovementEnded), 0);
  centre.postNotification(kLevelSpritePathMovementEnded, sprite.get());
  EXPECT_EQ(fsm_->getCurrentStateName(), "Y");
}

}  // namespace
