#pragma once
// A developer's screen: every row of the picture table with its words and picture in a
// scrolling list. No screen of the game opens it; any button returns to the main menu.
#include <string>

#include "LayerNoAd.h"

class Scene;

class DebugScene : public LayerNoAd {
 public:
  /// A new autoreleased scene whose only child is a DebugScene.
  static Scene* scene();
  /// A new autoreleased, initialised screen, or null.
  static DebugScene* create();

  /// Loads "debug", then setupBackground; false when the base fails.
  bool init() override;
  /// Fills the table "db_itemList" from the picture table, drawn without clipping.
  void setupBackground();
  /// Any button: the main menu.
  void QZButtonClickedForUniqueName(std::string uniqueName) override;
  void QZTableViewButton(std::string /*spriteUniqueName*/, int /*cellIndex*/, std::string /*cellName*/,
                         std::string /*tableUniqueName*/) override {}
  void QZTableViewMovementW(float /*containerX*/, float /*containerWidth*/, float /*tableWidth*/) override {}
  void QZTableViewMovementH(float /*containerY*/, float /*containerHeight*/, float /*tableHeight*/) override {}

 protected:
  DebugScene() = default;
};
