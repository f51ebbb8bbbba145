/*
 * Carries requests to the host activity through JavaBridge and turns the replies into tables the
 * game reads by index. A scores reply enters at fbOnLoadedScores, which hands over to
 * FB_RandomFriend to add friends and then to FB_PostGetScores to sort, raise the loaded flag and
 * fetch pictures. A requests reply enters at fbOnLoadedRequests, and FB_PostGetRequests reduces it
 * to the kept list. Both parsers fill a local list first and replace the member table once the
 * whole reply has been accepted. The gift steps take leaderboard indexes, which hold until the
 * next load, and keep their times in QZStorage under a prefix plus the person's id.
 */
#include "QZFBUtil.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <ctime>
#include <sstream>
#include <utility>
#include <vector>

#include "Engine.h"
#include "FileUtils.h"
#include "JavaBridge.h"
#include "JsonDocument.h"
#include "Log.h"
#include "PictureDownloader.h"
#include "Player.h"
#include "QZStorage.h"

namespace {

/// Parses a reply; false for empty text (no reply) and, logged, for a damaged one.
bool parseReply(const std::string& text, Json::Value& root) {
  if (text.empty()) return false;
  std::optional<Json::Value> document = parseJsonDocument(text, "QZFBUtil", "reply");
  if (!document) return false;
  root = std::move(*document);
  return true;
}

/// The "data" array of a reply: null when missing (no elements), false when it is not an array.
bool dataArray(const Json::Value& root, const Json::Value*& data) {
  // The const operator[] gives a null value for a missing key and inserts nothing, so the pointer
  // can be used either way. It points into root, which must outlive it.
  data = &root["data"];
  return data->isNull() || data->isArray();
}

/// The "data" array of a scores or requests reply, which must hold one: a reply without it (such
/// as the network's error object) is no empty list.
bool requiredDataArray(const Json::Value& root, const Json::Value*& data) {
  // An explicit "data": null passes both tests. The callers then find it empty() and treat it as
  // an empty list.
  return root.isMember("data") && dataArray(root, data);
}

/// The string member, or the fallback when missing; false when it holds another type.
bool stringMember(const Json::Value& object, const char* key, const char* fallback, std::string& out) {
  const Json::Value& value = object[key];
  // A JSON null counts as missing here, as it does in the other member helpers.
  if (value.isNull()) {
    out = fallback;
    return true;
  }
  if (!value.isString()) return false;
  out = value.asString();
  return true;
}

/// The object member, or an empty object when missing; false when it holds another type.
bool objectMember(const Json::Value& object, const char* key, const Json::Value*& out) {
  // Static, because the caller keeps a pointer to it after the return. Looking up members in it
  // then yields their fallbacks.
  static const Json::Value empty(Json::objectValue);
  const Json::Value& value = object[key];
  if (value.isNull()) {
    out = &empty;
    return true;
  }
  if (!value.isObject()) return false;
  out = &value;
  return true;
}

/// A whole number (0 when missing); false for any other type or an out-of-range number.
bool integerMember(const Json::Value& object, const char* key, long long& out) {
  const Json::Value& value = object[key];
  if (value.isNull()) {
    out = 0;
    return true;
  }
  // JsonCpp also answers true for a double with a whole value in range, so 5.0 is taken here as 5.
  if (value.isInt64()) {
    out = value.asInt64();
    return true;
  }
  // Fractions come this way and are cut toward zero: 12.7 gives 12. The bound lies below the long
  // long limit of about 9.22e18, because casting a double beyond that limit is undefined.
  if (value.isDouble() && std::fabs(value.asDouble()) < 9.0e18) {
    out = static_cast<long long>(value.asDouble());
    return true;
  }
  return false;
}

}  // namespace

QZFBUtil* QZFBUtil::sharedManager() {
  // The initialiser runs once, on the first call, and its result is kept, so a null from a failed
  // init would be returned by later calls too.
  static QZFBUtil* instance = [] {
    auto* created = new QZFBUtil();
    if (!created->init()) {
      created->release();
      return static_cast<QZFBUtil*>(nullptr);
    }
    return created;
  }();
  return instance;
}

// The clock and the last fetched user id are left as they are.
bool QZFBUtil::init() {
  downloader_.reset();
  scoresLoaded_ = requestsLoaded_ = friendListsLoaded_ = false;
  leaderboard_.clear();
  allRequests_.clear();
  requests_.clear();
  return true;
}

