#include "BoardModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "BoardWordSource.h"
#include "GameParams.h"
#include "IntegerObject.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZMath.h"
#include "QZString.h"
#include "StringObject.h"
#include "Utf8.h"

namespace {
constexpr int kSide = BoardModel::kMaxSide;
constexpr int kCells = kSide * kSide;
constexpr int kPlacements = kCells * 8;  // every cell in every direction
constexpr int kHashSlots = 2048;         // more than the distinct letters of 50 words and a board
constexpr uint64_t kNoKey = ~uint64_t{0};
const std::string kNoText;

constexpr int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// A cell as one index: x * kSide + y, so that a step in direction d moves the index by kCellStep[d].
constexpr int cellIndex(int x, int y) { return x * kSide + y; }
constexpr int kCellStep[8] = {kStepX[0] * kSide + kStepY[0], kStepX[1] * kSide + kStepY[1],
                              kStepX[2] * kSide + kStepY[2], kStepX[3] * kSide + kStepY[3],
                              kStepX[4] * kSide + kStepY[4], kStepX[5] * kSide + kStepY[5],
                              kStepX[6] * kSide + kStepY[6], kStepX[7] * kSide + kStepY[7]};
// The opposite of direction d (0-based) is d + 4 mod 8.
constexpr int opposite(int d) { return (d + 4) & 7; }

// A character's bytes (at most four, as the UTF-8 stepping cuts them) and their number as one key.
uint64_t characterKey(const std::string& text) {
  uint64_t key = static_cast<uint64_t>(text.size()) << 32;
  for (size_t i = 0; i < text.size(); ++i) key |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return key;
}

// Sixteen small signed bytes, one vector register; comparisons give -1 (true) or 0 per byte.
typedef int8_t Bytes16 __attribute__((vector_size(16)));

Bytes16 load16(const void* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store16(void* p, Bytes16 v) { std::memcpy(p, &v, sizeof v); }
uint64_t lanes(Bytes16 v, int i) {
  uint64_t two[2];
  std::memcpy(two, &v, sizeof two);
  return two[i];
}
// The number of true bytes of a comparison result.
int countSet(Bytes16 mask) {
  uint64_t ones = (lanes(mask, 0) & 0x0101010101010101ull) + (lanes(mask, 1) & 0x0101010101010101ull);
  return static_cast<int>((ones * 0x0101010101010101ull) >> 56);
}
bool anySet(Bytes16 mask) { return (lanes(mask, 0) | lanes(mask, 1)) != 0; }
// The sum of the bytes of v, each within -8 … 8.
int sumBytes(Bytes16 v) {
  const Bytes16 biased = v + 8;  // 0 … 16, so that eight of them fit a byte
  const uint64_t ones = 0x0101010101010101ull;
  int sum = static_cast<int>((lanes(biased, 0) * ones) >> 56) + static_cast<int>((lanes(biased, 1) * ones) >> 56);
  return sum - 16 * 8;
}

/// True for exactly one whole, printable UTF-8 character.
bool isOneCharacter(const std::string& token) {
  if (token.empty() || !isValidUtf8(token)) return false;
  const Utf8Character c = utf8CharacterAt(token, 0);
  return c.next == token.size() && c.codePoint >= 0x20;
}

bool isPlainNumber(const std::string& token) {
  if (token.empty() || token.size() > 9) return false;
  return std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

void stepOfDirection(WORDDIR dir, int& dx, int& dy) {
  if (dir >= 1 && dir <= 8) {
    dx = kStepX[dir - 1];
    dy = kStepY[dir - 1];
  } else {
    dx = 0;
    dy = 0;
  }
}

// The packer's tables. Letters are small integers (0 = empty cell), decoded once per packWords
// call. Each word keeps one byte per placement (start cell, direction): its score + 1, or 0 when
// the placement does not fit. The bytes are laid out by lines: for each direction, each line of the
// board in that direction has a 16-byte slot holding the placements that start on it, in the order
// of the line. A placement covering a cell starts on that cell's line, so writing one letter
// changes, per word and direction, a run of bytes of one slot, updated together without branches.
// Writing a word updates only the placements that cover one of the cells it filled.
struct BoardModel::Workspace {
  // Lines of the largest board over all directions: 11 in each straight one, 21 in each diagonal.
  static constexpr int kLineSlots = 4 * kSide + 4 * (2 * kSide - 1);
  static constexpr int kBlock = kLineSlots * 16;  // one word's placements

  // Built for one board size.
  int rows = 0, cols = 0;
  uint8_t reach[kCells][8] = {};                          // cells from a cell to the edge, itself included
  uint16_t slotOf[kCells][8] = {};                        // the slot of the cell's line in each direction
  uint8_t posOf[kCells][8] = {};                          // the cell's position along that line
  alignas(16) uint8_t fitsEmpty[kSide + 1][kBlock] = {};  // per length: 1 where a placement lies on the board
  int onBoard[kSide + 1] = {};                            // per length: placements lying on the board

  // Per call.
  uint16_t board[kCells] = {};
  alignas(16) uint8_t score[kMaxWords][kBlock] = {};
  // Per word: -1 at [15 - k] for k = 0 … n - 1, and for each distinct letter of the word -1 at
  // [15 - k] where letter k is that letter (any other letter matches nowhere: noMatch).
  alignas(16) int8_t inWord[kMaxWords][32] = {};
  alignas(16) int8_t matchOf[kMaxWords][kSide][32] = {};
  uint16_t distinct[kMaxWords][kSide] = {};
  int distinctCount[kMaxWords] = {};
  alignas(16) int8_t noMatch[32] = {};
  int top[kMaxWords] = {};       // the word's best score; -1 when it fits nowhere
  int topCount[kMaxWords] = {};  // placements scoring top; 0 means top is stale (rescan)
  uint16_t letters[kMaxWords][kSide] = {};
  int length[kMaxWords] = {};
  int cellOrder[kCells] = {};  // shuffled cells as cell indexes
  int cellCount = 0;
  int dirOrder[8] = {};  // shuffled directions, 0-based
  uint64_t keys[kHashSlots] = {};
  uint16_t ids[kHashSlots] = {};
  std::vector<std::string> texts;  // letter id → its bytes (texts[0] is the empty text)
  const std::string* wordText[kMaxWords] = {};
  // The shuffled cells' texts read back as cells, remembered by text object (and checked by text).
  struct ParsedCell {
    const void* object = nullptr;
    char text[16] = {};
    int cell = -1;
  };
  static constexpr int kParsedSlots = 512;
  ParsedCell parsed[kParsedSlots];
  uint16_t rankOf[kBlock] = {};         // a placement's place in the shuffled order (cell, then direction)
  uint16_t offsetAt[kPlacements] = {};  // the placement at each place of that order

  int placementOffset(int cell, int d) const { return slotOf[cell][d] + posOf[cell][d]; }

  void buildForSize(int boardRows, int boardCols) {
    if (rows == boardRows && cols == boardCols) return;
    rows = boardRows;
    cols = boardCols;
    for (ParsedCell& memo : parsed) memo = ParsedCell();  // cells are read against the board size
    std::memset(reach, 0, sizeof reach);
    for (int x = 0; x < cols; ++x) {
      for (int y = 0; y < rows; ++y) {
        for (int d = 0; d < 8; ++d) {
          int n = 0;
          for (int cx = x, cy = y; cx >= 0 && cy >= 0 && cx < cols && cy < rows; cx += kStepX[d], cy += kStepY[d]) ++n;
          reach[cellIndex(x, y)][d] = static_cast<uint8_t>(n);
        }
      }
    }
    // Lines: a cell with nothing behind it in direction d starts a line of that direction.
    int lines = 0;
    for (int d = 0; d < 8; ++d) {
      int lineOfHead[kCells];
      for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y)
          if (reach[cellIndex(x, y)][opposite(d)] == 1) lineOfHead[cellIndex(x, y)] = lines++;
      for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
          int cell = cellIndex(x, y), pos = reach[cell][opposite(d)] - 1;
          int head = cell - pos * kCellStep[d];
          slotOf[cell][d] = static_cast<uint16_t>(lineOfHead[head] * 16);
          posOf[cell][d] = static_cast<uint8_t>(pos);
        }
      }
    }
    std::memset(fitsEmpty, 0, sizeof fitsEmpty);
    for (int n = 0; n <= kSide; ++n) {
      onBoard[n] = 0;
      for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
          for (int d = 0; d < 8; ++d) {
            int cell = cellIndex(x, y);
            if (n > 0 && reach[cell][d] < n) continue;
            fitsEmpty[n][placementOffset(cell, d)] = 1;
            ++onBoard[n];
          }
        }
      }
    }
  }

  void clearLetters() {
    std::fill(std::begin(keys), std::end(keys), kNoKey);
    texts.assign(1, std::string());
  }

  // The id of a character (a new one for a character not met yet in this call).
  uint16_t letterId(const std::string& text) {
    if (text.size() > 4) {  // not one character: a cell of that text matches no letter
      texts.push_back(text);
      return static_cast<uint16_t>(texts.size() - 1);
    }
    uint64_t key = characterKey(text);
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 53) & (kHashSlots - 1);
    while (keys[slot] != kNoKey) {
      if (keys[slot] == key) return ids[slot];
      slot = (slot + 1) & (kHashSlots - 1);
    }
    keys[slot] = key;
    texts.push_back(text);
    ids[slot] = static_cast<uint16_t>(texts.size() - 1);
    return ids[slot];
  }

  // The cell of a shuffled cell text ("{x,y}"), -1 when it is not on the board. The texts are
  // those of QZMath's shared grid array, the same objects call after call: the cell read back from
  // a text is remembered by object and text.
  int cellOfText(RefCounted* object) {
    if (!object || typeid(*object) != typeid(StringObject)) return -1;
    const std::string& text = static_cast<const StringObject*>(object)->getString();
    size_t slot = static_cast<size_t>((reinterpret_cast<uintptr_t>(object) * 0x9E3779B97F4A7C15ull) >> 55);
    for (int probe = 0; probe < 8; ++probe, slot = (slot + 1) & (kParsedSlots - 1)) {
      ParsedCell& memo = parsed[slot];
      if (memo.object == object && text.size() < sizeof memo.text &&
          std::memcmp(memo.text, text.c_str(), text.size() + 1) == 0)
        return memo.cell;
      if (memo.object && memo.object != object) continue;
      return remember(memo, object, text);
    }
    return remember(parsed[slot], object, text);  // a full run: overwrite the last one probed
  }
  int remember(ParsedCell& memo, const void* object, const std::string& text) {
    Point p = pointFromString(text);
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    int cell = (x < 0 || y < 0 || x >= cols || y >= rows) ? -1 : cellIndex(x, y);
    if (text.size() < sizeof memo.text) {
      memo.object = object;
      std::memcpy(memo.text, text.c_str(), text.size() + 1);
      memo.cell = cell;
    }
    return cell;
  }

  // Recomputes the best score of a word and how many placements have it.
  void rescan(int word) {
    const Bytes16* block = reinterpret_cast<const Bytes16*>(score[word]);
    Bytes16 best = {};
    for (int i = 0; i < kBlock / 16; ++i) best = block[i] > best ? block[i] : best;
    int top1 = 0;
    for (int i = 0; i < 16; ++i) top1 = std::max<int>(top1, best[i]);
    int count = 0;
    const Bytes16 topv = Bytes16{} + static_cast<int8_t>(top1);
    for (int i = 0; i < kBlock / 16; ++i) count += countSet(block[i] == topv);
    top[word] = top1 - 1;
    topCount[word] = top1 > 0 ? count : 1;
  }
};

