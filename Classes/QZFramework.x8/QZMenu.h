#pragma once
// A menu of image buttons with a star flourish: a touched item plays the click sound, two white
// stars swirl across it, and 0.35 s later the item's callback runs. Items are disabled in between.
#include <string>

#include "Geometry.h"
#include "Node.h"

class Menu;
class MenuItemSprite;

class QZMenu : public Node {
 public:
  /// The most items a menu holds.
  static constexpr int kMaxItems = 50;

  /// A new autoreleased menu.
  static QZMenu* node();
  /// An engine menu at (0, 0) as child; no items.
  bool init() override;

  /// A menu item of the image file (its selected and disabled looks greyed) at the position, half
  /// size; `callback` on `target` (not retained) receives the item. Null (logged) past 50 items
  /// or when the image is missing.
  MenuItemSprite* addMenuItemSpriteWithFile(const std::string& file, Point position, RefCounted* target,
                                            SelectorObject callback);
  /// The flourish, then fireRegisteredSelector after 0.35 s.
  void menuBtnTouched(RefCounted* item);
  /// Enables the items again and calls the item's callback.
  void fireRegisteredSelector(RefCounted* item);
  void enableAllItems();
  void disableAllItems();
  void scaleAllItems(float scale);
  /// Item i, or null.
  MenuItemSprite* getMenuItem(int index) const;
  int getItemCount() const { return count_; }
  Menu* getMenu() const { return menu_; }

 protected:
  QZMenu() = default;

  Menu* menu_ = nullptr;  // a child
  int count_ = 0;
  MenuItemSprite* items_[kMaxItems] = {};  // children of the menu
  RefCounted* targets_[kMaxItems] = {};    // not retained
  SelectorObject callbacks_[kMaxItems] = {};
};
