#pragma once
// A two-state switch bound to a level sprite of tag 2; its settings come from the LHSwitchButton
// property set. Each touch that begins on it toggles between its own image (on) and a second
// "off" sprite of the level, plays its sound and reports the new status.
#include <string>

#include "LevelSprite.h"
#include "QZWidgetDelegates.h"
#include "RefPtr.h"

class TouchInfo;

class QZSwitchButton : public LevelSprite {
 public:
  /// A new autoreleased switch built from its level description; null on failure.
  static QZSwitchButton* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZSwitchButton* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);
  ~QZSwitchButton() override;

  /// Reads the property set (logged and asserted without one) and schedules the setup step.
  void postInit() override;
  /// The setup step (every frame until the sprite has a loader): finds the off sprite, registers
  /// the touch observer and shows the switch or the off sprite by the status.
  void setupButton(float dt);
  /// Status := s; the switch is visible exactly when s, the off sprite exactly when not s.
  /// No sound, no report.
  void setStatus(bool status);
  bool getStatus() const { return status_; }
  /// Toggles, plays the sound and reports QZSwitchButtonValueChanged; nothing while the GUI of
  /// the receiver's layer is off (a dialog above it).
  void btnTouchBegin(TouchInfo* info);

  /// The receiver (not retained; the level layer sets it in its step 3).
  void setDelegate(QZSwitchButtonDelegate* receiver) { receiver_ = receiver; }
  QZSwitchButtonDelegate* getDelegate() const { return receiver_; }
  /// The off sprite (a sprite of the same loader, retained), null before setup.
  LevelSprite* getOffSprite() const { return offSprite_.get(); }

 protected:
  QZSwitchButton() = default;
  friend class LevelSprite;

  QZSwitchButtonDelegate* receiver_ = nullptr;
  std::string offUniqueName_;
  RefPtr<LevelSprite> offSprite_;
  std::string sound_;
  bool status_ = false;
};
