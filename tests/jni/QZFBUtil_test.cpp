// The social service, fed by the scripted host activity in a real JVM: the activity sets its
// reply and calls the native callback, which pulls the reply back through the bridge.
#include "QZFBUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine.h"
#include "FileUtils.h"
#include "Log.h"
#include "PictureDownloader.h"
#include "Player.h"
#include "QZStorage.h"
#include "TestJvm.h"
#include "TestSupport.h"

namespace {

// Ben and Cat tie at 50 so that the order of equal scores is tested too. The ids are JSON strings
// here.
const char* kScores = R"({"data":[{"user":{"name":"Ann","id":"101"},"score":30},)"
                      R"({"user":{"name":"Ben","id":"102"},"score":50},)"
                      R"({"user":{"name":"Cat","id":"103"},"score":50}]})";
// Here the uid is a JSON number, so finding Ben again means matching 102 with the "102" of the
// score reply. Dan is in this list only and must join the board with score 0.
const char* kFriends = R"({"data":[{"name":"Ben","uid":102},{"name":"Dan","uid":104}]})";
// r1 and r3 share both sender and kind, while r2 differs in kind, so three received requests come
// down to two kept ones.
const char* kRequests = R"({"data":[{"id":"r1","from":{"name":"Xia","id":"7"},"data":"ask"},)"
                        R"({"id":"r2","from":{"name":"Xia","id":"7"},"data":"coins"},)"
                        R"({"id":"r3","from":{"name":"Xia","id":"7"},"data":"ask"}]})";

class QZFBUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp returns at once and the test body does not run, but TearDown still does,
    // with fb_ left null.
    env_ = testJvm(JvmClassPath::WithHost);
    if (env_ == nullptr) GTEST_SKIP() << "this process's JVM runs without the host class";
    // The directory is emptied before the engine and the player are reset, so that nothing they
    // load afterwards can come from an earlier run.
    freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine::reset();
    Player::purgeSharedPlayer();                        // the profile is read again from this test's store
    PictureDownloader::setEndpointHost("127.0.0.1:1");  // nothing listens: pictures fail at once
    callHost(env_, "resetScript");
    fb_ = QZFBUtil::sharedManager();
    ASSERT_NE(fb_, nullptr);
    // The manager is shared by the tests of this process, so init has to clear the tables and
    // loaded flags that the test before left behind.
    fb_->init();
    // The clock reads now_ at each call, so a test moves time just by assigning to now_.
    fb_->setClock([this] { return now_; });
  }
  void TearDown() override {
    // The clock captures this fixture, which is destroyed after the test while the shared manager
    // lives on. Left in place, it would read a dead object.
    if (fb_) fb_->setClock(nullptr);
    PictureDownloader::setEndpointHost("");
  }

  void deliverScores(const char* scores, const char* friends) {
    // The friend reply is scripted first because the native callback asks for it while
    // deliverScores is still running. Set afterwards, it would come too late.
    callHost(env_, "scriptFriendLists", friends);
    callHost(env_, "deliverScores", scores);
  }
  // One row per entry as "name uid score", such as "Ben 102 50", read through the public getters
  // in board order.
  std::vector<std::string> board() const {
    std::vector<std::string> rows;
    for (int i = 0; i < fb_->leaderboardCount(); ++i) {
      rows.push_back(fb_->getLeaderboardEntryName(i) + " " + fb_->getLeaderboardEntryUID(i) + " " +
                     std::to_string(fb_->getLeaderboardEntryScore(i)));
    }
    return rows;
  }
  // One row per kept request as "id name uid type", where type 1 stands for "ask" and 2 for
  // "coins": r2 gives "r2 Xia 7 2".
  std::vector<std::string> kept() const {
    std::vector<std::string> rows;
    for (int i = 0; i < fb_->requestCount(); ++i) {
      rows.push_back(fb_->getRequestEntryId(i) + " " + fb_->getRequestEntryFromName(i) + " " +
                     fb_->getRequestEntryFromUID(i) + " " + std::to_string(fb_->getRequestEntryType(i)));
    }
    return rows;
  }

  JNIEnv* env_ = nullptr;
  QZFBUtil* fb_ = nullptr;
  // Seconds, held in 64 bits because one test sets a time that does not fit in 32.
  std::int64_t now_ = 1700000000;
};