const STRUCT_LEADERBOARD_ENTRY& QZFBUtil::leaderboardEntry(int index) const {
  static const STRUCT_LEADERBOARD_ENTRY none;
  // The range is tested on the signed index before the cast, as a negative one would turn into a
  // huge size_t. The reference points into the table and is good only until the table next
  // changes.
  if (index >= 0 && index < leaderboardCount()) return leaderboard_[static_cast<size_t>(index)];
  logMessage(LogLevel::Error, "QZFBUtil", "QZFBUtil: no leaderboard entry %d (%d entries)", index, leaderboardCount());
  return none;
}

const STRUCT_REQUEST_ENTRY& QZFBUtil::requestEntry(int index) const {
  static const STRUCT_REQUEST_ENTRY none;
  if (index >= 0 && index < requestCount()) return requests_[static_cast<size_t>(index)];
  logMessage(LogLevel::Error, "QZFBUtil", "QZFBUtil: no request entry %d (%d kept)", index, requestCount());
  return none;
}

// The step name serves only to tell in the log which gift step got the bad index.
const STRUCT_LEADERBOARD_ENTRY* QZFBUtil::giftEntry(int index, const char* step) const {
  if (index >= 0 && index < leaderboardCount()) return &leaderboard_[static_cast<size_t>(index)];
  logMessage(LogLevel::Error, "QZFBUtil", "QZFBUtil: %s: no leaderboard entry %d (%d entries)", step, index,
             leaderboardCount());
  return nullptr;
}

bool QZFBUtil::FB_isLogined() { return JavaBridge::current().isSessionValid(); }

void QZFBUtil::FB_Login() { JavaBridge::current().login(); }

void QZFBUtil::FB_PostToWall(long a, long b) {
  // The flag is set before the post and does not depend on its outcome. It changes only the
  // profile in memory; savePlayer stores it.
  if (Player* player = Player::sharedPlayer()) player->isFacebookPosted = true;
  JavaBridge::current().postToWall(static_cast<int>(b), static_cast<int>(a));
}

void QZFBUtil::FB_PostToWallSilent(long a, long b) {
  if (Player* player = Player::sharedPlayer()) player->isFacebookPosted = true;
  JavaBridge::current().postToWallSilent(static_cast<int>(b), static_cast<int>(a));
}

void QZFBUtil::processSendScore(long score, bool alsoGet) {
  JavaBridge::current().postScore(static_cast<int>(score), alsoGet);
}

void QZFBUtil::FB_SendScore(long score) { processSendScore(score, false); }

void QZFBUtil::FB_SendAndGetScores(long score) {
  // The friend list is asked for before the scores because FB_RandomFriend reads it while the
  // scores reply is being handled.
  JavaBridge::current().showFriendLists();
  processSendScore(score, true);
}

void QZFBUtil::FB_GetScores() {
  // The old leaderboard stays readable while the reply is awaited. A reply that is ignored leaves
  // the flag false.
  scoresLoaded_ = false;
  JavaBridge::current().showFriendLists();
  JavaBridge::current().showScores();
}

void QZFBUtil::FB_GetRequests() {
  requestsLoaded_ = false;
  JavaBridge::current().showRequests();
}

void QZFBUtil::FB_SendRequest(const std::string& uid, REQUEST_TYPE type) {
  JavaBridge::current().sendRequest(uid, static_cast<int>(type));
}

void QZFBUtil::FB_DeleteRequests(const std::string& uid, REQUEST_TYPE type) {
  // Walks the full list rather than requests_, since each duplicate has its own requestId to
  // delete. Neither table is changed, so the entries remain until the next requests reply is
  // stored.
  for (const STRUCT_REQUEST_ENTRY& entry : allRequests_)
    if (entry.fromUID == uid && entry.type == type) JavaBridge::current().deleteRequest(entry.requestId);
}

void QZFBUtil::FB_DownloadReqImages() {
  std::vector<std::string> uids;
  uids.reserve(requests_.size());
  // A sender with both an "ask" and a "coins" request is listed twice, as requests_ is unique by
  // sender and type together.
  for (const STRUCT_REQUEST_ENTRY& entry : requests_) uids.push_back(entry.fromUID);
  startDownload(uids);
}

void QZFBUtil::networkClose() {
  // The service's pictures are not fetched once it has closed.
  if (downloader_) downloader_->cancel();
  downloader_.reset();
}

long QZFBUtil::getLeaderboardEntryMaxScore() const {
  // Starting from 0 makes an empty table, or one with only negative scores, give 0. The scan does
  // not rely on the table being sorted.
  long best = 0;
  for (const STRUCT_LEADERBOARD_ENTRY& entry : leaderboard_) best = std::max(best, entry.score);
  return best;
}

