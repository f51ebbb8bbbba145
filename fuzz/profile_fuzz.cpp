// The profile's typed members: whatever the save file holds, the loaded profile is in range (a
// known language, no negative counter, volumes 0 … 1), and saving it and loading it again gives
// the same profile (nothing the game wrote is read back differently).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Engine.h"
#include "FuzzSupport.h"
#include "Player.h"

namespace {
// Checks the loaded values against the limits that the game relies on; gameMode, controlType,
// isHelpShown and the two board strings have no range to check.
bool inRange(const Player& p) {
  for (int v : {p.totalHighScore, p.totalStars, p.totalZenScore, p.puzzleGameLevel, p.zenGameLevel, p.gameHints,
                p.puzzleLevelScore, p.zenLevelScore, p.puzzleLevelBonus, p.zenLevelBonus, p.gamePlayed})
    if (v < 0) return false;
  // A NaN volume fails as well, since comparisons with NaN are false. hintInterval has no upper
  // limit.
  return p.subGameMode >= 1 && p.subGameMode <= 5 && p.musicVolume >= 0 && p.musicVolume <= 1 && p.sfxVolume >= 0 &&
         p.sfxVolume <= 1 && p.hintInterval >= 0 && !std::isnan(p.hintInterval);
}

// Floats are compared exactly, so the save has to keep enough digits to restore the same value. A
// NaN would differ from itself, but inRange() has already ruled it out for the first profile.
bool same(const Player& a, const Player& b) {
  return a.totalHighScore == b.totalHighScore && a.totalStars == b.totalStars && a.totalZenScore == b.totalZenScore &&
         a.puzzleGameLevel == b.puzzleGameLevel && a.zenGameLevel == b.zenGameLevel && a.gameHints == b.gameHints &&
         a.puzzleLevelScore == b.puzzleLevelScore && a.zenLevelScore == b.zenLevelScore &&
         a.puzzleLevelBonus == b.puzzleLevelBonus && a.zenLevelBonus == b.zenLevelBonus &&
         a.gamePlayed == b.gamePlayed && a.puzzleBoardString == b.puzzleBoardString &&
         a.zenBoardString == b.zenBoardString && a.gameMode == b.gameMode && a.subGameMode == b.subGameMode &&
         a.isHelpShown == b.isHelpShown && a.musicVolume == b.musicVolume && a.sfxVolume == b.sfxVolume &&
         a.hintInterval == b.hintInterval && a.controlType == b.controlType;
}

Player* loadFresh() {
  // Both the engine and the shared player are dropped, so that the profile comes from the file and
  // not from the previous load.
  Engine::reset();
  Player::purgeSharedPlayer();
  return Player::sharedPlayer();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  static const std::string path = std::string(std::getenv("ORVELLE_DATA_DIR")) + "/UserDefault.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before loadFresh() reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Player* first = loadFresh();
  if (!inRange(*first)) fuzz::fail("a loaded profile is out of range");
  // The second loadFresh() purges the shared player; this reference keeps the first profile alive
  // for the comparison.
  first->retain();
  if (!first->savePlayer()) fuzz::fail("a loaded profile cannot be saved");
  // Reads what savePlayer() has just written, no longer the fuzz input.
  Player* again = loadFresh();
  if (!same(*first, *again)) fuzz::fail("a saved profile reads back differently");
  first->release();
  Player::purgeSharedPlayer();
  std::remove(path.c_str());
  return 0;
}
