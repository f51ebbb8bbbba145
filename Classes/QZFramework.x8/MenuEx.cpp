#include "MenuEx.h"

#include "Engine.h"
#include "TouchDispatcher.h"

MenuEx* MenuEx::create(std::initializer_list<MenuItem*> items) {
  auto* menu = new MenuEx();
  if (!menu->initWithItems(std::vector<MenuItem*>(items))) {
    delete menu;
    return nullptr;
  }
  menu->autorelease();
  return menu;
}

void MenuEx::registerWithTouchDispatcher() { Engine::get().touch().addTargetedDelegate(this, kTouchPriority, true); }