BoardModel::BoardModel() : work_(std::make_unique<Workspace>()) {}
BoardModel::~BoardModel() = default;

void BoardModel::setupGameBoard() {
  GameParams* params = GameParams::sharedManager();
  if (params) setBoardSize(params->rows, params->cols);
}

void BoardModel::setBoardSize(int rows, int cols) {
  if (rows < 1 || rows > kMaxSide || cols < 1 || cols > kMaxSide)
    logMessage(LogLevel::Warning, "BoardModel", "Board size %d x %d out of range, kept within 1 ... %d", cols, rows,
               kMaxSide);
  boardRows = std::clamp(rows, 1, kMaxSide);
  boardCols = std::clamp(cols, 1, kMaxSide);
}

void BoardModel::resetBoardInfo() {
  for (int x = 0; x < boardCols; ++x)
    for (int y = 0; y < boardRows; ++y) boardLetters[x][y].clear();
}

void BoardModel::resetTileUsage() { std::memset(tileUsage, 0, sizeof tileUsage); }

int BoardModel::fitWord(const std::string& word, int x, int y, WORDDIR dir, bool testOnly) {
  int dx, dy;
  stepOfDirection(dir, dx, dy);
  int n = QZString::lengthOf(word);
  int shared = 0;
  for (int i = 0; i < n; ++i) {
    if (x < 0 || y < 0 || x >= boardCols || y >= boardRows) return -1;
    std::string c = QZString::characterAtIndex(word, i);
    std::string& cell = boardLetters[x][y];
    if (!cell.empty() && cell != c) return -1;
    if (cell == c) ++shared;
    if (!testOnly) cell = c;
    x += dx;
    y += dy;
  }
  return shared;
}

