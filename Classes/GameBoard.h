#pragma once
// The game scene: the level file "gp" with its background and labels, the picture gallery, the
// 11 × 11 board of letter tiles and the state machine that drives a level: a short ready pause,
// a board generated anew or restored from the saved game, play until every picture is solved,
// then the level-over dialog and the next level. It takes the player's swipes and taps on the
// board (snapped to the eight straight lines), scores found words, saves a game in progress when
// the app goes to the background or the settings dialog opens, spends hints asked for by the
// gallery and answers the back key.
//
// The letters and usage counts are a BoardModel the scene owns; the scene draws it. Tile indexes
// are Points of whole numbers: x the column from the left, y the row from the top, (−1, −1) for
// none. Inside the board node one design unit is one unit of the board geometry.
#include <string>

#include "BoardModel.h"
#include "Color.h"
#include "FSM.h"
#include "Geometry.h"
#include "LayerNoAd.h"
#include "RefPtr.h"

class CachedNode;
class Gallery;
class GameParams;
class LabelTTF;
class LevelSprite;
class Node;
class Player;
class Scene;
class Selection;
class Touch;

class GameBoard : public LayerNoAd {
 public:
  /// Posted when the app goes to the background; the scene saves the game in progress.
  static constexpr const char* kSaveGameStateNotification = "kGBSaveGameStateNotification";
  static constexpr int kBoardSide = BoardModel::kMaxSide;
  static constexpr int kParticleTag = 998877;
  static constexpr const char* kFont = "ArialRoundedMTBold";
  static constexpr const char* kTitleText = "Orvelle";

  /// A new engine scene with a GameBoard as its only child.
  static Scene* scene();
  /// A new autoreleased, initialised game scene layer; null on failure.
  static GameBoard* create();
  ~GameBoard() override;
  /// Loads "gp", builds the background, labels and gallery, sets the level and the state machine.
  bool init() override;

  /// How the scene reaches the main menu (settings dialog, back key); tests replace it. The
  /// default builds MainMenu::scene().
  static Scene* (*mainMenuSceneFactory)();

  // ---- flow ----
  /// Builds the state table, enters "fsmInit" and ticks the machine every frame.
  void setupFSM();
  /// Ticks the machine unless the level loader is paused (a dialog covers the scene).
  void fsmUpdate(float dt);
  void onEnter() override;
  void onExit() override;
  /// A dialog opens over the scene: isActive = false, the level loader paused.
  void gameWillPause() override;
  /// The dialog closed: isActive = true, the level loader running again.
  void gameWillResume() override;
  /// Saves the gallery lists, the found-word marks, the board and the profile, only while a game
  /// is in progress on a built board. The argument (a notification's object) is ignored.
  void saveGameState(RefCounted* ignored = nullptr);
  /// Spends a hint on the word under "picName" of the dictionary when it is found on the board.
  void galleryHintClicked(RefCounted* dictionary);
  /// The next level: parameters for the profile's level, then "fsmShowReady".
  void prepareNewLevel();
  /// The level-over dialog's callback.
  void levelOverClicked(RefCounted* name);
  /// The settings dialog's callback: to the main menu, or the colour scheme applied again.
  void gameSettingsDialogClosed(RefCounted* name);
  /// The settings buttons "gp_btnDarkSt" and "gp_btnLightSt" open the settings dialog.
  void QZButtonClickedForUniqueName(std::string uniqueName) override;
  /// First press during play: save and open the settings dialog; the next one: the main menu.
  void keyBackClicked() override;
  /// boardRows and boardCols take rows and cols of the level parameters.
  void setupGameBoard();

  void fsmShowReadyOnEnter();
  void fsmGameInProgressOnEnter();
  void fsmFillTilesOnEnter();
  void fsmLoadTilesFromSaveOnEnter();
  void fsmShowBoardOnEnter();
  void fsmGameInProgressOnExit();
  void fsmLevelUpOnEnter();
  void fsmLevelUpOnExecute(float dt);

