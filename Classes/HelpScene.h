#pragma once
// The help pages shown before a game while the tutorial is on: one of five pages a visit, in
// turn; any button starts the game. The tutorial switches itself off after ten visits.
#include <string>

#include "LayerNoAd.h"

class Scene;

class HelpScene : public LayerNoAd {
 public:
  static constexpr int kPageCount = 5;
  /// The text (a key of the strings table) of a page 0 … kPageCount − 1; null for others.
  static const char* pageText(int page);
  /// The visit after which the tutorial is off (tutorialStep going past this value).
  static constexpr int kLastTutorialStep = 9;

  /// A new autoreleased scene whose only child is a HelpScene.
  static Scene* scene();
  /// A new autoreleased, initialised help scene, or null.
  static HelpScene* create();

  /// Loads "hp", picks the page from the profile's tutorialStep and counts the visit.
  bool init() override;
  /// Shows helpPage (pictures, hand, text); other values show nothing.
  void showPage();
  /// Any button: the game scene.
  void QZButtonClickedForUniqueName(std::string uniqueName) override;
  /// Stops the background music; the GUI stays as the level set it.
  void gameWillResume() override;
  /// Nothing.
  void gameWillPause() override;

  void onEnter() override;
  void onExit() override;

  int getHelpPage() const { return helpPage_; }
  void setHelpPage(int page) { helpPage_ = page; }

 protected:
  HelpScene() = default;

 private:
  int helpPage_ = 0;
};
