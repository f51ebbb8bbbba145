#pragma once
// What the board generator needs from the picture gallery: the level's word list, the discarding
// of the words that could not be placed, and filler letters of the level's language.
#include <string>

class ObjectArray;

class BoardWordSource {
 public:
  virtual ~BoardWordSource() = default;
  /// Draws the level's words, longest first. The array belongs to the source (it stays valid until
  /// the next draw) and loses the words that discardAtIndex removes.
  virtual ObjectArray* genNewPictures(int minimum, int count) = 0;
  /// Removes word i (and its picture) from the list that genNewPictures returned.
  virtual void discardAtIndex(int i) = 0;
  /// One random character of a random word of the table, in the level's language.
  virtual std::string getARandomChar() = 0;
};
