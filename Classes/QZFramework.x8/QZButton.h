#pragma once
// A push button bound to a level sprite of tag 1; its settings come from the LHButton property
// set. It animates its idle, pressed, clicked and disabled looks with numbered effects, plays a
// sound on click and reports the click to its receiver when the clicked effect ends.
//
// One click lock is shared by all buttons: it is set when a button is released inside and
// cleared when that click is delivered; while it is set every button ignores touches.
#include <string>

#include "LevelSprite.h"
#include "QZWidgetDelegates.h"

class LevelLoader;
class MoveBy;
class TouchInfo;

class QZButton : public LevelSprite {
 public:
  /// A new autoreleased button built from its level description; null on failure.
  static QZButton* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZButton* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);
  ~QZButton() override;

  /// Reads the property set (logged and left inert without one) and schedules the setup step.
  void postInit() override;
  /// Schedules the setup step (for a button whose settings were set by code).
  void initUserInfo();
  /// The setup step (every frame until the sprite has a loader): registers the touch observers,
  /// lets the body follow the sprite, hides the down and disable sprites.
  void setupButton(float dt);

  /// The receiver of the clicks (not retained; the level layer sets it in its step 3).
  void setDelegate(QZButtonDelegate* receiver) { receiver_ = receiver; }
  QZButtonDelegate* getDelegate() const { return receiver_; }

  /// Enabled := flag, then the enable effect (true) or the disable effect (false). A button that
  /// its disable effect hid shows again when it is enabled.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  /// Sets the enabled flag of every tag-1 button of the loader, without running an effect.
  static void enableAllQZButtons(LevelLoader* loader);
  static void disableAllQZButtons(LevelLoader* loader);

  /// Stops the actions; visible, initial opacity and scales, the colour at rest, rotation 0, and
  /// back by what its own effects moved it (moves by others in the meantime are kept).
  void resetEffect();
  /// The colour at rest (what resetEffect restores); the effects' grey does not change it.
  void setColor(const Color3& color) override;
  /// The idle effect (repeated forever); the down and disable sprites hidden.
  void showEnableEffect();
  /// The pressed look; with a down sprite the button turns transparent and the down sprite shows.
  void showDownEffect();
  /// The clicked effect, ending with the delivery (buttonClicked).
  void showClickedEffect();
  /// The disabled look; the disable sprite shows.
  void showDisableEffect();
  /// The delivery: idle effect, the receiver's QZButtonClickedForUniqueName, click lock cleared.
  void buttonClicked();
  /// Keyboard focus (a dialog's Tab and arrows). The button keeps its idle look: the dialog
  /// marks the focused button with its own ring, apart from the pressed look.
  void setFocused(bool focused);
  bool isFocused() const { return focused_; }
  /// Enter on the focused button: the click a tap ending on it would make (sound, clicked
  /// effect, delivery); false when the button takes no touches now.
  bool press();

  void btnTouchBegin(TouchInfo* info);
  void btnTouchMoved(TouchInfo* info);
  void btnTouchEnded(TouchInfo* info);

  /// Releases the click lock when this button holds it (its click can no longer be delivered).
  void cleanup() override;

  /// The process-wide click lock.
  static bool isClickLocked();
  /// Clears the click lock (tests; a new scene after an interrupted click).
  static void resetClickLock();

  // Settings (set by postInit from the property set, or by code before initUserInfo).
  unsigned enableEffect = 0;
  std::string downUniqueName;
  unsigned downEffect = 0;
  std::string disableUniqueName;
  unsigned disableEffect = 0;
  unsigned clickedEffect = 0;
  std::string sound;

  bool isDown() const { return down_; }
  float getInitialScaleX() const { return initialScaleX_; }
  float getInitialScaleY() const { return initialScaleY_; }

 protected:
  QZButton() = default;
  friend class LevelSprite;
  bool takesTouches() const;
  /// The click of a tap that ended on the button.
  void click();
  void setSpriteVisible(const std::string& uniqueName, bool visible);
  /// A move by one of the button's own effects (taken back by resetEffect).
  MoveBy* effectMove(float duration, Point delta);

  QZButtonDelegate* receiver_ = nullptr;
  LevelLoader* loader_ = nullptr;  // not retained
  float initialScaleX_ = 1, initialScaleY_ = 1;
  uint8_t initialOpacity_ = 255;
  bool initialFlipY_ = false;
  bool down_ = false;
  bool enabled_ = true;
  bool clickPending_ = false;     // a clicked effect runs and will deliver
  bool hiddenByDisable_ = false;  // disable effect 1 hid the button
  bool focused_ = false;
  Color3 restColor_{255, 255, 255};
  Point effectOffset_;  // how far the button's own effects have moved it
};