bool QZFBUtil::isMySelf(const std::string& uid) {
  currentUserUID_ = JavaBridge::current().currentUserUid();
  // Without the empty test, an empty uid would match whenever the bridge has no user id to give.
  return !currentUserUID_.empty() && uid == currentUserUID_;
}

void QZFBUtil::storeGiftTime(const std::string& key, std::int64_t seconds) {
  QZStorage::sharedManager()->setStringForKey(std::to_string(seconds), key);
}

std::int64_t QZFBUtil::giftTime(const std::string& key) {
  QZStorage* storage = QZStorage::sharedManager();
  const std::string text = storage->getStringForKey(key);
  if (text.empty()) return storage->getIntForKey(key);  // absent (0), or an int of an earlier version
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // from_chars stops without an error at the first character that is not a digit, so the end must
  // be checked too: "123x" would otherwise read as 123. A number too large for 64 bits sets the
  // error. The 0 returned then reads as no gift time.
  if (error != std::errc() || end != text.data() + text.size()) {
    logMessage(LogLevel::Warning, "QZFBUtil", "QZFBUtil: gift time %s is not a number: %s", key.c_str(), text.c_str());
    return 0;
  }
  return seconds;
}

// The comparison is strict: a time of 1000000 still blocks at 1021600 (difference 21600) and
// allows at 1021601. With no stored time the difference is the whole clock value, far beyond the
// window. If the clock is set back the difference turns negative and blocks until the clock
// catches up.
bool QZFBUtil::isAllowToAsk(const std::string& uid) const { return now() - giftTime("FBS" + uid) > kGiftWindow; }

// The six-hour rule is not tested here; a caller that wants it asks isAllowToAsk first.
void QZFBUtil::askGift(int index) {
  if (const STRUCT_LEADERBOARD_ENTRY* entry = giftEntry(index, "askGift")) FB_SendRequest(entry->uid, REQUEST_ASK);
}

void QZFBUtil::recordAskGiftTime(int index) {
  if (const STRUCT_LEADERBOARD_ENTRY* entry = giftEntry(index, "recordAskGiftTime"))
    storeGiftTime("FBS" + entry->uid, now());
}

void QZFBUtil::sendGift(int index) {
  const STRUCT_LEADERBOARD_ENTRY* entry = giftEntry(index, "sendGift");
  if (!entry) return;
  // Copied because entry points into leaderboard_; the copy stays valid even if the table is
  // replaced during the calls below.
  const std::string uid = entry->uid;
  FB_SendRequest(uid, REQUEST_COINS);
  FB_DeleteRequests(uid, REQUEST_ASK);
}

void QZFBUtil::receiveGift(int index) {
  const STRUCT_LEADERBOARD_ENTRY* entry = giftEntry(index, "receiveGift");
  if (!entry) return;
  const std::string uid = entry->uid;
  FB_DeleteRequests(uid, REQUEST_COINS);
  // This starts the window that isAllowToReceive tests. It matters at once, because the deleted
  // request is still in requests_ until the next load.
  storeGiftTime("FBA" + uid, now());
}

bool QZFBUtil::isAllowToReceive(const std::string& uid, REQUEST_TYPE type) const {
  const bool held = std::any_of(requests_.begin(), requests_.end(), [&](const STRUCT_REQUEST_ENTRY& entry) {
    return entry.fromUID == uid && entry.type == type;
  });
  if (!held) return false;
  switch (type) {
    case REQUEST_ASK: return true;
    case REQUEST_COINS: return now() - giftTime("FBA" + uid) > kGiftWindow;
    // Requests of an unrecognised kind are stored with this type, so holding one does not permit a
    // gift.
    case REQUEST_NONE: break;
  }
  return false;
}

