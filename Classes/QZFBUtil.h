#pragma once
// The game's side of the social network: asks the host activity (JavaBridge.h) to sign in, post
// and show dialogs, turns its JSON replies into a leaderboard of friends and a list of requests,
// keeps the gift time rules, and starts the download of the friends' profile pictures.
//
// Main thread only: the activity's callbacks arrive on the engine's thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RefCounted.h"
#include "RefPtr.h"

class PictureDownloader;

struct STRUCT_LEADERBOARD_ENTRY {
  std::string name;
  std::string uid;
  long score = 0;
};

enum REQUEST_TYPE { REQUEST_NONE = 0, REQUEST_ASK = 1, REQUEST_COINS = 2 };

struct STRUCT_REQUEST_ENTRY {
  std::string requestId;
  std::string fromUID;
  std::string fromName;
  REQUEST_TYPE type = REQUEST_NONE;
};

class QZFBUtil : public RefCounted {
 public:
  /// Entries each table holds at most.
  static constexpr int kMaxEntries = 100;
  /// Seconds between two gifts asked of (or received from) one person: six hours.
  static constexpr long kGiftWindow = 21600;

  /// The social service, created on the first call (kept for the whole process).
  static QZFBUtil* sharedManager();

  /// Empties the tables, clears the flags and the downloader; true.
  bool init();

  /// Do nothing: the session is the activity's.
  void FB_CreateNewSession() {}
  void FB_Logout() {}
  /// The activity's session is valid.
  bool FB_isLogined();
  /// Asks the activity to sign in.
  void FB_Login();
  /// Marks the profile as having posted, then posts (b, a) to the wall.
  void FB_PostToWall(long a, long b);
  /// Marks the profile as having posted, then posts (b, a) without a dialog.
  void FB_PostToWallSilent(long a, long b);
  /// Posts the score; alsoGet asks the activity to fetch the scores afterwards.
  void processSendScore(long score, bool alsoGet);
  /// Posts the score.
  void FB_SendScore(long score);
  /// Shows the friend list, then posts the score and fetches the scores.
  void FB_SendAndGetScores(long score);
  /// Clears scoresLoaded and asks for the friend list and the scores.
  void FB_GetScores();
  /// Clears requestsLoaded and asks for the requests.
  void FB_GetRequests();
  /// Sends a request of the type to the person.
  void FB_SendRequest(const std::string& uid, REQUEST_TYPE type);
  /// Deletes every received request (duplicates included) of that sender and type.
  void FB_DeleteRequests(const std::string& uid, REQUEST_TYPE type);
  /// Downloads the pictures of the senders of the kept requests.
  void FB_DownloadReqImages();
  /// Releases the current download, if any (its thread runs on).
  void networkClose();

  /// Entries on the leaderboard (friends with a score, then those without), at most kMaxEntries.
  int leaderboardCount() const { return static_cast<int>(leaderboard_.size()); }
  /// The requests as received, at most kMaxEntries.
  int allRequestCount() const { return static_cast<int>(allRequests_.size()); }
  /// The kept requests: the last of each sender and type.
  int requestCount() const { return static_cast<int>(requests_.size()); }

  /// The leaderboard's fields, highest score first. An index outside 0 … leaderboardCount() − 1
  /// is logged and gives "" or 0.
  std::string getLeaderboardEntryName(int index) const { return leaderboardEntry(index).name; }
  std::string getLeaderboardEntryUID(int index) const { return leaderboardEntry(index).uid; }
  long getLeaderboardEntryScore(int index) const { return leaderboardEntry(index).score; }
  /// The greatest score on the leaderboard, at least 0.
  long getLeaderboardEntryMaxScore() const;
  /// The kept requests' fields. An index outside 0 … requestCount() − 1 is logged and gives ""
  /// or REQUEST_NONE.
  REQUEST_TYPE getRequestEntryType(int index) const { return requestEntry(index).type; }
  std::string getRequestEntryId(int index) const { return requestEntry(index).requestId; }
  std::string getRequestEntryFromName(int index) const { return requestEntry(index).fromName; }
  std::string getRequestEntryFromUID(int index) const { return requestEntry(index).fromUID; }

