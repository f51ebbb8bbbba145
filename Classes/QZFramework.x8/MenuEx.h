#pragma once
// A menu that takes its touches at the fixed priority −127 (swallowing), whatever its own
// touch priority says.
#include "Menu.h"

class MenuEx : public Menu {
 public:
  static constexpr int kTouchPriority = -127;

  /// A new autoreleased menu of the items (null entries skipped).
  static MenuEx* create(std::initializer_list<MenuItem*> items = {});
  /// Registers at priority −127, swallowing.
  void registerWithTouchDispatcher() override;

 protected:
  MenuEx() = default;
};