  // ---- board ----
  /// Generates, packs and fills the level's board, then builds the tiles and the progress text.
  void fillGameBoard();
  /// True when the word lies from (x, y) in dir; it is then spelled for the player and scored.
  bool findWord(const std::string& word, int x, int y, WORDDIR dir);
  /// The first occurrence (by x, y, then direction) is spelled for the player; false if none.
  bool searchBoardForWord(const std::string& word);
  /// Fills the board from the profile's board string; false (logged) when it is damaged.
  bool loadBoardFromString();

  // ---- touches ----
  /// Targeted, priority 0, swallowing.
  void registerWithTouchDispatcher() override;
  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  void touchCancelled(Touch* touch) override;
  /// Play without a pointer: the arrows move a highlighted cursor over the tiles (it shows on
  /// the first press, on the top left tile), Enter marks the cursor's tile as a tap of the two-tap
  /// entry (the first letter, then the last). Taken only during play.
  bool keyPressed(NavigationKey key) override;
  /// The tile under the keyboard cursor, or (−1, −1) while it is not shown.
  Point getCursorTile() const { return cursorTile_; }
  /// The tile under a design point (480-high design space), or (−1, −1).
  Point getTileIndexAtPosition(Point design) const;
  /// The centre of a tile in board node space.
  Point positionOfTileAtXY(int x, int y) const;
  Point positionOfTileAt(Point tile) const {
    return positionOfTileAtXY(static_cast<int>(tile.x), static_cast<int>(tile.y));
  }
  /// The letters from one tile to another along their line.
  std::string spellFromPos(Point from, Point to) const;
  /// Draws the live mark from a tile to a tile (orange), or to the finger (red, off any line).
  void showSelectionFromPos(Point from, Point to, Point touch);
  /// Checks the spelled word against the pictures on show and ends the entry.
  void touchFromPos(Point from, Point to);
  /// A correct word: the grey mark, score, effect, solved count, achievements, progress, level end.
  void spellCorrect(int pictureId, Point from, Point to);
  /// Ends an entry: the live mark goes, the letters label shows the title.
  void spellSelectionCleanUp();

  // ---- presentation ----
  void setupBackground();
  /// A new board node off to the upper right (it slides in when shown) and its letters node.
  void setupLayoutForLevel();
  /// A label for every cell of the board, in the scheme's colour.
  void generateBlocksFromBoardLetter();
  /// The letter colour of the colour scheme.
  Color3 currentColor() const;
  /// True in the light colour scheme.
  bool isLightScheme() const;
  /// The colour of a tile's letter: the scheme's, or white under a found word's mark in the
  /// light scheme.
  Color3 letterColorAt(int x, int y) const;
  /// Shows the sprites of the scheme, hides the other's, colours the labels and found marks.
  void changeColorProfile();
  /// Every tile letter in its colour (letterColorAt).
  void changeLetterColor();
  /// A text that rises and fades over the board (kept within the board's width).
  void showPopUpWord(const std::string& text, Point point, const std::string& sound, float delay);
  /// The text shown while a level gets ready (replaces the one shown).
  void showTransitionWord(const std::string& text, Point point, const std::string& sound, float delay);
  void hideTransitionWord();
  /// One of three letter effects on every tile of the word.
  void showEffectOnLettersFromPos(Point from, Point to);
  /// Level score (10 per letter) and bonus (base × the letters' earlier coverings) of a word.
  void scoreUpdateOnLettersFromPos(Point from, Point to);
  void enableBgParticle();
  void disableBgParticle();
  /// "%d/%d" of solved and total pictures.
  void updateProgressLabel();
  /// The label "level" shows "Level N" for the level in play.
  void showLevelNumber();

