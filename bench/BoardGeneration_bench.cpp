// Board generation per language: fillGameBoard (word draw, packing with its retries, the used-list
// record and the filler; no tiles) timed board by board. Reports the median and the 99th
// percentile of one board, the words placed, the letters shared between them and the share of
// boards packed at the first try.
//
// Inputs: the picture table assets/tables/gallery.csv when it is there (levels follow each other,
// so the draws avoid the words of the last five boards as in play), the fixture table of the
// tests, and the fixed word lists of the board-generation comparison (ORVELLE_BENCH_LISTS, by
// default bench/lists of the checkout; symbols are integer ids, mapped to letters A … Z for the
// English file and to three-byte characters from U+4E00 for the others).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "BoardModel.h"
#include "BoardWordSource.h"
#include "GameParams.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZMath.h"
#include "QZString.h"
#include "RefPtr.h"
#include "StringObject.h"
#include "TableWordSource.h"

namespace {

const std::string kSourceDir = ORVELLE_SOURCE_DIR;

std::string utf8(int codePoint) {
  std::string s;
  if (codePoint < 0x80) {
    s += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    s += static_cast<char>(0xC0 | (codePoint >> 6));
    s += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (codePoint >> 12));
    s += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return s;
}

// The fixed lists of a comparison file, handed out one line per board (in turn).
class ListFileSource : public BoardWordSource {
 public:
  bool load(const std::string& path, bool latin) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> words;
      std::istringstream byWord(line);
      std::string symbols;
      while (byWord >> symbols) {
        std::string word;
        std::istringstream bySymbol(symbols);
        std::string id;
        while (std::getline(bySymbol, id, ',')) {
          int n = std::atoi(id.c_str());
          word += latin ? std::string(1, static_cast<char>('A' + n - 1)) : utf8(0x4E00 + n);
        }
        words.push_back(word);
        all_.push_back(word);
      }
      if (!words.empty()) lists_.push_back(words);
    }
    return !lists_.empty();
  }
  ObjectArray* genNewPictures(int, int) override {
    const auto& words = lists_[next_++ % lists_.size()];
    current_.reset(ObjectArray::create());
    std::vector<std::string> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
      return QZString::lengthOf(a) > QZString::lengthOf(b);
    });
    for (const std::string& w : sorted) current_->addObject(StringObject::create(w));
    return current_.get();
  }
  void discardAtIndex(int i) override { current_->removeObjectAtIndex(static_cast<size_t>(i)); }
  std::string getARandomChar() override {
    const std::string& w =
        all_[static_cast<size_t>(QZMath::RandomIntStartAtendAt(0, static_cast<int>(all_.size()) - 1))];
    return QZString::characterAtIndex(w, QZMath::RandomIntStartAtendAt(0, QZString::lengthOf(w) - 1));
  }

 private:
  std::vector<std::vector<std::string>> lists_;
  std::vector<std::string> all_;
  size_t next_ = 0;
  RefPtr<ObjectArray> current_;
};

// The seed and fresh shared shuffle arrays (one-cell requests replace them without a draw), so that
// each benchmark starts from the same random state whatever ran before it.
void freshRandom() {
  QZMath::ShuffleMatrixStartXY(0, 0, 0, 0);
  QZMath::ShuffleSeriesStartAt(0, 0);
  QZMath::setSeed(20240601);
}

// One packWords per iteration on the lists of a file (the cost of one try).
void runPacks(benchmark::State& state, ListFileSource& source) {
  BoardModel board;
  freshRandom();
  bool placed[BoardModel::kMaxWords];
  double words = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ObjectArray* list = source.genNewPictures(0, 0);
    board.resetBoardInfo();
    state.ResumeTiming();
    words += board.packWords(list, placed);
  }
  state.counters["words"] = words / static_cast<double>(state.iterations());
}

