#include "QZDialog.h"

#include <algorithm>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "DrawNode.h"
#include "Engine.h"
#include "Layer.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZButton.h"
#include "QZRemoveFromParentAndCleanUp.h"
#include "QZUtil.h"
#include "RefPtr.h"
#include "StringObject.h"
#include "TouchDispatcher.h"

namespace {
constexpr int kDialogTouchPriority = 0;
// Above every sprite of a dialog's level.
constexpr int kFocusRingZOrder = 1000;
// The ring, in the dialog's points: a light band edged in dark on both sides, so that it shows
// on light and dark panels alike, a little outside the button's box.
constexpr float kFocusRingGap = 3, kFocusRingBand = 3, kFocusRingEdge = 1.5f;
constexpr Color4 kFocusRingLight{255, 214, 64, 255};
constexpr Color4 kFocusRingDark{20, 24, 40, 230};

// The ring is drawn only while its dialog takes input: not during the entrance or the exit, nor
// under a question asked over the dialog.
class FocusRing final : public DrawNode {
 public:
  static FocusRing* create(const QZLayerLHPhysic* dialog) {
    auto* ring = new FocusRing();
    ring->dialog_ = dialog;
    ring->init();
    ring->autorelease();
    return ring;
  }
  void visit(const DrawContext& context) override {
    if (dialog_->isGuiEnabled()) DrawNode::visit(context);
  }

 private:
  FocusRing() = default;
  const QZLayerLHPhysic* dialog_ = nullptr;  // the parent
};

Size windowSize() {
  QZUtil* util = QZUtil::sharedManager();
  return util ? util->screenSize : Size(320, 480);
}
}  // namespace

QZDialog* QZDialog::initWithTarget(RefCounted* target, SelectorObject callback) {
  return createDialog<QZDialog>(target, callback);
}

QZDialog::~QZDialog() = default;

QZLayerLHPhysic* QZDialog::targetLayer() const { return dynamic_cast<QZLayerLHPhysic*>(target_); }

bool QZDialog::_initWithTarget(RefCounted* target, SelectorObject callback) {
  if (!LayerNoAd::init()) return false;
  target_ = target;
  callback_ = callback;
  if (target_) {
    if (QZLayerLHPhysic* layer = targetLayer())
      layer->gameWillPause();
    else
      logMessage(LogLevel::Warning, "QZDialog", "QZDialog: the target is not a level layer; it is not paused");
  }
  setTouchEnabled(true);
  Engine::get().touch().addTargetedDelegate(this, kDialogTouchPriority, true);
  background_ = nullptr;
  dimLayer_ = nullptr;
  setupDialog();
  return true;
}

void QZDialog::onEnter() {
  LayerNoAd::onEnter();
  Engine::get().touch().addTargetedDelegate(this, kDialogTouchPriority, true);
}

bool QZDialog::isTouchForMe(Point) { return true; }

bool QZDialog::keyPressed(NavigationKey key) {
  if (closing_ || !getLoader()) return true;
  std::vector<QZButton*> buttons;
  ObjectArray* sprites = getLoader()->allSprites();
  for (size_t i = 0; sprites && i < sprites->count(); ++i)
    if (auto* button = dynamic_cast<QZButton*>(sprites->at<RefCounted>(i));
        button && button->isEnabled() && button->isVisible())
      buttons.push_back(button);
  // Reading order: rows from the top, then from the left.
  auto where = [](QZButton* b) {
    return b->getParent() ? b->getParent()->convertToWorldSpace(b->getPosition()) : b->getPosition();
  };
  std::stable_sort(buttons.begin(), buttons.end(), [&](QZButton* a, QZButton* b) {
    const Point pa = where(a), pb = where(b);
    return pa.y != pb.y ? pa.y > pb.y : pa.x < pb.x;
  });
  const auto at = std::find(buttons.begin(), buttons.end(), focused_);
  if (key == NavigationKey::Enter) {
    if (at != buttons.end()) focused_->press();
    return true;
  }
  if (buttons.empty()) return true;
  const bool forward = key == NavigationKey::Next || key == NavigationKey::Right || key == NavigationKey::Down;
  const long n = static_cast<long>(buttons.size());
  long index = at == buttons.end() ? (forward ? 0 : n - 1) : (at - buttons.begin() + (forward ? 1 : n - 1)) % n;
  if (at != buttons.end()) focused_->setFocused(false);
  focused_ = buttons[static_cast<size_t>(index)];
  focused_->setFocused(true);
  markFocus();
  return true;
}

