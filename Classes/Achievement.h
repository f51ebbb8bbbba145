#pragma once
// The 97 achievements: six for the number of levels completed, 91 for finding every picture of a
// themed set (a gallery set) a number of times. The manager keeps which are unlocked, checks the
// unlock rules when a level is won or a word is found, stores each unlock in the profile
// ("achievement%04d") and announces it with a pop-up that slides in from the top of the screen.
// Pop-ups of one burst start 7 seconds apart.
#include <functional>
#include <string>
#include <vector>

#include "ObjectArray.h"
#include "RefCounted.h"
#include "RefPtr.h"

class Node;

/// One row of the achievements table.
struct AchievementRow {
  enum Kind { kGamesPlayed = 0, kGallerySet = 1 };
  const char* title;  ///< shown in the pop-up and the list
  Kind kind;
  int threshold;           ///< levels completed, or solves needed for each picture of the set
  const char* pictureIds;  ///< gallery set: comma-separated picture ids; "" for games played
};

class Achievement : public RefCounted {
 public:
  static constexpr int kAchievementCount = 97;
  /// Unlock flags read from the profile (rows beyond the table are kept unused).
  static constexpr int kFlagCount = 500;
  /// Seconds between the starts of pop-ups that come in a burst.
  static constexpr int kPopUpSpacing = 7;

  /// The manager, created on first use: flags from the profile, the cached "gallery" table.
  static Achievement* sharedManager();
  /// Forgets the manager so that the next sharedManager() reads the profile anew (tests).
  static void purgeSharedManager();
  ~Achievement() override;

  /// The fixed table row (0 … 96), or null outside it.
  static const AchievementRow* rowAt(int row);
  /// The picture ids of a row as numbers (empty for games-played rows and rows outside the table).
  static const std::vector<int>& pictureIdsOf(int row);

  /// 97.
  int achievementCount() const { return kAchievementCount; }
  /// How many of rows 0 … 96 are unlocked.
  int unlockedAchievementCount() const;
  /// True when the row (0 … 499) is unlocked.
  bool isUnlocked(int row) const;
  /// The row's title when it is in the table and unlocked, else "".
  std::string unlockedAchievementTitle(int row) const;
  /// The text under the title in the list: "Awarded" for games played; for a gallery set the
  /// pictures' words in the profile's language joined by " + " (a line break before the fourth).
  std::string unlockedAchievementObjects(int row) const;

  /// Unlocks, in row order, every games-played achievement that `played` reaches.
  void unlockAchievementWithGamePlayed(Node* layer, int played);
  /// Unlocks, in row order, every gallery set holding `pictureId` whose pictures have all been
  /// solved at least the row's threshold times.
  void unlockAchievementWithGallery(Node* layer, int pictureId);
  /// Unlocks one achievement (stored in the profile) and schedules its pop-up on the layer at
  /// z-order 9999; an unlocked row, or one outside the table, does nothing. Without a layer the
  /// unlock is still stored and no pop-up is shown.
  void recordStatusAndPopUpWithLayer(Node* layer, int row);

  /// When the most recently scheduled pop-up starts (seconds since 1970; 0 before the first).
  long getLastPopUpStart() const { return lastPopUpStart_; }
  /// Replaces the clock (seconds since 1970); an empty function restores time().
  void setClock(std::function<long()> clock);

  /// The unique name given to pop-up sprites ("ac_popup").
  static constexpr const char* kPopUpName = "ac_popup";

 private:
  Achievement() = default;
  bool init();
  long now() const;
  std::string wordOfPicture(int pictureId, int column) const;
  void showPopUp(Node* layer, int row, float delay);

  long lastPopUpStart_ = 0;
  bool unlockedFlags_[kFlagCount] = {};
  RefPtr<ObjectArray> galleryTable_;  ///< the cached "gallery" table
  std::function<long()> clock_;
};
