/*
 * Holds the player's profile as one shared object: loadPlayer() fills its fields from QZStorage
 * and brings them into range, the game changes them in memory, and savePlayer() writes them back.
 * Level, score, bonus and board exist once for puzzle and once for zen mode, and gameMode decides
 * which set the shared accessors use, so it must be set before they are called. Per-level results,
 * gallery lists, achievements and the local top list have no fields; they go straight to the
 * storage under keys built by key(). levelCompleted() closes a level in a fixed order: tally, next
 * level, total, hint, reset.
 */
#include "Player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "Log.h"
#include "QZStorage.h"

namespace {
// Created on the first sharedPlayer() call; null again after purgeSharedPlayer(), so the next call
// loads a new profile from the storage.
Player* instance = nullptr;

QZStorage& storage() { return *QZStorage::sharedManager(); }

// The key of one member of a family (printf-style, checked at compile time).
std::string key(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 255 characters is cut off, so two long names that differ only after that would share
// a key. The width in "%04d" is a minimum: 7 gives "0007", while 12345 keeps its five digits.
std::string key(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

constexpr int kLevelsPerStage = 1000;
// The integrity value's mixing step (docs/formats.md, "Save").
constexpr long kHashMultiplier = 1000003L;
constexpr long kHashValueFactor = 7919L;
constexpr long kHashOffset = 12345L;
constexpr long kHashModulus = 2147483629L;  // a prime below 2^31

// A level earns a few thousand points at most: a stored level score or bonus beyond this bound
// is not one the game wrote, and keeping it small leaves the adds of a level far from overflow.
constexpr int kMaxLevelPoints = 1000000000;
constexpr int kLanguageCount = 5;
constexpr float kMaxHintInterval = 60.0f;

// Counters saturate at the int limit instead of wrapping.
int saturatingAdd(int a, long long b) {
  // The sum is formed in 64 bits and then cut to the int range: 2147483647 plus 1 stays
  // 2147483647.
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

// A stored value outside its range reads as the nearest value inside it (logged).
int clampedOnLoad(const char* name, int value, int low, int high) {
  if (value >= low && value <= high) return value;
  const int kept = std::clamp(value, low, high);
  logMessage(LogLevel::Warning, "player", "stored %s %d is out of range: %d is used", name, value, kept);
  return kept;
}
float clampedOnLoad(const char* name, float value, float low, float high, float fallback) {
  // NaN fails both comparisons and cannot be clamped, so it takes the fallback; other values go to
  // the nearer bound, for example a hint interval of 90 to 60.
  if (value >= low && value <= high) return value;
  const float kept = std::isnan(value) ? fallback : std::clamp(value, low, high);
  logMessage(LogLevel::Warning, "player", "stored %s %g is out of range: %g is used", name, static_cast<double>(value),
             static_cast<double>(kept));
  return kept;
}
}  // namespace

Player* Player::sharedPlayer() {
  if (!instance) {
    instance = new Player();
    instance->loadPlayer();
  }
  return instance;
}

void Player::purgeSharedPlayer() {
  // Nothing is saved here; changes since the last savePlayer() are lost with the object.
  if (instance) instance->release();
  instance = nullptr;
}

// The second argument is the value for a key that is not stored yet, so a first launch starts with
// these defaults. The key strings must match those in savePlayer(), or a field would fall back to
// its default at each launch.
void Player::loadPlayer() {
  QZStorage& s = storage();
  totalHighScore = s.getIntForKey("totalHighScore", 0);
  totalStars = s.getIntForKey("totalStars", 0);
  totalZenScore = s.getIntForKey("totalZenScore", 0);
  puzzleGameLevel = s.getIntForKey("puzzleGameLevel", 0);
  zenGameLevel = s.getIntForKey("zenGameLevel", 0);
  zenBoardId = s.getIntForKey("zenBoardId", 0);
  gameHints = s.getIntForKey("gameHints", 0);
  puzzleLevelScore = s.getIntForKey("puzzleLevelScore", 0);
  zenLevelScore = s.getIntForKey("zenLevelScore", 0);
  puzzleLevelBonus = s.getIntForKey("puzzleLevelBonus", 0);
  zenLevelBonus = s.getIntForKey("zenLevelBonus", 0);
  levelStars = s.getIntForKey("levelStars", 0);
  puzzleBoardString = s.getStringForKeyWithDefaultString("puzzleBoardString", "");
  zenBoardString = s.getStringForKeyWithDefaultString("zenBoardString", "");
  gameID = s.getIntForKey("QZgameID", 0);
  gameMode = s.getIntForKey("GameMode", 0);
  subGameMode = s.getIntForKey("SubGameMode", 1);
  isGameRated = s.getBoolForKey("isGameRated", false);
  isFacebookPosted = s.getBoolForKey("isFacebookPosted", false);
  isHelpShown = s.getBoolForKey("isHelpShown", false);
  isHintOn = s.getBoolForKey("isHintOn", true);
  isPowerSaving = s.getBoolForKey("isPowerSaving", false);
  fbGiftCount = s.getIntForKey("fbGiftCount", 0);
  gamePlayed = s.getIntForKey("gamePlayed", 0);
  musicVolume = s.getFloatForKey("musicVolume", 1.0f);
  sfxVolume = s.getFloatForKey("sfxVolume", 1.0f);
  hintInterval = s.getFloatForKey("hintInterval", 0.5f);
  tutorialEnabled = s.getBoolForKey("tutorialEnabled", true);
  tutorialStep = s.getIntForKey("tutorialStep", 0);
  controlType = s.getIntForKey("controlType", 0);
  rateRequestTime_ = 0;
  // Must come last, as it checks the fields just read.
  clampLoadedValues();
}

void Player::clampLoadedValues() {
  // The first element is written as std::pair to give the list its type; the later ones convert to
  // it. A new counter that must not be negative belongs in this list.
  for (auto [name, member] : {std::pair{"totalHighScore", &totalHighScore},
                              {"totalStars", &totalStars},
                              {"totalZenScore", &totalZenScore},
                              {"puzzleGameLevel", &puzzleGameLevel},
                              {"zenGameLevel", &zenGameLevel},
                              {"zenBoardId", &zenBoardId},
                              {"gameHints", &gameHints},
                              {"levelStars", &levelStars},
                              {"fbGiftCount", &fbGiftCount},
                              {"gamePlayed", &gamePlayed},
                              {"tutorialStep", &tutorialStep},
                              {"controlType", &controlType}})
    *member = clampedOnLoad(name, *member, 0, INT_MAX);
  for (auto [name, member] : {std::pair{"puzzleLevelScore", &puzzleLevelScore},
                              {"zenLevelScore", &zenLevelScore},
                              {"puzzleLevelBonus", &puzzleLevelBonus},
                              {"zenLevelBonus", &zenLevelBonus}})
    *member = clampedOnLoad(name, *member, 0, kMaxLevelPoints);
  // An unknown language would show no board and lock every later launch: English instead.
  if (subGameMode < 1 || subGameMode > kLanguageCount) {
    // Unlike the numbers above, a bad language does not go to the nearest valid one: 9 becomes 1,
    // not 5.
    logMessage(LogLevel::Warning, "player", "stored language %d is unknown: English is used", subGameMode);
    subGameMode = 1;
  }
  musicVolume = clampedOnLoad("musicVolume", musicVolume, 0.0f, 1.0f, 1.0f);
  sfxVolume = clampedOnLoad("sfxVolume", sfxVolume, 0.0f, 1.0f, 1.0f);
  hintInterval = clampedOnLoad("hintInterval", hintInterval, 0.0f, kMaxHintInterval, 0.5f);
}

// Setters take the value first and the key second, the reverse of the getters. For the string
// fields a swap would still compile. The result is that of the storage's own save().
bool Player::savePlayer() {
  QZStorage& s = storage();
  s.setIntForKey(totalHighScore, "totalHighScore");
  s.setIntForKey(totalStars, "totalStars");
  s.setIntForKey(totalZenScore, "totalZenScore");
  s.setIntForKey(puzzleGameLevel, "puzzleGameLevel");
  s.setIntForKey(zenGameLevel, "zenGameLevel");
  s.setIntForKey(zenBoardId, "zenBoardId");
  s.setIntForKey(gameHints, "gameHints");
  s.setIntForKey(puzzleLevelScore, "puzzleLevelScore");
  s.setIntForKey(zenLevelScore, "zenLevelScore");
  s.setIntForKey(puzzleLevelBonus, "puzzleLevelBonus");
  s.setIntForKey(zenLevelBonus, "zenLevelBonus");
  s.setIntForKey(levelStars, "levelStars");
  s.setStringForKey(puzzleBoardString, "puzzleBoardString");
  s.setStringForKey(zenBoardString, "zenBoardString");
  // Computed from the fields as they are now, so the stored value belongs to the scores and levels
  // written in this same call.
  gameID = genHashValue();
  s.setIntForKey(gameID, "QZgameID");
  s.setIntForKey(gameMode, "GameMode");
  s.setIntForKey(subGameMode, "SubGameMode");
  s.setBoolForKey(isGameRated, "isGameRated");
  s.setBoolForKey(isFacebookPosted, "isFacebookPosted");
  s.setBoolForKey(isHelpShown, "isHelpShown");
  s.setBoolForKey(isHintOn, "isHintOn");
  s.setBoolForKey(isPowerSaving, "isPowerSaving");
  s.setIntForKey(fbGiftCount, "fbGiftCount");
  s.setIntForKey(gamePlayed, "gamePlayed");
  s.setFloatForKey(musicVolume, "musicVolume");
  s.setFloatForKey(sfxVolume, "sfxVolume");
  s.setFloatForKey(hintInterval, "hintInterval");
  s.setBoolForKey(tutorialEnabled, "tutorialEnabled");
  s.setIntForKey(tutorialStep, "tutorialStep");
  s.setIntForKey(controlType, "controlType");
  return s.save();
}

// Every value other than kPuzzleMode counts as zen, so without the assertion an unset mode of 0
// would end up in the zen fields.
bool Player::puzzleModeChecked() const {
  ENGINE_ASSERT(gameMode != 0, "Player gameMode not initalized");
  return gameMode == kPuzzleMode;
}

void Player::setGameLevel(int level) {
  if (puzzleModeChecked())
    puzzleGameLevel = level;
  else
    zenGameLevel = level;
}
int Player::gameLevel() { return puzzleModeChecked() ? puzzleGameLevel : zenGameLevel; }

void Player::setLevelScore(int score) {
  if (puzzleModeChecked())
    puzzleLevelScore = score;
  else
    zenLevelScore = score;
}
int Player::levelScore() { return puzzleModeChecked() ? puzzleLevelScore : zenLevelScore; }

void Player::setLevelBonus(int bonus) {
  if (puzzleModeChecked())
    puzzleLevelBonus = bonus;
  else
    zenLevelBonus = bonus;
}
int Player::levelBonus() { return puzzleModeChecked() ? puzzleLevelBonus : zenLevelBonus; }

void Player::setLevelBoardString(const std::string& board) {
  if (puzzleModeChecked())
    puzzleBoardString = board;
  else
    zenBoardString = board;
}
std::string Player::levelBoardString() { return puzzleModeChecked() ? puzzleBoardString : zenBoardString; }

// Changes fields only; savePlayer() has to follow for the result to be kept.
void Player::levelCompleted() {
  ENGINE_ASSERT(gameMode != 0, "Player gameMode not initalized");
  gamePlayed = saturatingAdd(gamePlayed, 1);
  // Runs before the level and the total move on, so the tally describes the level just played. At
  // level 4 with a total of 1000, a score of 300 and a bonus of 50, it keeps 4 and 1000, while the
  // fields go on to 5 and 1350.
  copyLevelParamsToStat();
  setGameLevel(saturatingAdd(gameLevel(), 1));
  // Score and bonus are added as long long, so their sum cannot overflow before saturatingAdd()
  // limits the total.
  totalHighScore = saturatingAdd(totalHighScore, static_cast<long long>(levelScore()) + levelBonus());
  tally_.hintAwarded = gameHints < kMaxHints;
  if (tally_.hintAwarded) gameHints += 1;
  // Last, because the tally and the total above still need the level's score.
  resetLevelParms();
}

void Player::copyLevelParamsToStat() {
  tally_.totalScore = totalHighScore;
  tally_.level = gameLevel();
  tally_.levelScore = levelScore();
  tally_.levelBonus = levelBonus();
}

void Player::resetGameParams() {
  puzzleGameLevel = 0;
  zenGameLevel = 0;
}

// Puzzle mode clears only the puzzle fields, another mode only the zen fields, and mode 0 both.
// levelStars goes with the puzzle fields.
void Player::resetLevelParms() {
  if (gameMode == kPuzzleMode || gameMode == 0) {
    puzzleBoardString.clear();
    puzzleLevelScore = 0;
    levelStars = 0;
  }
  if (gameMode != kPuzzleMode) {
    zenBoardString.clear();
    zenLevelScore = 0;
    zenBoardId = 0;
  }
}

void Player::resetTotalParms() {
  resetGameParams();
  resetLevelParms();
  subGameMode = 1;
  totalStars = 0;
  // Set only after resetLevelParms() has used the old mode to choose its fields. From here on the
  // per-mode accessors assert until a mode is chosen again.
  gameMode = 0;
  isFacebookPosted = false;
  isGameRated = false;
  rateRequestTime_ = 0;
  isHintOn = true;
  isHelpShown = false;
  isPowerSaving = false;
  fbGiftCount = 20;
  gamePlayed = 0;
  musicVolume = 1.0f;
  sfxVolume = 1.0f;
  tutorialEnabled = true;
  hintInterval = 0.5f;
  tutorialStep = 0;
  controlType = 0;
}

// The two boards are emptied in memory and reach the storage with the next savePlayer(), while the
// anchor and gallery lists are set in the storage right here. Levels and scores stay.
void Player::clearGameSave() {
  puzzleBoardString.clear();
  zenBoardString.clear();
  saveSelectionAnchorList("");
  saveGalleryList("", "Total");
  saveGalleryList("", "PicIDShown");
  saveGalleryList("", "PicID");
}

long Player::hashNumber(long value, long previous) {
  // 64-bit arithmetic: |previous| < 2^31 and |value| < 2^31 keep every product far from overflow.
  long mixed = (previous * kHashMultiplier + value * kHashValueFactor + kHashOffset) % kHashModulus;
  // The remainder has the sign of the mixed value, so a negative one is turned round; the result
  // lies between 0 and 2147483628 and fits an int. For value 1 and previous 0 it is 7919 + 12345 =
  // 20264.
  return mixed < 0 ? -mixed : mixed;
}

// Each round feeds the next, so the order of the fields is part of the value: swapping two of
// them, or leaving out the six zero rounds, changes the result for the same profile.
int Player::genHashValue() const {
  long h = 0;
  for (long value :
       {static_cast<long>(totalHighScore), static_cast<long>(totalStars), static_cast<long>(puzzleGameLevel),
        static_cast<long>(zenGameLevel), static_cast<long>(puzzleLevelScore), static_cast<long>(zenLevelScore)})
    h = hashNumber(value, h);
  for (int i = 0; i < 6; ++i) h = hashNumber(0, h);
  return static_cast<int>(h);
}

// Replaces the stored score without comparing; a caller that wants to keep the best one must read
// it first.
void Player::saveLevelScore(int level, int score) { storage().setIntForKey(score, key("levelScore%04d", level)); }
int Player::readLevelScore(int level) { return storage().getIntForKey(key("levelScore%04d", level)); }
void Player::saveLevelStars(int level, int stars) { storage().setIntForKey(stars, key("levelStars%04d", level)); }
int Player::readLevelStars(int level) { return storage().getIntForKey(key("levelStars%04d", level)); }

bool Player::checkStageCompleted(int stage) {
  // Levels count from 1: stage 1 covers 1 to 1000 and stage 2 covers 1001 to 2000. The first level
  // with 0 stars ends the search, so only a completed stage reads all thousand keys.
  for (int level = (stage - 1) * kLevelsPerStage + 1; level <= stage * kLevelsPerStage; ++level) {
    if (readLevelStars(level) == 0) return false;
  }
  return true;
}

int Player::readGallerySolved(int picture) { return storage().getIntForKey(key("gallery%04d", picture)); }
void Player::increseGallerySolved(int picture) {
  // The key is built once for both the read and the write, so the two cannot drift apart.
  std::string k = key("gallery%04d", picture);
  storage().setIntForKey(saturatingAdd(storage().getIntForKey(k), 1), k);
}

void Player::saveGalleryList(const std::string& list, const std::string& name) {
  storage().setStringForKey(list, key("galleryList%s", name.c_str()));
}
std::string Player::readGalleryList(const std::string& name) {
  return storage().getStringForKey(key("galleryList%s", name.c_str()));
}

// Writes true only; nothing in this class takes an achievement back.
void Player::unlockAchievement(int number) { storage().setBoolForKey(true, key("achievement%04d", number)); }
bool Player::isAchievementUnlocked(int number) {
  return storage().getBoolForKey(key("achievement%04d", number), false);
}

void Player::saveSelectionAnchorList(const std::string& list) { storage().setStringForKey(list, "selectionAnchorTag"); }
std::string Player::readSelectionAnchorList() { return storage().getStringForKey("selectionAnchorTag"); }

int Player::saveLocalLBScore(int score, int level) {
  // A slot that reads 0 counts as empty, so a score of 0 or less must not enter the list.
  if (score <= 0) return -1;
  for (int i = 0; i < kLocalTopTen; ++i) {
    // Only a lower score moves on, so an equal one goes above the older entry, and an empty slot
    // takes any score that gets this far.
    if (score < loadLocalLBScore(i)) continue;
    // Moves entries down from the bottom up, so none is overwritten before it is copied; in a full
    // list the last one drops out. With 50 and 30 stored, a new 40 gets slot 1: 30 moves to slot
    // 2, and the list reads 50, 40, 30.
    for (int n = kLocalTopTen - 1; n > i; --n) {
      int below = loadLocalLBScore(n - 1);
      if (below == 0) continue;
      storage().setIntForKey(below, key("LOCAL_LB_SCORE_%02d", n));
      storage().setIntForKey(loadLocalLBLevel(n - 1), key("LOCAL_LB_LEVEL_%02d", n));
      storage().setStringForKey(loadLocalLBDate(n - 1), key("LOCAL_LB_DATE_%02d", n));
    }
    char date[32] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // "%F" gives year-month-day, such as 2001-02-03; if the local time cannot be found, the date
    // stays empty and the score is still entered.
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%F", &local);
    storage().setIntForKey(score, key("LOCAL_LB_SCORE_%02d", i));
    storage().setIntForKey(level, key("LOCAL_LB_LEVEL_%02d", i));
    storage().setStringForKey(date, key("LOCAL_LB_DATE_%02d", i));
    // The slot counts from 0, so the best score returns 0 and -1 is left to mean not entered.
    return i;
  }
  return -1;
}

int Player::loadLocalLBScore(int slot) { return storage().getIntForKey(key("LOCAL_LB_SCORE_%02d", slot)); }
int Player::loadLocalLBLevel(int slot) { return storage().getIntForKey(key("LOCAL_LB_LEVEL_%02d", slot)); }
std::string Player::loadLocalLBDate(int slot) { return storage().getStringForKey(key("LOCAL_LB_DATE_%02d", slot)); }