int BoardModel::packWords(ObjectArray* words, bool placed[kMaxWords]) {
  for (int i = 0; i < kMaxWords; ++i) placed[i] = false;
  packShared_ = 0;
  placements_.clear();
  Workspace& w = *work_;
  int wordTotal = words ? static_cast<int>(words->count()) : 0;
  if (wordTotal > kMaxWords) {
    logMessage(LogLevel::Warning, "BoardModel", "placeWords: %d words handed over, only the first %d are used",
               wordTotal, kMaxWords);
    wordTotal = kMaxWords;
  }

  // The two shuffles, drawn once for the whole call.
  ObjectArray* cells = QZMath::ShuffleMatrixStartXY(0, boardCols - 1, 0, boardRows - 1);
  ObjectArray* dirs = QZMath::ShuffleSeriesStartAt(1, 8);
  w.buildForSize(boardRows, boardCols);
  w.cellCount = 0;
  for (RefCounted* object : *cells) {
    int cell = w.cellOfText(object);
    if (cell >= 0) w.cellOrder[w.cellCount++] = cell;
  }
  for (int q = 0; q < 8; ++q) {
    auto* value = dirs->at<IntegerObject>(static_cast<size_t>(q));
    w.dirOrder[q] = value && value->getValue() >= 1 && value->getValue() <= 8 ? value->getValue() - 1 : q;
  }
  for (int r = 0; r < w.cellCount; ++r)
    for (int q = 0; q < 8; ++q)
      w.rankOf[w.offsetAt[r * 8 + q] = w.placementOffset(w.cellOrder[r], w.dirOrder[q])] =
          static_cast<uint16_t>(r * 8 + q);

  // Letters as small integers: the board's first, then the words'.
  w.clearLetters();
  bool boardEmpty = true;
  std::memset(w.board, 0, sizeof w.board);
  for (int x = 0; x < boardCols; ++x) {
    for (int y = 0; y < boardRows; ++y) {
      if (boardLetters[x][y].empty()) continue;
      w.board[cellIndex(x, y)] = w.letterId(boardLetters[x][y]);
      boardEmpty = false;
    }
  }
  for (int i = 0; i < wordTotal; ++i) {
    auto* text = words->at<StringObject>(static_cast<size_t>(i));
    w.wordText[i] = text ? &text->getString() : &kNoText;
    const std::string& word = *w.wordText[i];
    int n = QZString::lengthOf(word);
    w.length[i] = n;
    if (n > kSide) {  // longer than any line of the board: never fits
      std::memset(w.score[i], 0, Workspace::kBlock);
      w.top[i] = -1;
      w.topCount[i] = 1;
      continue;
    }
    for (int k = 0; k < n; ++k) w.letters[i][k] = w.letterId(QZString::characterAtIndex(word, k));
    std::memset(w.inWord[i], 0, sizeof w.inWord[i]);
    for (int k = 0; k < n; ++k) w.inWord[i][15 - k] = -1;
    w.distinctCount[i] = 0;
    for (int k = 0; k < n; ++k) {
      int j = 0;
      while (j < w.distinctCount[i] && w.distinct[i][j] != w.letters[i][k]) ++j;
      if (j == w.distinctCount[i]) {
        w.distinct[i][j] = w.letters[i][k];
        std::memset(w.matchOf[i][j], 0, 32);
        ++w.distinctCount[i];
      }
      w.matchOf[i][j][15 - k] = -1;
    }
    std::memcpy(w.score[i], w.fitsEmpty[n], Workspace::kBlock);
    if (boardEmpty || n == 0) {
      w.top[i] = w.onBoard[n] > 0 ? 0 : -1;
      w.topCount[i] = w.onBoard[n] > 0 ? w.onBoard[n] : 1;
      continue;
    }
    // Letters already on the board: walk every placement that lies on it.
    for (int x = 0; x < boardCols; ++x) {
      for (int y = 0; y < boardRows; ++y) {
        for (int d = 0; d < 8; ++d) {
          int start = cellIndex(x, y), at = w.placementOffset(start, d);
          if (w.score[i][at] == 0) continue;
          int shared = 0, cell = start;
          for (int k = 0; k < n; ++k, cell += kCellStep[d]) {
            uint16_t on = w.board[cell];
            if (on == 0) continue;
            if (on != w.letters[i][k]) {
              shared = -1;
              break;
            }
            ++shared;
          }
          w.score[i][at] = static_cast<uint8_t>(shared + 1);
        }
      }
    }
    w.rescan(i);
  }

  int placedCount = 0;
  int changed[kCells];
  int changedCount = 0;
  int written[kCells];
  int writtenCount = 0;
  for (;;) {
    // The round's winner: the highest score; of equal scores the first word, then the first cell
    // and direction in the shuffled orders.
    int best = -1, winner = -1;
    for (int i = 0; i < wordTotal; ++i) {
      if (placed[i]) continue;
      if (w.topCount[i] == 0) w.rescan(i);
      if (w.top[i] > best) {
        best = w.top[i];
        winner = i;
      }
    }
    if (best < 0) break;
    // Of the winner's placements at its best score (topCount of them), the first in shuffled order:
    // walked in that order when there are many (one comes soon), else picked from a scan of the
    // winner's bytes.
    int firstRank = kPlacements;
    {
      const uint8_t* block = w.score[winner];
      const int ranks = w.cellCount * 8;
      if (w.topCount[winner] > 16) {
        for (int rank = 0; rank < ranks; ++rank) {
          if (block[w.offsetAt[rank]] == best + 1) {
            firstRank = rank;
            break;
          }
        }
      } else {
        const Bytes16 target = Bytes16{} + static_cast<int8_t>(best + 1);
        int left = w.topCount[winner];
        for (int slot = 0; slot < Workspace::kBlock && left > 0; slot += 16) {
          const Bytes16 hits = load16(block + slot) == target;
          if (!anySet(hits)) continue;
          for (int t = 0; t < 16; ++t) {
            if (!hits[t]) continue;
            --left;
            firstRank = std::min<int>(firstRank, w.rankOf[slot + t]);
          }
        }
      }
    }
    int start = -1, dir = 0;
    if (firstRank < kPlacements) {
      start = w.cellOrder[firstRank / 8];
      dir = w.dirOrder[firstRank % 8];
    }
    if (start < 0) break;  // cannot happen: a top score is the score of a placement on the board

    // Write the winner; remember the cells it filled.
    placed[winner] = true;
    ++placedCount;
    packShared_ += best;
    placements_.push_back({*w.wordText[winner], start / kSide, start % kSide, dir + 1, best});
    changedCount = 0;
    for (int k = 0, cell = start; k < w.length[winner]; ++k, cell += kCellStep[dir]) {
      if (w.board[cell] != 0) continue;
      w.board[cell] = w.letters[winner][k];
      changed[changedCount++] = cell;
      written[writtenCount++] = cell;
    }

    // Only the placements that cover a filled cell change. In direction d, the placement that has
    // its letter k on the cell starts k steps before it on the cell's line: byte pos - k of the
    // line's slot. A matching letter raises its score, any other makes it unfit for good; the
    // placements of one slot are updated together.
    for (int c = 0; c < changedCount; ++c) {
      const int cell = changed[c];
      const uint16_t letter = w.board[cell];
      for (int i = 0; i < wordTotal; ++i) {
        if (placed[i] || w.top[i] < 0) continue;
        const int n = w.length[i];
        if (n == 0) continue;
        const int8_t* matches = w.noMatch;
        for (int j = 0; j < w.distinctCount[i]; ++j)
          if (w.distinct[i][j] == letter) matches = w.matchOf[i][j];
        uint8_t* block = w.score[i];
        int top = w.top[i], count = w.topCount[i];
        const Bytes16 topv = Bytes16{} + static_cast<int8_t>(top + 1);
        Bytes16 gained = {}, highest = {};
        for (int d = 0; d < 8; ++d) {
          uint8_t* slot = block + w.slotOf[cell][d];
          const int pos = w.posOf[cell][d];
          // Byte t of the slot holds the placement with letter pos - t on the cell.
          const Bytes16 old = load16(slot);
          const Bytes16 hit = load16(matches + 15 - pos);
          const Bytes16 covers = load16(w.inWord[i] + 15 - pos);
          const Bytes16 now = ((old + 1) & (old != 0) & hit) | (old & ~covers);
          store16(slot, now);
          gained += (old == topv) - (now == topv);  // comparisons give -1 for true; per byte -8 … 8
          highest = now > highest ? now : highest;
        }
        if (__builtin_expect(anySet(highest > topv), 0)) {
          // A placement passed the best score: it is the new best, counted over these slots.
          int newTop = 0;
          for (int t = 0; t < 16; ++t) newTop = std::max<int>(newTop, highest[t]);
          const Bytes16 newv = Bytes16{} + static_cast<int8_t>(newTop);
          count = 0;
          for (int d = 0; d < 8; ++d) count += countSet(load16(block + w.slotOf[cell][d]) == newv);
          top = newTop - 1;
        } else {
          count += sumBytes(gained);
        }
        w.top[i] = top;
        w.topCount[i] = count;  // 0: every placement at top became unfit; rescanned when needed
      }
    }
  }

  for (int c = 0; c < writtenCount; ++c) {
    int cell = written[c];
    boardLetters[cell / kSide][cell % kSide] = w.texts[w.board[cell]];
  }
  return placedCount;
}

bool BoardModel::placeWords(ObjectArray* words) {
  bool* placed = lastPlaced_;
  int placedCount = packWords(words, placed);
  GameParams* params = GameParams::sharedManager();
  int needed = params ? params->minWords : 0;
  int total = words ? static_cast<int>(std::min<size_t>(words->count(), kMaxWords)) : 0;
  if (total < needed) needed = total;  // a short list can never reach the level's minimum
  if (placedCount < needed) {
    logMessage(LogLevel::Warning, "BoardModel", "Only %d words were packed", placedCount);
    return false;
  }
  discardUnplaced(words, placed);
  return true;
}

void BoardModel::discardUnplaced(ObjectArray* words, const bool placed[kMaxWords]) {
  if (!words) return;
  for (int i = static_cast<int>(words->count()) - 1; i >= 0; --i) {
    if (i < kMaxWords && placed[i]) continue;
    if (source_) {
      source_->discardAtIndex(i);
    } else {
      words->removeObjectAtIndex(static_cast<size_t>(i));
    }
  }
}

ObjectArray* BoardModel::fillGameBoard() {
  stats_ = BoardGenerationStats();
  if (!source_) {
    logMessage(LogLevel::Error, "BoardModel", "fillGameBoard: no word source");
    return nullptr;
  }
  GameParams* params = GameParams::sharedManager();
  int minWords = params ? params->minWords : 0;
  int wordCount = params ? params->wordCount : 0;
  ObjectArray* words = source_->genNewPictures(minWords, wordCount);
  stats_.lists = 1;
  int tries = 0;
  for (;;) {
    ++tries;
    if (tries > kMaxTries) {
      if (stats_.lists >= kMaxLists) {
        // Give up rather than loop for ever: keep the words that the last try placed.
        logMessage(LogLevel::Error, "BoardModel", "Board generation gave up after %d lists; the last try is kept",
                   stats_.lists);
        discardUnplaced(words, lastPlaced_);
        break;
      }
      logMessage(LogLevel::Debug, "BoardModel", "too many tries, get a new list");
      words = source_->genNewPictures(minWords, wordCount);
      ++stats_.lists;
      tries = 1;
    }
    resetBoardInfo();
    ++stats_.tries;
    if (placeWords(words)) break;
  }
  stats_.placed = words ? static_cast<int>(words->count()) : 0;
  stats_.sharedLetters = packShared_;
  logMessage(LogLevel::Debug, "BoardModel", "Words packed after %d try", tries);
  saveUsedWordList(words);
  fillBoardSpaces();
  return words;
}

void BoardModel::fillBoardSpaces() {
  for (int x = 0; x < boardCols; ++x) {
    for (int y = 0; y < boardRows; ++y) {
      if (!boardLetters[x][y].empty()) continue;
      if (source_) boardLetters[x][y] = source_->getARandomChar();
    }
  }
}

void BoardModel::saveUsedWordList(ObjectArray* list) {
  GameParams* params = GameParams::sharedManager();
  if (!params || !list) return;
  if (!params->usedWordLists) params->usedWordLists = ObjectArray::create();
  while (params->usedWordLists->count() > GameParams::kUsedWordListsKept - 1)
    params->usedWordLists->removeObjectAtIndex(0);
  ObjectArray* copy = ObjectArray::create();
  for (RefCounted* word : *list) copy->addObject(word);
  params->usedWordLists->addObject(copy);
}

bool BoardModel::findWord(const std::string& word, int x, int y, WORDDIR dir) const {
  int dx, dy;
  stepOfDirection(dir, dx, dy);
  int n = QZString::lengthOf(word);
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    if (x < 0 || y < 0 || x >= boardCols || y >= boardRows) return false;
    if (boardLetters[x][y] != QZString::characterAtIndex(word, i)) return false;
    x += dx;
    y += dy;
  }
  return true;
}

bool BoardModel::searchBoardForWord(const std::string& word, Point* start, Point* end, WORDDIR* dir) const {
  for (int x = 0; x < boardCols; ++x) {
    for (int y = 0; y < boardRows; ++y) {
      for (WORDDIR d = 1; d <= 8; ++d) {
        if (!findWord(word, x, y, d)) continue;
        int dx, dy;
        stepOfDirection(d, dx, dy);
        int last = QZString::lengthOf(word) - 1;
        if (start) *start = Point(static_cast<float>(x), static_cast<float>(y));
        if (end) *end = Point(static_cast<float>(x + last * dx), static_cast<float>(y + last * dy));
        if (dir) *dir = d;
        return true;
      }
    }
  }
  return false;
}

std::string BoardModel::boardString() const {
  std::string text;
  for (int x = 0; x < boardCols; ++x) {
    for (int y = 0; y < boardRows; ++y) {
      if (!text.empty() || x || y) text += '~';
      text += boardLetters[x][y];
    }
  }
  for (int x = 0; x < boardCols; ++x) {
    for (int y = 0; y < boardRows; ++y) {
      text += '~';
      text += std::to_string(tileUsage[x][y]);
    }
  }
  return text;
}

bool BoardModel::loadBoardFromString(const std::string& text) {
  const int cells = boardRows * boardCols;
  auto reject = [&](const char* why) {
    logMessage(LogLevel::Error, "BoardModel", "Saved board rejected (%s); the level starts fresh", why);
    resetBoardInfo();
    resetTileUsage();
    return false;
  };
  if (text.size() > kMaxBoardString) return reject("too long");
  ObjectArray* tokens = QZString::componentsSeparatedByString(text, "~");
  if (static_cast<int>(tokens->count()) != 2 * cells) return reject("wrong token count");
  for (int k = 0; k < 2 * cells; ++k) {
    const std::string& token = tokens->at<StringObject>(static_cast<size_t>(k))->getString();
    if (k < cells ? !isOneCharacter(token) : !isPlainNumber(token))
      return reject(k < cells ? "a letter is not one character" : "a count is not a number");
  }
  for (int k = 0; k < 2 * cells; ++k) {
    const std::string& token = tokens->at<StringObject>(static_cast<size_t>(k))->getString();
    if (k < cells) {
      boardLetters[k / boardRows][k % boardRows] = token;
    } else {
      tileUsage[k / boardRows - boardCols][k % boardRows] = std::atoi(token.c_str());
    }
  }
  return true;
}
