/*
 * Turns a touch sequence into the selection and firing of a menu item, and keeps each item's look
 * in step with its state. The touch handlers of the menu share a tracking flag and a pointer to
 * the item under the finger: a begin sets both, moves change the pointer, and an end or cancel
 * clears both. The pointer is not retained, so leaving the stage and removing children also reset
 * it. Items react through selected, unselected and setEnabled, which subclasses extend by swapping
 * images, scaling or recolouring a label.
 */
#include "Menu.h"

#include <algorithm>

#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "Log.h"
#include "RefPtr.h"
#include "Sprite.h"
#include "Touch.h"
#include "TouchDispatcher.h"

// MenuItem

MenuItem* MenuItem::create(RefCounted* target, SelectorObject selector) {
  return initAutoreleased(new MenuItem(), [&](auto& item) { return item.initWithTarget(target, selector); });
}

bool MenuItem::initWithTarget(RefCounted* target, SelectorObject selector) {
  if (!Node::init()) return false;
  callback_ = TargetSelector(target, selector);
  return true;
}

void MenuItem::activate() {
  if (!enabled_) return;
  // The callbacks may remove the item (or its menu) from the scene: keep it alive meanwhile.
  RefPtr<MenuItem> keep(this);
  if (function_) function_(this);
  callback_(this);
}

// Menu::itemForTouch does not use this box: it tests in the item's own space, so a rotated item
// has a box larger than the area that takes the touch.
Rect MenuItem::rect() const { return boundingBox(); }

// MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, RefCounted* target,
                                       SelectorObject selector) {
  return initAutoreleased(new MenuItemSprite(),
                          [&](auto& item) { return item.initWithNodes(normal, selected, disabled, target, selector); });
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled, RefCounted* target,
                                   SelectorObject selector) {
  if (!normal) {
    logMessage(LogLevel::Warning, "menu", "a sprite item needs a normal image");
    return false;
  }
  if (!initWithTarget(target, selector)) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

// The slot is a reference to one of the three image members, so the old child is detached and the
// member updated in one place. Anchor and position (0, 0) put the image's bottom-left corner on
// the item's, which makes the normal image fill the item's content box exactly.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
  if (image == slot) return;
  if (slot) removeChild(slot, true);
  slot = image;
  if (image) {
    image->setAnchorPoint(Point(0, 0));
    image->setPosition(0, 0);
    addChild(image, 0);
  }
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(normal_, image);
  // Runs even when the node is unchanged, so passing the same normal image again picks up its new
  // size. With a null image the previous content size stays.
  if (normal_) setContentSize(normal_->getContentSize());
  updateImages();
}

void MenuItemSprite::setSelectedImage(Node* image) {
  replaceImage(selectedImage_, image);
  updateImages();
}

void MenuItemSprite::setDisabledImage(Node* image) {
  replaceImage(disabled_, image);
  updateImages();
}

// Exactly one candidate is chosen and the others are hidden. A disabled item never shows the
// selected image: without a disabled image it falls back to the normal one, even while it is still
// marked selected.
void MenuItemSprite::updateImages() {
  Node* shown = normal_;
  if (!enabled_ && disabled_)
    shown = disabled_;
  else if (enabled_ && selected_ && selectedImage_)
    shown = selectedImage_;
  for (Node* image : {normal_, selectedImage_, disabled_})
    if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImages();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImages();
}

void MenuItemSprite::setColor(const Color3& color) {
  Node::setColor(color);
  // A node's colour is not handed down when drawing, so it is copied to each image. Hidden images
  // get it too, so a later swap keeps the tint.
  for (Node* image : {normal_, selectedImage_, disabled_})
    if (image) image->setColor(color);
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
  Node::setOpacity(opacity);
  for (Node* image : {normal_, selectedImage_, disabled_})
    if (image) image->setOpacity(opacity);
}

// MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, RefCounted* target, SelectorObject selector) {
  Sprite* normal = Sprite::create(normalFile);
  if (!normal) {
    logMessage(LogLevel::Warning, "menu", "menu image not found: %s", normalFile.c_str());
    return nullptr;
  }
  // Only the normal image is required. A null selected or disabled sprite is passed on, and
  // updateImages then shows the normal one in its place.
  Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
  Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
  return initAutoreleased(new MenuItemImage(),
                          [&](auto& item) { return item.initWithNodes(normal, selected, disabled, target, selector); });
}

// MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, RefCounted* target, SelectorObject selector) {
  return initAutoreleased(new MenuItemLabel(), [&](auto& item) { return item.initWithLabel(label, target, selector); });
}

bool MenuItemLabel::initWithLabel(Node* label, RefCounted* target, SelectorObject selector) {
  if (!label) {
    logMessage(LogLevel::Warning, "menu", "a label item needs a label");
    return false;
  }
  if (!initWithTarget(target, selector)) return false;
  setLabel(label);
  return true;
}

// A null label removes the old one but leaves the content size, and so the touch area, as it was.
void MenuItemLabel::setLabel(Node* label) {
  if (label == label_) return;
  if (label_) removeChild(label_, true);
  label_ = label;
  if (label_) {
    label_->setAnchorPoint(Point(0, 0));
    label_->setPosition(0, 0);
    addChild(label_);
    setContentSize(label_->getContentSize());
  }
}

