// The game scene's board under the finger: tile geometry, the snapping of a swipe to the eight
// straight lines, two-tap entry, spelling, checking a word against the pictures on show, and the
// board operations that spell a word for the player (hints).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Achievement.h"
#include "CachedNode.h"
#include "Engine.h"
#include "FSM.h"
#include "Gallery.h"
#include "GameBoard.h"
#include "GameParams.h"
#include "Log.h"
#include "Node.h"
#include "Player.h"
#include "QZMusicBox.h"
#include "QZString.h"
#include "QZUtil.h"
#include "Selection.h"
#include "Touch.h"
#include "TouchDispatcher.h"

namespace {

// Gives the step of a line along one axis: -1, 0 or 1 tile per letter.
int signOf(float v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The exact float comparison works because tile indices are whole numbers. A tile is on one line
// with itself; (2,5) and (5,2) share a diagonal, while (2,5) and (4,6) do not, as the moves are 2
// and 1.
bool onOneLine(Point a, Point b) { return a.x == b.x || a.y == b.y || std::fabs(a.x - b.x) == std::fabs(a.y - b.y); }

}  // namespace

// ---- geometry ----

Point GameBoard::getTileIndexAtPosition(Point p) const {
  // Rows count down from the top while y grows upwards, hence the subtraction from boardRows. With
  // 11 rows of 29 units, a point 30 units above the origin gives 11 - 1.03 = 9.97, so row 9, the
  // second from the bottom. The range is checked before the cast, because truncation would turn
  // -0.3 into column 0. A point outside gives (-1, -1), the value used throughout for "no tile".
  const float fx = (p.x - params_->boardOrigin.x) / params_->tileSize;
  const float fy = static_cast<float>(board_.boardRows) - (p.y - params_->boardOrigin.y) / params_->tileSize;
  if (fx < 0 || fx >= board_.boardCols || fy < 0 || fy >= board_.boardRows) return Point(-1, -1);
  return Point(static_cast<float>(static_cast<int>(fx)), static_cast<float>(static_cast<int>(fy)));
}

// The centre of a tile relative to the board's lower-left corner, with the row flipped back: in 11
// rows, row 10 has its centre at halfTile. Marks use this as it is; screen positions need
// boardOrigin added.
Point GameBoard::positionOfTileAtXY(int x, int y) const {
  return QZUtil::sharedManager()->_QZdistChildWH(x * params_->tileSize + params_->halfTile,
                                                 (board_.boardRows - y - 1) * params_->tileSize + params_->halfTile);
}

Point GameBoard::touchPointOfTile(Point tile) const {
  return QZUtil::sharedManager()->_QZccp(params_->boardOrigin + positionOfTileAt(tile));
}

// Reads the letters from a to b, both included. The tiles must be on one line, since the length
// comes from the x distance, or from y when x does not change. (2,5) to (5,2) takes n = 3 and
// reads (2,5), (3,4), (4,3), (5,2); equal tiles give one letter.
std::string GameBoard::spellFromPos(Point a, Point b) const {
  const int sx = signOf(b.x - a.x);
  const int sy = signOf(b.y - a.y);
  int n = static_cast<int>(std::fabs(a.x - b.x));
  if (n == 0) n = static_cast<int>(std::fabs(a.y - b.y));
  std::string word;
  for (int k = 0; k <= n; ++k) {
    const int x = static_cast<int>(a.x) + k * sx;
    const int y = static_cast<int>(a.y) + k * sy;
    // A line that would leave the board is cut at the edge instead of indexing outside
    // boardLetters.
    if (x < 0 || y < 0 || x >= board_.boardCols || y >= board_.boardRows) break;
    word += board_.boardLetters[x][y];
  }
  logMessage(LogLevel::Debug, "GameBoard", "Spelt: %s", word.c_str());
  return word;
}

// ---- touches ----

void GameBoard::registerWithTouchDispatcher() { Engine::get().touch().addTargetedDelegate(this, 0, true); }

// Claims one touch at a time: while touchActive_ is set a second finger is refused. A touch off
// the board is refused too, but a pending first tap survives it.
bool GameBoard::touchBegan(Touch* touch) {
  // A dialog over the scene keeps the board from its touches too.
  if (!touch || !fsm_ || !fsm_->isStateActive("fsmGameInProgress") || touchActive_ || !isActive_) return false;
  const Point p = QZUtil::sharedManager()->_convertToDesignResolution(touch->getLocation());
  touchStart_ = getTileIndexAtPosition(p);
  touchEnd_ = Point(-1, -1);
  if (!onBoard(touchStart_)) return false;
  touchActive_ = true;

  // With a first tap pending this touch is the second tap, unless it leaves its tile (touchMoved).
  if (!onBoard(pendingTap_)) startLiveSelection();
  return true;
}

// Needs touchStart_ on the board, as it indexes boardLetters with it. The mark begins with both
// ends on the same tile.
void GameBoard::startLiveSelection() {
  QZMusicBox::sharedEngine()->playEffect("UIClick.mp3");
  currentSelection_ = Selection::create();
  if (currentSelection_ && params_->lettersNode)
    params_->lettersNode->addChild(currentSelection_, Selection::kLiveZOrder);
  if (currentSelection_) {
    const Point at = positionOfTileAt(touchStart_);
    currentSelection_->showFromPos(at, at, Selection::kLiveColor);
  }
  setLettersLabel(board_.boardLetters[static_cast<int>(touchStart_.x)][static_cast<int>(touchStart_.y)], 255, -1);
}

// Drops the first tap and its mark but keeps touchStart_, unlike spellSelectionCleanUp, so
// touchMoved can go on with the same touch as a swipe.
void GameBoard::cancelPendingTap() {
  if (!onBoard(pendingTap_)) return;
  pendingTap_ = Point(-1, -1);
  if (currentSelection_) currentSelection_->removeFromParentAndCleanup(true);
  currentSelection_ = nullptr;
  setLettersLabel(kTitleText, 80, QZUtil::sharedManager()->_QZFontSizeTTF(22));
}

// Snaps the finger's tile to one of the eight directions from touchStart_. Off the board nothing
// changes, so the last snapped end stays in touchEnd_ for touchEnded.
void GameBoard::touchMoved(Touch* touch) {
  if (!touch) return;
  const int sx = static_cast<int>(touchStart_.x);
  const int sy = static_cast<int>(touchStart_.y);
  const Point p = QZUtil::sharedManager()->_convertToDesignResolution(touch->getLocation());
  const Point t = getTileIndexAtPosition(p);
  if (sx < 0 || !onBoard(t)) return;
  if (onBoard(pendingTap_)) {
    // A touch that leaves the tile it began on is a swipe of its own: the pending tap goes.
    if (t == touchStart_) return;
    cancelPendingTap();
    startLiveSelection();
  }
  const int dx = static_cast<int>(t.x - sx);
  const int dy = static_cast<int>(t.y - sy);
  const int adx = std::abs(dx);
  const int ady = std::abs(dy);
  Point end;
  // A move is straight when its smaller part is under half the larger: (5,2) is straight, as 2 <
  // 2.5, but (5,3) and (2,1) are diagonal. In this branch equal moves can only mean 0 and 0, the
  // starting tile.
  if (dx == 0 || dy == 0 || (adx > 1 && ady < adx * 0.5) || (ady > 1 && adx < ady * 0.5)) {
    // Straight: along the larger of the two moves.
    if (ady > adx)
      end = Point(static_cast<float>(sx), static_cast<float>(sy + dy));
    else if (ady == adx)
      end = touchStart_;
    else
      end = Point(static_cast<float>(sx + dx), static_cast<float>(sy));
  } else {
    // Diagonal, shortened to stay on the board.
    int m = std::max(adx, ady);
    // The diagonal takes the larger move as its length, which may overrun the edge on the other
    // axis. From column 8 of 11 with a move of (2,4), m starts at 4, 8 + 4 passes the last column,
    // and m becomes 2. As the finger's tile is on the board, m stays at least 1.
    if (dx < 0 && sx - m < 0) m = sx;
    if (dx >= 0 && sx + m >= board_.boardCols) m = board_.boardCols - sx - 1;
    if (dy < 0 && sy - m < 0) m = sy;
    if (dy >= 0 && sy + m >= board_.boardRows) m = board_.boardRows - sy - 1;
    end = Point(static_cast<float>(sx + m * signOf(static_cast<float>(dx))),
                static_cast<float>(sy + m * signOf(static_cast<float>(dy))));
  }
  // Many moves snap to the same tile; the mark and the label are redrawn only when the end
  // changes.
  if (end == touchEnd_) return;
  touchEnd_ = end;
  showSelectionFromPos(touchStart_, touchEnd_, p);
}

// Decides between tap and swipe. With a tap still pending the release position does not matter;
// otherwise a release on the starting tile is a tap, and anything else checks the line to
// touchEnd_.
void GameBoard::touchEnded(Touch* touch) {
  touchActive_ = false;
  // touchStart_ may have been cleared during the touch, for instance by findWord; then there is
  // nothing left to finish.
  if (!onBoard(touchStart_)) return;
  const Point p = touch ? QZUtil::sharedManager()->_convertToDesignResolution(touch->getLocation()) : Point(-1, -1);
  const Point t = touch ? getTileIndexAtPosition(p) : Point(-1, -1);
  if (onBoard(pendingTap_) || t == touchStart_) {
    tapEnded();
    return;
  }
  touchFromPos(touchStart_, touchEnd_);
}

void GameBoard::tapEnded() {
  if (onBoard(pendingTap_)) {
    // The second tap of a two-tap entry; on the first tap's tile again it takes the tap back.
    const Point first = pendingTap_;
    // Cleaning up clears the pending tap and its mark, so the player starts afresh.
    if (first == touchStart_) {
      spellSelectionCleanUp();
      return;
    }
    pendingTap_ = Point(-1, -1);
    // The tile centre gets boardOrigin added because showSelectionFromPos expects a screen point
    // and subtracts it again. Two taps are not snapped like a swipe, so they can be off line, and
    // there that point is used.
    showSelectionFromPos(first, touchStart_, positionOfTileAt(touchStart_) + params_->boardOrigin);
    touchFromPos(first, touchStart_);
    return;
  }
  // A first tap. A one-letter word is found at once; otherwise the tap
  // waits for the second one.
  const std::string letter = board_.boardLetters[static_cast<int>(touchStart_.x)][static_cast<int>(touchStart_.y)];
  const int id = gallery_->scoreWordBeingShown(letter);
  if (id < 0) {
    // The live mark and the letter in the label stay up while the second tap is awaited.
    pendingTap_ = touchStart_;
    return;
  }
  logMessage(LogLevel::Debug, "GameBoard", "SPELL OK");
  spellCorrect(id, touchStart_, touchStart_);
  spellSelectionCleanUp();
}

// A cancelled touch finishes like a lifted one, which also frees touchActive_ for the next touch.
void GameBoard::touchCancelled(Touch* touch) { touchEnded(touch); }

bool GameBoard::keyPressed(NavigationKey key) {
  if (!fsm_ || !fsm_->isStateActive("fsmWaitForTouch") || !isActive_ || touchActive_) return false;
  if (key == NavigationKey::Next || key == NavigationKey::Previous) return false;
  // The first key handled, Enter included, only brings the cursor to the top-left tile.
  if (!onBoard(cursorTile_)) {
    cursorTile_ = Point(0, 0);
  } else if (key == NavigationKey::Enter) {
    // Enter plays a tap on the cursor's tile by filling in the touch fields itself, so two Enters
    // on different tiles spell the word between them.
    touchStart_ = cursorTile_;
    touchEnd_ = Point(-1, -1);
    if (!onBoard(pendingTap_)) startLiveSelection();
    tapEnded();
    return true;
  } else {
    const int dx = key == NavigationKey::Left ? -1 : key == NavigationKey::Right ? 1 : 0;
    const int dy = key == NavigationKey::Up ? -1 : key == NavigationKey::Down ? 1 : 0;
    // The cursor stops at the edges: Right on the last column leaves it there.
    cursorTile_ = Point(static_cast<float>(std::clamp(static_cast<int>(cursorTile_.x) + dx, 0, board_.boardCols - 1)),
                        static_cast<float>(std::clamp(static_cast<int>(cursorTile_.y) + dy, 0, board_.boardRows - 1)));
  }
  if (!cursor_ && params_->lettersNode) {
    cursor_ = Selection::create();
    if (cursor_) params_->lettersNode->addChild(cursor_, Selection::kCursorZOrder);
  }
  if (cursor_) {
    const Point at = positionOfTileAt(cursorTile_);
    cursor_->showFromPos(at, at, Selection::kCursorColor);
  }
  return true;
}

// ---- spelling ----

void GameBoard::showSelectionFromPos(Point a, Point b, Point touch) {
  if (!currentSelection_) return;
  // The test on b.x excludes the "no tile" value (-1, -1), which could otherwise fall on a
  // diagonal with a.
  if (b.x >= 0 && onOneLine(a, b)) {
    currentSelection_->showFromPos(positionOfTileAt(a), positionOfTileAt(b), Selection::kLiveColor);
    const std::string word = spellFromPos(a, b);
    float size = QZUtil::sharedManager()->_QZFontSizeTTF(22);
    const int language = params_->language;
    const int letters = QZString::lengthOf(word);
    // Outside languages 1 and 5, long words shrink to fit: 8 letters give size 20, 9 give 18, 11
    // give 14.
    if (language != 1 && language != 5 && letters >= 8) {
      if (letters > 11)
        size = -1;  // unchanged
      else
        size = QZUtil::sharedManager()->_QZFontSizeTTF(static_cast<float>(20 - 2 * (letters - 8)));
    }
    setLettersLabel(word, 255, size);
  } else {
    currentSelection_->showFromPos(positionOfTileAt(a), touch - params_->boardOrigin, Selection::kOffLineColor);
    setLettersLabel("", 255, -1);
  }
}

// The field is cleared before the fade starts, so the spellSelectionCleanUp that follows in
// touchFromPos does not remove the fading mark.
void GameBoard::detachSelectionAndFade() {
  Selection* mark = currentSelection_;
  currentSelection_ = nullptr;
  if (mark) mark->effectDelete();
}

// Judges the line and then cleans up in every case. A swipe that never set touchEnd_ arrives with
// b.x = -1 and counts as wrong.
void GameBoard::touchFromPos(Point a, Point b) {
  if (b.x >= 0 && onOneLine(a, b)) {
    const std::string word = spellFromPos(a, b);
    const int id = gallery_->scoreWordBeingShown(word);
    if (id < 0) {
      logMessage(LogLevel::Debug, "GameBoard", "SPELL WRONG");
      QZMusicBox::sharedEngine()->playEffect("no.mp3");
      detachSelectionAndFade();
    } else {
      logMessage(LogLevel::Debug, "GameBoard", "SPELL OK");
      spellCorrect(id, a, b);
    }
  } else {
    QZMusicBox::sharedEngine()->playEffect("no.mp3");
    detachSelectionAndFade();
  }
  spellSelectionCleanUp();
}

// Shared by swipes, taps and hints. The live mark is replaced by a new one under foundMarks_, and
// a and b may be the same tile for a one-letter word. The caller does the clean-up afterwards.
void GameBoard::spellCorrect(int pictureId, Point a, Point b) {
  QZMusicBox::sharedEngine()->playEffect("yes.mp3");
  // Every found word keeps its mark (and its place in the anchor list) with the other found marks;
  // the live mark goes.
  if (currentSelection_) currentSelection_->removeFromParentAndCleanup(true);
  currentSelection_ = nullptr;
  if (Selection* mark = Selection::create()) {
    if (foundMarks_) foundMarks_->addChild(mark, Selection::kFoundZOrder);
    mark->anchorFromPos(positionOfTileAt(a), positionOfTileAt(b), isLightScheme());
  }
  scoreUpdateOnLettersFromPos(a, b);
  changeLetterColor();
  showEffectOnLettersFromPos(a, b);
  player_->increseGallerySolved(pictureId);
  if (Achievement* achievements = Achievement::sharedManager())
    achievements->unlockAchievementWithGallery(this, pictureId);
  updateProgressLabel();
  // Every found word reaches the file at once; the last one is saved with the level's end.
  if (gallery_->picturesLeft() <= 0)
    fsm_->changeState("fsmLevelUp");
  else
    saveGameState();
}

// Returns to the idle state. With touchStart_ off the board, later touchMoved and touchEnded calls
// for a finger still down do nothing. The keyboard cursor keeps its tile.
void GameBoard::spellSelectionCleanUp() {
  if (currentSelection_) currentSelection_->removeFromParentAndCleanup(true);
  currentSelection_ = nullptr;
  touchStart_ = Point(-1, -1);
  pendingTap_ = Point(-1, -1);
  touchEnd_ = Point(-1, -1);
  setLettersLabel(kTitleText, 80, QZUtil::sharedManager()->_QZFontSizeTTF(22));
}

// ---- board operations that spell for the player ----

void GameBoard::fillGameBoard() {
  // The word source is set before the fill, and the blocks are built from the letters it leaves.
  board_.setWordSource(gallery_);
  board_.fillGameBoard();
  generateBlocksFromBoardLetter();
  updateProgressLabel();
}

// Spells the word as if the player had swiped it, through the same scoring path. True means the
// word lies at that place, whether or not a shown picture accepts it.
bool GameBoard::findWord(const std::string& word, int x, int y, WORDDIR dir) {
  if (!board_.findWord(word, x, y, dir)) return false;
  int dx = 0, dy = 0;
  stepOfDirection(dir, dx, dy);
  const int n = QZString::lengthOf(word);
  const Point start(static_cast<float>(x), static_cast<float>(y));
  // The start tile holds the first letter, hence n - 1 steps: five letters from (2,3) with step
  // (1,0) end at (6,3).
  const Point end(static_cast<float>(x + (n - 1) * dx), static_cast<float>(y + (n - 1) * dy));
  // Clears any tap or swipe in progress first, so its mark is not left behind when the new one
  // takes the field.
  spellSelectionCleanUp();
  currentSelection_ = Selection::create();
  if (currentSelection_ && params_->lettersNode)
    params_->lettersNode->addChild(currentSelection_, Selection::kLiveZOrder);
  showSelectionFromPos(start, end, positionOfTileAt(end));
  touchFromPos(start, end);
  return true;
}

bool GameBoard::searchBoardForWord(const std::string& word) {
  Point start, end;
  WORDDIR dir = 0;
  // The model searches in the same order (x, then y, then direction 1 … 8).
  if (!board_.searchBoardForWord(word, &start, &end, &dir)) return false;
  return findWord(word, static_cast<int>(start.x), static_cast<int>(start.y), dir);
}

// Reports where the word lies without marking or scoring it, unlike searchBoardForWord.
bool GameBoard::locateWord(const std::string& word, Point* start, Point* end) const {
  return board_.searchBoardForWord(word, start, end);
}

bool GameBoard::loadBoardFromString() { return board_.loadBoardFromString(player_->levelBoardString()); }
