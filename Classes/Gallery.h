#pragma once
// The row of framed pictures above the board. The gallery draws a level's words from the picture
// table ("gallery.csv": one row per picture, the word of language L in column L), shows up to six
// of them as pictures, scores a spelled word against the pictures on show, brings in the next
// picture when one is solved, enlarges a touched picture to show its first letter and, while the
// player holds hints, a hint badge that asks the game scene to spell the word
// ("kGBGalleryHintNotification" with "picName"). It saves and restores its lists for a game in
// progress: "Total" ("%d"), "PicIDShown" and "PicID" ("%04d" ids joined by "~").
//
// The gallery is the board generator's word source: genNewPictures hands out the level's words
// longest first, discardAtIndex drops the ones that could not be placed.
#include <string>
#include <utility>
#include <vector>

#include "BoardWordSource.h"
#include "Geometry.h"
#include "LevelSprite.h"
#include "Node.h"
#include "ObjectArray.h"
#include "RefPtr.h"

class GameParams;
class LevelLoader;
class TouchInfo;

/// A picture of the level not on show yet: its table row and its word in the level's language.
struct PendingPicture {
  int id = -1;
  std::string word;
};

/// A picture on show: its table row, its word and its frame (a child of the gallery, retained here
/// as well until the picture leaves).
struct ShownPicture {
  int id = -1;
  std::string word;
  RefPtr<LevelSprite> frame;
};

class Gallery : public Node, public BoardWordSource {
 public:
  /// Posted when the player touches a hint badge, with a dictionary holding the word ("picName").
  static constexpr const char* kHintNotification = "kGBGalleryHintNotification";
  static constexpr int kSlots = 6;
  static constexpr float kPictureWidth = 40.0f;  ///< points a picture fills on its card, whatever its pixels
  static constexpr int kMaxWordLength = 11;      ///< longer words do not fit the board
  static constexpr int kPendingCapacity = 50;
  static constexpr int kTagFirstLetterPlate = 67;
  static constexpr int kTagHintBadge = 68;
  static constexpr size_t kMaxListString = 4095;

  /// A new autoreleased gallery over the cached table "gallery".
  static Gallery* create();
  ~Gallery() override;
  /// Reads (or takes from the cache) the table; no words, no pictures; busy.
  bool init() override;

  /// The level loader that makes the picture frames (not retained: the scene owns both). Without
  /// one, frames are plain level sprites of the sheet.
  void setLevelLoader(LevelLoader* loader) { loader_ = loader; }

  // BoardWordSource
  /// Draws `count` distinct usable words of the level's language (fewer, logged, when the table
  /// has fewer), longest first, as the pending pictures; returns their words (the board
  /// generator's list, kept in step with the pending pictures by discardAtIndex).
  ObjectArray* genNewPictures(int minimum, int count) override;
  /// Removes pending picture i (and its word from the drawn list); the level's words − 1.
  void discardAtIndex(int i) override;
  /// One random character of a random table word in the level's language.
  std::string getARandomChar() override;

  /// The number of words of the level (those found included).
  int totalWords() const { return totalWords_; }
  /// Pending plus shown pictures.
  int picturesLeft() const;
  int shownCount() const { return static_cast<int>(shown_.size()); }
  int pendingCount() const { return static_cast<int>(pending_.size()); }
  /// Shown picture i, slot order; an index out of range is logged and gives an empty picture
  /// (id −1, no word, no frame).
  ShownPicture shownAt(int i) const;
  /// Pending picture i; an index out of range is logged and gives an empty picture (id −1).
  PendingPicture pendingAt(int i) const;
  /// The words on show, slot order.
  std::vector<std::string> shownWords() const;
  /// While true, touches on the pictures are ignored (pictures are flying in).
  bool isBusy() const { return busy_; }

  /// The design point of slot 0 … 5 (through _QZccp).
  Point positionOfPicAt(int slot) const;
  /// Builds a frame for a picture at a slot, flying in after delay; added to the gallery.
  LevelSprite* createGraphicFrame(int id, const std::string& word, int slot, float delay);
  /// Closes up the shown frames and fills free slots from the pending pictures.
  void showPicturesWithDelay(float delay);
  /// The picture id when the word is on show (that picture then leaves), else −1.
  int scoreWordBeingShown(const std::string& word);
  /// Removes every frame and forgets every picture.
  void resetAllPicObjects();
  /// Writes "Total", "PicIDShown" and "PicID" to the profile.
  void savePictures();
  /// Reads the profile's three lists; false when they are damaged: a text too long, a token that
  /// is not a plain number, more than 6 shown or 50 pending ids, ids outside the table, no
  /// picture at all, or a Total that does not cover them. A picture whose row has no word in the
  /// language (the table changed since the save) is left out, logged, and Total lowered with it,
  /// so that the words found stay found; false when no picture is left then.
  bool readSavedLists(int& total, std::vector<int>& shown, std::vector<int>& pending) const;
  bool savedPicturesAreValid() const;
  /// Restores the lists from the profile (frames in their slots, no delay). Damaged lists are
  /// logged and leave the gallery empty; returns false then.
  bool loadPictures();
  /// Asks the backend for the pending pictures that are not there yet (the browser fetches them
  /// while the first ones are on show); nothing happens where every picture is at hand.
  void requestMissingPictures() const;
  /// The touch-began observer of frames and hint badges.
  void btnTouchBegin(TouchInfo* touch);
  /// A frame back to its normal look (scale, anchor, z-order, plate hidden, no badge).
  void resetPicToNormal(LevelSprite* frame);
  /// Touches on the pictures count again.
  void busyOff();

  /// The word of a table row in the level's language ("" when there is none).
  std::string wordOfRow(int row) const;
  int tableRows() const;

 protected:
  Gallery() = default;
  void busyOffAfterDelay(float);
  void removeFrame(RefCounted* frame);
  void resetFrameToNormal(RefCounted* frame);
  int languageColumn() const;
  /// Puts the picture file on the frame.
  void attachPicture(LevelSprite* frame, const std::string& file);
  /// Puts the pictures that have arrived on their frames; stops once none is awaited.
  void attachArrivedPictures(float);

  RefPtr<ObjectArray> table_;  ///< the cached "gallery" table: rows of StringObject fields
  std::vector<PendingPicture> pending_;
  std::vector<ShownPicture> shown_;  ///< at most kSlots, slot order
  /// The pending words as genNewPictures handed them to the board generator (StringObject).
  RefPtr<ObjectArray> drawnWords_;
  int totalWords_ = 0;
  bool busy_ = true;
  GameParams* gameParams_ = nullptr;  ///< the singleton (kept for the process)
  LevelLoader* loader_ = nullptr;
  /// Frames shown before their picture had arrived (the backend fetches it), retained.
  std::vector<std::pair<RefPtr<LevelSprite>, std::string>> waitingPictures_;
};
