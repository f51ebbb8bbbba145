#pragma once
// The parameters of the level being played: board size and geometry, how many words a level asks
// for in the chosen language, the node that carries the letters, and the word lists of the last
// few levels (so that the next levels do not repeat their words).
#include "Geometry.h"
#include "ObjectArray.h"
#include "RefCounted.h"
#include "RefPtr.h"

class Node;

class GameParams : public RefCounted {
 public:
  /// Most word lists kept in usedWordLists.
  static constexpr int kUsedWordListsKept = 5;

  /// The singleton, created (and init-ed) on the first call; null when init fails.
  static GameParams* sharedManager();
  ~GameParams() override;

  /// initGameBoard; gameModeInitialized = 0; usedWordLists = null. Returns true.
  bool init();
  /// Clears lettersNode (the game scene calls it when it is created and destroyed).
  void initGameBoard();
  /// Recomputes every parameter for a level; the language is the profile's sub-game mode.
  void setGameLevel(int level);
  /// The same with the language given (setGameLevel passes the profile's).
  void setGameLevelForLanguage(int level, int languageCode);

  Node* lettersNode = nullptr;  ///< not retained: the board presentation sets it for each level
  int gameModeInitialized = 0;  ///< set to 1 by the main menu when a game starts
  int language = 0;             ///< 1 English, 2 Traditional Chinese, 3 Simplified Chinese, 4 Japanese, 5 Indonesian
  int minWords = 0;             ///< the fewest words a generated board must hold
  int wordCount = 0;            ///< how many candidate words the gallery draws
  Point boardOrigin;            ///< lower-left corner of the board, design units
  int rows = 11;
  int cols = 11;
  float tileSize = 29.0f;
  float halfTile = 14.5f;
  /// ObjectArray of ObjectArray of StringObject, oldest first, at most kUsedWordListsKept
  /// (created on first append, null until then).
  RefPtr<ObjectArray> usedWordLists;

 private:
  GameParams() = default;
};