// Times one board per iteration and reports the figures as counters.
void runBoards(benchmark::State& state, BoardWordSource& source, int language, int minWords, int wordCount,
               bool forgetUsedLists) {
  LogSink quiet = setLogSink([](LogLevel, const std::string&, const std::string&) {});
  GameParams* params = GameParams::sharedManager();
  params->init();
  params->gameModeInitialized = 1;
  params->setGameLevelForLanguage(1, language);
  if (minWords > 0) {
    params->minWords = minWords;
    params->wordCount = wordCount;
  }
  BoardModel board;
  board.setupGameBoard();
  board.setWordSource(&source);
  freshRandom();

  std::vector<double> times;
  std::vector<int> triesPerBoard;
  double placed = 0, shared = 0, tries = 0;
  int firstTry = 0;
  for (auto _ : state) {
    if (forgetUsedLists) params->init(), params->gameModeInitialized = 1;
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(board.fillGameBoard());
    auto stop = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    const BoardGenerationStats& s = board.lastStats();
    placed += s.placed;
    shared += s.sharedLetters;
    tries += s.tries;
    triesPerBoard.push_back(s.tries);
    if (s.tries == 1) ++firstTry;
    state.PauseTiming();
    AutoreleasePool::shared().drain();
    state.ResumeTiming();
  }
  setLogSink(quiet);
  std::sort(times.begin(), times.end());
  const double n = static_cast<double>(times.size());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p99_ms"] = times[std::min(times.size() - 1, static_cast<size_t>(n * 0.99))];
  state.counters["max_ms"] = times.back();
  state.counters["words"] = placed / n;
  state.counters["shared"] = shared / n;
  state.counters["tries"] = tries / n;
  std::sort(triesPerBoard.begin(), triesPerBoard.end());
  state.counters["tries_p99"] = triesPerBoard[std::min(triesPerBoard.size() - 1, static_cast<size_t>(n * 0.99))];
  state.counters["first_try"] = firstTry / n;
  params->init();
}

constexpr int kBoards = 2000;
const char* kLanguageNames[] = {"", "English", "TradChinese", "SimpChinese", "Japanese", "Indonesian"};

void registerTable(const std::string& label, const std::string& path, bool forgetUsedLists) {
  if (!std::filesystem::exists(path)) return;
  for (int language = 1; language <= 5; ++language) {
    std::string name = "BoardGeneration/" + label + "/" + kLanguageNames[language];
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) {
                                   TableWordSource source;
                                   if (!source.load(path)) {
                                     state.SkipWithError("table not readable");
                                     return;
                                   }
                                   source.setLanguage(language);
                                   runBoards(state, source, language, 0, 0, forgetUsedLists);
                                 })
        ->Iterations(kBoards)
        ->Unit(benchmark::kMillisecond);
  }
}

void registerLists() {
  const char* env = std::getenv("ORVELLE_BENCH_LISTS");
  std::string dir = env ? env : ORVELLE_BENCH_LISTS_DIR;
  struct File {
    const char* file;
    bool latin;
    int language, minWords, wordCount;
  };
  for (File f : {File{"lists_english.txt", true, 1, 18, 21}, File{"lists_cjk_uniform.txt", false, 2, 30, 40},
                 File{"lists_cjk_zipf.txt", false, 2, 30, 40}}) {
    std::string path = dir + "/" + f.file;
    if (!std::filesystem::exists(path)) continue;
    std::string name = std::string("BoardGeneration/lists/") + f.file;
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) {
                                   ListFileSource source;
                                   if (!source.load(path, f.latin)) {
                                     state.SkipWithError("lists not readable");
                                     return;
                                   }
                                   runBoards(state, source, f.language, f.minWords, f.wordCount, false);
                                 })
        ->Iterations(kBoards)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("PackWords/") + f.file).c_str(), [=](benchmark::State& state) {
      ListFileSource source;
      if (!source.load(path, f.latin)) {
        state.SkipWithError("lists not readable");
        return;
      }
      runPacks(state, source);
    })->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerTable("gallery", kSourceDir + "/assets/tables/gallery.csv", false);
  registerTable("fixture", kSourceDir + "/tests/game/fixtures/gallery_fixture.csv", true);
  registerLists();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
