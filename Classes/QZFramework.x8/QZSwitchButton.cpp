#include "QZSwitchButton.h"

#include "LHWidgetProperties.h"
#include "LevelLoader.h"
#include "Log.h"
#include "QZLayerLHPhysic.h"
#include "QZMusicBox.h"
#include "WidgetPropertySet.h"

QZSwitchButton* QZSwitchButton::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZSwitchButton>(dictionary);
}

QZSwitchButton* QZSwitchButton::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZSwitchButton>(dictionary, batch);
}

QZSwitchButton::~QZSwitchButton() = default;

void QZSwitchButton::postInit() {
  receiver_ = nullptr;
  auto* info = widgetPropertySet<LHSwitchButton>(*this, "QZSwitchButton", "LHSwitchButton", MissingPropertySet::Assert);
  if (!info) {
    return;
  }
  offSprite_.reset();
  offUniqueName_ = info->offUniqueName;
  sound_ = info->sfx;
  status_ = info->defaultStatus;
  schedule(selector_float(QZSwitchButton::setupButton));
}

void QZSwitchButton::setupButton(float) {
  LevelLoader* loader = getParentLoader();
  if (!loader) return;
  unschedule(selector_float(QZSwitchButton::setupButton));
  offSprite_.reset(offUniqueName_.empty() ? nullptr : loader->spriteWithUniqueName(offUniqueName_));
  registerTouchBeganObserver(this, &QZSwitchButton::btnTouchBegin);
  setVisible(status_);
  if (offSprite_) offSprite_->setVisible(!status_);
}

void QZSwitchButton::setStatus(bool status) {
  status_ = status;
  setVisible(status);
  if (offSprite_) offSprite_->setVisible(!status);
}

void QZSwitchButton::btnTouchBegin(TouchInfo*) {
  if (!QZLayerLHPhysic::isGuiEnabledFor(receiver_)) return;
  setStatus(!status_);
  if (!sound_.empty()) QZMusicBox::sharedEngine()->playEffect(sound_);
  if (receiver_) receiver_->QZSwitchButtonValueChanged(status_, getUniqueName());
}
