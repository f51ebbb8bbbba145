// Crash safety of the saved profile: a child process saves the real profile (Player::savePlayer
// through the engine's key-value store) over and over and is killed with SIGKILL at a random
// moment, 200 times. After every kill the next start must read a whole profile: the last one whose
// save returned, or the one being saved, never a damaged file and never the first-run defaults.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "../framework/TempDataDir.h"
#include "Engine.h"
#include "Player.h"

namespace {

constexpr int kKills = 200;

// The board string a generation saves: a full 11 × 11 board, so that every save writes a few
// kilobytes.
std::string boardOf(int generation) {
  std::string board;
  for (int k = 0; k < 242; ++k)
    board += (k ? "~" : "") + std::to_string(k < 121 ? (generation + k) % 10 : generation % 7);
  return board;
}

// Every stored member a generation sets, so that a mix of two saves shows.
void fillProfile(Player* p, int generation) {
  p->gameMode = Player::kPuzzleMode;
  p->puzzleGameLevel = generation;
  p->totalHighScore = 1000 + generation * 10;
  p->puzzleLevelScore = generation * 3;
  p->gameHints = generation % 6;
  p->gamePlayed = generation * 2;
  p->sfxVolume = static_cast<float>(generation % 100) / 100.0f;
  p->puzzleBoardString = boardOf(generation);
  p->zenBoardString = boardOf(generation);
  p->saveGalleryList(std::to_string(generation), "Total");
}

// A whole profile of the generation its level names, or the reason it is not.
::testing::AssertionResult isWhole(Player* p) {
  const int g = p->puzzleGameLevel;
  if (p->totalHighScore != 1000 + g * 10 || p->puzzleLevelScore != g * 3 || p->gameHints != g % 6 ||
      p->gamePlayed != g * 2 || p->sfxVolume != static_cast<float>(g % 100) / 100.0f ||
      p->puzzleBoardString != boardOf(g) || p->zenBoardString != boardOf(g) ||
      p->readGalleryList("Total") != std::to_string(g) || p->gameID != p->genHashValue())
    return ::testing::AssertionFailure() << "the profile of level " << g << " is a mix of saves";
  return ::testing::AssertionSuccess();
}

// The child: starts like the game (loads the profile), then saves generation after generation,
// reporting each finished save on the pipe. Never returns.
[[noreturn]] void saveForever(int reportFd) {
  Engine::reset();
  Player::purgeSharedPlayer();
  Player* p = Player::sharedPlayer();
  for (int generation = p->puzzleGameLevel + 1;; ++generation) {
    fillProfile(p, generation);
    p->savePlayer();
    Engine::get().finishBackgroundWrites();  // the end of the frame that saved
    if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(3);
  }
}

TEST(ProfileKill, EveryKillDuringASaveLeavesTheOldOrTheNewProfile) {
  TempDataDir dir;
  namespace fs = std::filesystem;
  // The first save, before any kill.
  Player::purgeSharedPlayer();
  fillProfile(Player::sharedPlayer(), 1);
  Player::sharedPlayer()->savePlayer();
  Player::purgeSharedPlayer();

  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  int confirmed = 1, midSave = 0, newer = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // One process at a time uses the folder, as with the game: the reader lets go of its store
    // (and the folder's lock) before the next writer starts.
    Engine::reset();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      saveForever(fds[1]);
    }
    close(fds[1]);
    // Wait for the child's first finished save, then kill it somewhere in a later one.
    int generation = 0;
    ASSERT_EQ(read(fds[0], &generation, sizeof generation), static_cast<ssize_t>(sizeof generation));
    confirmed = generation;
    usleep(static_cast<useconds_t>(delayMicros(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
    while (read(fds[0], &generation, sizeof generation) == static_cast<ssize_t>(sizeof generation))
      confirmed = generation;
    close(fds[0]);
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().rfind("UserDefault.json.tmp", 0) == 0) {
        ++midSave;
        break;
      }

    // The next start.
    dir.restart();
    Player::purgeSharedPlayer();
    Player* p = Player::sharedPlayer();
    ASSERT_FALSE(fs::exists(dir.path() + "/UserDefault.json.damaged.1")) << "kill " << kill << " damaged the save";
    const int loaded = p->puzzleGameLevel;
    ASSERT_TRUE(loaded == confirmed || loaded == confirmed + 1)
        << "kill " << kill << ": read level " << loaded << ", last finished save " << confirmed;
    ASSERT_TRUE(isWhole(p)) << "kill " << kill;
    newer += loaded == confirmed + 1;
    Player::purgeSharedPlayer();
  }
  // How the kills fell: inside a write (a temporary file left behind), or after a save had been
  // renamed into place but before it was reported.
  RecordProperty("kills_during_a_write", midSave);
  RecordProperty("kills_after_an_unreported_save", newer);
  std::printf("%d kills: %d during a write, %d after an unreported save, last level %d\n", kKills, midSave, newer,
              confirmed);
}

}  // namespace
