#include "FSM.h"

#include <algorithm>
#include <vector>

#include "Autoreleased.h"
#include "Engine.h"
#include "LevelSprite.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "ObjectArray.h"
#include "ObjectDictionary.h"

// --- FSMState ------------------------------------------------------------------------------

FSMState* FSMState::newState(const NewFSMState& d) {
  auto* state = new FSMState();
  if (!state->init()) {
    delete state;
    return nullptr;
  }
  state->stateName = d.stateName;
  state->parentStateName = d.parentStateName;
  state->duration = d.duration;
  state->nextStateName = d.nextStateName;
  state->onEnter = d.onEnter;
  state->onExecute = d.onExecute;
  state->onExit = d.onExit;
  state->autorelease();
  return state;
}

bool FSMState::init() {
  stateName.clear();
  parentStateName.clear();
  duration = -1.0f;
  nextStateName.clear();
  onEnter = {};
  onExecute = {};
  onExit = {};
  return true;
}

FSMTransitionState* FSMTransitionState::create(const std::string& from, const std::string& to) {
  auto* record = new FSMTransitionState();
  record->fromStateName = from;
  record->toStateName = to;
  record->autorelease();
  return record;
}

FSMListenerObj* FSMListenerObj::create(RefCounted* target, SelectorFloat selector) {
  auto* listener = new FSMListenerObj();
  listener->callback = FloatTargetSelector(target, selector);
  listener->autorelease();
  return listener;
}

// --- FSM -----------------------------------------------------------------------------------

FSM* FSM::create() {
  return initAutoreleased(new FSM(), [&](auto& fsm) { return fsm.init(); });
}

bool FSM::init() {
  states_ = ObjectDictionary::create();
  transitionStack_ = ObjectArray::create();
  listeners_ = ObjectDictionary::create();
  return true;
}

FSM::~FSM() {
  if (observingPath_ && Engine::exists()) Engine::get().notifications().removeAllObservers(this);
}

FSMState* FSM::find(const std::string& name) const {
  if (name.empty()) return nullptr;
  return dynamic_cast<FSMState*>(states_->objectForKey(name));
}

void FSM::addState(FSMState* state) {
  if (!state || state->stateName.empty()) {
    ENGINE_ASSERT(false, "addState: state cannot be NULL");
    return;
  }
  states_->setObject(state, state->stateName);
}

void FSM::removeState(const std::string& name) {
  if (name.empty()) {
    ENGINE_ASSERT(false, "removeState: stateName cannot be NULL");
    return;
  }
  states_->removeObjectForKey(name);
}

FSMState* FSM::getStateByName(const std::string& name) const {
  FSMState* state = find(name);
  ENGINE_ASSERT(state, "getStateByName: state not found");
  return state;
}

std::string FSM::getCurrentStateName() const { return current_ ? current_->stateName : std::string(); }

bool FSM::isStateActive(const std::string& name) const {
  int depth = 0;
  for (FSMState* s = current_.get(); s && depth < kMaxDepth; s = find(s->parentStateName), ++depth) {
    if (s->stateName == name) return true;
  }
  return false;
}

void FSM::setInitialState(const std::string& name) {
  if (name.empty()) {
    ENGINE_ASSERT(false, "setInitialState: stateName cannot be NULL");
    return;
  }
  changeSingleState(name);
  pause(false);
}

void FSM::changeSingleState(const std::string& name) {
  RefPtr<FSM> keep(this);
  if (name.empty()) {
    ENGINE_ASSERT(false, "changeSingleState: stateName cannot be NULL");
    return;
  }
  RefPtr<FSMState> target(find(name));
  bool enter = true;
  if (current_) {
    if (current_->stateName == name) return;
  }
  if (!target) {
    // An undefined target leaves the machine as it was (the current state is neither exited
    // nor lost).
    logMessage(LogLevel::Error, "fsm", "changeSingleState: %s not defined", name.c_str());
    ENGINE_ASSERT(false, "changeSingleState: not defined");
    return;
  }
  if (current_) {
    RefPtr<FSMState> from = current_;
    if (from->parentStateName == target->parentStateName) {
      from->onExit();  // siblings (or both top-level)
    } else if (from->parentStateName == target->stateName) {
      from->onExit();  // up to the parent, which is already active
      enter = false;
    } else if (target->parentStateName == from->stateName) {
      // down into a child: the parent stays active
    } else {
      logMessage(LogLevel::Error, "fsm", "Invalid State move %s -> %s", from->stateName.c_str(),
                 target->stateName.c_str());
      ENGINE_ASSERT(false, "Invalid State move");
      return;
    }
    fireEventToListener(1);
  }
  current_ = target;
  if (enter) target->onEnter();
  elapsed_ = 0;
  fireEventToListener(0);
}

