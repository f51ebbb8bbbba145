/*
 * Builds an autoreleased menu and registers it for touches at the class's own fixed priority,
 * swallowing those it claims.
 */
#include "MenuEx.h"

#include "Autoreleased.h"
#include "Engine.h"
#include "TouchDispatcher.h"

MenuEx* MenuEx::create(std::initializer_list<MenuItem*> items) {
  return initAutoreleased(new MenuEx(), [&](auto& menu) { return menu.initWithItems(std::vector<MenuItem*>(items)); });
}

void MenuEx::registerWithTouchDispatcher() { Engine::get().touch().addTargetedDelegate(this, kTouchPriority, true); }