TEST_F(QZFBUtilTest, ScoresAndFriendsMakeOneSortedLeaderboardAndStartThePictureDownload) {
  LogCapture log;
  deliverScores(kScores, kFriends);
  // Scores run from high to low and the tie at 50 stays in reply order. Ben, listed in both
  // replies, appears once with his score, not again with 0.
  EXPECT_EQ(board(), (std::vector<std::string>{"Ben 102 50", "Cat 103 50", "Ann 101 30", "Dan 104 0"}));
  EXPECT_TRUE(fb_->scoresLoaded());
  EXPECT_EQ(fb_->getLeaderboardEntryMaxScore(), 50);
  // One score callback makes both pulls: first the scores, then the friends to merge in.
  EXPECT_EQ(takeHostCalls(env_), "facebook_getScoresResponse\nfacebook_getFriendListsResponse");
  ASSERT_NE(fb_->currentDownloader(), nullptr);
  // The ids follow the sorted board and include Dan, so the download starts after both merging and
  // sorting.
  EXPECT_EQ(fb_->currentDownloader()->ids(), (std::vector<std::string>{"102", "103", "101", "104"}));
  // The downloader's directory has no slash at its end, while the writable path has one.
  EXPECT_EQ(fb_->currentDownloader()->directory() + "/", Engine::get().files().writablePath());
  for (const char* line : {"fbOnLoadedScores", "string from Java: {\"data\":[{\"user\":{\"name\":\"Ann\"",
                           "m_LeaderboardCount 4", "Name Ben ID 102 Score 50", "Name Dan ID 104 Score 0"}) {
    EXPECT_TRUE(log.contains(line)) << line;
  }
}

