// The social network replies (scores, friend list, requests, the user's id) as the activity hands
// them over, through a stand-in VM. The input is the four texts separated by form feeds. The
// leaderboard and the request tables stay within their bounds, and the gift rules and look-ups
// answer for every entry kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "FakeJni.h"
#include "FuzzSupport.h"
#include "JniJavaBridge.h"
#include "PictureDownloader.h"
#include "QZFBUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  static bool ready = [] {
    JavaVMHolder::set(fuzz::FakeJni::get().vm());
    JavaBridge::install(&JniJavaBridge::instance());
    // Downloads are refused at once: nothing listens on the discard port of the loopback.
    PictureDownloader::setEndpointHost("127.0.0.1:9");
    PictureDownloader::setTimeouts(50, 50);
    return true;
  }();
  (void)ready;

  std::vector<std::string> parts(4);
  size_t part = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\f' && part + 1 < parts.size())
      ++part;
    else
      parts[part] += static_cast<char>(data[i]);
  }
  fuzz::FakeJni& jni = fuzz::FakeJni::get();
  jni.reset();
  jni.setReply("facebook_getScoresResponse", parts[0]);
  jni.setReply("facebook_getFriendListsResponse", parts[1]);
  jni.setReply("facebook_getRequestsResponse", parts[2]);
  jni.setReply("facebook_getCurrentUserUID", parts[3]);

  QZFBUtil* social = QZFBUtil::sharedManager();
  social->init();
  social->setClock([] { return 1700000000L; });
  social->fbOnLoadedScores();
  social->fbOnLoadedRequests();
  if (social->leaderboardCount() > QZFBUtil::kMaxEntries || social->allRequestCount() > QZFBUtil::kMaxEntries ||
      social->requestCount() > social->allRequestCount())
    fuzz::fail("a table count is out of its bounds");
  // Sorted once the board is complete (a friend list that does not parse leaves it unloaded).
  for (int i = 0; i < social->leaderboardCount(); ++i) {
    if (social->scoresLoaded() && i > 0 &&
        social->getLeaderboardEntryScore(i) > social->getLeaderboardEntryScore(i - 1))
      fuzz::fail("the leaderboard is not sorted");
    const std::string uid = social->getLeaderboardEntryUID(i);
    (void)social->isAllowToAsk(uid);
    (void)social->isMySelf(uid);
    (void)social->isAllowToReceive(uid, REQUEST_COINS);
  }
  if (social->leaderboardCount() > 0) {
    (void)social->getLeaderboardEntryMaxScore();
    social->askGift(0);
    social->sendGift(0);
    social->receiveGift(0);
  }
  for (int i = 0; i < social->requestCount(); ++i) {
    (void)social->isAllowToReceive(social->getRequestEntryFromUID(i), social->getRequestEntryType(i));
  }
  social->networkClose();
  AutoreleasePool::shared().drain();
  return 0;
}