  // ---- queries (tests, tools) ----
  FSM* getFSM() const { return fsm_.get(); }
  Gallery* getGallery() const { return gallery_; }
  BoardModel& boardModel() { return board_; }
  const BoardModel& boardModel() const { return board_; }
  Node* getBoardNode() const { return boardNode_; }
  LabelTTF* tileLabelAt(int x, int y) const;
  LabelTTF* getTransitionWord() const { return transitionWord_; }
  LevelSprite* getLettersLabel() const { return lettersLabel_; }
  LevelSprite* getProgressLabel() const { return progressLabel_; }
  /// The text the letters label shows (empty without the label).
  std::string lettersLabelText() const;
  /// The text the progress label shows.
  std::string progressLabelText() const;
  Point getTouchStart() const { return touchStart_; }
  Point getTouchEnd() const { return touchEnd_; }
  Point getPendingTap() const { return pendingTap_; }
  Selection* getCurrentSelection() const { return currentSelection_; }
  /// The node of the found words' marks (in the letters node); null before the first board.
  CachedNode* getFoundMarks() const { return foundMarks_; }
  bool isActive() const { return isActive_; }
  bool isBackKeyDialogShown() const { return backKeyDialogShown_; }
  /// Where a finger touches the centre of a tile (running-screen design point).
  Point touchPointOfTile(Point tile) const;
  /// The first occurrence of a word on the board (as searchBoardForWord finds it) without
  /// spelling it; false when it is not there.
  bool locateWord(const std::string& word, Point* start, Point* end) const;

 protected:
  GameBoard() = default;
  void openSettingsDialog();
  /// The "Menu" text beside the gear is a button too: it opens the settings as the gear does.
  void addMenuTextButton();
  void menuTextClicked(RefCounted*);
  void goToMainMenu();
  bool onBoard(Point tile) const { return tile.x >= 0 && tile.y >= 0; }
  void detachSelectionAndFade();
  /// The live mark and the letters label of a touch that begins an entry on touchStart_.
  void startLiveSelection();
  /// Takes back a pending first tap of a two-tap entry and its mark (nothing without one).
  void cancelPendingTap();
  /// A tap on touchStart_ has ended: the second tap of a pending entry, or the first one.
  void tapEnded();
  void setLettersLabel(const std::string& text, uint8_t opacity, float fontSize);
  void setLabelText(LevelSprite* label, const std::string& text);
  void resetTileLabels();

  // Declaration order follows the scene's data: flow, labels, gallery, board, touches.
  RefPtr<FSM> fsm_;
  Player* player_ = nullptr;
  GameParams* params_ = nullptr;
  LevelSprite* lettersLabel_ = nullptr;                // the level sprite "spelt" (a child of the level)
  LevelSprite* progressLabel_ = nullptr;               // the level sprite "score"
  Gallery* gallery_ = nullptr;                         // a child of this layer
  Node* boardNode_ = nullptr;                          // a child of "MAIN_LAYER"
  LabelTTF* tileLabels_[kBoardSide][kBoardSide] = {};  // children of the letters node
  Point touchStart_{-1, -1};
  Point touchEnd_{-1, -1};
  Point pendingTap_{-1, -1};
  Selection* currentSelection_ = nullptr;  // not retained: a child of the letters node
  Selection* cursor_ = nullptr;            // the keyboard cursor's mark, a child of the letters node
  // Not retained: a child of the letters node. The found words' marks change only when a word is
  // found or the scheme switches, so they are drawn together through one image.
  CachedNode* foundMarks_ = nullptr;
  Point cursorTile_{-1, -1};
  bool touchActive_ = false;
  BoardModel board_;                    // the letters, usage counts and the board's size
  LabelTTF* transitionWord_ = nullptr;  // a child of this layer while shown
  bool isActive_ = true;
  bool backKeyDialogShown_ = false;
  bool newBoardUnsaved_ = false;  // a generated board is saved once its pictures show
  bool levelOverShown_ = false;   // the level-over dialog of this visit of "fsmLevelUp" is open
  std::string lettersText_;       // what the letters label was last given
  std::string progressText_;      // what the progress label was last given
};
