#pragma once
// The main menu: the title in a marquee of 40 bulbs, the language chooser (label, arrows and a
// swipe area), Play, settings, achievements and the web page; the back key saves and quits.
#include <string>

#include "Geometry.h"
#include "LayerNoAd.h"

class Scene;
class StringObject;

class MainMenu : public LayerNoAd {
 public:
  /// A new autoreleased scene whose only child is a MainMenu.
  static Scene* scene();
  /// A new autoreleased, initialised menu, or null.
  static MainMenu* create();

  /// Loads "mm", enables the back key, sets up the screen and notes the language; false when the base fails.
  bool init() override;
  /// Tall-design shift, language label, marquee and the white ring.
  void setupBackground();
  /// Shows the name of the profile's language on "languages" and every text of the menu in it
  /// (other values leave it as it is).
  void showLangText();
  /// Makes the language 1 … 5 the interface language (the strings table and the CJK face); other
  /// values give English.
  static void useLanguage(int language);
  /// Steps the language back / forward (1 ↔ 5 wrap), with a click.
  void moveToLeft();
  void moveToRight();

  void QZButtonClickedForUniqueName(std::string uniqueName) override;
  /// Play with another language than the menu opened with, while a game is in progress: asks
  /// "Start a new game in …? The game in progress will be lost." in the chosen language.
  void askBeforeNewGame();
  /// The question's answer: Yes plays (a new game), No stays on the menu.
  void newGameAnswered(RefCounted* buttonName);
  /// Starts puzzle mode in the chosen language (the help first while the tutorial is on); a
  /// language other than the one the menu opened with clears the game in progress.
  void play();
  /// The settings dialog's close callback: the back key works again.
  void gameSettingsClicked(RefCounted* buttonName);
  void gameWillPause() override;
  /// Applies the profile's effect volume, then the level layer's resume.
  void gameWillResume() override;

  void onEnter() override;
  void onExit() override;
  /// Priority 0, swallowing the touches it claims.
  void registerWithTouchDispatcher() override;
  /// Claims touches that begin inside "langTouch" (the start of a language swipe).
  bool touchBegan(Touch* touch) override;
  /// One language step once the finger has gone 10 points sideways.
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  /// Saves the profile and ends the director, unless the settings dialog is open.
  void keyBackClicked() override;

  /// The name the label shows for a language 1 … 5; null for any other value.
  static const char* languageName(int language);

  bool isBackKeyEnabled() const { return backKeyEnabled_; }
  Point getSwipeStart() const { return swipeStart_; }
  int getLanguageAtOpen() const { return languageAtOpen_; }

 protected:
  MainMenu() = default;

 private:
  bool backKeyEnabled_ = true;
  Point swipeStart_{-1, -1};
  int languageAtOpen_ = 1;
};
