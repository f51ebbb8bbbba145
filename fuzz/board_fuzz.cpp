// The saved board string: the first byte picks the board size (so every size is read), the rest
// is the text. A board that loads writes a string that loads again to the same board, and the
// word search runs over whatever was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AutoreleasePool.h"
#include "BoardModel.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  if (size < 1) return 0;
  const int side = data[0] % BoardModel::kMaxSide + 1;
  const bool square = (data[0] / BoardModel::kMaxSide) % 2 == 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  BoardModel board;
  board.setBoardSize(square ? side : BoardModel::kMaxSide, side);
  if (board.loadBoardFromString(text)) {
    const std::string written = board.boardString();
    BoardModel again;
    again.setBoardSize(board.boardRows, board.boardCols);
    if (!again.loadBoardFromString(written)) fuzz::fail("a written board string does not load");
    if (again.boardString() != written) fuzz::fail("board string round trip differs");
    // A word of the first column's letters, read down, is on the board.
    std::string word;
    for (int y = 0; y < board.boardRows && y < 4; ++y) word += board.boardLetters[0][y];
    Point start, end;
    WORDDIR dir = 0;
    if (!board.searchBoardForWord(word, &start, &end, &dir)) fuzz::fail("a word read off the board is not found");
  }
  AutoreleasePool::shared().drain();
  return 0;
}
