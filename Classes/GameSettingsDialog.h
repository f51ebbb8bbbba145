#pragma once
// The settings dialog: the sound-effect volume, the light or dark colour scheme of the board, a
// reset of the whole game after a yes/no question, and (opened from the game scene) a
// save-and-exit button. What it changes lives in the profile: sfxVolume, controlType and, on a
// confirmed reset, the progress. The board takes a new scheme when the dialog closes (the game
// scene re-applies it); the dialog only records it.
#include <string>

#include "QZDialog.h"

class GameSettingsDialog : public QZDialog {
 public:
  /// The dialog over `target` (paused while it is open); `callback` on the target receives the
  /// closing button's unique name as a StringObject. Autoreleased, or null.
  static GameSettingsDialog* initWithTarget(RefCounted* target, SelectorObject callback);

  /// Loads "st", sets the volume bar from the profile and shows the scheme in use.
  void setupDialog() override;
  /// Shows "st_btnMainMenu" and "st_labelMainMenu" (the game scene's save and exit).
  void showSaveExitBtn();
  /// The button of the scheme in use is white, the other grey (166, 166, 166).
  void showControlEffect();

  void QZButtonClickedForUniqueName(std::string uniqueName) override;
  /// "st_sfxBar": the new effects volume, stored and played with a click.
  void QZSlideBarValueChanged(float value, std::string uniqueName) override;
  /// The yes/no answer to the reset question ("st_btnYES" resets and closes as "st_btnMainMenu").
  void reconfirmContinue(RefCounted* answer);

  /// The reset question.
  static constexpr const char* kResetMessage = "This is going to reset\nyour score and title.\nAre you sure?";

 protected:
  GameSettingsDialog() = default;
};
