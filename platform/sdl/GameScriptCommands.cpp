/*
 * Adds script commands that play and check the word game: they find nodes and the board in the
 * running scene, send touches through the player's host and run frames between them. A command
 * receives its words with its own name at index 0 and returns "" for success or the failure text.
 * Running frames can change the scene, so a board pointer is not used after frames have run; loops
 * look it up again each round. solve-level is built on swipe-word, and both take their words from
 * the gallery's list of shown words.
 */
#include "GameScriptCommands.h"

#include "QZMath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "Director.h"
#include "Engine.h"
#include "FSM.h"
#include "Gallery.h"
#include "GameBoard.h"
#include "Scene.h"
#include "SdlPlayer.h"

namespace {

constexpr int kDefaultPlayWait = 900;  // 15 s of frames: the ready pause and the board sliding in
constexpr const char* kLevelEndState = "fsmGameEnd";
constexpr int kFramesBetweenWords = 40;                // the found picture leaves, the next one flies in
constexpr const char* kPlayState = "fsmWaitForTouch";  // the board is shown and takes swipes

/// A whole number in [min, max], or false.
bool readInt(const std::string& text, int min, int max, int* out) {
  // strtol reads "" as 0 with `end` at the terminator, so without this test an empty word would
  // pass as a number.
  if (text.empty()) return false;
  // strtol sets errno on overflow but does not clear it, so an old error would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // "12x" stops at the x and is refused. On failure `out` stays untouched.
  if (errno != 0 || *end != '\0' || value < min || value > max) return false;
  *out = static_cast<int>(value);
  return true;
}

// A parent is tested before its children, so with duplicate names the first in that order wins.
Node* findByName(Node* node, const std::string& name) {
  if (!node) return nullptr;
  if (node->getName() == name) return node;
  for (Node* child : node->getChildren())
    if (Node* found = findByName(child, name)) return found;
  return nullptr;
}

GameBoard* runningGameBoard() {
  Scene* scene = Engine::get().director().getRunningScene();
  if (!scene) return nullptr;
  // Only direct children of the scene are looked at; a board nested deeper is not found.
  for (Node* child : scene->getChildren())
    if (auto* board = dynamic_cast<GameBoard*>(child)) return board;
  return nullptr;
}

bool inPlay(GameBoard* board) { return board && board->getFSM() && board->getFSM()->isStateActive(kPlayState); }

std::vector<std::string> shownWords(GameBoard* board) {
  // A missing board or gallery gives an empty list, the same as a gallery that shows no words.
  Gallery* gallery = board ? board->getGallery() : nullptr;
  return gallery ? gallery->shownWords() : std::vector<std::string>();
}

std::string tapNode(SdlPlayer& player, const std::vector<std::string>& words) {
  if (words.size() != 2) return "tap-node needs one node name";
  Node* node = findByName(Engine::get().director().getRunningScene(), words[1]);
  if (!node) return "tap-node: the running scene has no node \"" + words[1] + "\"";
  // A node's position is in its parent's space, so the parent does the conversion; a node without
  // a parent uses its position as it is.
  Point at = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  player.host().touchBegan(at);
  // The frame between down and up lets the scene run once with the finger held.
  player.runFrames(1);
  player.host().touchEnded(at);
  player.runFrames(1);
  return "";
}

std::string waitPlay(SdlPlayer& player, const std::vector<std::string>& words) {
  int budget = kDefaultPlayWait;
  // Without a count, readInt is not called and the budget stays 900; "wait-play 0" is refused.
  if (words.size() > 2 || (words.size() == 2 && !readInt(words[1], 1, INT_MAX, &budget)))
    return "wait-play takes at most one frame count (a whole number above 0)";
  // The test comes before the frame, so a board already in play costs no frames.
  for (int i = 0; i < budget && !player.finished(); ++i) {
    GameBoard* board = runningGameBoard();
    if (inPlay(board) && board->isActive()) return "";
    player.runFrames(1);
  }
  // Reached when the budget is spent or the player has finished. Here the play state alone is
  // enough, while the loop also asks for an active board.
  if (inPlay(runningGameBoard())) return "";
  GameBoard* board = runningGameBoard();
  std::string state = board && board->getFSM() ? board->getFSM()->getCurrentStateName() : "";
  return "wait-play: no game in play after " + std::to_string(budget) + " frames (" +
         (board ? "the game scene is in \"" + state + "\"" : std::string("no game scene runs")) + ")";
}

std::string swipeWord(SdlPlayer& player, const std::vector<std::string>& words) {
  int index = 0;
  int moves = 10;
  if (words.size() < 2 || words.size() > 3 || !readInt(words[1], 0, INT_MAX, &index) ||
      (words.size() == 3 && !readInt(words[2], 1, 1000, &moves)))
    return "swipe-word needs a word number (0 and up) and optionally a move count (1 to 1000)";
  GameBoard* board = runningGameBoard();
  if (!board) return "swipe-word: no game scene runs";
  const std::vector<std::string> shown = shownWords(board);
  // readInt has ruled out negative numbers, so the cast cannot wrap. With 3 words shown, 0 to 2
  // pass.
  if (static_cast<size_t>(index) >= shown.size())
    return "swipe-word: there is no word " + std::to_string(index) + " on show (" + std::to_string(shown.size()) +
           " shown)";
  const std::string& word = shown[static_cast<size_t>(index)];
  Point first, last;
  // Gives the word's first and last tiles; the swipe is a straight line between their touch
  // points.
  if (!board->locateWord(word, &first, &last)) return "swipe-word: \"" + word + "\" is not on the board";
  Point from = board->touchPointOfTile(first);
  Point to = board->touchPointOfTile(last);
  player.host().touchBegan(from);
  player.runFrames(1);
  for (int i = 1; i <= moves; ++i) {
    // With the default 10 moves, t goes from 0.1 to 1, so the finger is on the last tile for a
    // frame before it lifts.
    float t = static_cast<float>(i) / static_cast<float>(moves);
    player.host().touchMoved(from + (to - from) * t);
    player.runFrames(1);
  }
  player.host().touchEnded(to);
  player.runFrames(1);
  return "";
}

// Swipes the first shown word again and again, looking up the list anew each round. One round asks
// for 6 frames of swipe (down, 4 moves, up) and 40 of waiting, so the default 60 words come to at
// most 2760 frames.
std::string solveLevel(SdlPlayer& player, const std::vector<std::string>& words) {
  int most = 60;
  if (words.size() > 2 || (words.size() == 2 && !readInt(words[1], 1, 1000, &most)))
    return "solve-level takes at most one word count (1 to 1000)";
  for (int found = 0; found < most && !player.finished(); ++found) {
    GameBoard* board = runningGameBoard();
    if (!board) return "solve-level: no game scene runs";
    if (board->getFSM() && board->getFSM()->isStateActive(kLevelEndState)) return "";
    // No words left on show counts as success too, even if the end state has not been reached.
    if (shownWords(board).empty()) return "";
    // Built like a script line: word 0, 4 moves.
    std::string failure = swipeWord(player, {"swipe-word", "0", "4"});
    if (!failure.empty()) return "solve-level: " + failure;
    player.runFrames(kFramesBetweenWords);
  }
  // The last allowed word may end the level during its waiting frames, after the loop's own test,
  // so the state is checked once more.
  GameBoard* board = runningGameBoard();
  if (board && board->getFSM() && board->getFSM()->isStateActive(kLevelEndState)) return "";
  return "solve-level: the level did not end after " + std::to_string(most) + " words";
}

std::string assertNode(SdlPlayer&, const std::vector<std::string>& words) {
  if (words.size() != 3 || (words[2] != "shown" && words[2] != "hidden" && words[2] != "absent"))
    return "assert-node needs a node name and one of shown, hidden, absent";
  Node* node = findByName(Engine::get().director().getRunningScene(), words[1]);
  bool shown = node != nullptr;
  // One invisible ancestor is enough to hide the node, so the walk goes up to the root and stops
  // at the first one.
  for (Node* up = node; up && shown; up = up->getParent()) shown = up->isVisible();
  if (shown) {
    // Levels hide sprites by moving them far off the screen too.
    Point at = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    Size screen = Engine::get().director().getWinSize();
    // The edges count as on screen: with a width of 640, x = 640 is shown and x = 641 hidden. Only
    // the node's position is tested, not its size.
    shown = at.x >= 0 && at.x <= screen.width && at.y >= 0 && at.y <= screen.height;
  }
  // Absence is decided first, because a missing node also leaves `shown` false.
  const std::string state = !node ? "absent" : shown ? "shown" : "hidden";
  if (state == words[2]) return "";
  return "assert-node " + words[1] + " " + words[2] + " failed: the node is " + state;
}

std::string dumpBoard(SdlPlayer&, const std::vector<std::string>& words) {
  if (words.size() != 2) return "dump-board needs a file name";
  GameBoard* board = runningGameBoard();
  if (!board) return "dump-board: no game scene runs";
  std::ofstream out(words[1], std::ios::binary | std::ios::trunc);
  if (!out) return "dump-board: cannot write " + words[1];
  out << "board=" << board->boardModel().boardString() << "\n";
  out << "progress=" << board->progressLabelText() << "\n";
  out << "shown=";
  const std::vector<std::string> shown = shownWords(board);
  // The comma goes before every word but the first, so two words give "a,b" and none leaves the
  // value empty.
  for (size_t i = 0; i < shown.size(); ++i) out << (i ? "," : "") << shown[i];
  out << "\n";
  out << "state=" << (board->getFSM() ? board->getFSM()->getCurrentStateName() : "") << "\n";
  // Flushing brings a failed write into the stream's state while it can still be reported; the
  // destructor would close the file without telling the caller.
  out.flush();
  if (!out) return "dump-board: cannot write " + words[1];
  return "";
}

}  // namespace

void addGameScriptCommands(SdlPlayer& player) {
  player.setGameSeeder([](long seed) { QZMath::setSeed(static_cast<int>(seed)); });
  player.addScriptCommand("tap-node", tapNode);
  player.addScriptCommand("wait-play", waitPlay);
  player.addScriptCommand("swipe-word", swipeWord);
  player.addScriptCommand("solve-level", solveLevel);
  player.addScriptCommand("dump-board", dumpBoard);
  player.addScriptCommand("assert-node", assertNode);
}

// Repeats the names registered above. Nothing ties the two lists together, so a command added or
// renamed in one must be changed in the other.
std::set<std::string> gameScriptCommandNames() {
  return {"tap-node", "wait-play", "swipe-word", "solve-level", "dump-board", "assert-node"};
}
