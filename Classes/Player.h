#pragma once
// The player's profile: progress and settings kept across runs in the key-value store (through
// QZStorage). The stored members are read once when the profile is created and written back,
// then flushed, by savePlayer. Families of keys (level scores and stars, solved counts,
// achievements, gallery lists, selection anchors, the local top ten) are read and written one by
// one and reach the device with the next flush.
//
// Two game modes share the profile: puzzle (gameMode 1) and zen (any other non-zero mode); the
// level, level score, level bonus and board string exist once per mode and the mode accessors
// pick the current mode's member. The file layout is described in docs/formats.md ("Save").
#include <string>

#include "RefCounted.h"

/// What the level just completed earned, as the level-over dialog tallies it (never stored).
struct LevelTally {
  int totalScore = 0;  ///< totalHighScore before the level
  int level = 0;       ///< the number of the level completed
  int levelScore = 0;
  int levelBonus = 0;
  bool hintAwarded = false;  ///< the level gave a hint (fewer than five were held)
};

class Player : public RefCounted {
 public:
  static constexpr int kPuzzleMode = 1;
  static constexpr int kMaxHints = 5;
  static constexpr int kLocalTopTen = 10;

  /// The profile, created and loaded on the first call (kept for the whole process).
  static Player* sharedPlayer();
  /// Forgets the profile so that the next sharedPlayer() loads it anew from the store (tests,
  /// and a restart of the game within one process).
  static void purgeSharedPlayer();

  /// Reads every stored member (absent keys give their first-run values; values out of range
  /// are brought into it, logged: negative counters to 0, an unknown language to English, volumes
  /// to 0 … 1).
  void loadPlayer();
  /// Writes every stored member (the integrity value freshly computed) and flushes the store;
  /// false when the flush failed (the store logs it; the game posts the save notice).
  bool savePlayer();

  // The current mode's level, level score, level bonus and board string.
  void setGameLevel(int level);
  int gameLevel();
  void setLevelScore(int score);
  int levelScore();
  void setLevelBonus(int bonus);
  int levelBonus();
  void setLevelBoardString(const std::string& board);
  std::string levelBoardString();

  /// Books the level just won: counts, the tally, next level, totals, a hint while fewer than 5
  /// are held, clears the level. Counters saturate at the int limit. Not saved: the caller unlocks
  /// what the level earned first, so that one save holds the level and its achievements.
  void levelCompleted();
  /// Copies the current total and level values into the tally (its hint stays as it was).
  void copyLevelParamsToStat();
  /// The tally of the last level completed (zeros before one is).
  const LevelTally& levelTally() const { return tally_; }
  /// The pending rating request (seconds since 1970, set when the rating page opens), 0 for none;
  /// 0 at load, never stored.
  int rateRequestTime() const { return rateRequestTime_; }
  void setRateRequestTime(int seconds) { rateRequestTime_ = seconds; }
  /// Both mode levels to 0.
  void resetGameParams();
  /// Clears the level under way of the current mode (both modes when no mode is chosen).
  void resetLevelParms();
  /// Returns the settings to their first-run values (keeps totalHighScore and gameHints); not saved.
  void resetTotalParms();
  /// Forgets the game under way: board strings in memory; anchors and gallery lists in the store.
  void clearGameSave();

  /// The integrity value of the six progress members (see docs/formats.md).
  int genHashValue() const;
  /// One mixing step: the next value from a profile value and the previous result.
  static long hashNumber(long value, long previous);

  // Key families
  void saveLevelScore(int level, int score);
  int readLevelScore(int level);
  void saveLevelStars(int level, int stars);
  int readLevelStars(int level);
  /// True when every level of the stage (1000 levels) has stars.
  bool checkStageCompleted(int stage);
  /// The solved count of a picture id.
  int readGallerySolved(int picture);
  /// Adds 1 to the solved count of a picture id (saturating).
  void increseGallerySolved(int picture);
  void saveGalleryList(const std::string& list, const std::string& name);
  std::string readGalleryList(const std::string& name);
  void unlockAchievement(int number);
  bool isAchievementUnlocked(int number);
  void saveSelectionAnchorList(const std::string& list);
  std::string readSelectionAnchorList();
  /// Enters a score into the local top ten (highest first); its slot, or −1 when it does not
  /// enter (or is 0 or less).
  int saveLocalLBScore(int score, int level);
  int loadLocalLBScore(int slot);
  int loadLocalLBLevel(int slot);
  std::string loadLocalLBDate(int slot);

  // Stored members, named after their keys, in the order they are loaded and saved.
  int totalHighScore = 0;
  int totalStars = 0;
  int totalZenScore = 0;
  int puzzleGameLevel = 0;
  int zenGameLevel = 0;
  int zenBoardId = 0;
  int gameHints = 0;
  int puzzleLevelScore = 0;
  int zenLevelScore = 0;
  int levelStars = 0;
  std::string puzzleBoardString;
  std::string zenBoardString;
  int gameID = 0;  ///< the integrity value as last loaded or saved
  int gameMode = 0;
  int subGameMode = 1;
  bool isGameRated = false;
  bool isFacebookPosted = false;
  bool isHelpShown = false;
  bool isHintOn = true;
  bool isPowerSaving = false;
  int fbGiftCount = 0;
  int gamePlayed = 0;
  float musicVolume = 1.0f;
  float sfxVolume = 1.0f;
  float hintInterval = 0.5f;
  bool tutorialEnabled = true;
  int tutorialStep = 0;
  int controlType = 0;

  int puzzleLevelBonus = 0;  ///< stored, so that a restored game keeps the bonus its words earned
  int zenLevelBonus = 0;

 private:
  Player() = default;
  /// True in puzzle mode; asserts when no mode is chosen (the zen members are used then).
  bool puzzleModeChecked() const;
  void clampLoadedValues();

  LevelTally tally_;
  int rateRequestTime_ = 0;
};
