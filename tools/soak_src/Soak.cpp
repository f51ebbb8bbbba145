// The soak bot: plays whole levels of the real game in the headless runner, by touches only, in
// all five languages, and restarts the process from its save at random points.
//
//   orvelle_soak --levels N --seed S [--restart-chance P] [--kill-without-warning] [--data-dir DIR] [--rss]
//                [--verbose]
//
// One process (a "life") launches the application, goes through the loading screen and the main
// menu and plays: it swipes the words of the pictures on show (found with the scene's word
// locator), sometimes swipes a wrong line, taps a word's first and last letters, asks for a hint
// through a picture's hint badge, opens and closes the settings dialog, and leaves to the menu
// with the back key and comes back. After every level it switches to the next language on the
// menu. At random points it sends the app to the background, writes down what the game holds
// (board, found-word anchors, gallery lists, scores, hints, solved counters) and kills itself
// with SIGKILL; the next life starts from the save and must show exactly that again. Every
// correct word is also checked against the bot's own tally of the scoring rules.
//
// Exit status 0 when N levels were completed without a difference, 1 at the first difference
// (printed), 2 on bad arguments. With --rss the resident memory is printed after every level.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Director.h"
#include "Engine.h"
#include "FSM.h"
#include "Gallery.h"
#include "GameApplication.h"
#include "GameBoard.h"
#include "GameSettingsDialog.h"
#include "HeadlessRunner.h"
#include "HelpScene.h"
#include "LevelOverDialog.h"
#include "LevelSprite.h"
#include "Log.h"
#include "MainMenu.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZMath.h"
#include "QZString.h"
#include "Scene.h"
#include "Selection.h"

namespace {

struct Options {
  int levels = 10;
  unsigned seed = 1;
  double restartChance = 0.04;  // per bot action
  std::string dataDir;
  bool rss = false;
  bool verbose = false;
  bool killWithoutWarning = false;  // die without going to the background first (a crash)
};

// ---- small files: key TAB value per line ----

using Record = std::map<std::string, std::string>;

Record readRecord(const std::string& path) {
  Record r;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) r[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return r;
}

bool writeRecord(const std::string& path, const Record& r) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const auto& [k, v] : r) out << k << '\t' << v << '\n';
    out.flush();
    if (!out) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

long memoryKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
  return 0;
}

// ---- one life ----

class Bot {
 public:
  Bot(const Options& options, int life) : o_(options), life_(life), random_(options.seed * 7919u + life * 104729u) {}

  int run() {
    stats_ = readRecord(o_.dataDir + "/soak-stats.txt");
    expected_ = readRecord(o_.dataDir + "/soak-snapshot.txt");
    std::remove((o_.dataDir + "/soak-snapshot.txt").c_str());
    srand48(static_cast<long>(o_.seed) * 31 + life_);
    QZMath::setSeed(static_cast<int>(o_.seed * 31 + life_));

    HeadlessRunner runner(1.0f / 60.0f, Size(640, 960));
    runner_ = &runner;
    GameApplication app;
    const auto launched = std::chrono::steady_clock::now();
    app.run();
    int frames = 0;
    while (!screen<MainMenu>() && frames < 600) runner.step(), ++frames;
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
    if (!screen<MainMenu>()) return fail("the main menu never came after launch");
    // The first life's start-up is the one the benchmark reports: frames of game time to the
    // interactive menu, and the wall time the headless runner took for them.
    std::printf("life %d: main menu after %d frames (%.3f s of game time, %.1f ms wall)\n", life_, frames,
                frames / 60.0, wallMs);
    if (!expected_.empty()) restoreCheckPending_ = expected_["inProgress"] == "1", lifeStartCheck_ = true;

    for (int guard = 0; guard < 2000000; ++guard) {
      if (!failure_.empty()) return 1;
      if (o_.rss && levelsDone() != reportedLevels_) {
        reportedLevels_ = levelsDone();
        std::printf("rss level %d: %ld kB (peak %ld kB)\n", reportedLevels_, memoryKb("VmRSS"), memoryKb("VmHWM"));
      }
      if (levelsDone() >= o_.levels) return finish();
      if (screen<MainMenu>())
        onMenu();
      else if (screen<HelpScene>())
        tapSprite("hp_btnPlay");
      else if (GameBoard* board = screen<GameBoard>())
        onGame(board);
      else
        runner.step();  // a transition, or the loading screen
    }
    return fail("the bot ran out of steps");
  }

