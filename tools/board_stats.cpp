// Measures how well the words of gallery.csv pack into the 11 x 11 board, per language.
// It draws word lists as the gallery does (random rows, no repeats, at most 11 letters, longest
// first) and packs them greedily as board generation does (every unplaced word at every cell and
// direction, the placement with the most shared letters first), counting the lists whose first
// try reaches the minimum word count. Empty words (a picture left out in that language) are skipped.
// Build and run: g++ -O2 -std=c++20 -o build-content/board_stats tools/board_stats.cpp
//                build-content/board_stats assets/tables/gallery.csv [tries]
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Word = std::vector<std::string>;  // one UTF-8 character per element

Word splitCharacters(const std::string& s) {
  Word out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

constexpr int kSize = 11;
constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

struct Board {
  std::string cell[kSize][kSize];

  int fit(const Word& w, int x, int y, int dir, bool write) {
    int shared = 0;
    for (const auto& c : w) {
      if (x < 0 || y < 0 || x >= kSize || y >= kSize) return -1;
      std::string& cur = cell[x][y];
      if (!cur.empty() && cur != c) return -1;
      if (cur == c) ++shared;
      if (write) cur = c;
      x += kDx[dir];
      y += kDy[dir];
    }
    return shared;
  }
};

int packedCount(const std::vector<Word>& words, std::mt19937& rng) {
  Board board;
  std::vector<std::pair<int, int>> cells;
  for (int x = 0; x < kSize; ++x)
    for (int y = 0; y < kSize; ++y) cells.emplace_back(x, y);
  std::shuffle(cells.begin(), cells.end(), rng);
  std::vector<int> dirs = {0, 1, 2, 3, 4, 5, 6, 7};
  std::shuffle(dirs.begin(), dirs.end(), rng);
  std::vector<bool> placed(words.size(), false);
  int count = 0;
  for (;;) {
    int best = -1, bi = 0, bx = 0, by = 0, bd = 0;
    for (size_t i = 0; i < words.size(); ++i) {
      if (placed[i]) continue;
      for (auto [x, y] : cells)
        for (int d : dirs) {
          int s = board.fit(words[i], x, y, d, false);
          if (s > best) best = s, bi = static_cast<int>(i), bx = x, by = y, bd = d;
        }
    }
    if (best < 0) break;
    board.fit(words[bi], bx, by, bd, true);
    placed[bi] = true;
    ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: board_stats gallery.csv [tries]\n");
    return 1;
  }
  int tries = argc > 2 ? std::atoi(argv[2]) : 300;
  std::ifstream in(argv[1]);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, ',');) fields.push_back(f);
    if (fields.size() >= 6) rows.push_back(fields);
  }
  const char* names[] = {"", "English", "Traditional Chinese", "Simplified Chinese", "Japanese", "Indonesian"};
  const int minWords[] = {0, 18, 30, 30, 30, 16};
  const int wordCount[] = {0, 21, 40, 40, 40, 20};
  std::mt19937 rng(12345);
  for (int lang = 1; lang <= 5; ++lang) {
    double lengthSum = 0;
    int nonEmpty = 0;  // an empty word is never drawn, as in the game
    for (const auto& r : rows)
      if (!r[lang].empty()) lengthSum += splitCharacters(r[lang]).size(), ++nonEmpty;
    int success = 0;
    double letters = 0;
    for (int t = 0; t < tries; ++t) {
      std::vector<Word> words;
      std::vector<std::string> chosen;
      std::uniform_int_distribution<size_t> pick(0, rows.size() - 1);
      while (static_cast<int>(words.size()) < wordCount[lang]) {
        const std::string& w = rows[pick(rng)][lang];
        Word chars = splitCharacters(w);
        if (chars.empty() || chars.size() > 11 || std::find(chosen.begin(), chosen.end(), w) != chosen.end()) continue;
        chosen.push_back(w);
        words.push_back(chars);
        letters += chars.size();
      }
      std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.size() > b.size(); });
      if (packedCount(words, rng) >= minWords[lang]) ++success;
    }
    std::printf("%-20s mean word length %.2f, mean list %.1f letters, first try reaches %d of %d words: %.1f %%\n",
                names[lang], lengthSum / nonEmpty, letters / tries, minWords[lang], wordCount[lang],
                100.0 * success / tries);
  }
  return 0;
}
