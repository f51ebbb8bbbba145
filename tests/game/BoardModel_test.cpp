/*
 * Checks how BoardModel lays words on a letter grid, finds them again and turns the grid into text
 * and back. The packing tests run packWords beside referencePack, a brute-force version built on
 * fitWord, and demand equal boards, flags and random draws. The filling tests feed placeWords and
 * fillGameBoard from a source that records what is discarded, or from a table of words. Packing
 * reads shuffles and a random generator shared by the whole process, so each test calls
 * seedWithFreshShuffles before it packs. GameParams is shared as well, and the fixture resets it
 * around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "BoardModel.h"
#include "BoardWordSource.h"
#include "Engine.h"
#include "GameParams.h"
#include "IntegerObject.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZMath.h"
#include "QZString.h"
#include "RefPtr.h"
#include "StringObject.h"
#include "TableWordSource.h"

namespace {

const std::string kFixtureTable = std::string(ORVELLE_SOURCE_DIR) + "/tests/game/fixtures/gallery_fixture.csv";

// Builds a new array with one StringObject per word, in the given order, repeats included. Tests
// that still need their list while the pool is drained hold it in a RefPtr.
ObjectArray* wordList(const std::vector<std::string>& words) {
  ObjectArray* list = ObjectArray::create();
  for (const std::string& w : words) list->addObject(StringObject::create(w));
  return list;
}

// The cast is unchecked, so the list may hold StringObject elements only. The result is a copy
// that stays valid when the list is changed later.
std::vector<std::string> texts(const ObjectArray* list) {
  std::vector<std::string> out;
  for (RefCounted* o : *list) out.push_back(static_cast<StringObject*>(o)->getString());
  return out;
}

// A seed reproduces the shuffles only from the same starting order of the shared arrays: one-cell
// requests replace both (without a draw), so the next board request builds them anew.
void seedWithFreshShuffles(int seed) {
  QZMath::ShuffleMatrixStartXY(0, 0, 0, 0);
  QZMath::ShuffleSeriesStartAt(0, 0);
  QZMath::setSeed(seed);
}

// Fresh game parameters for each test: the singleton outlives the tests.
class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params = GameParams::sharedManager();
    params->init();
    params->minWords = 0;
    params->wordCount = 0;
    board.setBoardSize(11, 11);
    board.resetBoardInfo();
  }
  void TearDown() override {
    params->init();
    AutoreleasePool::shared().drain();
  }
  // The first index is the column x and the second the row y, both counted from zero at the top
  // left.
  void put(int x, int y, const std::string& letter) { board.boardLetters[x][y] = letter; }

  GameParams* params = nullptr;
  BoardModel board;
};

// --- fitWord -----------------------------------------------------------------------------------

struct FitCase {
  const char* name;
  std::vector<std::pair<int, int>> cellsWithA;  // cells holding "A" before the call
  std::string word;
  int x, y;
  // As the cases below show, 0 stays on the cell, 1 goes up, 3 right, 4 down and right, 5 down, 6
  // down and left.
  WORDDIR dir;
  // Number of letters that were already on the board and match, or -1 when the word can't be
  // placed; 0 is therefore a success.
  int expected;
};

class FitWordTest : public BoardTest, public ::testing::WithParamInterface<FitCase> {};

// boardString covers letters and usage counts, so comparing it before and after shows that a trial
// run leaves both alone, whether the word fits or is refused.
TEST_P(FitWordTest, ScoresSharedLettersOrRefuses) {
  const FitCase& c = GetParam();
  for (auto [x, y] : c.cellsWithA) put(x, y, "A");
  std::string before = board.boardString();
  EXPECT_EQ(board.fitWord(c.word, c.x, c.y, c.dir, true), c.expected);
  EXPECT_EQ(board.boardString(), before) << "testOnly changed the board";
}

// The columns are 0 to 10: CAT from x = 8 covers 8, 9 and 10 and fits, from x = 9 it would need
// 11. ABA going down from (3, 3) meets an A on rows 3 and 5, which gives 2. With direction 0 the
// walk stays on one cell, so AAA matches the same A three times and scores 3.
INSTANTIATE_TEST_SUITE_P(Cases, FitWordTest,
                         ::testing::Values(FitCase{"LongerThanTheBoard", {}, "ABCDEFGHIJKL", 0, 0, 3, -1},
                                           FitCase{"LastLetterPastTheRightEdge", {}, "CAT", 9, 0, 3, -1},
                                           FitCase{"EndsOnTheLastColumn", {}, "CAT", 8, 0, 3, 0},
                                           FitCase{"UpFromTheTopRow", {}, "CAT", 4, 0, 1, -1},
                                           FitCase{"UpFromRowTwo", {}, "CAT", 4, 2, 1, 0},
                                           FitCase{"DiagonalDownLeft", {}, "CAT", 2, 8, 6, 0},
                                           FitCase{"DiagonalOffTheLeft", {}, "CAT", 1, 8, 6, -1},
                                           FitCase{"CrossingAtAnEqualLetter", {{5, 5}}, "CAT", 4, 5, 3, 1},
                                           FitCase{"CrossingAtADifferentLetter", {{4, 5}}, "CAT", 4, 5, 3, -1},
                                           FitCase{"TwoSharedLetters", {{3, 3}, {3, 5}}, "ABA", 3, 3, 5, 2},
                                           FitCase{"NoDirectionOneLetterOnEmpty", {}, "B", 7, 7, 0, 0},
                                           FitCase{"NoDirectionOneLetterOnEqual", {{7, 7}}, "A", 7, 7, 0, 1},
                                           FitCase{"NoDirectionOneLetterOnOther", {{7, 7}}, "B", 7, 7, 0, -1},
                                           FitCase{"NoDirectionRepeatsTheCell", {{7, 7}}, "AAA", 7, 7, 0, 3},
                                           FitCase{"OutsideTheBoard", {}, "A", -1, 0, 3, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, FitWordWritesAsItWalksAndCountsThreeByteLetters) {
  // Letters are counted as characters, not bytes: these six bytes are two letters and fill only
  // (2, 2) and (3, 3).
  EXPECT_EQ(board.fitWord("\xE7\x8C\xAB\xE7\x8B\x97", 2, 2, 4, false), 0);  // 猫狗 down and right
  EXPECT_EQ(board.boardLetters[2][2], "\xE7\x8C\xAB");
  EXPECT_EQ(board.boardLetters[3][3], "\xE7\x8B\x97");
  // 狗 crossing at (3, 3): one shared letter.
  EXPECT_EQ(board.fitWord("\xE5\xB0\x8F\xE7\x8B\x97", 3, 2, 5, true), 1);
  // A failed write keeps the cells written before the failure.
  put(6, 0, "Z");
  // A lands on (4, 0), B on (5, 0), and C meets the Z on (6, 0). A caller that needs all or
  // nothing has to make the same call with testOnly first, as referencePack does.
  EXPECT_EQ(board.fitWord("ABC", 4, 0, 3, false), -1);
  EXPECT_EQ(board.boardLetters[4][0], "A");
  EXPECT_EQ(board.boardLetters[5][0], "B");
}

// --- packing: the optimised packer against the plain algorithm --------------------------------

// The greedy packing exactly as described: every unplaced word, every shuffled cell, every
// shuffled direction, fitWord per trial; strictly better scores win.
int referencePack(BoardModel& b, ObjectArray* words, bool placed[BoardModel::kMaxWords]) {
  // The list may hold at most kMaxWords words, since placed is indexed by the position in the
  // list.
  int n = static_cast<int>(words->count());
  for (int i = 0; i < BoardModel::kMaxWords; ++i) placed[i] = false;
  // Cells are shuffled before directions because both draw from one random stream; in the other
  // order the same seed would give other shuffles and the comparison with packWords would fail.
  ObjectArray* cells = QZMath::ShuffleMatrixStartXY(0, b.boardCols - 1, 0, b.boardRows - 1);
  ObjectArray* dirs = QZMath::ShuffleSeriesStartAt(1, 8);
  int placedCount = 0;
  // Each pass places one word, the best over all trials, then scores the rest afresh, because the
  // new letters can open crossings or block cells. The loop ends after at most n + 1 passes.
  for (;;) {
    int best = -1, bi = 0, bx = 0, by = 0, bd = 0;
    for (int i = 0; i < n; ++i) {
      if (placed[i]) continue;
      const std::string& word = words->at<StringObject>(i)->getString();
      for (RefCounted* cell : *cells) {
        Point p = pointFromString(static_cast<StringObject*>(cell)->getString());
        for (RefCounted* dir : *dirs) {
          int d = static_cast<IntegerObject*>(dir)->getValue();
          int s = b.fitWord(word, static_cast<int>(p.x), static_cast<int>(p.y), d, true);
          // Strictly greater, so a tie keeps the earliest word, then the earliest shuffled cell,
          // then the earliest direction. Starting from -1 lets a score of 0, a word that crosses
          // nothing, still win over no placement.
          if (s > best) {
            best = s;
            bi = i;
            bx = static_cast<int>(p.x);
            by = static_cast<int>(p.y);
            bd = d;
          }
        }
      }
    }
    if (best < 0) break;
    // The result needs no check: the same call has just succeeded as a trial and the board hasn't
    // changed since.
    b.fitWord(words->at<StringObject>(bi)->getString(), bx, by, bd, false);
    placed[bi] = true;
    ++placedCount;
  }
  return placedCount;
}

// Words have minLen to maxLen letters, both included, and come back longest first; the stable sort
// keeps words of equal length in the order they were drawn. The one-byte form stays within A to Z
// as long as alphabet is at most 26.
std::vector<std::string> randomWords(std::mt19937& rng, int count, int alphabet, int minLen, int maxLen,
                                     bool threeByte) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    int len = std::uniform_int_distribution<int>(minLen, maxLen)(rng);
    std::string w;
    for (int k = 0; k < len; ++k) {
      int id = std::uniform_int_distribution<int>(0, alphabet - 1)(rng);
      if (threeByte) {
        // Encodes the code point as UTF-8 by hand. For id = 1 it is 0x4E01, which gives the bytes
        // E4 B8 81.
        int cp = 0x4E00 + id;
        w += static_cast<char>(0xE0 | (cp >> 12));
        w += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        w += static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        w += static_cast<char>('A' + id);
      }
    }
    words.push_back(w);
  }
  // Compares lengths in characters, so three-byte letters don't count three times.
  std::stable_sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
    return QZString::lengthOf(a) > QZString::lengthOf(b);
  });
  return words;
}

struct PackScenario {
  const char* name;
  int count, alphabet, minLen, maxLen;
  bool threeByte;
  int rows, cols;
  // An upper limit, as two draws may hit the same cell.
  int prefilled;  // random letters on the board before packing
};

class PackEquivalenceTest : public BoardTest, public ::testing::WithParamInterface<PackScenario> {};

TEST_P(PackEquivalenceTest, SameBoardsAndDrawsAsThePlainAlgorithm) {
  const PackScenario& sc = GetParam();
  // One generator runs through all 50 rounds, so the words of a failing seed come up again only
  // when the earlier rounds are run too.
  std::mt19937 rng(1234);
  BoardModel reference;
  for (int seed = 1; seed <= 50; ++seed) {
    std::vector<std::string> words = randomWords(rng, sc.count, sc.alphabet, sc.minLen, sc.maxLen, sc.threeByte);
    if (seed % 7 == 0) words.push_back("");                                   // an empty word fits everywhere
    // The copy goes to the front and so breaks the longest-first order; it also makes two entries
    // with equal scores everywhere, which only the order of the list can separate. Inserting an
    // element of the vector into itself is allowed by the standard library.
    if (seed % 5 == 0) words.insert(words.begin(), words[words.size() / 2]);  // a repeated word
    RefPtr<ObjectArray> list = wordList(words);
    board.setBoardSize(sc.rows, sc.cols);
    reference.setBoardSize(sc.rows, sc.cols);
    board.resetBoardInfo();
    reference.resetBoardInfo();
    for (int k = 0; k < sc.prefilled; ++k) {
      int x = std::uniform_int_distribution<int>(0, sc.cols - 1)(rng);
      int y = std::uniform_int_distribution<int>(0, sc.rows - 1)(rng);
      // The first letter of the first word offers that word a crossing. For k = 1, 4, 7 and so on
      // a # is written instead, which belongs to no word and blocks its cell. Both boards get the
      // same letter.
      std::string letter = QZString::characterAtIndex(words[0], 0);
      if (k % 3 == 1) letter = "#";
      board.boardLetters[x][y] = reference.boardLetters[x][y] = letter;
    }

    bool fast[BoardModel::kMaxWords], plain[BoardModel::kMaxWords];
    seedWithFreshShuffles(seed);
    // The packers run one after the other from the same seed and equal starting boards, so a
    // difference can only come from the way they search.
    int fastCount = board.packWords(list.get(), fast);
    // The next raw value shows how far the random stream has moved. Equal values after both runs
    // mean that the packers consumed the same number of draws, so what is drawn after packing also
    // stays the same.
    long fastNext = lrand48();
    seedWithFreshShuffles(seed);
    int plainCount = referencePack(reference, list.get(), plain);
    long plainNext = lrand48();

    ASSERT_EQ(fastCount, plainCount) << "seed " << seed;
    ASSERT_EQ(board.boardString(), reference.boardString()) << "seed " << seed;
    // Compares the entries beyond the list too, so packWords has to clear the whole array and not
    // just the part it uses.
    for (int i = 0; i < BoardModel::kMaxWords; ++i) ASSERT_EQ(fast[i], plain[i]) << "seed " << seed << " word " << i;
    ASSERT_EQ(fastNext, plainNext) << "the packers drew a different number of random values";
    // Frees the temporary objects of this round, instead of letting them pile up over 50 rounds.
    AutoreleasePool::shared().drain();
  }
}

// SmallBoard has 4 rows and 7 columns, so swapped axes show up there, which the square boards
// would hide.
INSTANTIATE_TEST_SUITE_P(Scenarios, PackEquivalenceTest,
                         ::testing::Values(PackScenario{"EnglishLike", 21, 26, 3, 11, false, 11, 11, 0},
                                           PackScenario{"CjkManyShared", 40, 40, 2, 4, true, 11, 11, 0},
                                           PackScenario{"CjkWide", 40, 300, 1, 4, true, 11, 11, 0},
                                           PackScenario{"TinyAlphabet", 30, 3, 2, 7, false, 11, 11, 0},
                                           PackScenario{"PrefilledBoard", 21, 8, 2, 9, false, 11, 11, 12},
                                           PackScenario{"SmallBoard", 12, 5, 1, 6, false, 4, 7, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// On an empty board each possible placement scores 0, so the tie rule decides: the first word of
// the list goes to the first cell and direction where it fits. The test repeats the shuffles from
// the same seed and looks for that place itself.
TEST_F(BoardTest, FirstWordOnAnEmptyBoardGoesToTheFirstShuffledCellAndDirectionThatFit) {
  RefPtr<ObjectArray> list = wordList({"ELEPHANT", "CAT"});
  bool placed[BoardModel::kMaxWords];
  seedWithFreshShuffles(99);
  ASSERT_EQ(board.packWords(list.get(), placed), 2);
  seedWithFreshShuffles(99);
  ObjectArray* cells = QZMath::ShuffleMatrixStartXY(0, 10, 0, 10);
  ObjectArray* dirs = QZMath::ShuffleSeriesStartAt(1, 8);
  BoardModel empty;
  for (RefCounted* cell : *cells) {
    Point p = pointFromString(static_cast<StringObject*>(cell)->getString());
    for (RefCounted* dir : *dirs) {
      int d = static_cast<IntegerObject*>(dir)->getValue();
      // The first trial that isn't refused is the expected placement; the checks below run once
      // and the test returns.
      if (empty.fitWord("ELEPHANT", static_cast<int>(p.x), static_cast<int>(p.y), d, true) < 0) continue;
      const WordPlacement& first = board.placements().front();
      EXPECT_EQ(first.word, "ELEPHANT");
      EXPECT_EQ(first.x, static_cast<int>(p.x));
      EXPECT_EQ(first.y, static_cast<int>(p.y));
      EXPECT_EQ(first.dir, d);
      return;
    }
  }
  FAIL() << "ELEPHANT fits nowhere";
}

// --- placeWords and fillGameBoard --------------------------------------------------------------

// A source of fixed lists, handed out in turn (the last one again when they run out).
class ListSource : public BoardWordSource {
 public:
  // At least one list is needed, since genNewPictures takes the last index as the size minus one.
  explicit ListSource(std::vector<std::vector<std::string>> lists) : lists_(std::move(lists)) {}
  // Ignores both arguments. The source keeps a reference to the current list and replaces it on
  // the next draw, so callers should use the returned pointer only until then. With two lists the
  // draws give list 0, list 1, then list 1 again, each time as a new array with the discarded
  // words back in it.
  ObjectArray* genNewPictures(int, int) override {
    const auto& words = lists_[std::min(drawn_, lists_.size() - 1)];
    ++drawn_;
    current_.reset(wordList(words));
    return current_.get();
  }
  void discardAtIndex(int i) override {
    // The text is read before the removal, because afterwards index i belongs to the next word or
    // to none.
    discarded.push_back(current_->at<StringObject>(i)->getString());
    current_->removeObjectAtIndex(i);
  }
  // The dot occurs in no test word, so filled cells can't complete one by chance.
  std::string getARandomChar() override { return "."; }
  size_t drawn() const { return drawn_; }
  std::vector<std::string> discarded;

 private:
  std::vector<std::vector<std::string>> lists_;
  size_t drawn_ = 0;
  RefPtr<ObjectArray> current_;
};

TEST_F(BoardTest, PlaceWordsDiscardsTheUnplacedFromTheLastIndexDown) {
  // Six words of distinct letters on a 3 × 3 board: at most three find room.
  const std::vector<std::string> all = {"ABC", "DEF", "XYZ", "QRS", "GHI", "JKL"};
  board.setBoardSize(3, 3);
  ListSource source({all});
  board.setWordSource(&source);
  params->minWords = 1;
  ObjectArray* words = source.genNewPictures(0, 0);
  seedWithFreshShuffles(5);
  ASSERT_TRUE(board.placeWords(words));
  EXPECT_EQ(words->count(), board.placements().size());
  EXPECT_EQ(words->count() + source.discarded.size(), all.size());
  // The order matters because a removal shifts the words behind it. To drop indices 1 and 3,
  // removing 3 first leaves 1 correct; removing 1 first would move the other word to index 2.
  for (size_t i = 1; i < source.discarded.size(); ++i) {
    auto later = std::find(all.begin(), all.end(), source.discarded[i - 1]);
    auto earlier = std::find(all.begin(), all.end(), source.discarded[i]);
    EXPECT_GT(later, earlier) << "discarded out of order";
  }
  for (const std::string& w : texts(words)) EXPECT_TRUE(board.searchBoardForWord(w)) << w;
}

// The 2 × 2 board has four cells and the words share no letter, so three words would need six. Two
// do fit whatever the shuffles are, since any two cells of this board are neighbours; hence
// exactly 2 in the log.
TEST_F(BoardTest, PlaceWordsBelowTheMinimumLogsAndDiscardsNothing) {
  board.setBoardSize(2, 2);
  ListSource source({{"AB", "CD", "EF"}});
  board.setWordSource(&source);
  params->minWords = 3;
  ObjectArray* words = source.genNewPictures(0, 0);
  LogCapture log;
  seedWithFreshShuffles(1);
  EXPECT_FALSE(board.placeWords(words));
  EXPECT_TRUE(log.contains("Only 2 words were packed"));
  EXPECT_EQ(words->count(), 3u);
  EXPECT_TRUE(source.discarded.empty());
}

TEST_F(BoardTest, FillGameBoardDrawsANewListAfterFiftyFailedTries) {
  board.setBoardSize(2, 2);
  // The first list can't reach three words. The second needs only the four letters A, B, C and D:
  // AB goes down first, AC crosses it at A and BD at B, so its first try succeeds.
  ListSource source({{"AB", "CD", "EF"}, {"AB", "AC", "BD"}});
  board.setWordSource(&source);
  params->minWords = 3;
  params->wordCount = 3;
  LogCapture log;
  seedWithFreshShuffles(3);
  ObjectArray* words = board.fillGameBoard();
  EXPECT_EQ(log.count("Only 2 words were packed"), 50);
  EXPECT_EQ(log.count("too many tries, get a new list"), 1);
  EXPECT_EQ(source.drawn(), 2u);
  EXPECT_EQ(texts(words), (std::vector<std::string>{"AB", "AC", "BD"}));
  // The tries add up over both lists, 50 + 1, while the log line below counts those of the last
  // list alone.
  EXPECT_EQ(board.lastStats().tries, 51);
  EXPECT_EQ(board.lastStats().lists, 2);
  EXPECT_TRUE(log.contains("Words packed after 1 try"));
}

TEST_F(BoardTest, FillGameBoardGivesUpOnListsThatNeverFitAndKeepsTheLastTry) {
  board.setBoardSize(2, 2);
  ListSource source({{"AB", "CD", "EF"}});
  board.setWordSource(&source);
  params->minWords = 3;
  LogCapture log;
  seedWithFreshShuffles(4);
  ObjectArray* words = board.fillGameBoard();
  EXPECT_EQ(source.drawn(), static_cast<size_t>(BoardModel::kMaxLists));
  EXPECT_TRUE(log.contains("Board generation gave up after 20 lists"));
  // The last try still places two words and drops the third from the list, so list and board agree
  // although the minimum was missed.
  ASSERT_EQ(words->count(), 2u);
  for (const std::string& w : texts(words)) EXPECT_TRUE(board.searchBoardForWord(w)) << w;
}

TEST_F(BoardTest, AListShorterThanTheMinimumNeedsOnlyItsOwnWords) {
  ListSource source(std::vector<std::vector<std::string>>{{"LION", "BEAR"}});
  board.setWordSource(&source);
  // Only two words exist, so the effective minimum is 2 and not 18; otherwise the first try would
  // count as failed.
  params->minWords = 18;
  LogCapture log;
  seedWithFreshShuffles(8);
  ObjectArray* words = board.fillGameBoard();
  EXPECT_EQ(words->count(), 2u);
  EXPECT_EQ(board.lastStats().tries, 1);
  EXPECT_FALSE(log.contains("Only"));
}

struct LanguageCase {
  int language, minWords, wordCount;
};

class FillFromTableTest : public BoardTest, public ::testing::WithParamInterface<LanguageCase> {};

// Fills a board from the table twice with one seed and one starting history. In between it checks
// that placements, word list and letters agree with one another.
TEST_P(FillFromTableTest, SeededBoardIsReproducibleAndHoldsEveryWordWhereItWasPlaced) {
  const LanguageCase& c = GetParam();
  TableWordSource source;
  ASSERT_TRUE(source.load(kFixtureTable));
  source.setLanguage(c.language);
  board.setWordSource(&source);
  params->minWords = c.minWords;
  params->wordCount = c.wordCount;

  seedWithFreshShuffles(2024);
  ObjectArray* words = board.fillGameBoard();
  ASSERT_NE(words, nullptr);
  std::vector<std::string> placedWords = texts(words);
  // A copy, because the second fill overwrites the board.
  std::string first = board.boardString();
  std::vector<WordPlacement> placements = board.placements();

  EXPECT_GE(static_cast<int>(placedWords.size()), c.minWords);
  EXPECT_EQ(placements.size(), placedWords.size());
  for (const WordPlacement& p : placements) {
    // Runs after the empty cells were filled, so it also shows that filling left the letters of
    // the words alone.
    EXPECT_TRUE(board.findWord(p.word, p.x, p.y, p.dir)) << p.word;
    EXPECT_NE(std::find(placedWords.begin(), placedWords.end(), p.word), placedWords.end()) << p.word;
  }
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 11; ++y) EXPECT_EQ(QZString::lengthOf(board.boardLetters[x][y]), 1);
  // The list of the level is remembered, so that the next levels avoid its words.
  ASSERT_TRUE(params->usedWordLists);
  EXPECT_EQ(texts(params->usedWordLists->at<ObjectArray>(0)), placedWords);

  // Same seed, same history: the same board.
  params->init();
  // init has reset the parameters along with the history, so both limits are set again before the
  // second run.
  params->minWords = c.minWords;
  params->wordCount = c.wordCount;
  seedWithFreshShuffles(2024);
  board.fillGameBoard();
  EXPECT_EQ(board.boardString(), first);
}

INSTANTIATE_TEST_SUITE_P(Languages, FillFromTableTest,
                         ::testing::Values(LanguageCase{1, 18, 21}, LanguageCase{2, 14, 20}, LanguageCase{3, 14, 20},
                                           LanguageCase{4, 14, 20}, LanguageCase{5, 16, 20}));

TEST_F(BoardTest, SaveUsedWordListKeepsCopiesOfTheLastFiveLists) {
  // Stores W0 to W6. The two oldest drop out, which leaves W2 to W6 with the oldest first, so
  // index i holds W followed by i + 2.
  for (int level = 0; level < 7; ++level) {
    RefPtr<ObjectArray> list = wordList({"W" + std::to_string(level)});
    board.saveUsedWordList(list.get());
    list->removeAllObjects();  // the stored list is a copy
  }
  ASSERT_EQ(params->usedWordLists->count(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(texts(params->usedWordLists->at<ObjectArray>(i)), std::vector<std::string>{"W" + std::to_string(i + 2)});
}

// --- search ------------------------------------------------------------------------------------

TEST_F(BoardTest, SearchFindsTheSmallestColumnThenRowThenDirection) {
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, WORDDIR>> occurrences;
    int x, y;
    WORDDIR dir;
  };
  // The expected winner is written second in each case, so a search that returned the occurrence
  // placed first would fail. Some occurrences cross: in the second case both words end on the N at
  // (4, 5).
  const std::vector<Case> cases = {
      {"SmallerColumnWins", {{6, 0, 5}, {2, 9, 3}}, 2, 9, 3},
      {"SameColumnSmallerRowWins", {{4, 7, 1}, {4, 3, 5}}, 4, 3, 5},
      {"SameStartLowerDirectionWins", {{5, 5, 7}, {5, 5, 4}}, 5, 5, 4},
  };
  for (const Case& c : cases) {
    board.resetBoardInfo();
    for (auto [x, y, d] : c.occurrences) ASSERT_GE(board.fitWord("RUN", x, y, d, false), 0) << c.name;
    Point start, end;
    WORDDIR dir = 0;
    ASSERT_TRUE(board.searchBoardForWord("RUN", &start, &end, &dir)) << c.name;
    EXPECT_EQ(start, Point(c.x, c.y)) << c.name;
    EXPECT_EQ(dir, c.dir) << c.name;
    int dx, dy;
    stepOfDirection(c.dir, dx, dy);
    // A word of three letters ends two steps from its start; in the first case that is (2 + 2, 9)
    // = (4, 9).
    EXPECT_EQ(end, Point(c.x + 2 * dx, c.y + 2 * dy)) << c.name;
  }
  EXPECT_FALSE(board.searchBoardForWord("RUNS"));
  EXPECT_FALSE(board.searchBoardForWord(""));
  EXPECT_FALSE(board.findWord("RUN", 9, 5, 3)) << "the board ends before the last letter";
}

// --- board string ------------------------------------------------------------------------------

TEST_F(BoardTest, BoardStringStoresLettersThenCountsColumnByColumn) {
  board.setBoardSize(2, 2);
  put(0, 0, "P");
  put(0, 1, "Q");
  put(1, 0, "R");
  put(1, 1, "S");
  board.tileUsage[0][1] = 1;
  board.tileUsage[1][1] = 2;
  // The order is (0, 0), (0, 1), (1, 0), (1, 1), for letters and counts alike. Row by row it would
  // read P~R~Q~S~0~0~1~2.
  EXPECT_EQ(board.boardString(), "P~Q~R~S~0~1~0~2");

  BoardModel loaded;
  // The size comes first, because it decides the number of tokens expected: 2 × 2 letters and as
  // many counts make 8.
  loaded.setBoardSize(2, 2);
  ASSERT_TRUE(loaded.loadBoardFromString("P~Q~R~S~0~1~0~2"));
  EXPECT_EQ(loaded.boardLetters[1][0], "R");
  EXPECT_EQ(loaded.tileUsage[1][1], 2);
  EXPECT_EQ(loaded.tileUsage[0][1], 1);
}

TEST_F(BoardTest, SaveAndLoadKeepThreeByteLettersAndCounts) {
  // Mixes letters of one, two and three bytes, so a loader that assumes a fixed width fails.
  const std::vector<std::string> letters = {"\xE7\x8C\xAB", "\xE3\x81\xAD", "\xE9\xB3\xA5", "A", "\xC3\xA9"};
  for (int x = 0; x < 11; ++x) {
    for (int y = 0; y < 11; ++y) {
      put(x, y, letters[(x * 11 + y) % letters.size()]);
      // The counts differ when x and y are swapped, 1 at (1, 0) and 2 at (0, 1). The letters
      // don't: their index comes to (x + y) % 5, so only the counts reveal exchanged axes.
      board.tileUsage[x][y] = (x + 2 * y) % 4;
    }
  }
  std::string saved = board.boardString();
  BoardModel loaded;
  ASSERT_TRUE(loaded.loadBoardFromString(saved));
  for (int x = 0; x < 11; ++x) {
    for (int y = 0; y < 11; ++y) {
      EXPECT_EQ(loaded.boardLetters[x][y], board.boardLetters[x][y]);
      EXPECT_EQ(loaded.tileUsage[x][y], board.tileUsage[x][y]);
    }
  }
}

TEST_F(BoardTest, DamagedBoardStringsAreRejectedAsAWhole) {
  std::string good;
  // Builds a valid string for the 11 × 11 board: 121 letters and 121 counts, 242 tokens in 725
  // bytes.
  for (int k = 0; k < 121; ++k) good += (k ? "~" : "") + std::string("\xE7\x8C\xAB");
  for (int k = 0; k < 121; ++k) good += "~1";
  // Keeps the other cases below the length limit, so that they are refused for their own reason
  // and not as too long.
  ASSERT_LT(good.size(), 4096u);
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // Each case damages the valid string in one place: the count cases change the last token, the
  // letter cases replace the first. TooLong has a wrong token count as well, so its reason shows
  // that the length is checked first.
  const std::vector<Case> cases = {
      {"MissingToken", good.substr(0, good.size() - 2), "wrong token count"},
      {"ExtraToken", good + "~0", "wrong token count"},
      {"EmptyCellShiftsTheTokens", "~" + good.substr(good.find('~') + 1), "wrong token count"},
      {"CountNotANumber", good.substr(0, good.size() - 1) + "x", "a count is not a number"},
      {"NegativeCount", good.substr(0, good.size() - 1) + "-1", "a count is not a number"},
      {"LetterOfTwoCharacters", "AB" + good.substr(good.find('~')), "a letter is not one character"},
      {"LetterCutShort", "\xE7\x8C" + good.substr(good.find('~')), "a letter is not one character"},
      {"LetterOverlong", "\xC0\xAF" + good.substr(good.find('~')), "a letter is not one character"},
      {"LetterASurrogate", "\xED\xA0\x80" + good.substr(good.find('~')), "a letter is not one character"},
      {"LetterAControlCharacter", "\x01" + good.substr(good.find('~')), "a letter is not one character"},
      {"TooLong", good + std::string(4096, '~'), "too long"},
  };
  for (const Case& c : cases) {
    BoardModel loaded;
    // The board starts with letters and a count, so the checks below prove that a refused string
    // empties it and leaves neither old nor half-loaded content.
    loaded.fitWord("XYZ", 0, 0, 3, false);
    loaded.tileUsage[3][3] = 9;
    LogCapture log;
    EXPECT_FALSE(loaded.loadBoardFromString(c.text)) << c.name;
    EXPECT_TRUE(log.contains(std::string("Saved board rejected (") + c.reason)) << c.name;
    EXPECT_TRUE(loaded.boardLetters[0][0].empty()) << c.name;
    EXPECT_EQ(loaded.tileUsage[3][3], 0) << c.name;
  }
  // The undamaged string loads, so the refusals above come from the damage and not from the base
  // text.
  BoardModel loaded;
  EXPECT_TRUE(loaded.loadBoardFromString(good));
}

}  // namespace