 private:
  // ---- scene helpers ----
  template <class T>
  T* screen() const {
    Scene* scene = runner_->runningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
      if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
  }
  template <class T>
  T* dialog() const {
    return dynamic_cast<T*>(runner_->findNode([](Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
  }
  bool tapSprite(const std::string& name, int settle = 30) {
    auto* s = dynamic_cast<LevelSprite*>(runner_->findNodeByName(name));
    if (!s || !s->isVisible() || !s->getParent()) {
      runner_->step();
      return false;
    }
    runner_->tap(s->getParent()->convertToWorldSpace(s->getPosition()));
    runner_->step(settle);
    return true;
  }
  static std::string stateOf(GameBoard* b) { return b->getFSM()->getCurrentStateName(); }
  int levelsDone() const { return Player::sharedPlayer()->gamePlayed; }
  int chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
  void count(const char* what) { stats_[what] = std::to_string(std::atoi(stats_[what].c_str()) + 1); }

  int fail(const std::string& what) {
    failure_ = what;
    std::printf("SOAK FAILURE (life %d, level %d, seed %u): %s\n", life_, Player::sharedPlayer()->gamePlayed + 1,
                o_.seed, what.c_str());
    return 1;
  }
  template <class T>
  void expectEqual(const std::string& what, const T& got, const T& want) {
    if (!failure_.empty() || got == want) return;
    std::ostringstream s;
    s << what << ": " << got << " where " << want << " was expected";
    fail(s.str());
  }

  // ---- the menu: the language of this stretch, then Play ----
  void onMenu() {
    maybeRestart(0.1);
    Player* p = Player::sharedPlayer();
    if (wantedLanguage_ == 0) wantedLanguage_ = p->subGameMode >= 1 && p->subGameMode <= 5 ? p->subGameMode : 1;
    for (int i = 0; i < 5 && p->subGameMode != wantedLanguage_; ++i) tapSprite("mm_btnRight", 5);
    if (p->subGameMode != wantedLanguage_) {
      fail("the menu does not reach language " + std::to_string(wantedLanguage_));
      return;
    }
    tapSprite("mm_btnPlay");
  }

  // ---- the game scene ----
  void onGame(GameBoard* b) {
    const std::string state = stateOf(b);
    // Restart points: mostly while the board waits for the player, sometimes in a dialog or
    // between states; never before the comparison of a restored game.
    if (!restoreCheckPending_) maybeRestart(state == "fsmWaitForTouch" ? 1.0 : 0.05);
    if (dialog<LevelOverDialog>()) {
      runner_->step(20);
      if (!afterLevel_)
        count(("levelsIn" + std::string(MainMenu::languageName(Player::sharedPlayer()->subGameMode))).c_str());
      tapSprite("lo_btnNext", 10);
      afterLevel_ = true;
      return;
    }
    if (dialog<GameSettingsDialog>()) {
      tapSprite("st_btnCancel");
      return;
    }
    // The board slides in (and the screen shakes after a word) while the machine already waits:
    // a finger would miss its tiles, so the bot waits for the board to stand still.
    if (state != "fsmWaitForTouch" || !boardStandsStill(b)) {
      runner_->step();
      return;
    }
    if (restoreCheckPending_) {
      restoreCheck(b);
      restoreCheckPending_ = false;
      lifeStartCheck_ = false;
      if (!failure_.empty()) return;
    }
    if (afterLevel_) {
      // A fresh level waits: to the menu with the back key (save and dialog, then the menu) and
      // on with the next language.
      afterLevel_ = false;
      wantedLanguage_ = Player::sharedPlayer()->subGameMode % 5 + 1;
      runner_->backKey();
      runner_->step(40);
      runner_->backKey();
      runner_->step(5);
      count("backKeys");
      return;
    }
    act(b);
  }

  Gallery* gallery(GameBoard* b) const { return b->getGallery(); }

  static bool boardStandsStill(GameBoard* b) {
    for (Node* n = b->getBoardNode(); n; n = n->getParent())
      if (n->numberOfRunningActions() > 0) return false;
    return true;
  }

  std::vector<std::string> shownWords(GameBoard* b) const { return gallery(b)->shownWords(); }

  // The usage counts the word's tiles had before it was found: the crossing bonus's factor.
  int coveredBefore(GameBoard* b, Point a, Point z, int letters) const {
    const int dx = (z.x > a.x) - (z.x < a.x), dy = (z.y > a.y) - (z.y < a.y);
    int covered = 0;
    for (int k = 0; k < letters; ++k)
      covered += b->boardModel().tileUsage[static_cast<int>(a.x) + k * dx][static_cast<int>(a.y) + k * dy];
    return covered;
  }

  void act(GameBoard* b) {
    const std::vector<std::string> words = shownWords(b);
    if (words.empty()) {
      runner_->step();
      return;
    }
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    if (roll < 8)
      wrongSwipe(b);
    else if (roll < 11)
      openAndCloseSettings(b);
    else if (roll < 13)
      leaveAndComeBack(b);
    else if (roll < 18)
      hint(b, words);
    else
      findWord(b, words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random_)], chance(25));
  }

  // A word of the pictures on show, by a swipe or by two taps; its score is checked against the
  // rules: 10 per letter, and 10 per letter for each earlier covering of its tiles.
  void findWord(GameBoard* b, const std::string& word, bool byTaps) {
    Point a, z;
    if (!b->locateWord(word, &a, &z)) {
      fail("the word " + word + " of a picture on show is not on the board");
      return;
    }
    Player* p = Player::sharedPlayer();
    const int letters = QZString::lengthOf(word);
    const int covered = coveredBefore(b, a, z, letters);
    const int score = p->levelScore(), bonus = p->levelBonus(), total = p->totalHighScore, hints = p->gameHints;
    const int id = pictureIdOf(b, word);
    const int solved = p->readGallerySolved(id);
    const int left = gallery(b)->picturesLeft();
    if (o_.verbose)
      std::printf("soak: %s %s from (%.0f, %.0f) to (%.0f, %.0f); pending tap (%.0f, %.0f), gallery busy %d\n",
                  byTaps ? "taps" : "swipes", word.c_str(), a.x, a.y, z.x, z.y, b->getPendingTap().x,
                  b->getPendingTap().y, gallery(b)->isBusy() ? 1 : 0);
    if (byTaps) {
      // A one-letter word is found by its single tap.
      runner_->tap(b->touchPointOfTile(a));
      runner_->step(2);
      if (z != a) runner_->tap(b->touchPointOfTile(z));
      count("tapWords");
    } else {
      runner_->swipe(b->touchPointOfTile(a), b->touchPointOfTile(z));
      count("swipes");
    }
    runner_->step(3);
    count("words");
    expectEqual("pictures left after finding " + word, gallery(b)->picturesLeft(), left - 1);
    expectEqual("solved count of picture " + std::to_string(id), p->readGallerySolved(id), solved + 1);
    expectEqual("hints after finding a word", p->gameHints, hints + (left == 1 && hints < Player::kMaxHints));
    if (left > 1) {
      expectEqual("level score after " + word, p->levelScore(), score + 10 * letters);
      expectEqual("level bonus after " + word, p->levelBonus(), bonus + 10 * letters * covered);
      expectEqual("total score during a level", p->totalHighScore, total);
    } else {
      expectEqual("total score after the level", p->totalHighScore,
                  total + score + 10 * letters + bonus + 10 * letters * covered);
    }
    runner_->step(17);
  }

  int pictureIdOf(GameBoard* b, const std::string& word) const {
    Gallery* g = gallery(b);
    for (int i = 0; i < g->shownCount(); ++i)
      if (g->shownAt(i).word == word) return g->shownAt(i).id;
    return -1;
  }

  // A straight line that spells no word on show (or a drag that leaves the board): nothing changes.
  void wrongSwipe(GameBoard* b) {
    Player* p = Player::sharedPlayer();
    const int score = p->levelScore(), left = gallery(b)->picturesLeft();
    const std::string board = b->boardModel().boardString();
    std::uniform_int_distribution<int> cell(0, GameBoard::kBoardSide - 1);
    const std::vector<std::string> words = shownWords(b);
    for (int attempt = 0; attempt < 20; ++attempt) {
      Point a(cell(random_), cell(random_));
      const int dir = std::uniform_int_distribution<int>(1, 8)(random_);
      int dx = 0, dy = 0;
      stepOfDirection(dir, dx, dy);
      const int length = std::uniform_int_distribution<int>(1, 4)(random_);
      Point z(a.x + dx * length, a.y + dy * length);
      if (z.x < 0 || z.y < 0 || z.x >= GameBoard::kBoardSide || z.y >= GameBoard::kBoardSide) continue;
      const std::string spelt = b->spellFromPos(a, z);
      bool isWord = false;
      for (const std::string& w : words) isWord = isWord || w == spelt;
      if (isWord) continue;
      runner_->swipe(b->touchPointOfTile(a), b->touchPointOfTile(z));
      runner_->step(5);
      count("wrongSwipes");
      expectEqual("pictures left after a wrong swipe", gallery(b)->picturesLeft(), left);
      expectEqual("level score after a wrong swipe", p->levelScore(), score);
      expectEqual("board after a wrong swipe", b->boardModel().boardString(), board);
      return;
    }
  }

  // A picture is touched (it grows and shows its hint badge), then the badge: the word is spelled
  // for the player and one hint is spent.
  void hint(GameBoard* b, const std::vector<std::string>& words) {
    Player* p = Player::sharedPlayer();
    Gallery* g = gallery(b);
    if (p->gameHints < 1 || g->isBusy() || g->shownCount() == 0) return findWord(b, words[0], false);
    count("hintAttempts");
    const size_t i = std::uniform_int_distribution<size_t>(0, static_cast<size_t>(g->shownCount()) - 1)(random_);
    const ShownPicture picture = g->shownAt(static_cast<int>(i));
    LevelSprite* frame = picture.frame.get();
    const std::string& word = picture.word;
    const Size size = frame->getContentSize();
    const Point at = frame->convertToWorldSpace(Point(size.width / 2, size.height / 2));
    runner_->tap(at);
    runner_->step(20);
    if (o_.verbose)
      std::printf("soak: picture tapped at (%.0f, %.0f); pending tap (%.0f, %.0f)\n", at.x, at.y, b->getPendingTap().x,
                  b->getPendingTap().y);
    auto* badge = dynamic_cast<LevelSprite*>(frame->getChildByTag(Gallery::kTagHintBadge));
    if (!badge) return;
    const int hints = p->gameHints, left = g->picturesLeft();
    const Size bs = badge->getContentSize();
    const Point badgeAt = badge->convertToWorldSpace(Point(bs.width / 2, bs.height / 2));
    runner_->tap(badgeAt);
    runner_->step(20);
    if (o_.verbose)
      std::printf("soak: hint badge tapped at (%.0f, %.0f); pending tap (%.0f, %.0f), tile there (%.0f, %.0f)\n",
                  badgeAt.x, badgeAt.y, b->getPendingTap().x, b->getPendingTap().y,
                  b->getTileIndexAtPosition(badgeAt).x, b->getTileIndexAtPosition(badgeAt).y);
    count("hints");
    expectEqual("hints after spending one on " + word, p->gameHints,
                hints - 1 + (left == 1 && hints - 1 < Player::kMaxHints));
    expectEqual("pictures left after a hint", g->picturesLeft(), left - 1);
  }

  void openAndCloseSettings(GameBoard* b) {
    for (const char* name : {"gp_btnDarkSt", "gp_btnLightSt"}) {
      auto* s = dynamic_cast<LevelSprite*>(runner_->findNodeByName(name));
      if (s && s->isVisible() && s->getPositionX() > -2000) {
        const std::string board = b->boardModel().boardString();
        tapSprite(name);
        if (!dialog<GameSettingsDialog>()) return;
        count("dialogs");
        expectEqual("saved board when the settings dialog opens", Player::sharedPlayer()->levelBoardString(), board);
        runner_->step(20);
        tapSprite("st_btnCancel");
        runner_->stepUntil([&] { return !dialog<GameSettingsDialog>() && b->isActive(); }, 120);
        return;
      }
    }
  }

  // The back key twice (save and the dialog, then the menu), and Play again: the same game.
  void leaveAndComeBack(GameBoard* b) {
    expected_ = snapshot(b);
    runner_->backKey();
    runner_->step(40);
    runner_->backKey();
    runner_->step(5);
    count("backKeys");
    if (!screen<MainMenu>()) {
      fail("two back keys did not reach the main menu");
      return;
    }
    restoreCheckPending_ = expected_["inProgress"] == "1";
  }

  // ---- what the game holds, and its comparison after a restart ----
  Record snapshot(GameBoard* b) const {
    Record r;
    Player* p = Player::sharedPlayer();
    r["totalHighScore"] = std::to_string(p->totalHighScore);
    r["levelScore"] = std::to_string(p->levelScore());
    r["levelBonus"] = std::to_string(p->levelBonus());
    r["gameLevel"] = std::to_string(p->gameLevel());
    r["gameHints"] = std::to_string(p->gameHints);
    r["gamePlayed"] = std::to_string(p->gamePlayed);
    r["language"] = std::to_string(p->subGameMode);
    std::string unlocked;
    for (int row = 0; row < 97; ++row)
      if (p->isAchievementUnlocked(row)) unlocked += std::to_string(row) + " ";
    r["achievements"] = unlocked;
    std::string solved;
    for (int id = 0; b && id < gallery(b)->tableRows(); ++id)
      if (int n = p->readGallerySolved(id)) solved += std::to_string(id) + ":" + std::to_string(n) + " ";
    r["solved"] = solved;
    const bool inProgress = b && stateOf(b) == "fsmWaitForTouch" && gallery(b)->picturesLeft() > 0;
    r["inProgress"] = inProgress ? "1" : "0";
    if (inProgress) {
      r["board"] = b->boardModel().boardString();
      r["anchors"] = Selection::anchorListString();
      Gallery* g = gallery(b);
      std::string shown, pending;
      for (int i = 0; i < g->shownCount(); ++i) shown += std::to_string(g->shownAt(i).id) + " ";
      for (int i = 0; i < g->pendingCount(); ++i) pending += std::to_string(g->pendingAt(i).id) + " ";
      r["shownIds"] = shown;
      r["pendingIds"] = pending;
      r["totalWords"] = std::to_string(g->totalWords());
    }
    return r;
  }

  void restoreCheck(GameBoard* b) {
    const Record now = snapshot(b);
    count("restoreChecks");
    for (const char* key :
         {"totalHighScore", "levelScore", "levelBonus", "gameLevel", "gameHints", "gamePlayed", "language",
          "achievements", "solved", "board", "anchors", "shownIds", "pendingIds", "totalWords"}) {
      auto want = expected_.find(key);
      auto got = now.find(key);
      if (want == expected_.end()) continue;
      expectEqual(std::string("restored ") + key, got == now.end() ? std::string("(none)") : got->second, want->second);
    }
  }

  // At a random point: to the background (the game saves), write down what it holds, and die.
  // With --kill-without-warning the game is not told: what it holds must already be saved.
  void maybeRestart(double weight) {
    if (o_.restartChance <= 0 || std::uniform_real_distribution<double>(0, 1)(random_) >= o_.restartChance * weight)
      return;
    GameBoard* b = screen<GameBoard>();
    if (b && (dialog<LevelOverDialog>() || dialog<GameSettingsDialog>())) b = nullptr;  // no game under way to compare
    Record snap = snapshot(b);
    if (!b) snap["inProgress"] = "0";
    if (o_.killWithoutWarning) {
      // The language chosen on the menu is saved when Play starts the game; a crash before that
      // keeps the one of the last game.
      if (!b) snap.erase("language");
    } else {
      runner_->enterBackground();
    }
    count("restarts");
    if (!writeRecord(o_.dataDir + "/soak-snapshot.txt", snap) || !writeRecord(o_.dataDir + "/soak-stats.txt", stats_)) {
      fail("cannot write the soak's own files");
      return;
    }
    std::fflush(stdout);
    raise(SIGKILL);
  }

  int finish() {
    writeRecord(o_.dataDir + "/soak-stats.txt", stats_);
    std::printf("soak: %d levels, seed %u:", levelsDone(), o_.seed);
    for (const auto& [k, v] : stats_) std::printf(" %s %s", k.c_str(), v.c_str());
    std::printf("\n");
    return 0;
  }

 private:
  const Options& o_;
  int life_;
  std::mt19937 random_;
  HeadlessRunner* runner_ = nullptr;
  Record stats_;
  Record expected_;
  bool restoreCheckPending_ = false;
  bool lifeStartCheck_ = false;
  bool afterLevel_ = false;
  int wantedLanguage_ = 0;
  int reportedLevels_ = -1;
  std::string failure_;
};

int usage() {
  std::fprintf(stderr,
               "usage: orvelle_soak --levels N --seed S [--restart-chance P] [--kill-without-warning] [--data-dir DIR]"
               " [--rss] [--verbose]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--levels" && (v = value()))
      o.levels = std::atoi(v);
    else if (a == "--seed" && (v = value()))
      o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    else if (a == "--restart-chance" && (v = value()))
      o.restartChance = std::atof(v);
    else if (a == "--data-dir" && (v = value()))
      o.dataDir = v;
    else if (a == "--rss")
      o.rss = true;
    else if (a == "--kill-without-warning")
      o.killWithoutWarning = true;
    else if (a == "--verbose")
      o.verbose = true;
    else
      return usage();
  }
  if (o.levels < 1) return usage();
  bool madeDir = false;
  if (o.dataDir.empty()) {
    char pattern[] = "/tmp/orvelle-soak-XXXXXX";
    if (!mkdtemp(pattern)) return usage();
    o.dataDir = pattern;
    madeDir = true;
  }
  setenv("ORVELLE_DATA_DIR", o.dataDir.c_str(), 1);
  if (!std::getenv("ORVELLE_ASSETS")) setenv("ORVELLE_ASSETS", ORVELLE_SOURCE_DIR "/assets", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::printf("soak: %d levels, seed %u, restart chance %.3f per action, data in %s\n", o.levels, o.seed,
              o.restartChance, o.dataDir.c_str());
  std::fflush(stdout);

  int restarts = 0;
  for (int life = 0;; ++life) {
    if (life > o.levels * 200) {
      std::printf("SOAK FAILURE: too many restarts without progress\n");
      return 1;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      if (!o.verbose) setLogSink([](LogLevel, const std::string&, const std::string&) {});
      Bot bot(o, life);
      const int status = bot.run();
      std::fflush(stdout);
      _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++restarts;
      continue;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("soak: %s after %d lives (%d restarts from the save)\n", code == 0 ? "passed" : "FAILED", life + 1,
                restarts);
    if (code == 0 && madeDir) {
      std::error_code ignored;
      std::filesystem::remove_all(o.dataDir, ignored);
    }
    return code;
  }
}