  /// Fetches the signed-in user's id; true when uid is that id (never for an empty id).
  bool isMySelf(const std::string& uid);
  /// True when the person was last asked for a gift more than six hours ago (or never).
  bool isAllowToAsk(const std::string& uid) const;
  // The gift steps with leaderboard entry `index`; an index outside the leaderboard is logged and
  // does nothing.
  /// Asks the person for a gift (recordAskGiftTime is a separate step).
  void askGift(int index);
  /// Stores now as the time the person was asked ("FBS" + uid).
  void recordAskGiftTime(int index);
  /// Sends coins to the person and deletes that person's "ask" requests.
  void sendGift(int index);
  /// Deletes the person's "coins" requests and stores now as the receive time ("FBA" + uid).
  void receiveGift(int index);
  /// True when a kept request of that sender and type exists and, for coins, the last gift from
  /// that person came more than six hours ago.
  bool isAllowToReceive(const std::string& uid, REQUEST_TYPE type) const;

  /// The activity's scores reply is ready: pulls, parses and stores it, then adds the friends.
  void fbOnLoadedScores();
  /// Adds the friends without a score, then sorts (stops when the friend list does not parse).
  void FB_RandomFriend();
  /// Sorts the leaderboard, logs it and starts the picture download.
  void FB_PostGetScores();
  /// The activity's requests reply is ready: pulls, parses and stores it.
  void fbOnLoadedRequests();
  /// Keeps the last request of each sender and type.
  void FB_PostGetRequests();
  /// The activity has loaded the friend list.
  void fbOnLoadedFriendLists() { friendListsLoaded_ = true; }

  /// The last scores reply has been stored (cleared by FB_GetScores).
  bool scoresLoaded() const { return scoresLoaded_; }
  /// The last requests reply has been stored (cleared by FB_GetRequests).
  bool requestsLoaded() const { return requestsLoaded_; }
  bool friendListsLoaded() const { return friendListsLoaded_; }
  /// The signed-in user's id as isMySelf last fetched it ("" before).
  const std::string& currentUserUID() const { return currentUserUID_; }

  /// Replaces the clock (seconds since 1970) used by the gift rules; an empty one restores time().
  void setClock(std::function<std::int64_t()> clock);
  /// The current picture download, or null (retained by the service).
  PictureDownloader* currentDownloader() const { return downloader_.get(); }

 private:
  QZFBUtil() = default;
  /// The entry, or (logged) an empty one when the index is outside the table.
  const STRUCT_LEADERBOARD_ENTRY& leaderboardEntry(int index) const;
  const STRUCT_REQUEST_ENTRY& requestEntry(int index) const;
  /// The entry for a gift step, or null (logged) when the index is outside the leaderboard.
  const STRUCT_LEADERBOARD_ENTRY* giftEntry(int index, const char* step) const;
  std::int64_t now() const;
  void startDownload(const std::vector<std::string>& uids);
  /// Gift times are kept as decimal text of seconds since 1970, which no year overflows; a time
  /// kept as an int (as earlier versions did) still reads. 0 when there is none.
  static void storeGiftTime(const std::string& key, std::int64_t seconds);
  static std::int64_t giftTime(const std::string& key);

  std::function<std::int64_t()> clock_;
  RefPtr<PictureDownloader> downloader_;
  bool scoresLoaded_ = false;
  bool requestsLoaded_ = false;
  bool friendListsLoaded_ = false;
  std::string currentUserUID_;
  std::vector<STRUCT_LEADERBOARD_ENTRY> leaderboard_;  ///< sorted by score, highest first, after each load
  std::vector<STRUCT_REQUEST_ENTRY> allRequests_;      ///< the requests as received
  std::vector<STRUCT_REQUEST_ENTRY> requests_;         ///< the last request of each sender and type
};
