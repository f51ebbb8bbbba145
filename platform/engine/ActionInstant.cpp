/*
 * Runs actions that finish in a single step. startWithTarget() clears done_, step() sets it and
 * calls update(1), and update() either changes the target node or, for the calls, goes through the
 * virtual execute(), so that each kind of call replaces only that method. done_ guards step()
 * alone: a direct update() does the work each time it is called.
 */
#include "ActionInstant.h"

#include <utility>

#include "Autoreleased.h"
#include "Log.h"
#include "Node.h"

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Lets the same action run again when it is restarted, for instance by a repeat.
  done_ = false;
}

void ActionInstant::step(float /*dt*/) {
  if (done_) return;
  // Set before the work, because a callback may start this action again; setting it afterwards
  // would mark the new run as done.
  done_ = true;
  update(1.0f);
}

// Show, Hide, ToggleVisibility, Place

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float /*t*/) {
  // The target is null before a start and after a stop; the work is then skipped.
  if (target_) target_->setVisible(true);
}
Show* Show::copy() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float /*t*/) {
  if (target_) target_->setVisible(false);
}
Hide* Hide::copy() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
void ToggleVisibility::update(float /*t*/) {
  // The state is read when the action runs, so two toggles in a row restore the visibility.
  if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::copy() const { return create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }

Place* Place::create(Point position) {
  auto* action = new Place();
  action->position_ = position;
  return autoreleased(action);
}
void Place::update(float /*t*/) {
  if (target_) target_->setPosition(position_);
}
// Place keeps no earlier position and does not override reverse(), so the base logs a warning and
// returns null.
Place* Place::copy() const { return create(position_); }

// Calls

CallFunc* CallFunc::create(RefCounted* target, SelectorVoid selector) {
  // Only a warning: the action is still created, so a sequence built around it stays complete.
  if (!target || !selector)
    logMessage(LogLevel::Warning, "actions", "CallFunc: no target or no selector; the call does nothing");
  auto* action = new CallFunc();
  action->callTarget_ = target;
  action->selector_ = selector;
  return autoreleased(action);
}

void CallFunc::update(float /*t*/) { execute(); }

void CallFunc::execute() {
  if (callTarget_ && selector_) (callTarget_.get()->*selector_)();
}

// The copy calls the same object and retains it as well; only the action is duplicated.
CallFunc* CallFunc::copy() const { return create(callTarget_.get(), selector_); }
CallFunc* CallFunc::reverse() const { return copy(); }

CallFuncN* CallFuncN::create(RefCounted* target, SelectorObject selector) {
  if (!target || !selector)
    logMessage(LogLevel::Warning, "actions", "CallFuncN: no target or no selector; the call does nothing");
  auto* action = new CallFuncN();
  action->callTarget_ = target;
  action->objectSelector_ = selector;
  return autoreleased(action);
}

void CallFuncN::execute() {
  // The members are read into locals first: with members in the call expression, g++ 12's
  // vptr sanitizer checks a wrong pointer and aborts the ASan/UBSan build.
  RefCounted* callTarget = callTarget_.get();
  SelectorObject selector = objectSelector_;
  // Null when the action is not bound to a node; the selector is called all the same.
  RefCounted* node = target_;
  if (callTarget && selector) (callTarget->*selector)(node);
}

CallFuncN* CallFuncN::copy() const { return create(callTarget_.get(), objectSelector_); }
CallFuncN* CallFuncN::reverse() const { return copy(); }

CallFuncO* CallFuncO::create(RefCounted* target, SelectorObject selector, RefCounted* object) {
  if (!target || !selector)
    logMessage(LogLevel::Warning, "actions", "CallFuncO: no target or no selector; the call does nothing");
  auto* action = new CallFuncO();
  action->callTarget_ = target;
  action->objectSelector_ = selector;
  action->object_ = object;
  return autoreleased(action);
}

void CallFuncO::execute() {
  RefCounted* callTarget = callTarget_.get();
  SelectorObject selector = objectSelector_;
  RefCounted* object = object_.get();
  // A null object does not prevent the call; the selector then receives null.
  if (callTarget && selector) (callTarget->*selector)(object);
}

CallFuncO* CallFuncO::copy() const { return create(callTarget_.get(), objectSelector_, object_.get()); }
CallFuncO* CallFuncO::reverse() const { return copy(); }

CallFuncL* CallFuncL::create(std::function<void()> function) {
  auto* action = new CallFuncL();
  action->function_ = std::move(function);
  return autoreleased(action);
}

void CallFuncL::execute() {
  // Calling an empty std::function would throw std::bad_function_call.
  if (function_) function_();
}

// Captured values are copied with the function, while captured pointers and references still lead
// to the same objects.
CallFuncL* CallFuncL::copy() const { return create(function_); }
CallFuncL* CallFuncL::reverse() const { return copy(); }