TEST_F(QZFBUtilTest, ScoreRepliesTable) {
  struct Case {
    const char* name;
    const char* scores;
    const char* friends;
    std::vector<std::string> board;
    bool loaded;
  };
  // In the first case the entry without a score gets 0 and the one without a user gets "unknown"
  // and uid 0, after which 7 sorts ahead. In the fourth the score entries are already in the table
  // when the friend list fails, so Low with 1 stays ahead of High with 9 and the loaded flag stays
  // false.
  const Case cases[] = {
      {"missing members take their defaults",
       R"({"data":[{"user":{}},{"score":7}]})",
       R"({"data":[]})",
       {"unknown 0 7", "unknown 0 0"},
       true},
      {"a friend already on the board is not added twice, nor a friend listed twice",
       R"({"data":[{"user":{"name":"Ann","id":"101"},"score":1}]})",
       R"({"data":[{"name":"Ann","uid":101},{"name":"Eve","uid":105},{"name":"Eve","uid":105}]})",
       {"Ann 101 1", "Eve 105 0"},
       true},
      {"64-bit friend ids are written in decimal",
       R"({"data":[{"user":{"name":"Ann","id":"1"},"score":2}]})",
       R"({"data":[{"name":"Big","uid":100000000000000123}]})",
       {"Ann 1 2", "Big 100000000000000123 0"},
       true},
      {"a friend list that does not parse stops before sorting",
       R"({"data":[{"user":{"name":"Low","id":"1"},"score":1},{"user":{"name":"High","id":"2"},"score":9}]})",
       "nonsense",
       {"Low 1 1", "High 2 9"},
       false},
      {"an empty data array empties the board", R"({"data":[]})", kFriends, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the board and the loaded flag. Otherwise the true left by the third case would hide
    // that the fourth never sets it.
    fb_->init();
    deliverScores(c.scores, c.friends);
    EXPECT_EQ(board(), c.board);
    EXPECT_EQ(fb_->scoresLoaded(), c.loaded);
  }
}

TEST_F(QZFBUtilTest, AnEmptyScoresReplyStartsNoDownload) {
  // Two friends are scripted on purpose: had they been merged, the board would not be empty and
  // there would be pictures to fetch.
  deliverScores(R"({"data":[]})", kFriends);
  EXPECT_TRUE(fb_->scoresLoaded());
  EXPECT_EQ(fb_->currentDownloader(), nullptr);
  EXPECT_EQ(takeHostCalls(env_), "facebook_getScoresResponse");  // the friends are not even asked
}

TEST_F(QZFBUtilTest, MalformedScoreRepliesChangeNothing) {
  deliverScores(kScores, kFriends);
  // Asking again clears the loaded flag but keeps the board, so a bad reply that set the flag or
  // touched a row would show up below.
  fb_->FB_GetScores();
  ASSERT_FALSE(fb_->scoresLoaded());
  PictureDownloader* before = fb_->currentDownloader();
  // The replies go from no text and broken JSON, through valid JSON of the wrong shape, to single
  // members of the wrong type, a number beyond the int range and an error reply without "data". A
  // missing member takes its default, but one of the wrong type rejects the whole reply. The cast
  // gives the null the same type as the literals, which the braced list needs to deduce its
  // element type.
  for (const char* reply :
       {static_cast<const char*>(nullptr), "", "{", "not json", "[1,2]", "17", R"({"data":5})", R"({"data":{"a":1}})",
        R"({"data":[3]})", R"({"data":[{"user":5,"score":1}]})", R"({"data":[{"user":{"name":7},"score":1}]})",
        R"({"data":[{"user":{"id":101},"score":1}]})", R"({"data":[{"user":{},"score":"x"}]})",
        R"({"data":[{"user":{},"score":1e300}]})", R"({"error":{"message":"rate limited"}})"}) {
    SCOPED_TRACE(reply ? reply : "(null)");
    deliverScores(reply, kFriends);
    EXPECT_EQ(board(), (std::vector<std::string>{"Ben 102 50", "Cat 103 50", "Ann 101 30", "Dan 104 0"}));
    EXPECT_FALSE(fb_->scoresLoaded());
    // The same pointer as before means that no new download was started.
    EXPECT_EQ(fb_->currentDownloader(), before);
  }
}

TEST_F(QZFBUtilTest, TheLeaderboardHoldsAtMostOneHundredEntries) {
  std::string scores = R"({"data":[)";
  // Scores rise with the index, from 0 to 119, so the scores on the board tell which entries were
  // taken.
  for (int i = 0; i < 120; ++i) {
    scores += (i ? "," : "") + std::string(R"({"user":{"name":"P","id":")") + std::to_string(1000 + i) +
              R"("},"score":)" + std::to_string(i) + "}";
  }
  scores += "]}";
  deliverScores(scores.c_str(), R"({"data":[{"name":"Late","uid":5}]})");
  EXPECT_EQ(fb_->leaderboardCount(), 100);
  // The limit applies on arrival, before sorting: the first hundred entries, scores 0 to 99, are
  // held and the twenty higher ones are dropped. The best score is therefore 99, not 119, and the
  // friend "Late" finds no room.
  EXPECT_EQ(fb_->getLeaderboardEntryScore(0), 99);
  EXPECT_EQ(fb_->getLeaderboardEntryScore(99), 0);
  EXPECT_EQ(fb_->currentDownloader()->ids().size(), 100u);
}

