#pragma once
// The letter board of a level: the letters and the per-tile usage counts, the generator that packs
// the level's words with as much letter sharing as possible, the filler of the remaining cells,
// the search for a word on the board and the board string that a game in progress is saved as.
//
// Cells are addressed [x][y]: x the column from the left, y the row from the top. A cell holds one
// character as its UTF-8 bytes, or is empty while the board is being built. The scene owns one
// BoardModel; the model knows nothing of nodes.
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"

class BoardWordSource;
class ObjectArray;

/// The direction of a word on the board, 1 … 8 clockwise from up; any other value does not move.
using WORDDIR = int;

/// The step (dx, dy) from one letter's cell to the next for a direction; (0, 0) outside 1 … 8.
void stepOfDirection(WORDDIR dir, int& dx, int& dy);

/// Figures of the last fillGameBoard, for logs and benchmarks.
struct BoardGenerationStats {
  int tries = 0;          ///< placeWords calls, all lists together
  int lists = 0;          ///< word lists drawn
  int placed = 0;         ///< words on the board
  int sharedLetters = 0;  ///< letters shared between placed words (sum of the winning scores)
};

/// Where the generator put one word.
struct WordPlacement {
  std::string word;
  int x = 0;
  int y = 0;
  WORDDIR dir = 0;
  int shared = 0;  ///< letters it shares with the words placed before it
};

class BoardModel {
 public:
  static constexpr int kMaxSide = 11;              ///< the arrays' room per side
  static constexpr int kMaxWords = 50;             ///< most words placeWords considers
  static constexpr int kMaxTries = 50;             ///< tries per word list before a new list is drawn
  static constexpr int kMaxLists = 20;             ///< lists drawn before the last try is kept as it is
  static constexpr size_t kMaxBoardString = 4095;  ///< longest board string that is read

  BoardModel();
  ~BoardModel();
  BoardModel(const BoardModel&) = delete;
  BoardModel& operator=(const BoardModel&) = delete;

  /// The gallery that hands out words and filler letters; not retained (the scene owns both).
  void setWordSource(BoardWordSource* source) { source_ = source; }
  BoardWordSource* wordSource() const { return source_; }

  /// boardRows and boardCols take rows and cols of GameParams (kept within 1 … kMaxSide).
  void setupGameBoard();
  /// Sets the board size (kept within 1 … kMaxSide, logged when out of range).
  void setBoardSize(int rows, int cols);

  /// Every cell within the counts becomes empty.
  void resetBoardInfo();
  /// Every usage count (the whole kMaxSide × kMaxSide room) becomes 0.
  void resetTileUsage();

  /// Shared letters of the word laid from (x, y) in dir, or -1 when it does not fit; unless
  /// testOnly, the cells are written as the walk goes.
  int fitWord(const std::string& word, int x, int y, WORDDIR dir, bool testOnly);
  /// Packs the words greedily (most shared letters first); true when at least minWords of
  /// GameParams (or every word, when the list is shorter) were placed, after which the unplaced
  /// words are discarded from the word source.
  bool placeWords(ObjectArray* words);
  /// The packing of placeWords without the minimum and the discarding: returns how many words were
  /// placed and marks them in placed (room for kMaxWords).
  int packWords(ObjectArray* words, bool placed[kMaxWords]);
  /// Draws the level's words, packs them (retrying, then drawing new lists), records the list in
  /// usedWordLists and fills the gaps. Returns the word list (the source's array), null without a
  /// source. The tiles are the scene's to build.
  ObjectArray* fillGameBoard();
  /// Every empty cell within the counts gets a random letter from the word source.
  void fillBoardSpaces();
  /// Appends a copy of the list to GameParams::usedWordLists, keeping the last five lists.
  void saveUsedWordList(ObjectArray* list);

  /// True when the word lies on the board from (x, y) in dir (an empty word never does).
  bool findWord(const std::string& word, int x, int y, WORDDIR dir) const;
  /// Searches x, then y, then dir 1 … 8; on success gives the first and last tile and the direction.
  bool searchBoardForWord(const std::string& word, Point* start = nullptr, Point* end = nullptr,
                          WORDDIR* dir = nullptr) const;

  /// The board string: the letters, then the usage counts, column by column, joined by "~".
  std::string boardString() const;
  /// Reads a board string. A damaged one (too long, wrong token count, a letter token that is not
  /// one whole printable UTF-8 character, a count that is not a plain number) is rejected as a
  /// whole: logged, the board is left empty with zero counts, and false is returned.
  bool loadBoardFromString(const std::string& text);

  const BoardGenerationStats& lastStats() const { return stats_; }
  /// The words of the last packWords, in the order they were placed.
  const std::vector<WordPlacement>& placements() const { return placements_; }

  int boardRows = kMaxSide;
  int boardCols = kMaxSide;
  std::string boardLetters[kMaxSide][kMaxSide];
  int tileUsage[kMaxSide][kMaxSide] = {};

 private:
  struct Workspace;
  void discardUnplaced(ObjectArray* words, const bool placed[kMaxWords]);

  BoardWordSource* source_ = nullptr;
  std::unique_ptr<Workspace> work_;
  BoardGenerationStats stats_;
  bool lastPlaced_[kMaxWords] = {};  // the words the last placeWords placed
  int packShared_ = 0;
  std::vector<WordPlacement> placements_;
};
