#pragma once
// The achievements screen: the unlocked achievements in a scrolling table, the total score, and
// a notice while none is unlocked. Any button or the back key returns to the main menu.
#include <string>

#include "LayerNoAd.h"

class Scene;

class AchievementScene : public LayerNoAd {
 public:
  /// A new autoreleased scene whose only child is an AchievementScene.
  static Scene* scene();
  /// A new autoreleased, initialised screen, or null.
  static AchievementScene* create();

  /// Loads "ac169" on the tall design and "ac" otherwise, then setupBackground.
  bool init() override;
  /// The score label, the table of unlocked achievements and the notice.
  void setupBackground();
  void keyBackClicked() override;
  void QZButtonClickedForUniqueName(std::string uniqueName) override;
  void QZTableViewButton(std::string /*spriteUniqueName*/, int /*cellIndex*/, std::string /*cellName*/,
                         std::string /*tableUniqueName*/) override {}
  void QZTableViewMovementW(float /*containerX*/, float /*containerWidth*/, float /*tableWidth*/) override {}
  void QZTableViewMovementH(float /*containerY*/, float /*containerHeight*/, float /*tableHeight*/) override {}

  /// The three-line notice shown while no achievement is unlocked.
  static constexpr const char* kNoneUnlockedText = "You don't currently\nhave any achievement\nunlocked";

 protected:
  AchievementScene() = default;
};