void MenuItemLabel::selected() {
  if (!enabled_) return;
  // The scale is saved only on the first call; a repeated one would otherwise save the enlarged
  // scale and grow the item again (1 to 1.2, then 1.44).
  if (!selected_) baseScale_ = getScale();
  MenuItem::selected();
  setScale(baseScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
  // Restores only after a real selection, since baseScale_ would otherwise overwrite a scale set
  // by the caller. There is no enabled check, so an item disabled while pressed still shrinks
  // back.
  if (selected_) setScale(baseScale_);
  MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
  // Recolours only on a real change: disabling twice would save the disabled colour as the one to
  // restore.
  if (enabled == enabled_ || !label_) {
    MenuItem::setEnabled(enabled);
    return;
  }
  if (!enabled) {
    colorBeforeDisabled_ = label_->getColor();
    label_->setColor(disabledColor_);
  } else {
    label_->setColor(colorBeforeDisabled_);
  }
  MenuItem::setEnabled(enabled);
}

// Menu

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return createWithItems(std::vector<MenuItem*>(items)); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
  return initAutoreleased(new Menu(), [&](auto& menu) { return menu.initWithItems(items); });
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  // Set after Layer::init and before the menu goes on stage.
  touchEnabled_ = true;
  touchPriority_ = kDefaultTouchPriority;
  swallowsTouches_ = true;
  Size win = Engine::get().director().getWinSize();
  setPosition(win.width / 2, win.height / 2);
  int z = 0;
  for (MenuItem* item : items)
    if (item) addChild(item, z);
  return true;
}

// Built anew at each call in drawing order; children that are not menu items are left out. The
// layout methods and the hit test rely on that order.
std::vector<MenuItem*> Menu::items() const {
  std::vector<MenuItem*> out;
  for (Node* child : getChildren())
    if (auto* item = dynamic_cast<MenuItem*>(child)) out.push_back(item);
  return out;
}

void Menu::alignItemsVertically(float padding) {
  auto list = items();
  // Starts at minus one padding because the loop adds a padding per item, one more than there are
  // gaps. Heights 40 and 60 with padding 5 give 105: the top edge is 52.5, the centres land at
  // 32.5 and -22.5, and the bottom edge is -52.5. Hidden items take up room as well.
  float height = -padding;
  for (MenuItem* item : list) height += item->getContentSize().height * item->getScaleY() + padding;
  float y = height / 2;
  for (MenuItem* item : list) {
    float h = item->getContentSize().height * item->getScaleY();
    item->setPosition(0, y - h / 2);
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontally(float padding) {
  auto list = items();
  float width = -padding;
  for (MenuItem* item : list) width += item->getContentSize().width * item->getScaleX() + padding;
  float x = -width / 2;
  for (MenuItem* item : list) {
    float w = item->getContentSize().width * item->getScaleX();
    // Places the item's centre, which relies on the default anchor (0.5, 0.5). Widths 100 and 60
    // with padding 10 total 170, so x starts at -85 and the centres are -35 and 55.
    item->setPosition(x + w / 2, 0);
    x += w + padding;
  }
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
  auto list = items();
  // The top-most item (drawn last) wins.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    MenuItem* item = *it;
    if (!item->isVisible() || !item->isEnabled()) continue;
    // Uses the inverse of the item's full world transform, so rotation and scale of the item and
    // its ancestors are accounted for and a plain rectangle test is enough.
    Point local = item->convertTouchToNodeSpace(touch);
    const Size& size = item->getContentSize();
    if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
  // The tracking_ test turns away a second finger while the first is still down.
  if (!enabled_ || tracking_ || !visible_ || !running_) return false;
  // Visibility is stored per node, and a hidden ancestor keeps the menu from being drawn, so the
  // whole chain is checked before a touch is claimed.
  for (Node* p = parent_; p; p = p->getParent())
    if (!p->isVisible()) return false;
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  selected_ = item;
  tracking_ = true;
  item->selected();
  return true;
}

void Menu::touchMoved(Touch* touch) {
  if (!tracking_) return;
  MenuItem* item = itemForTouch(touch);
  if (item == selected_) return;
  // Off all items the pointer becomes null but tracking_ stays true, so sliding back onto an item
  // selects it again.
  if (selected_) selected_->unselected();
  selected_ = item;
  if (selected_) selected_->selected();
}

void Menu::touchEnded(Touch* /*touch*/) {
  if (!tracking_) return;
  // The state is cleared before the callbacks run: if one removes the menu from the stage, onExit
  // finds no touch left to undo.
  tracking_ = false;
  // The release position is not tested again; what fires is the item chosen by the last begin or
  // move.
  MenuItem* item = selected_;
  selected_ = nullptr;
  if (!item) return;
  RefPtr<Menu> keep(this);
  RefPtr<MenuItem> keepItem(item);
  // Unselecting first returns the item to its resting look before its callbacks run; both calls
  // need the references held above, since a callback may drop the menu or the item.
  item->unselected();
  item->activate();
}

void Menu::touchCancelled(Touch* /*touch*/) {
  if (!tracking_) return;
  tracking_ = false;
  if (selected_) selected_->unselected();
  selected_ = nullptr;
}

// Leaving the stage in mid-touch drops the selection without firing, so the item is not left
// highlighted when the menu returns.
void Menu::onExit() {
  if (tracking_) {
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    tracking_ = false;
  }
  Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
  // The selected item must be let go before the base releases it, or selected_ would dangle. The
  // touch stays tracked and may move on to another item.
  if (child && child == selected_) {
    selected_->unselected();
    selected_ = nullptr;
  }
  Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
  // Needed here as well, because the base version detaches children directly and does not go
  // through the removeChild override.
  selected_ = nullptr;
  Layer::removeAllChildrenWithCleanup(cleanup);
}
