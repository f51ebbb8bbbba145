#include "QZFBUtil.h"

#include <json/json.h>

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
  data = &root["data"];
  return data->isNull() || data->isArray();
}

/// The "data" array of a scores or requests reply, which must hold one: a reply without it (such
/// as the network's error object) is no empty list.
bool requiredDataArray(const Json::Value& root, const Json::Value*& data) {
  return root.isMember("data") && dataArray(root, data);
}

/// The string member, or the fallback when missing; false when it holds another type.
bool stringMember(const Json::Value& object, const char* key, const char* fallback, std::string& out) {
  const Json::Value& value = object[key];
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
  if (value.isInt64()) {
    out = value.asInt64();
    return true;
  }
  if (value.isDouble() && std::fabs(value.asDouble()) < 9.0e18) {
    out = static_cast<long long>(value.asDouble());
    return true;
  }
  return false;
}

}  // namespace

QZFBUtil* QZFBUtil::sharedManager() {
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

bool QZFBUtil::init() {
  downloader.reset();
  scoresLoaded = requestsLoaded = friendListsLoaded = false;
  m_requestAllCount = m_LeaderboardCount = m_requestCount = 0;
  return true;
}

bool QZFBUtil::FB_isLogined() { return JavaBridge::current().isSessionValid(); }

void QZFBUtil::FB_Login() { JavaBridge::current().login(); }

void QZFBUtil::FB_PostToWall(long a, long b) {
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
  JavaBridge::current().showFriendLists();
  processSendScore(score, true);
}

void QZFBUtil::FB_GetScores() {
  scoresLoaded = false;
  JavaBridge::current().showFriendLists();
  JavaBridge::current().showScores();
}

void QZFBUtil::FB_GetRequests() {
  requestsLoaded = false;
  JavaBridge::current().showRequests();
}

void QZFBUtil::FB_SendRequest(const std::string& uid, REQUEST_TYPE type) {
  JavaBridge::current().sendRequest(uid, static_cast<int>(type));
}

void QZFBUtil::FB_DeleteRequests(const std::string& uid, REQUEST_TYPE type) {
  for (int i = 0; i < m_requestAllCount; ++i) {
    const STRUCT_REQUEST_ENTRY& entry = allRequests[i];
    if (entry.fromUID == uid && entry.type == type) JavaBridge::current().deleteRequest(entry.requestId);
  }
}

void QZFBUtil::FB_DownloadReqImages() {
  std::vector<std::string> uids;
  uids.reserve(static_cast<size_t>(std::max(0, m_requestCount)));
  for (int i = 0; i < m_requestCount; ++i) uids.push_back(requests[i].fromUID);
  startDownload(uids);
}

void QZFBUtil::networkClose() {
  // The service's pictures are not fetched once it has closed.
  if (downloader) downloader->cancel();
  downloader.reset();
}

long QZFBUtil::getLeaderboardEntryMaxScore() const {
  long best = 0;
  for (int i = 0; i < m_LeaderboardCount; ++i) best = std::max(best, leaderboard[i].score);
  return best;
}

bool QZFBUtil::isMySelf(const std::string& uid) {
  currentUserUID = JavaBridge::current().currentUserUid();
  return !currentUserUID.empty() && uid == currentUserUID;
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
  if (error != std::errc() || end != text.data() + text.size()) {
    logMessage(LogLevel::Warning, "QZFBUtil", "QZFBUtil: gift time %s is not a number: %s", key.c_str(), text.c_str());
    return 0;
  }
  return seconds;
}

bool QZFBUtil::isAllowToAsk(const std::string& uid) const { return now() - giftTime("FBS" + uid) > kGiftWindow; }

void QZFBUtil::askGift(int index) { FB_SendRequest(leaderboard[index].uid, REQUEST_ASK); }

void QZFBUtil::recordAskGiftTime(int index) { storeGiftTime("FBS" + leaderboard[index].uid, now()); }

void QZFBUtil::sendGift(int index) {
  const std::string uid = leaderboard[index].uid;
  FB_SendRequest(uid, REQUEST_COINS);
  FB_DeleteRequests(uid, REQUEST_ASK);
}

void QZFBUtil::receiveGift(int index) {
  const std::string uid = leaderboard[index].uid;
  FB_DeleteRequests(uid, REQUEST_COINS);
  storeGiftTime("FBA" + uid, now());
}

bool QZFBUtil::isAllowToReceive(const std::string& uid, REQUEST_TYPE type) const {
  bool held = false;
  for (int i = 0; i < m_requestCount && !held; ++i) held = requests[i].fromUID == uid && requests[i].type == type;
  if (!held) return false;
  switch (type) {
    case REQUEST_ASK: return true;
    case REQUEST_COINS: return now() - giftTime("FBA" + uid) > kGiftWindow;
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
  if (data->empty()) {
    m_LeaderboardCount = 0;
    scoresLoaded = true;
    return;
  }
  // Read everything first, so that a reply with a member of the wrong type changes nothing.
  std::vector<STRUCT_LEADERBOARD_ENTRY> entries;
  for (Json::ArrayIndex i = 0; i < data->size() && entries.size() < static_cast<size_t>(kMaxEntries); ++i) {
    const Json::Value& element = (*data)[i];
    const Json::Value* user = nullptr;
    STRUCT_LEADERBOARD_ENTRY entry;
    long long score = 0;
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
  m_LeaderboardCount = 0;
  for (auto& entry : entries) leaderboard[m_LeaderboardCount++] = std::move(entry);
  FB_RandomFriend();
}

void QZFBUtil::FB_RandomFriend() {
  const std::string text = JavaBridge::current().friendListsResponse();
  Json::Value root;
  const Json::Value* data = nullptr;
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
    if (m_LeaderboardCount >= kMaxEntries) break;
    bool present = false;
    for (int k = 0; k < m_LeaderboardCount && !present; ++k) present = leaderboard[k].uid == entry.uid;
    if (present) continue;
    entry.score = 0;
    leaderboard[m_LeaderboardCount++] = std::move(entry);
  }
  FB_PostGetScores();
}

void QZFBUtil::FB_PostGetScores() {
  // Exchange sort, highest first; the order of equal scores follows from the exchanges.
  for (int i = 0; i < m_LeaderboardCount; ++i) {
    for (int j = i + 1; j < m_LeaderboardCount; ++j) {
      if (leaderboard[i].score < leaderboard[j].score) std::swap(leaderboard[i], leaderboard[j]);
    }
  }
  logMessage(LogLevel::Debug, "QZFBUtil", "m_LeaderboardCount %d", m_LeaderboardCount);
  for (int i = 0; i < m_LeaderboardCount; ++i) {
    logMessage(LogLevel::Debug, "QZFBUtil", "Name %s ID %s Score %ld", leaderboard[i].name.c_str(),
               leaderboard[i].uid.c_str(), leaderboard[i].score);
  }
  scoresLoaded = true;
  std::vector<std::string> uids;
  uids.reserve(static_cast<size_t>(std::max(0, m_LeaderboardCount)));
  for (int i = 0; i < m_LeaderboardCount; ++i) uids.push_back(leaderboard[i].uid);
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
    m_requestAllCount = 0;
    m_requestCount = 0;
    requestsLoaded = true;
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
    entry.type = kind == "ask" ? REQUEST_ASK : kind == "coins" ? REQUEST_COINS : REQUEST_NONE;
    entries.push_back(std::move(entry));
  }
  m_requestAllCount = 0;
  for (auto& entry : entries) allRequests[m_requestAllCount++] = std::move(entry);
  logMessage(LogLevel::Debug, "QZFBUtil", "m_requestAllCount %d", m_requestAllCount);
  for (int i = 0; i < m_requestAllCount; ++i) {
    const STRUCT_REQUEST_ENTRY& entry = allRequests[i];
    logMessage(LogLevel::Debug, "QZFBUtil", "Req_id %s Name %s ID %s Type %d", entry.requestId.c_str(),
               entry.fromName.c_str(), entry.fromUID.c_str(), static_cast<int>(entry.type));
  }
  FB_PostGetRequests();
}

void QZFBUtil::FB_PostGetRequests() {
  m_requestCount = 0;
  for (int i = 0; i < m_requestAllCount; ++i) {
    bool later = false;
    for (int j = i + 1; j < m_requestAllCount && !later; ++j) {
      later = allRequests[j].fromUID == allRequests[i].fromUID && allRequests[j].type == allRequests[i].type;
    }
    if (!later) requests[m_requestCount++] = allRequests[i];
  }
  logMessage(LogLevel::Debug, "QZFBUtil", "m_requestCount %d", m_requestCount);
  for (int i = 0; i < m_requestCount; ++i) {
    const STRUCT_REQUEST_ENTRY& entry = requests[i];
    logMessage(LogLevel::Debug, "QZFBUtil", "Req_id %s Name %s ID %s Type %d", entry.requestId.c_str(),
               entry.fromName.c_str(), entry.fromUID.c_str(), static_cast<int>(entry.type));
  }
  requestsLoaded = true;
}

void QZFBUtil::setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

std::int64_t QZFBUtil::now() const { return clock_ ? clock_() : static_cast<std::int64_t>(std::time(nullptr)); }

void QZFBUtil::startDownload(const std::vector<std::string>& uids) {
  networkClose();
  const std::string folder = Engine::get().files().writablePath();
  downloader.reset(PictureDownloader::loadFacebookPicture(folder.c_str(), uids, static_cast<int>(uids.size())));
}