void QZDialog::markFocus() {
  if (!focusRing_) {
    focusRing_ = FocusRing::create(this);
    addChild(focusRing_, kFocusRingZOrder);
  }
  focusRing_->clear();
  if (!focused_) return;
  // The button's box in the dialog's space: through the transforms of the nodes between them,
  // so that the dialog's own scale (0 at the start of its entrance) plays no part.
  AffineTransform toDialog = focused_->nodeToParentTransform();
  for (const Node* p = focused_->getParent(); p && p != this; p = p->getParent())
    toDialog = p->nodeToParentTransform().after(toDialog);
  const Size size = focused_->getContentSize();
  const Point corners[4] = {Point(0, 0), Point(size.width, 0), Point(size.width, size.height), Point(0, size.height)};
  Point low, high;
  for (int i = 0; i < 4; ++i) {
    const Point p = toDialog.apply(corners[i]);
    low = i ? Point(std::min(low.x, p.x), std::min(low.y, p.y)) : p;
    high = i ? Point(std::max(high.x, p.x), std::max(high.y, p.y)) : p;
  }
  // A frame `width` wide whose inner edge lies `out` outside the box: four bars, the top and
  // bottom ones across the corners.
  auto frame = [&](float out, float width, const Color4& color) {
    const float l = low.x - out, r = high.x + out, b = low.y - out, t = high.y + out;
    const Rect bars[4] = {Rect(l - width, b - width, r - l + 2 * width, width),
                          Rect(l - width, t, r - l + 2 * width, width), Rect(l - width, b, width, t - b),
                          Rect(r, b, width, t - b)};
    for (const Rect& bar : bars) {
      const Point quad[4] = {bar.origin, Point(bar.origin.x + bar.size.width, bar.origin.y),
                             Point(bar.origin.x + bar.size.width, bar.origin.y + bar.size.height),
                             Point(bar.origin.x, bar.origin.y + bar.size.height)};
      focusRing_->drawPolygon(quad, 4, color, 0, color);
    }
  };
  frame(kFocusRingGap - kFocusRingEdge, kFocusRingBand + 2 * kFocusRingEdge, kFocusRingDark);
  frame(kFocusRingGap, kFocusRingBand, kFocusRingLight);
}

void QZDialog::playStyleIn(QZDialogStyleIn style) {
  Node* parent = getParent();
  if (!parent)
    logMessage(LogLevel::Warning, "QZDialog", "Add Dialog %s to it's parent before calling playStyleIn",
               getLevelName().c_str());
  QZguiDisable();

  background_ = loader_ ? loader_->spriteWithUniqueName("bg") : nullptr;
  if (background_ && parent) {
    auto* dim = Layer::create();
    parent->addChild(dim, getZOrder() - 1);
    dimLayer_ = dim;
    const uint8_t opacity = background_->getOpacity();
    background_->setOpacity(0);
    // The backdrop keeps its place on screen in its new parent.
    Node* from = background_->getParent();
    const Point world = from ? from->convertToWorldSpace(background_->getPosition()) : background_->getPosition();
    const RefPtr<LevelSprite> moving(background_);
    background_->removeFromParentAndCleanup(false);
    background_->setPosition(dim->convertToNodeSpace(world));
    dim->addChild(background_, background_->getZOrder());
    background_->runAction(FadeTo::create(0.5f, opacity));
  }

  const Size size = windowSize();
  const float w = size.width, h = size.height;
  const Point at = getPosition();
  switch (style) {
    case kQZDialogStyleUp:
      setPosition(Point(at.x, at.y - h));
      runAction(EaseBackOut::create(MoveTo::create(0.5f, at)));
      break;
    case kQZDialogStyleDown:
      setPosition(Point(at.x, at.y + h));
      runAction(EaseBackOut::create(MoveTo::create(0.5f, at)));
      break;
    case kQZDialogStyleLeft:
      setPosition(Point(at.x - w, at.y));
      runAction(EaseBackOut::create(MoveTo::create(0.5f, at)));
      break;
    case kQZDialogStyleRight:
      setPosition(Point(at.x + w, at.y));
      runAction(EaseBackOut::create(MoveTo::create(0.5f, at)));
      break;
    case kQZDialogStyleScale: {
      const float sx = getScaleX(), sy = getScaleY();
      setScaleX(0);
      setScaleY(0);
      runAction(EaseBackOut::create(ScaleTo::create(0.5f, sx, sy)));
      break;
    }
    case kQZDialogStyleSwing:
      setPosition(Point(at.x + w, at.y));
      setRotation(30);
      runAction(Spawn::create({MoveTo::create(0.5f, at), RotateTo::create(0.5f, 0)}));
      break;
    default: break;
  }
  scheduleOnce(selector_float(QZDialog::enableAfterEntrance), kEntranceSeconds);
}

