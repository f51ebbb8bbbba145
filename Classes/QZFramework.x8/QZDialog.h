#pragma once
// The modal dialog base: a level layer placed above a screen (the game uses z-order 200). It
// pauses the screen beneath (its GUI flag), claims every touch its own widgets leave (touch
// priority 0, swallowing), enters and leaves with one of six styles and reports the unique name
// of the button that closed it to a callback of the screen; it takes itself down on the next
// frame. The level's "bg" sprite, if any, becomes a dimming backdrop that stays put under the
// dialog while it moves.
//
// Order of use: initWithTarget(screen, callback), add it to the screen, set its content, then
// playStyleIn(style).
#include <string>
#include <vector>

#include "Autoreleased.h"
#include "LayerNoAd.h"

class DrawNode;
class LevelSprite;
class QZButton;
class StringObject;

/// Entrance and exit styles: plain numbers (W, H: the window size).
using QZDialogStyleIn = int;
using QZDialogStyleOut = int;
/// 0: none; the close happens at once.
inline constexpr int kQZDialogStyleNone = 0;
/// 1: enters from H below, moving up; leaves H upwards (0.5 s, back eases).
inline constexpr int kQZDialogStyleUp = 1;
/// 2: enters from H above, moving down; leaves H downwards in 0.6 s.
inline constexpr int kQZDialogStyleDown = 2;
/// 3: enters from W to the left; leaves to the left.
inline constexpr int kQZDialogStyleLeft = 3;
/// 4: enters from W to the right; leaves to the right.
inline constexpr int kQZDialogStyleRight = 4;
/// 5: grows from scale 0; shrinks to 0 (the game's dialogs).
inline constexpr int kQZDialogStyleScale = 5;
/// 6: swings in from the right turned 30°; swings out to the left turned −30° (no ease).
inline constexpr int kQZDialogStyleSwing = 6;

class QZDialog : public LayerNoAd {
 public:
  /// The seconds after playStyleIn before the dialog's buttons work.
  static constexpr float kEntranceSeconds = 0.5f;

  /// A new autoreleased dialog over `target` (a level layer, not retained) whose `callback`
  /// receives the closing button's name as a StringObject; null when it fails.
  static QZDialog* initWithTarget(RefCounted* target, SelectorObject callback);
  ~QZDialog() override;

  /// LayerNoAd's init; pauses the target; registers for touches (priority 0, swallowing);
  /// setupDialog. True.
  virtual bool _initWithTarget(RefCounted* target, SelectorObject callback);
  /// Empty here: subclasses load their level.
  virtual void setupDialog() {}
  /// GUI off, the backdrop under the dialog, the entrance of the style; the GUI on after 0.5 s.
  virtual void playStyleIn(QZDialogStyleIn style);
  /// The close proper: GUI off, the callback with the name, the removal on the next frame.
  virtual void closeDialogWithQZButton(StringObject* name);
  /// closeDialogWithQZButton(name, style, 0).
  virtual void closeDialogWithQZButton(StringObject* name, QZDialogStyleOut style);
  /// GUI off, the backdrop fades, the exit of the style after `delay` seconds, then the close.
  virtual void closeDialogWithQZButton(StringObject* name, QZDialogStyleOut style, float delay);
  /// Always true.
  virtual bool isTouchForMe(Point point);
  /// The end of an exit effect: the close with the name.
  void closeDialogWithQZButtonAfterStyleOutEffect(Node* node, StringObject* name);
  /// Takes the dialog down: the target resumed (unless the target is a dialog that is closing
  /// itself: it keeps its GUI off), the backdrop and the level's physics removed, the dialog
  /// removed from its parent.
  void removeDialog(float dt = 0);
  /// True from the start of a close on.
  bool isClosing() const { return closing_; }

  /// Claims every touch that reaches it.
  /// The keyboard: Tab, Shift+Tab and the arrows move the focus between the dialog's buttons
  /// that take touches (in reading order, round), Enter presses the focused one. The dialog is
  /// modal: it takes every key, so the screen beneath sees none. The focused button wears the
  /// focus ring: a light band edged in dark around its box, above the dialog's level.
  bool keyPressed(NavigationKey key) override;
  QZButton* focusedButton() const { return focused_; }

  bool touchBegan(Touch* /*touch*/) override { return true; }
  void touchMoved(Touch* /*touch*/) override {}
  void touchEnded(Touch* /*touch*/) override {}
  void touchCancelled(Touch* /*touch*/) override {}
  /// Nothing: the dialog registers itself in _initWithTarget.
  void registerWithTouchDispatcher() override {}
  /// Registers again if the dialog comes back on stage.
  void onEnter() override;

  RefCounted* getTarget() const { return target_; }
  /// The layer holding the backdrop (a sibling below the dialog), or null.
  Node* getDimLayer() const { return dimLayer_; }
  /// The level's "bg" sprite while it is the backdrop, or null.
  LevelSprite* getBackground() const { return background_; }

 protected:
  QZDialog() = default;
  /// Makes a dialog of class D (default-constructible by QZDialog) with _initWithTarget.
  template <class D>
  static D* createDialog(RefCounted* target, SelectorObject callback) {
    return initAutoreleased(new D(), [&](auto& dialog) { return dialog._initWithTarget(target, callback); });
  }
  QZLayerLHPhysic* targetLayer() const;
  void enableAfterEntrance(float dt);
  void afterStyleOut(RefCounted* name);
  /// Draws the focus ring around the focused button's box, in the dialog's space.
  void markFocus();

  RefCounted* target_ = nullptr;  // not retained
  SelectorObject callback_ = nullptr;
  Node* dimLayer_ = nullptr;           // a child of the dialog's parent
  LevelSprite* background_ = nullptr;  // a sprite of the dialog's loader
  bool registered_ = false;
  bool closing_ = false;
  QZButton* focused_ = nullptr;    // a sprite of the dialog's loader
  DrawNode* focusRing_ = nullptr;  // a child of the dialog
};