void FSM::changeState(const std::string& name) {
  RefPtr<FSM> keep(this);
  if (name.empty()) {
    ENGINE_ASSERT(false, "changeState: stateName cannot be nil");
    return;
  }
  // Without a current state the target's chain is entered from the outside in.
  ENGINE_ASSERT(current_, "changeState: currentState cannot be nil");
  FSMState* target = find(name);
  if (!target) {
    ENGINE_ASSERT(false, "changeState: stateName not defined");
    return;
  }

  // The target chain: the target, its parent, … up to a top-level state.
  std::vector<std::string> chain;
  for (FSMState* s = target; s; s = find(s->parentStateName)) {
    if (static_cast<int>(chain.size()) == kMaxDepth) {
      logMessage(LogLevel::Warning, "fsm", "changeState: the parents of %s go deeper than %d levels; cut there",
                 name.c_str(), kMaxDepth);
      break;
    }
    chain.push_back(s->stateName);
  }

  // Climb from the current state: states of the chain are common ancestors and are struck from
  // it; the others are left one parent at a time.
  std::vector<std::string> steps;
  bool targetIsAncestor = false;
  int depth = 0;
  for (FSMState* s = current_.get(); s && depth < kMaxDepth; s = find(s->parentStateName), ++depth) {
    auto common = std::find(chain.begin(), chain.end(), s->stateName);
    if (common != chain.end()) {
      if (s != current_.get() && s->stateName == name) targetIsAncestor = true;
      chain.erase(common);
    } else {
      steps.push_back(s->stateName);
    }
  }
  steps.insert(steps.end(), chain.rbegin(), chain.rend());
  // A target above the current state is reached by the last climbing step into it.
  if (targetIsAncestor) steps.push_back(name);

  int n = static_cast<int>(steps.size());
  for (int i = 0; i < n; ++i) {
    logMessage(LogLevel::Debug, "fsm", "TranserverStack %d/%d %s", i, n, steps[static_cast<size_t>(i)].c_str());
    changeSingleState(steps[static_cast<size_t>(i)]);
  }
}

void FSM::exitState() {
  RefPtr<FSM> keep(this);
  if (!current_) return;
  RefPtr<FSMState> state = current_;
  if (!state->nextStateName.empty()) {
    changeSingleState(state->nextStateName);
  } else if (!state->parentStateName.empty()) {
    changeSingleState(state->parentStateName);
  } else {
    pause(true);
  }
  fireEventToListener(2);
}

void FSM::tick(float delta) {
  if (!current_ || !isRunning_) return;
  RefPtr<FSM> keep(this);
  elapsed_ += delta;
  lastDelta_ = delta;
  RefPtr<FSMState> state = current_;
  state->onExecute(delta);
  // The callback may have moved the machine (which resets elapsed): test the state current now.
  FSMState* now = current_.get();
  if (now && now->duration >= 0 && elapsed_ > now->duration) exitState();
}

void FSM::pushState(const std::string& name) {
  RefPtr<FSM> keep(this);
  FSMState* state = find(name);
  if (!state) {
    ENGINE_ASSERT(false, "pushState: not defined");
    return;
  }
  // Pushed with no current state, the record's "from" is empty: the pop returns to no state.
  transitionStack_->addObject(FSMTransitionState::create(getCurrentStateName(), name));
  current_ = state;
  state->onEnter();
  elapsed_ = 0;
}

FSMState* FSM::popState() {
  RefPtr<FSM> keep(this);
  if (transitionStack_->count() == 0) {
    ENGINE_ASSERT(false, "popState: no state to pop");
    return current_.get();
  }
  RefPtr<FSMTransitionState> record(transitionStack_->at<FSMTransitionState>(transitionStack_->count() - 1));
  transitionStack_->removeLastObject();

  // Leave every state entered below the pushed one, then the pushed state itself. When the
  // climb ends at a top-level state without meeting the pushed state (it was already left by
  // another move), the pop stops climbing there and still returns to the recorded state.
  bool reached = true;
  int depth = 0;
  while (current_ && current_->stateName != record->toStateName) {
    RefPtr<FSMState> state = current_;
    state->onExit();
    FSMState* parent = find(state->parentStateName);
    if (!parent || ++depth >= kMaxDepth) {
      ENGINE_ASSERT(false, "popState: cannot pop back the same state ");
      reached = false;
      break;
    }
    current_ = parent;
  }
  if (reached && current_) {
    RefPtr<FSMState> pushed = current_;
    pushed->onExit();
  }
  current_ = find(record->fromStateName);
  return current_.get();
}

size_t FSM::pushedCount() const { return transitionStack_->count(); }

void FSM::addStateEventListener(const std::string& key, RefCounted* target, SelectorFloat selector) {
  if (key.empty()) return;
  listeners_->setObject(FSMListenerObj::create(target, selector), key);
}

void FSM::removeStateEventListener(const std::string& key, RefCounted* /*target*/, SelectorFloat /*selector*/) {
  listeners_->removeObjectForKey(key);
}

void FSM::fireEventToListener(int event) {
  RefPtr<FSM> keep(this);
  std::string stateName = getCurrentStateName();
  RefPtr<FSMListenerObj> all(dynamic_cast<FSMListenerObj*>(listeners_->objectForKey(kAllStates)));
  if (all) all->callback(static_cast<float>(event));
  if (stateName.empty()) return;
  RefPtr<FSMListenerObj> own(dynamic_cast<FSMListenerObj*>(listeners_->objectForKey(stateName)));
  if (own) own->callback(static_cast<float>(event));
}

void FSM::exitStateWhenLHPathMovementHasEnded(RefCounted* object) {
  Engine::get().notifications().addObserver(this, selector_object(FSM::pathMovementEnded),
                                            kLevelSpritePathMovementEnded, object);
  observingPath_ = true;
}

void FSM::pathMovementEnded(RefCounted* /*object*/) {
  RefPtr<FSM> keep(this);
  Engine::get().notifications().removeObserver(this, kLevelSpritePathMovementEnded);
  observingPath_ = false;
  exitState();
}