void QZDialog::enableAfterEntrance(float) { QZguiEnable(); }

void QZDialog::closeDialogWithQZButton(StringObject* name, QZDialogStyleOut style) {
  closeDialogWithQZButton(name, style, 0);
}

void QZDialog::closeDialogWithQZButton(StringObject* name, QZDialogStyleOut style, float delay) {
  RefPtr<QZDialog> keep(this);  // style 0 runs the callback, which may take the dialog down
  closing_ = true;
  // A close during the entrance: the buttons must not come alive while the dialog leaves.
  unschedule(selector_float(QZDialog::enableAfterEntrance));
  QZguiDisable();
  if (dimLayer_) {
    if (background_) background_->runAction(FadeTo::create(0.5f, 0));
    dimLayer_->runAction(Sequence::create({DelayTime::create(0.5f), QZRemoveFromParentAndCleanUp::action()}));
    dimLayer_ = nullptr;
  }
  // The exit effect outlives the caller's string: it carries its own copy.
  StringObject* copy = StringObject::create(name ? name->getString() : "");
  const Size size = windowSize();
  const float w = size.width, h = size.height;
  const Point at = getPosition();
  FiniteTimeAction* exit = nullptr;
  switch (style) {
    case kQZDialogStyleNone: break;
    case kQZDialogStyleUp: exit = EaseBackIn::create(MoveTo::create(0.5f, Point(at.x, at.y + h))); break;
    case kQZDialogStyleDown: exit = EaseBackIn::create(MoveTo::create(0.6f, Point(at.x, at.y - h))); break;
    case kQZDialogStyleLeft: exit = EaseBackIn::create(MoveTo::create(0.5f, Point(at.x - w, at.y))); break;
    case kQZDialogStyleRight: exit = EaseBackIn::create(MoveTo::create(0.5f, Point(at.x + w, at.y))); break;
    case kQZDialogStyleScale: exit = EaseBackIn::create(ScaleTo::create(0.5f, 0, 0)); break;
    case kQZDialogStyleSwing:
      exit = Spawn::create({MoveTo::create(0.5f, Point(at.x - w, at.y)), RotateTo::create(0.5f, -30)});
      break;
    default:
      logMessage(LogLevel::Warning, "QZDialog", "QZDialog: exit style %d is not one of 0 … 6; closing at once", style);
      break;
  }
  if (!exit) {
    closeDialogWithQZButton(copy);
  } else {
    runAction(Sequence::create(
        {DelayTime::create(delay), exit, CallFuncO::create(this, selector_object(QZDialog::afterStyleOut), copy)}));
  }
  background_ = nullptr;
  dimLayer_ = nullptr;
}

void QZDialog::afterStyleOut(RefCounted* name) {
  closeDialogWithQZButtonAfterStyleOutEffect(this, dynamic_cast<StringObject*>(name));
}

void QZDialog::closeDialogWithQZButtonAfterStyleOutEffect(Node*, StringObject* name) {
  const std::string text = name ? name->getString() : "";
  closeDialogWithQZButton(StringObject::create(text));
}

void QZDialog::closeDialogWithQZButton(StringObject* name) {
  closing_ = true;
  unschedule(selector_float(QZDialog::enableAfterEntrance));
  QZguiDisable();
  RefPtr<QZDialog> keep(this);  // the callback may take the dialog off its parent
  if (target_ && callback_) (target_->*callback_)(name);
  unschedule(selector_float(QZDialog::removeDialog));
  if (!getParent()) {
    // Off the stage (taken down by the callback, or never shown): no frame would run the
    // removal, so the target is resumed and the level let go now.
    removeDialog(0);
    return;
  }
  scheduleOnce(selector_float(QZDialog::removeDialog), 0);
}

void QZDialog::removeDialog(float) {
  unschedule(selector_float(QZDialog::removeDialog));
  const RefPtr<QZDialog> self(this);  // removeFromParentAndCleanup gives up the parent's hold
  QZLayerLHPhysic* layer = targetLayer();
  auto* leaving = dynamic_cast<QZDialog*>(layer);
  if (layer && !(leaving && leaving->isClosing())) layer->gameWillResume();
  if (dimLayer_) {
    dimLayer_->removeFromParentAndCleanup(true);
    dimLayer_ = nullptr;
  }
  if (loader_) loader_->removeAllPhysics();
  Engine::get().touch().removeDelegate(this);
  removeFromParentAndCleanup(true);
}
