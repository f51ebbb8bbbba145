/*
 * Builds image buttons whose callbacks are held back until a short star animation has played. Each
 * button reports to this node instead of to the caller's target: menuBtnTouched disables the items
 * and starts the animation, and a delayed action on the touched item then leads to
 * fireRegisteredSelector. That method finds the button by pointer in arrays that share one index
 * for item, target and callback.
 */
#include "QZMenu.h"

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Autoreleased.h"
#include "Log.h"
#include "Menu.h"
#include "QZMusicBox.h"
#include "QZRemoveFromParentAndCleanUp.h"
#include "Sprite.h"

namespace {
constexpr Color3 kGrey{166, 166, 166};
}

QZMenu* QZMenu::node() {
  return initAutoreleased(new QZMenu(), [&](auto& menu) { return menu.init(); });
}

bool QZMenu::init() {
  if (!Node::init()) return false;
  menu_ = Menu::create();
  if (!menu_) return false;
  menu_->setAnchorPoint(Point(0, 0));
  menu_->setPosition(Point(0, 0));
  addChild(menu_);
  count_ = 0;
  return true;
}

MenuItemSprite* QZMenu::addMenuItemSpriteWithFile(const std::string& file, Point position, RefCounted* target,
                                                  SelectorObject callback) {
  if (count_ >= kMaxItems) {
    logMessage(LogLevel::Warning, "QZMenu", "QZMenu: at most %d items; %s not added", kMaxItems, file.c_str());
    return nullptr;
  }
  Sprite* normal = Sprite::create(file);
  Sprite* selected = Sprite::create(file);
  Sprite* disabled = Sprite::create(file);
  // Nothing has been recorded yet, so a failed load leaves the count and the arrays unchanged.
  if (!normal || !selected || !disabled) return nullptr;
  selected->setColor(kGrey);
  disabled->setColor(kGrey);
  MenuItemSprite* item =
      MenuItemSprite::create(normal, selected, disabled, this, selector_object(QZMenu::menuBtnTouched));
  if (!item) return nullptr;
  // The three arrays are filled at the same index before the count grows; the lookup after a touch
  // depends on this.
  items_[count_] = item;
  targets_[count_] = target;
  callbacks_[count_] = callback;
  ++count_;
  item->setAnchorPoint(Point(0.5f, 0.5f));
  item->setScale(0.5f);
  item->setPosition(position);
  menu_->addChild(item, 0);
  return item;
}

void QZMenu::menuBtnTouched(RefCounted* object) {
  auto* item = dynamic_cast<Node*>(object);
  if (!item) return;
  QZMusicBox::sharedEngine()->playEffect("UIClick.mp3");
  // Disabling every item keeps a second touch from queuing another callback during the wait.
  disableAllItems();
  const Size& size = item->getContentSize();
  const float w = size.width, h = size.height;
  struct Star {
    float scale;
    Point at;
    float turn;
    Point by;
  };
  // On a 100 × 50 item, the first star moves from (10, 45) to (90, 45) and the second from (90, 5)
  // to (10, 5), turning the opposite way.
  const Star stars[2] = {{0.7f, Point(0.1f * w, 0.9f * h), 720, Point(0.8f * w, 0)},
                         {0.5f, Point(0.9f * w, 0.1f * h), -480, Point(-0.8f * w, 0)}};
  for (const Star& s : stars) {
    Sprite* star = Sprite::create("mm_whiteStar.png");
    // A missing star image costs only the decoration; the callback is still scheduled below.
    if (!star) continue;
    star->setScale(s.scale);
    // The star starts invisible because FadeIn brings it up during the move.
    star->setOpacity(0);
    star->setPosition(s.at);
    item->addChild(star);
    star->runAction(
        Sequence::create({Spawn::create({RotateBy::create(0.3f, s.turn),
                                         EaseSineOut::create(MoveBy::create(0.3f, s.by)), FadeIn::create(0.3f)}),
                          QZRemoveFromParentAndCleanUp::action()}));
  }
  // The wait outlasts the 0.3 s star movement, so the callback comes after the flourish.
  item->runAction(Sequence::create(
      {DelayTime::create(0.35f), CallFuncN::create(this, selector_object(QZMenu::fireRegisteredSelector))}));
}

void QZMenu::fireRegisteredSelector(RefCounted* object) {
  // Enabling comes before the callback, so a callback that disables items has the last word.
  enableAllItems();
  for (int i = 0; i < count_; ++i) {
    if (items_[i] != object) continue;
    // An item without a target or callback just plays the flourish.
    if (targets_[i] && callbacks_[i]) (targets_[i]->*callbacks_[i])(object);
    return;
  }
}

void QZMenu::enableAllItems() {
  for (int i = 0; i < count_; ++i) items_[i]->setEnabled(true);
}

void QZMenu::disableAllItems() {
  for (int i = 0; i < count_; ++i) items_[i]->setEnabled(false);
}

void QZMenu::scaleAllItems(float scale) {
  for (int i = 0; i < count_; ++i) items_[i]->setScale(scale);
}

MenuItemSprite* QZMenu::getMenuItem(int index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }
