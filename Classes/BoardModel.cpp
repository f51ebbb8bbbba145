#include "BoardModel.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BoardWordSource.h"
#include "GameParams.h"
#include "IntegerObject.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZMath.h"
#include "QZString.h"
#include "StringObject.h"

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
constexpr int kCellStep[8] = {
    kStepX[0] * kSide + kStepY[0], kStepX[1] * kSide + kStepY[1], kStepX[2] * kSide + kStepY[2],
    kStepX[3] * kSide + kStepY[3], kStepX[4] * kSide + kStepY[4], kStepX[5] * kSide + kStepY[5],
    kStepX[6] * kSide + kStepY[6], kStepX[7] * kSide + kStepY[7]};
// The opposite of direction d (0-based) is d + 4 mod 8.
constexpr int opposite(int d) { return (d + 4) & 7; }

// A character's bytes (at most four, as the UTF-8 stepping cuts them) and their number as one key.
uint64_t characterKey(const std::string& text) {
  uint64_t key = static_cast<uint64_t>(text.size()) << 32;
  for (size_t i = 0; i < text.size(); ++i) key |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return key;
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

// The packer's tables. Words and cells are small integers (0 = empty cell), decoded once per
// packWords call. A placement is (cell, direction) as cell * 8 + direction - 1; each word keeps one
// score per placement (-1: does not fit) and a histogram of its scores, and writing a word updates
// only the placements that cover one of the cells it filled.
struct BoardModel::Workspace {
  // Built for one board size.
  int rows = 0, cols = 0;
  uint8_t reach[kCells][8] = {};                   // cells from a cell to the edge, itself included
  int8_t fitsEmpty[kSide + 1][kPlacements] = {};   // per length: 0 when the placement lies on the board, else -1
  int onBoard[kSide + 1] = {};                     // per length: placements lying on the board

  // Per call.
  uint16_t board[kCells] = {};
  int8_t score[kMaxWords][kPlacements] = {};
  int16_t histogram[kMaxWords][kSide + 2] = {};  // [word][score + 1]
  uint16_t letters[kMaxWords][kSide] = {};
  int length[kMaxWords] = {};
  int cellOrder[kCells] = {};  // shuffled cells as cell indexes
  int cellCount = 0;
  int dirOrder[8] = {};        // shuffled directions, 0-based
  uint64_t keys[kHashSlots] = {};
  uint16_t ids[kHashSlots] = {};
  std::vector<std::string> texts;  // letter id → its bytes (texts[0] is the empty text)
  const std::string* wordText[kMaxWords] = {};

  void buildForSize(int boardRows, int boardCols) {
    if (rows == boardRows && cols == boardCols) return;
    rows = boardRows;
    cols = boardCols;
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
    for (int n = 0; n <= kSide; ++n) {
      onBoard[n] = 0;
      for (int e = 0; e < kPlacements; ++e) {
        int cell = e / 8, d = e % 8;
        int x = cell / kSide, y = cell % kSide;
        bool inside = x < cols && y < rows && (n == 0 || reach[cell][d] >= n);
        fitsEmpty[n][e] = inside ? 0 : -1;
        if (inside) ++onBoard[n];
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

  int topScore(int word) const {
    for (int v = kSide; v >= 0; --v)
      if (histogram[word][v + 1] > 0) return v;
    return -1;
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
    logLine("Board size %d x %d out of range, kept within 1 ... %d", cols, rows, kMaxSide);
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
    logLine("placeWords: %d words handed over, only the first %d are used", wordTotal, kMaxWords);
    wordTotal = kMaxWords;
  }

  // The two shuffles, drawn once for the whole call.
  ObjectArray* cells = QZMath::ShuffleMatrixStartXY(0, boardCols - 1, 0, boardRows - 1);
  ObjectArray* dirs = QZMath::ShuffleSeriesStartAt(1, 8);
  w.buildForSize(boardRows, boardCols);
  w.cellCount = 0;
  for (RefCounted* object : *cells) {
    auto* text = dynamic_cast<StringObject*>(object);
    if (!text) continue;
    Point p = pointFromString(text->getString());
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (x < 0 || y < 0 || x >= boardCols || y >= boardRows) continue;
    w.cellOrder[w.cellCount++] = cellIndex(x, y);
  }
  for (int q = 0; q < 8; ++q) {
    auto* value = dirs->at<IntegerObject>(static_cast<size_t>(q));
    w.dirOrder[q] = value ? value->getValue() - 1 : q;
  }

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
    int16_t* histogram = w.histogram[i];
    std::memset(histogram, 0, sizeof w.histogram[i]);
    if (n > kSide) {  // longer than any line of the board: never fits
      std::memset(w.score[i], -1, kPlacements);
      histogram[0] = kPlacements;
      continue;
    }
    for (int k = 0; k < n; ++k) w.letters[i][k] = w.letterId(QZString::characterAtIndex(word, k));
    std::memcpy(w.score[i], w.fitsEmpty[n], kPlacements);
    if (boardEmpty || n == 0) {
      histogram[1] = static_cast<int16_t>(w.onBoard[n]);
      histogram[0] = static_cast<int16_t>(kPlacements - w.onBoard[n]);
      continue;
    }
    // Letters already on the board: walk every placement that lies on it.
    for (int e = 0; e < kPlacements; ++e) {
      if (w.score[i][e] < 0) {
        ++histogram[0];
        continue;
      }
      int cell = e / 8, step = kCellStep[e % 8], shared = 0;
      for (int k = 0; k < n; ++k, cell += step) {
        uint16_t on = w.board[cell];
        if (on == 0) continue;
        if (on != w.letters[i][k]) {
          shared = -1;
          break;
        }
        ++shared;
      }
      w.score[i][e] = static_cast<int8_t>(shared);
      ++histogram[shared + 1];
    }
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
      int top = w.topScore(i);
      if (top > best) {
        best = top;
        winner = i;
      }
    }
    if (best < 0) break;
    const int8_t* score = w.score[winner];
    int start = -1, dir = 0;
    for (int r = 0; r < w.cellCount && start < 0; ++r) {
      int base = w.cellOrder[r] * 8;
      for (int q = 0; q < 8; ++q) {
        if (score[base + w.dirOrder[q]] == best) {
          start = w.cellOrder[r];
          dir = w.dirOrder[q];
          break;
        }
      }
    }
    if (start < 0) break;  // cannot happen: the histogram counts only placements on the board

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

    // Only the placements that cover a filled cell change: a letter k of a word lies on the cell
    // when the placement starts k steps before it.
    for (int c = 0; c < changedCount; ++c) {
      const int cell = changed[c];
      const uint16_t letter = w.board[cell];
      for (int i = 0; i < wordTotal; ++i) {
        if (placed[i]) continue;
        const int n = w.length[i];
        if (n == 0 || n > kSide || w.histogram[i][0] == kPlacements) continue;
        int8_t* wordScore = w.score[i];
        int16_t* histogram = w.histogram[i];
        const uint16_t* wordLetters = w.letters[i];
        for (int d = 0; d < 8; ++d) {
          const int back = std::min<int>(n, w.reach[cell][opposite(d)]);
          const int placementStep = kCellStep[d] * 8;
          int e = cell * 8 + d;
          for (int k = 0; k < back; ++k, e -= placementStep) {
            const int v = wordScore[e];
            if (v < 0) continue;
            --histogram[v + 1];
            if (wordLetters[k] == letter) {
              wordScore[e] = static_cast<int8_t>(v + 1);
              ++histogram[v + 2];
            } else {
              wordScore[e] = -1;
              ++histogram[0];
            }
          }
        }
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
    logLine("Only %d words were packed", placedCount);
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
    logLine("fillGameBoard: no word source");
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
        logLine("Board generation gave up after %d lists; the last try is kept", stats_.lists);
        discardUnplaced(words, lastPlaced_);
        break;
      }
      logLine("too many tries, get a new list");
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
  logLine("Words packed after %d try", tries);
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
  if (!params->usedWordLists) {
    params->usedWordLists = ObjectArray::create();
    params->usedWordLists->retain();
  }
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
    logLine("Saved board rejected (%s); the level starts fresh", why);
    resetBoardInfo();
    resetTileUsage();
    return false;
  };
  if (text.size() > kMaxBoardString) return reject("too long");
  ObjectArray* tokens = QZString::componentsSeparatedByString(text, "~");
  if (static_cast<int>(tokens->count()) != 2 * cells) return reject("wrong token count");
  for (int k = 0; k < 2 * cells; ++k) {
    const std::string& token = tokens->at<StringObject>(static_cast<size_t>(k))->getString();
    if (k < cells ? QZString::lengthOf(token) != 1 : !isPlainNumber(token))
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