void QZFBUtil::fbOnLoadedScores() {
  logMessage(LogLevel::Debug, "QZFBUtil", "fbOnLoadedScores");
  const std::string text = JavaBridge::current().scoresResponse();
  logMessage(LogLevel::Debug, "QZFBUtil", "string from Java: %s", text.c_str());
  Json::Value root;
  const Json::Value* data = nullptr;
  if (!parseReply(text, root)) return;
  if (!requiredDataArray(root, data)) {
    logMessage(LogLevel::Warning, "QZFBUtil", "fbOnLoadedScores: the reply has no \"data\" array; reply ignored");
    return;
  }
  // An empty list is a valid answer: the table is cleared and the flag raised here, without going
  // on to the friend list or the pictures.
  if (data->empty()) {
    leaderboard_.clear();
    scoresLoaded_ = true;
    return;
  }
  // Read everything first, so that a reply with a member of the wrong type changes nothing.
  std::vector<STRUCT_LEADERBOARD_ENTRY> entries;
  // Elements past the limit are not read, so a malformed one there does not cause the reply to be
  // refused.
  for (Json::ArrayIndex i = 0; i < data->size() && entries.size() < static_cast<size_t>(kMaxEntries); ++i) {
    const Json::Value& element = (*data)[i];
    const Json::Value* user = nullptr;
    STRUCT_LEADERBOARD_ENTRY entry;
    long long score = 0;
    // The order of the tests matters: members may be looked up only in an object, and user is null
    // until objectMember succeeds. An element without "user" becomes "unknown" with id "0" and
    // whatever score it has.
    if (!element.isObject() || !objectMember(element, "user", user) ||
        !stringMember(*user, "name", "unknown", entry.name) || !stringMember(*user, "id", "0", entry.uid) ||
        !integerMember(element, "score", score)) {
      logMessage(LogLevel::Warning, "QZFBUtil", "fbOnLoadedScores: element %u of \"data\" is malformed; reply ignored",
                 i);
      return;
    }
    entry.score = static_cast<long>(score);
    entries.push_back(std::move(entry));
  }
  // The flag is not raised yet; FB_PostGetScores does that at the end of the chain.
  leaderboard_ = std::move(entries);
  FB_RandomFriend();
}

void QZFBUtil::FB_RandomFriend() {
  const std::string text = JavaBridge::current().friendListsResponse();
  Json::Value root;
  const Json::Value* data = nullptr;
  // Unlike the scores reply, a friend list without "data" is accepted: the loop runs zero times
  // and the scores are still sorted and published.
  if (!parseReply(text, root) || !dataArray(root, data)) return;
  std::vector<STRUCT_LEADERBOARD_ENTRY> friends;
  for (Json::ArrayIndex i = 0; i < data->size(); ++i) {
    const Json::Value& element = (*data)[i];
    STRUCT_LEADERBOARD_ENTRY entry;
    long long uid = 0;
    if (!element.isObject() || !stringMember(element, "name", "", entry.name)) {
      logMessage(LogLevel::Warning, "QZFBUtil",
                 "FB_RandomFriend: element %u of the friend list is malformed; list ignored", i);
      return;
    }
    // The id may arrive as text or as a number. A number is turned into decimal text so that it
    // can match the text ids of the scores. A missing uid passes integerMember as 0 and becomes
    // "0".
    if (element["uid"].isString()) {
      entry.uid = element["uid"].asString();
    } else if (integerMember(element, "uid", uid)) {
      entry.uid = std::to_string(uid);
    } else {
      logMessage(LogLevel::Warning, "QZFBUtil",
                 "FB_RandomFriend: element %u of the friend list is malformed; list ignored", i);
      return;
    }
    friends.push_back(std::move(entry));
  }
  for (auto& entry : friends) {
    // Friends with scores are already in the table and have first claim on the places: with 98 of
    // them, only the first two new friends get in.
    if (leaderboardCount() >= kMaxEntries) break;
    // The search covers friends added in earlier rounds as well, so a uid repeated in the friend
    // list enters once.
    const bool present = std::any_of(leaderboard_.begin(), leaderboard_.end(),
                                     [&](const STRUCT_LEADERBOARD_ENTRY& e) { return e.uid == entry.uid; });
    if (present) continue;
    entry.score = 0;
    leaderboard_.push_back(std::move(entry));
  }
  FB_PostGetScores();
}

void QZFBUtil::FB_PostGetScores() {
  // Exchange sort, highest first; the order of equal scores follows from the exchanges.
  for (size_t i = 0; i < leaderboard_.size(); ++i) {
    for (size_t j = i + 1; j < leaderboard_.size(); ++j) {
      // Equal scores are not swapped with each other, yet may change order. With A 5, B 5, C 9 the
      // first pass swaps A and C, giving C, B, A, so B now precedes A. A stable sort would give C,
      // A, B instead.
      if (leaderboard_[i].score < leaderboard_[j].score) std::swap(leaderboard_[i], leaderboard_[j]);
    }
  }
  logMessage(LogLevel::Debug, "QZFBUtil", "m_LeaderboardCount %d", leaderboardCount());
  for (const STRUCT_LEADERBOARD_ENTRY& entry : leaderboard_) {
    logMessage(LogLevel::Debug, "QZFBUtil", "Name %s ID %s Score %ld", entry.name.c_str(), entry.uid.c_str(),
               entry.score);
  }
  // Raised before the download starts, so the table counts as ready without waiting for pictures.
  scoresLoaded_ = true;
  std::vector<std::string> uids;
  uids.reserve(leaderboard_.size());
  for (const STRUCT_LEADERBOARD_ENTRY& entry : leaderboard_) uids.push_back(entry.uid);
  startDownload(uids);
}

