#pragma once
// Menus and their items: a layer that takes targeted touches and fires the item released under
// the finger.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Layer.h"
#include "TargetSelector.h"

class Sprite;

/// A tappable node. A release inside the item (after a touch that began on it) calls the
/// callback with the item. The target is not retained.
class MenuItem : public Node {
 public:
  /// An item without an image (its content size is set by the caller).
  static MenuItem* create(RefCounted* target, SelectorObject selector);
  bool initWithTarget(RefCounted* target, SelectorObject selector);

  /// Sets the member function called on activation (target not retained).
  void setTarget(RefCounted* target, SelectorObject selector) { callback_ = TargetSelector(target, selector); }
  /// Sets a function called on activation (besides the target's member function).
  void setCallback(std::function<void(MenuItem*)> callback) { function_ = std::move(callback); }
  /// Fires the callbacks (when enabled).
  virtual void activate();
  /// The finger went down on the item / left it or lifted.
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  /// The item's box in its parent's space (the touch area).
  Rect rect() const;

 protected:
  MenuItem() { anchor_ = {0.5f, 0.5f}; }
  TargetSelector callback_;
  std::function<void(MenuItem*)> function_;
  bool selected_ = false;
  bool enabled_ = true;
};

/// An item shown by one of three nodes (normal, selected, disabled), kept as children; the
/// content size is the normal node's.
class MenuItemSprite : public MenuItem {
 public:
  /// Selected and disabled may be null (the normal node stands in).
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, RefCounted* target,
                                SelectorObject selector);
  static MenuItemSprite* create(Node* normal, Node* selected, RefCounted* target, SelectorObject selector) {
    return create(normal, selected, nullptr, target, selector);
  }
  bool initWithNodes(Node* normal, Node* selected, Node* disabled, RefCounted* target, SelectorObject selector);

  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selectedImage_; }
  Node* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;
  void setColor(const Color3& color) override;
  void setOpacity(uint8_t opacity) override;

 protected:
  MenuItemSprite() = default;
  void replaceImage(Node*& slot, Node* image);
  void updateImages();
  Node* normal_ = nullptr;
  Node* selectedImage_ = nullptr;
  Node* disabled_ = nullptr;
};

/// A sprite item of three image files (selected and disabled may be empty).
class MenuItemImage : public MenuItemSprite {
 public:
  /// Null (logged) when the normal image is missing.
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               const std::string& disabledFile, RefCounted* target, SelectorObject selector);
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile, RefCounted* target,
                               SelectorObject selector) {
    return create(normalFile, selectedFile, "", target, selector);
  }

 protected:
  MenuItemImage() = default;
};

/// An item that shows a label node (any node: a TTF or bitmap-font label); it grows by 20 % while
/// selected and turns grey while disabled.
class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Node* label, RefCounted* target, SelectorObject selector);
  bool initWithLabel(Node* label, RefCounted* target, SelectorObject selector);
  void setLabel(Node* label);
  Node* getLabel() const { return label_; }
  void setDisabledColor(const Color3& color) { disabledColor_ = color; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  MenuItemLabel() = default;
  Node* label_ = nullptr;
  Color3 colorBeforeDisabled_;
  Color3 disabledColor_{126, 126, 126};
  float baseScale_ = 1;
};

/// A layer of menu items. While on stage it takes targeted touches at its priority (−128 by
/// default) and swallows the touches it claims: a touch that begins on an enabled, visible item
/// selects it, moving re-selects the item under the finger, and the release fires it.
/// The menu sits at the centre of the design screen with its origin there (so items placed at
/// (0, 0) are centred); set its position to move that origin.
class Menu : public Layer {
 public:
  static constexpr int kDefaultTouchPriority = -128;

  static Menu* create();
  /// A menu of the items (null entries are skipped).
  static Menu* create(std::initializer_list<MenuItem*> items);
  static Menu* createWithItems(const std::vector<MenuItem*>& items);
  bool initWithItems(const std::vector<MenuItem*>& items);

  /// A column of the items centred on the origin, `padding` points apart, first on top.
  void alignItemsVertically(float padding = 5);
  /// A row of the items centred on the origin, `padding` points apart, first on the left.
  void alignItemsHorizontally(float padding = 5);
  /// When off, touches are not taken.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  /// The item being touched, or null.
  MenuItem* getSelectedItem() const { return selected_; }

  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  void touchCancelled(Touch* touch) override;
  void onExit() override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

 protected:
  Menu() = default;
  MenuItem* itemForTouch(Touch* touch) const;
  std::vector<MenuItem*> items() const;

  bool enabled_ = true;
  bool tracking_ = false;
  MenuItem* selected_ = nullptr;  // a child; not retained separately
};