TEST_F(QZFBUtilTest, RequestsKeepTheLastOfEachSenderAndType) {
  LogCapture log;
  callHost(env_, "deliverRequests", kRequests);
  EXPECT_EQ(fb_->allRequestCount(), 3);
  // r3 replaces r1, as both are asks from uid 7. The result keeps the order of arrival of the
  // survivors, so r2 comes first. The count of all requests above still includes r1.
  EXPECT_EQ(kept(), (std::vector<std::string>{"r2 Xia 7 2", "r3 Xia 7 1"}));
  EXPECT_TRUE(fb_->requestsLoaded());
  for (const char* line : {"fbOnLoadedRequests", "string from Java: {\"data\"", "m_requestAllCount 3",
                           "Req_id r1 Name Xia ID 7 Type 1", "m_requestCount 2"}) {
    EXPECT_TRUE(log.contains(line)) << line;
  }
  EXPECT_EQ(log.count("Req_id r3 Name Xia ID 7 Type 1"), 2);  // once received, once kept
  EXPECT_EQ(log.count("Req_id r1 Name Xia ID 7 Type 1"), 1);
}

TEST_F(QZFBUtilTest, RequestRepliesTable) {
  struct Case {
    const char* name;
    const char* reply;
    std::vector<std::string> kept;
    int all;
    bool loaded;
  };
  // A request without "from" gets the name "unknown" and uid 0, and the kind "poke" maps to type
  // 0. In the second case b differs from a in sender and c differs from a in kind, so all three
  // are kept.
  const Case cases[] = {
      {"defaults and an unknown kind", R"({"data":[{"id":"r9","data":"poke"}]})", {"r9 unknown 0 0"}, 1, true},
      {"senders and kinds are told apart",
       R"({"data":[{"id":"a","from":{"name":"X","id":"1"},"data":"ask"},{"id":"b","from":{"name":"Y","id":"2"},"data":"ask"},{"id":"c","from":{"name":"X","id":"1"},"data":"coins"}]})",
       {"a X 1 1", "b Y 2 1", "c X 1 2"},
       3,
       true},
      {"an empty data array empties both tables", R"({"data":[]})", {}, 0, true},
      {"malformed: nothing changes", R"({"data":[{"id":5}]})", {}, 0, false},
      {"does not parse: nothing changes", "{\"data\":[", {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fb_->init();
    callHost(env_, "deliverRequests", c.reply);
    EXPECT_EQ(kept(), c.kept);
    EXPECT_EQ(fb_->allRequestCount(), c.all);
    EXPECT_EQ(fb_->requestsLoaded(), c.loaded);
  }
  fb_->init();
  callHost(env_, "deliverRequests", kRequests);
  // Clears the loaded flag while the two kept requests stay, so that the bad replies below have
  // something to spoil.
  fb_->FB_GetRequests();
  callHost(env_, "deliverRequests", R"({"data":[{"from":[]}]})");
  EXPECT_EQ(kept().size(), 2u);
  EXPECT_FALSE(fb_->requestsLoaded());
  // An error reply has no "data" at all: it is no empty list either.
  callHost(env_, "deliverRequests", R"({"error":{"message":"rate limited"}})");
  EXPECT_EQ(kept().size(), 2u);
  EXPECT_FALSE(fb_->requestsLoaded());
}

TEST_F(QZFBUtilTest, OutgoingOperationsReachTheActivity) {
  struct Case {
    std::function<void()> call;
    const char* recorded;
  };
  // The wall calls hand their two numbers on in reverse order: (3, 4) is recorded as "4 3". The
  // last number of facebook_postScore is 1 when the scores are wanted back and 0 when not. The
  // final case expects an empty record because neither of its calls reaches the activity.
  const Case cases[] = {
      {[this] { fb_->FB_Login(); }, "facebook_login"},
      {[this] { fb_->FB_isLogined(); }, "facebook_IsSessionValid"},
      {[this] { fb_->FB_PostToWall(3, 4); }, "facebook_postToWall 4 3"},
      {[this] { fb_->FB_PostToWallSilent(5, 6); }, "facebook_postToWallSilent 6 5"},
      {[this] { fb_->FB_SendScore(120); }, "facebook_postScore 120 0"},
      {[this] { fb_->FB_SendAndGetScores(77); }, "facebook_showFriendLists\nfacebook_postScore 77 1"},
      {[this] { fb_->FB_GetScores(); }, "facebook_showFriendLists\nfacebook_showScores"},
      {[this] { fb_->FB_GetRequests(); }, "facebook_showRequests"},
      {[this] { fb_->FB_SendRequest("9", REQUEST_ASK); }, "facebook_sendRequest 9 1"},
      {[this] { fb_->FB_CreateNewSession(), fb_->FB_Logout(); }, ""},
  };
  for (const Case& c : cases) {
    c.call();
    // Taking the record also empties it, so each case sees its own calls only.
    EXPECT_EQ(takeHostCalls(env_), c.recorded);
  }
  EXPECT_TRUE(Player::sharedPlayer()->isFacebookPosted);
}

TEST_F(QZFBUtilTest, GiftsDeleteEveryMatchingRequestDuplicatesIncluded) {
  // Gift steps take a leaderboard index, not a request index. Xia is made the only entry, so index
  // 0 means uid 7, the sender of all three requests.
  deliverScores(R"({"data":[{"user":{"name":"Xia","id":"7"},"score":3}]})", R"({"data":[]})");
  callHost(env_, "deliverRequests", kRequests);
  // Throws away the calls recorded during both deliveries, which would otherwise mix with those of
  // the first gift.
  takeHostCalls(env_);
  fb_->sendGift(0);
  // Sending coins (type 2) answers the asks of that friend, so r1 and r3 are both deleted. r1 is
  // not among the kept requests, so the search must cover all received ones. The coins request r2
  // stays for receiveGift.
  EXPECT_EQ(takeHostCalls(env_), "facebook_sendRequest 7 2\nfacebook_deleteRequest r1\nfacebook_deleteRequest r3");
  fb_->askGift(0);
  EXPECT_EQ(takeHostCalls(env_), "facebook_sendRequest 7 1");
  fb_->receiveGift(0);
  EXPECT_EQ(takeHostCalls(env_), "facebook_deleteRequest r2");
  EXPECT_EQ(fb_->allRequestCount(), 3);  // the local tables stay as received
}

// Every look-up by index checks it: an index outside its table is logged and gives a neutral value
// (gift steps do nothing), where it used to read past the table.
TEST_F(QZFBUtilTest, LookUpsByIndexOutsideTheirTableAreLoggedAndGiveNothing) {
  deliverScores(kScores, kFriends);              // four entries
  callHost(env_, "deliverRequests", kRequests);  // two kept
  takeHostCalls(env_);
  // Each case reads once at a valid index, expecting found, and then at indexes outside the table,
  // expecting log followed by the index.
  struct Case {
    const char* what;
    int index;
    std::function<std::string(int)> read;
    const char* found;
    const char* log;
  };
  const auto text = [](long n) { return std::to_string(n); };
  // The indexes refer to the sorted board, so 2 is Ann with uid 101. The gift cases run the step
  // first and then return the host calls it made. Receiving at index 0 gives nothing because Ben,
  // uid 102, sent no request, and recording a time makes no host call.
  const Case cases[] = {
      {"name", 3, [this](int i) { return fb_->getLeaderboardEntryName(i); }, "Dan", "no leaderboard entry"},
      {"uid", 0, [this](int i) { return fb_->getLeaderboardEntryUID(i); }, "102", "no leaderboard entry"},
      {"score", 1, [&](int i) { return text(fb_->getLeaderboardEntryScore(i)); }, "50", "no leaderboard entry"},
      {"request id", 1, [this](int i) { return fb_->getRequestEntryId(i); }, "r3", "no request entry"},
      {"request type", 0, [&](int i) { return text(fb_->getRequestEntryType(i)); }, "2", "no request entry"},
      {"request name", 0, [this](int i) { return fb_->getRequestEntryFromName(i); }, "Xia", "no request entry"},
      {"request uid", 1, [this](int i) { return fb_->getRequestEntryFromUID(i); }, "7", "no request entry"},
      {"ask", 2, [this](int i) { return fb_->askGift(i), takeHostCalls(env_); }, "facebook_sendRequest 101 1",
       "askGift: no leaderboard entry"},
      {"send", 0, [this](int i) { return fb_->sendGift(i), takeHostCalls(env_); }, "facebook_sendRequest 102 2",
       "sendGift: no leaderboard entry"},
      {"receive", 0, [this](int i) { return fb_->receiveGift(i), takeHostCalls(env_); }, "",
       "receiveGift: no leaderboard entry"},
      {"record", 0, [this](int i) { return fb_->recordAskGiftTime(i), takeHostCalls(env_); }, "",
       "recordAskGiftTime: no leaderboard entry"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.read(c.index), c.found) << c.what;
    // The expected message tells which table the case reads, and so which count is its limit: 4
    // leaderboard entries or 2 kept requests.
    const bool leaderboard = std::string(c.log).find("leaderboard") != std::string::npos;
    const int past = leaderboard ? fb_->leaderboardCount() : fb_->requestCount();
    // Just past the end, far past it and below zero: 4, 54 and -1 for the leaderboard, 2, 52 and
    // -1 for the requests.
    for (int outside : {past, past + 50, -1}) {
      // A fresh capture for each index, so that a message from the previous one cannot satisfy the
      // check.
      LogCapture log;
      const std::string neutral = c.read(outside);
      EXPECT_TRUE(neutral.empty() || neutral == "0") << c.what << " " << outside << ": " << neutral;
      EXPECT_TRUE(log.contains(std::string(c.log) + " " + std::to_string(outside))) << c.what << " " << outside;
    }
  }
  EXPECT_EQ(fb_->leaderboardCount(), 4);
}

TEST_F(QZFBUtilTest, GiftTimeWindows) {
  deliverScores(R"({"data":[{"user":{"name":"Xia","id":"7"},"score":3}]})", R"({"data":[]})");
  callHost(env_, "deliverRequests", kRequests);
  const long start = now_;
  EXPECT_TRUE(fb_->isAllowToAsk("7"));  // never asked
  fb_->askGift(0);
  EXPECT_TRUE(fb_->isAllowToAsk("7"));  // asking does not record the time
  fb_->recordAskGiftTime(0);
  // The time is kept as decimal text under "FBS" followed by the uid.
  EXPECT_EQ(QZStorage::sharedManager()->getStringForKey("FBS7"), std::to_string(start));

  // Receiving needs a received request of that very kind from that sender. Uid 7 sent both kinds,
  // REQUEST_NONE matches neither, and uid 8 sent nothing.
  EXPECT_TRUE(fb_->isAllowToReceive("7", REQUEST_COINS));
  EXPECT_TRUE(fb_->isAllowToReceive("7", REQUEST_ASK));
  EXPECT_FALSE(fb_->isAllowToReceive("7", REQUEST_NONE));
  EXPECT_FALSE(fb_->isAllowToReceive("8", REQUEST_ASK));
  fb_->receiveGift(0);
  // Unlike askGift, receiveGift records its time itself, under "FBA" and the uid.
  EXPECT_EQ(QZStorage::sharedManager()->getStringForKey("FBA7"), std::to_string(start));

  struct Step {
    long after;
    bool ask;
    bool receiveCoins;
  };
  // The wait must be exceeded, not just reached: 21600 seconds after the recorded time is still
  // refused, 21601 is allowed. Asks can be received at each step, since the wait applies to coins
  // only.
  for (const Step& step : {Step{0, false, false}, Step{21600, false, false}, Step{21601, true, true}}) {
    now_ = start + step.after;
    EXPECT_EQ(fb_->isAllowToAsk("7"), step.ask) << step.after;
    EXPECT_EQ(fb_->isAllowToReceive("7", REQUEST_COINS), step.receiveCoins) << step.after;
    EXPECT_TRUE(fb_->isAllowToReceive("7", REQUEST_ASK)) << step.after;
  }
}

TEST_F(QZFBUtilTest, GiftTimesAfter2038CountAndTimesKeptAsIntsStillRead) {
  deliverScores(R"({"data":[{"user":{"name":"Xia","id":"7"},"score":3}]})", R"({"data":[]})");
  callHost(env_, "deliverRequests", kRequests);
  // The largest signed 32-bit value is 2147483647, so a time cut to 32 bits on its way to or from
  // the store would break the comparisons below.
  now_ = 2240000000;  // in 2040, past the 32-bit range
  fb_->recordAskGiftTime(0);
  fb_->receiveGift(0);
  struct Step {
    std::int64_t after;
    bool allowed;
  };
  for (const Step& step : {Step{0, false}, Step{21600, false}, Step{21601, true}}) {
    now_ = 2240000000 + step.after;
    EXPECT_EQ(fb_->isAllowToAsk("7"), step.allowed) << step.after;
    EXPECT_EQ(fb_->isAllowToReceive("7", REQUEST_COINS), step.allowed) << step.after;
  }

  // A profile of an earlier version kept the times as ints.
  QZStorage::sharedManager()->setIntForKey(1800000000, "FBS7");
  QZStorage::sharedManager()->setIntForKey(1800000000, "FBA7");
  // 100 seconds after the stored ints is inside the wait, which shows that they are read as times
  // and not taken for missing ones.
  now_ = 1800000000 + 100;
  EXPECT_FALSE(fb_->isAllowToAsk("7"));
  EXPECT_FALSE(fb_->isAllowToReceive("7", REQUEST_COINS));
  now_ = 1800000000 + 21601;
  EXPECT_TRUE(fb_->isAllowToAsk("7"));
  EXPECT_TRUE(fb_->isAllowToReceive("7", REQUEST_COINS));
}

TEST_F(QZFBUtilTest, MySelfIsTheSignedInUserAndNobodyWithoutOne) {
  // With nobody signed in, even an empty uid must not pass as a match.
  EXPECT_FALSE(fb_->isMySelf(""));
  callHost(env_, "scriptCurrentUser", "42");
  EXPECT_TRUE(fb_->isMySelf("42"));
  EXPECT_EQ(fb_->currentUserUID(), "42");
  EXPECT_FALSE(fb_->isMySelf("43"));
}

TEST_F(QZFBUtilTest, FriendListCallbackAndRequestPictures) {
  EXPECT_FALSE(fb_->friendListsLoaded());
  callHost(env_, "deliverFriendLists", kFriends);
  EXPECT_TRUE(fb_->friendListsLoaded());
  callHost(env_, "deliverRequests", kRequests);
  fb_->FB_DownloadReqImages();
  ASSERT_NE(fb_->currentDownloader(), nullptr);
  // Requests r2 and r3 both come from uid 7, and the id is listed once for each kept request,
  // without removing repeats.
  EXPECT_EQ(fb_->currentDownloader()->ids(), (std::vector<std::string>{"7", "7"}));
  fb_->networkClose();
  EXPECT_EQ(fb_->currentDownloader(), nullptr);
}

TEST_F(QZFBUtilTest, MaxScoreIsNeverBelowZero) {
  // The only score is -4, so a maximum taken from the entries alone would be negative. The result
  // starts from 0.
  deliverScores(R"({"data":[{"user":{"name":"A","id":"1"},"score":-4}]})", R"({"data":[]})");
  EXPECT_EQ(fb_->getLeaderboardEntryMaxScore(), 0);
}

}  // namespace
