#pragma once
// The mark laid over the board's letters while a word is spelled (orange on a straight line, red
// off it) and, once the word is found, the grey mark that stays for the rest of the level.
//
// A mark is three sprites of the sheet "gp": a start cap, a bar stretched between the two ends
// and an end cap, all children of the Selection node, which lives in the board's letters node
// (positions are in that node's space): the live mark and the keyboard cursor directly, the found
// marks in the board's node of found marks there (a CachedNode at kFoundZOrder in the same
// space), which draws them through one image. Found-word marks are also recorded in one
// process-wide anchor list (start and end of each word, "{%f,%f}" texts), which a game in
// progress saves as "%03d,%03d" tokens joined by "~".
#include <string>

#include "Color.h"
#include "Geometry.h"
#include "Node.h"

class LevelSprite;
class ObjectArray;

class Selection : public Node {
 public:
  static constexpr Color3 kLiveColor{255, 144, 0};   ///< live mark on a straight line
  static constexpr Color3 kOffLineColor{255, 0, 0};  ///< live mark off any straight line
  /// What a found word's mark is drawn with in a colour scheme. The dark scheme's mark is the
  /// plain, lighter frame in white; the light scheme's needs the denser frames (with their rim)
  /// in dark blue to stand out of the pale tiles, and its letters turn white to read through it.
  struct FoundStyle {
    const char* round;
    const char* straight;
    Color3 colour;
  };
  static FoundStyle foundStyle(bool lightScheme);
  static constexpr Color3 kCursorColor{0, 200, 255};  ///< the keyboard cursor's tile
  static constexpr int kLiveZOrder = 45;
  static constexpr int kCursorZOrder = 44;
  static constexpr int kFoundZOrder = 25;
  /// Longest anchor-list string that is read back.
  static constexpr size_t kMaxAnchorString = 4095;

  /// A new autoreleased mark with its three live sprites, hidden.
  static Selection* create();
  /// Builds the live sprites and creates the anchor list when there is none; true.
  bool init() override;

  /// Lays the mark from one position to the other (board node space) in the colour.
  void showFromPos(Point from, Point to, const Color3& colour);
  /// Turns the mark into a found-word mark (z-order 25) in the style of the scheme and records
  /// both ends in the anchor list.
  void anchorFromPos(Point from, Point to, bool lightScheme);
  /// Redraws a found-word mark in the style of the scheme (after a switch of schemes).
  void setFoundScheme(bool lightScheme);
  /// Fades the three sprites out in 1 s, then removes the mark.
  void effectDelete();
  /// Removes the mark from its parent with clean-up.
  void effectDeleteDone();

  /// The process-wide anchor list (StringObjects), kept for the process; null before the
  /// first init.
  static ObjectArray* anchorList();
  /// Empties the anchor list.
  static void resetAnchorList();
  /// The anchor list as it is saved: "%03d,%03d" tokens of the truncated positions joined by "~".
  static std::string anchorListString();
  /// Writes anchorListString() to the profile ("" before the list exists).
  static void saveAnchorList();
  /// True when the text is a sound anchor list: at most kMaxAnchorString bytes, an even number
  /// of tokens, each "ddd,ddd". An empty text is sound (no found words).
  static bool isValidAnchorString(const std::string& text);
  /// Rebuilds the found-word marks of the profile's anchor list under parent (z-order 45) in the
  /// style of the scheme, which also refills the in-memory list (the caller empties it first). In
  /// a damaged list every broken entry is skipped and the sound ones are restored in pairs
  /// (logged); returns false then.
  static bool loadAnchorList(Node* parent, bool lightScheme = false);
  /// The same from a given text.
  static bool loadAnchorListFromString(const std::string& text, Node* parent, bool lightScheme = false);

  /// Draws the three sprites as one strip of triangles (the children are not visited): the caps'
  /// flat edges and the bar's ends share their corners exactly, so that translucent parts neither
  /// overlap nor leave a gap where they meet, whatever the angle. Each part keeps its sprite's
  /// frame, colour, opacity and visibility.
  void visit(const DrawContext& context) override;

  LevelSprite* startCap() const { return startCap_; }
  LevelSprite* bar() const { return bar_; }
  LevelSprite* endCap() const { return endCap_; }

 protected:
  Selection() = default;
  void buildSprites(const char* round, const char* straight);
  void fadeOutDone(RefCounted* sprite);

  // The three sprites are children of this node (the node's child list holds them).
  LevelSprite* startCap_ = nullptr;
  LevelSprite* bar_ = nullptr;
  LevelSprite* endCap_ = nullptr;
  Point from_, to_;  // where the mark was last laid
};
