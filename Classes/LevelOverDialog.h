#pragma once
// The dialog that closes a level: after a short pause the level score and then the level bonus
// count down into the total score, the player's title (one per three levels, from the "Titles"
// table) is shown, an awarded hint is announced, and a firework plays behind it all. Its "next"
// button closes it at any time; the game scene then starts the next level.
//
// The tally reads the profile's level tally (Player::levelTally), which the profile fills when
// the level is completed, before the dialog opens.
#include <string>

#include "FSM.h"
#include "QZDialog.h"
#include "RefPtr.h"

class Player;
class QZScoreCounter;

class LevelOverDialog : public QZDialog {
 public:
  /// The dialog over `target` (paused while it is open); `callback` on the target receives the
  /// closing button's unique name as a StringObject. Autoreleased, or null.
  static LevelOverDialog* initWithTarget(RefCounted* target, SelectorObject callback);
  ~LevelOverDialog() override;

  /// Loads "lo", sets the counters and the title, starts the firework and the state machine,
  /// and asks for a store rating when one is due.
  void setupDialog() override;
  /// The tally's states: "fsmInit" (1.5 s), "fsmIncreaseLevelScore", "fsmIncreaseBonusScore",
  /// "fsmShowAwardedHints"; ticked on every frame.
  void setupFSM();
  /// Ticks the state machine unless the dialog's level loader is paused.
  void fsmUpdate(float dt);
  /// A 15-second firework behind the dialog's content (z-order −10).
  void playParticle();

  void fsmIncreaseLevelScoreOnEnter();
  void fsmIncreaseBonusScoreOnEnter();
  void fsmShowAwardedHintsOnEnter();

  /// A counter reached its target: the level score's 0 starts the bonus, the bonus's 0 the hints.
  void QZScoreCounterValueChanged(long value, std::string uniqueName) override;
  /// "lo_btnNext" closes the dialog.
  void QZButtonClickedForUniqueName(std::string uniqueName) override;

  /// The state machine (retained by the dialog).
  FSM* getFSM() const { return fsm_.get(); }
  /// The title text shown (column 0 of the row for the level just completed).
  const std::string& getTitleText() const { return titleText_; }

  /// The row of the title table for a completed level: (level − 1) / 3, kept within 0 … rows − 1.
  static int titleRowForLevel(int level, int rows);

 protected:
  LevelOverDialog() = default;

 private:
  void blinkAndShow(const char* uniqueName);

  RefPtr<FSM> fsm_;
  Player* player_ = nullptr;
  QZScoreCounter* totalCounter_ = nullptr;  // level sprites, kept by the dialog's loader
  QZScoreCounter* levelCounter_ = nullptr;
  QZScoreCounter* bonusCounter_ = nullptr;
  std::string titleText_;
};