void QZFBUtil::fbOnLoadedRequests() {
  logMessage(LogLevel::Debug, "QZFBUtil", "fbOnLoadedRequests");
  const std::string text = JavaBridge::current().requestsResponse();
  logMessage(LogLevel::Debug, "QZFBUtil", "string from Java: %s", text.c_str());
  Json::Value root;
  const Json::Value* data = nullptr;
  if (!parseReply(text, root)) return;
  if (!requiredDataArray(root, data)) {
    logMessage(LogLevel::Warning, "QZFBUtil", "fbOnLoadedRequests: the reply has no \"data\" array; reply ignored");
    return;
  }
  if (data->empty()) {
    allRequests_.clear();
    requests_.clear();
    requestsLoaded_ = true;
    return;
  }
  std::vector<STRUCT_REQUEST_ENTRY> entries;
  for (Json::ArrayIndex i = 0; i < data->size() && entries.size() < static_cast<size_t>(kMaxEntries); ++i) {
    const Json::Value& element = (*data)[i];
    const Json::Value* from = nullptr;
    STRUCT_REQUEST_ENTRY entry;
    std::string kind;
    if (!element.isObject() || !stringMember(element, "id", "", entry.requestId) ||
        !objectMember(element, "from", from) || !stringMember(*from, "name", "unknown", entry.fromName) ||
        !stringMember(*from, "id", "0", entry.fromUID) || !stringMember(element, "data", "", kind)) {
      logMessage(LogLevel::Warning, "QZFBUtil",
                 "fbOnLoadedRequests: element %u of \"data\" is malformed; reply ignored", i);
      return;
    }
    // The match is exact and case-sensitive; any other text, or none, gives REQUEST_NONE. Such a
    // request is still stored.
    entry.type = kind == "ask" ? REQUEST_ASK : kind == "coins" ? REQUEST_COINS : REQUEST_NONE;
    entries.push_back(std::move(entry));
  }
  allRequests_ = std::move(entries);
  logMessage(LogLevel::Debug, "QZFBUtil", "m_requestAllCount %d", allRequestCount());
  for (const STRUCT_REQUEST_ENTRY& entry : allRequests_) {
    logMessage(LogLevel::Debug, "QZFBUtil", "Req_id %s Name %s ID %s Type %d", entry.requestId.c_str(),
               entry.fromName.c_str(), entry.fromUID.c_str(), static_cast<int>(entry.type));
  }
  FB_PostGetRequests();
}

void QZFBUtil::FB_PostGetRequests() {
  requests_.clear();
  for (size_t i = 0; i < allRequests_.size(); ++i) {
    bool later = false;
    for (size_t j = i + 1; j < allRequests_.size() && !later; ++j) {
      // An entry is dropped when a later one has the same sender and type. From A ask, B ask, A
      // ask, A coins, the first is dropped and the other three stay in their order.
      later = allRequests_[j].fromUID == allRequests_[i].fromUID && allRequests_[j].type == allRequests_[i].type;
    }
    // Copied, not moved: FB_DeleteRequests still needs the full list with its ids.
    if (!later) requests_.push_back(allRequests_[i]);
  }
  logMessage(LogLevel::Debug, "QZFBUtil", "m_requestCount %d", requestCount());
  for (const STRUCT_REQUEST_ENTRY& entry : requests_) {
    logMessage(LogLevel::Debug, "QZFBUtil", "Req_id %s Name %s ID %s Type %d", entry.requestId.c_str(),
               entry.fromName.c_str(), entry.fromUID.c_str(), static_cast<int>(entry.type));
  }
  requestsLoaded_ = true;
}

void QZFBUtil::setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

// An empty std::function tests false, and calling it would throw, so the system time is used
// instead.
std::int64_t QZFBUtil::now() const { return clock_ ? clock_() : static_cast<std::int64_t>(std::time(nullptr)); }

void QZFBUtil::startDownload(const std::vector<std::string>& uids) {
  // Both tables share one downloader, so starting pictures for one cancels a download still held
  // for the other.
  networkClose();
  const std::string folder = Engine::get().files().writablePath();
  downloader_.reset(PictureDownloader::loadFacebookPicture(folder.c_str(), uids, static_cast<int>(uids.size())));
}
