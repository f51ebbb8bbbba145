#include "Gallery.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include <json/value.h>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Autoreleased.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GameParams.h"
#include "IntegerObject.h"
#include "LabelTTF.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "ObjectArray.h"
#include "ObjectDictionary.h"
#include "Player.h"
#include "PropertyDictionary.h"
#include "QZCSVFileReader.h"
#include "QZMath.h"
#include "QZString.h"
#include "QZUtil.h"
#include "StringObject.h"
#include "TouchInfo.h"

namespace {

constexpr const char* kFont = "ArialRoundedMTBold";
constexpr int kFrameZ = 30;
constexpr int kFrameRaisedZ = 40;

ObjectArray* retainedArray() {
  ObjectArray* array = ObjectArray::create();
  array->retain();
  return array;
}

// A level sprite of the sheet "gp" without a level loader behind it (plates and badges).
LevelSprite* sheetSprite(const char* frame) {
  Json::Value d(Json::objectValue);
  d["name"] = frame;
  d["frame"] = frame;
  d["sheet"] = "gp.pshs";
  return LevelSprite::spriteWithDictionary(PropertyDictionary::createWithJson(d));
}

std::string joinIds(const ObjectArray* ids) {
  std::string text;
  for (RefCounted* id : *ids) {
    char token[16];
    std::snprintf(token, sizeof token, "%04d", static_cast<IntegerObject*>(id)->getValue());
    if (!text.empty()) text += "~";
    text += token;
  }
  return text;
}

// Digits only, one to nine of them (so that atoi cannot overflow).
bool isPlainNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The ids of a saved list, or false when it is damaged (too long, an empty or non-numeric token).
bool parseIdList(const std::string& text, std::vector<int>& ids) {
  ids.clear();
  if (text.size() > Gallery::kMaxListString) return false;
  if (text.empty()) return true;
  size_t start = 0;
  while (true) {
    size_t end = text.find('~', start);
    std::string token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!isPlainNumber(token)) return false;
    ids.push_back(std::atoi(token.c_str()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

Gallery* Gallery::create() {
  return initAutoreleased(new Gallery(), [&](auto& gallery) { return gallery.init(); });
}

Gallery::~Gallery() {
  for (ObjectArray* array : {galleryTable, pendingWords, pendingIds, shownWords, shownIds, shownFrames})
    if (array) array->release();
}

bool Gallery::init() {
  if (!Node::init()) return false;
  galleryTable = QZCSVFileReader::readFile("gallery", true);  // one reference is ours
  totalWords = 0;
  pendingWords = retainedArray();
  pendingIds = retainedArray();
  shownWords = retainedArray();
  shownIds = retainedArray();
  shownFrames = retainedArray();
  busy = true;
  gameParams = GameParams::sharedManager();
  return true;
}

int Gallery::languageColumn() const { return gameParams ? gameParams->language : 1; }

int Gallery::tableRows() const { return galleryTable ? static_cast<int>(galleryTable->count()) : 0; }

std::string Gallery::wordOfRow(int row) const {
  if (!galleryTable || row < 0 || row >= tableRows()) return std::string();
  auto* fields = galleryTable->at<ObjectArray>(static_cast<size_t>(row));
  auto* field = fields ? fields->at<StringObject>(static_cast<size_t>(languageColumn())) : nullptr;
  return field ? field->getString() : std::string();
}

// ---- the level's words ----

ObjectArray* Gallery::genNewPictures(int /*minimum*/, int count) {
  totalWords = count;
  resetAllPicObjects();
  const int rows = tableRows();

  // The words not to draw: those of the recent levels.
  std::unordered_set<std::string> used;
  if (gameParams && gameParams->usedWordLists)
    for (RefCounted* list : *gameParams->usedWordLists)
      for (RefCounted* word : *static_cast<ObjectArray*>(list))
        used.insert(static_cast<StringObject*>(word)->getString());
  auto usable = [&](const std::string& w) {
    return !w.empty() && QZString::lengthOf(w) <= kMaxWordLength && !used.count(w);
  };

  // A table with fewer distinct usable words than asked for gives what it has instead of
  // drawing for ever (the count is taken without drawing, so the draws are those of a full table).
  std::unordered_set<std::string> distinct;
  for (int r = 0; r < rows && static_cast<int>(distinct.size()) < count; ++r) {
    std::string w = wordOfRow(r);
    if (usable(w)) distinct.insert(w);
  }
  int wanted = count;
  if (static_cast<int>(distinct.size()) < count) {
    wanted = static_cast<int>(distinct.size());
    logMessage(LogLevel::Warning, "Gallery", "Gallery: only %d usable words of %d in language %d", wanted, count,
               languageColumn());
    totalWords = wanted;
  }

  std::unordered_set<std::string> pending;
  while (static_cast<int>(pendingWords->count()) < wanted) {
    int r = QZMath::RandomIntStartAtendAt(0, rows - 1);
    std::string w = wordOfRow(r);
    if (!usable(w) || pending.count(w)) continue;
    pending.insert(w);
    pendingWords->addObject(StringObject::create(w));
    pendingIds->addObject(IntegerObject::create(r));
  }

  // Longest first; words of equal length keep their drawn order.
  const int n = static_cast<int>(pendingWords->count());
  std::vector<int> lengths(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    lengths[static_cast<size_t>(i)] =
        QZString::lengthOf(pendingWords->at<StringObject>(static_cast<size_t>(i))->getString());
  for (int pass = 0; pass < n - 1; ++pass) {
    for (int j = 0; j + 1 < n; ++j) {
      if (lengths[static_cast<size_t>(j)] < lengths[static_cast<size_t>(j) + 1]) {
        std::swap(lengths[static_cast<size_t>(j)], lengths[static_cast<size_t>(j) + 1]);
        pendingWords->exchangeObjectAtIndex(static_cast<size_t>(j), static_cast<size_t>(j) + 1);
        pendingIds->exchangeObjectAtIndex(static_cast<size_t>(j), static_cast<size_t>(j) + 1);
      }
    }
  }
  return pendingWords;
}

void Gallery::discardAtIndex(int i) {
  if (i < 0 || i >= static_cast<int>(pendingWords->count())) return;
  pendingWords->removeObjectAtIndex(static_cast<size_t>(i));
  pendingIds->removeObjectAtIndex(static_cast<size_t>(i));
  totalWords -= 1;
}

std::string Gallery::getARandomChar() {
  const int rows = tableRows();
  if (rows <= 0) return "?";
  // A row without a word in the language would leave a cell empty: draw again (a few times).
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string w = wordOfRow(QZMath::RandomIntStartAtendAt(0, rows - 1));
    if (w.empty()) continue;
    return QZString::characterAtIndex(w, QZMath::RandomIntStartAtendAt(0, QZString::lengthOf(w) - 1));
  }
  for (int r = 0; r < rows; ++r) {
    std::string w = wordOfRow(r);
    if (!w.empty()) return QZString::characterAtIndex(w, 0);
  }
  logMessage(LogLevel::Error, "Gallery", "Gallery: no word in language %d for a filler letter", languageColumn());
  return "?";
}

int Gallery::picturesLeft() const { return static_cast<int>(pendingWords->count() + shownWords->count()); }

Point Gallery::positionOfPicAt(int slot) const {
  QZUtil* util = QZUtil::sharedManager();
  const float x = static_cast<float>(slot * 51 + 34);
  return util->_QZccp(x, util->isTallDesign ? 510.0f : 473.0f);
}

// ---- frames ----

LevelSprite* Gallery::createGraphicFrame(int id, const std::string& word, int slot, float delay) {
  QZUtil* util = QZUtil::sharedManager();
  LevelSprite* frame =
      loader_ ? loader_->createSpriteWithName("gp_picFrame", "gp", "gp.pshs") : sheetSprite("gp_picFrame");
  if (!frame) {
    logMessage(LogLevel::Error, "Gallery", "Gallery: no frame for picture %d", id);
    return nullptr;
  }
  frame->setPosition(positionOfPicAt(slot) + util->_QZdistWH(100, 0));
  frame->setRotation(QZMath::RandomFloatStartAtendAt(-8, 8));
  frame->setScale(util->_QZscale(1));
  frame->setAnchorPoint(Point(0.5f, 0.9f));
  frame->setCascadeOpacityEnabled(true);
  addChild(frame, kFrameZ);
  const Size size = frame->getContentSize();

  char file[32];
  std::snprintf(file, sizeof file, "pic%04d.png", id);
  FileUtils& files = Engine::get().files();
  if (files.isFileExist(file)) {
    attachPicture(frame, file);
  } else if (files.requestAsset(std::string("pics/") + file)) {
    // On its way: the frame shows it as soon as it is there.
    if (waitingPictures_.empty()) schedule(selector_float(Gallery::attachArrivedPictures), 0.05f);
    waitingPictures_.emplace_back(RefPtr<LevelSprite>(frame), file);
  } else {
    logMessage(LogLevel::Error, "Gallery", "PIC IMAGE NOT FOUND, ID = %d", id);
  }

  if (LevelSprite* plate = sheetSprite("gp_firstLetterPlate")) {
    plate->setPosition(Point(0.16f * size.width, 0.16f * size.height));
    plate->setScale(util->_QZscaleChild(1));
    plate->setVisible(false);
    frame->addChild(plate, 1, kTagFirstLetterPlate);
    if (LabelTTF* letter = LabelTTF::create(QZString::characterAtIndex(word, 0), kFont, util->_QZFontSizeTTF(20))) {
      letter->setScale(0.5f);
      letter->setAnchorPoint(Point(0.51f, 0.47f));
      const Size plateSize = plate->getContentSize();
      letter->setPosition(Point(plateSize.width * 0.5f, plateSize.height * 0.5f));
      plate->addChild(letter);
    }
  }

  frame->runAction(
      Sequence::create({DelayTime::create(delay), EaseBackOut::create(MoveTo::create(0.4f, positionOfPicAt(slot)))}));
  frame->registerTouchBeganObserver(this, &Gallery::btnTouchBegin);
  return frame;
}

void Gallery::attachPicture(LevelSprite* frame, const std::string& file) {
  Sprite* picture = Sprite::create(file);
  if (!picture) {
    logMessage(LogLevel::Error, "Gallery", "PIC IMAGE NOT READABLE: %s", file.c_str());
    return;
  }
  const Size size = frame->getContentSize();
  picture->setScale(kPictureWidth / picture->getContentSize().width);
  picture->setPosition(Point(0.5f * size.width, 0.6f * size.height));
  frame->addChild(picture);
}

void Gallery::attachArrivedPictures(float) {
  FileUtils& files = Engine::get().files();
  for (size_t i = 0; i < waitingPictures_.size();) {
    if (files.isFileExist(waitingPictures_[i].second)) {
      attachPicture(waitingPictures_[i].first.get(), waitingPictures_[i].second);
      waitingPictures_.erase(waitingPictures_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  if (waitingPictures_.empty()) unschedule(selector_float(Gallery::attachArrivedPictures));
}

void Gallery::requestMissingPictures() const {
  FileUtils& files = Engine::get().files();
  char file[32];
  for (size_t i = 0; i < pendingIds->count(); ++i) {
    std::snprintf(file, sizeof file, "pic%04d.png", pendingIds->at<IntegerObject>(i)->getValue());
    if (!files.isFileExist(file) && !files.requestAsset(std::string("pics/") + file)) return;
  }
}

void Gallery::showPicturesWithDelay(float delay) {
  busy = true;
  requestMissingPictures();
  for (int s = 0; s < kSlots; ++s) {
    if (s < static_cast<int>(shownFrames->count())) {
      auto* frame = shownFrames->at<LevelSprite>(static_cast<size_t>(s));
      frame->stopAllActions();
      resetPicToNormal(frame);
      frame->runAction(
          Sequence::create({DelayTime::create(delay), EaseBackOut::create(MoveTo::create(0.4f, positionOfPicAt(s)))}));
    } else if (pendingWords->count() > 0) {
      int b = QZMath::RandomIntStartAtendAt(0, static_cast<int>(pendingWords->count()) - 1);
      int id = pendingIds->at<IntegerObject>(static_cast<size_t>(b))->getValue();
      RefPtr<StringObject> word(pendingWords->at<StringObject>(static_cast<size_t>(b)));
      LevelSprite* frame = createGraphicFrame(id, word->getString(), s, delay);
      if (frame) {
        shownFrames->addObject(frame);
        shownWords->addObject(word.get());
        shownIds->addObject(IntegerObject::create(id));
      }
      pendingWords->removeObjectAtIndex(static_cast<size_t>(b));
      pendingIds->removeObjectAtIndex(static_cast<size_t>(b));
    }
  }
  unschedule(selector_float(Gallery::busyOffAfterDelay));
  scheduleOnce(selector_float(Gallery::busyOffAfterDelay), delay + 0.5f);
}

void Gallery::busyOffAfterDelay(float) { busyOff(); }

void Gallery::busyOff() { busy = false; }

int Gallery::scoreWordBeingShown(const std::string& word) {
  int i = QZString::indexOfArray(shownWords, word);
  if (i < 0) return -1;
  QZUtil* util = QZUtil::sharedManager();
  const int id = shownIds->at<IntegerObject>(static_cast<size_t>(i))->getValue();
  auto* frame = shownFrames->at<LevelSprite>(static_cast<size_t>(i));
  frame->stopAllActions();
  frame->removeTouchObserver();
  reorderChild(frame, kFrameRaisedZ);
  frame->runAction(Sequence::create({
      EaseBackOut::create(ScaleTo::create(0.4f, util->_QZscale(1.5f))),
      Spawn::create(
          {MoveBy::create(0.2f, util->_QZdistWH(0, 100)), FadeOut::create(0.2f), RotateBy::create(0.2f, -90)}),
      CallFuncN::create(this, selector_object(Gallery::removeFrame)),
  }));
  shownFrames->removeObjectAtIndex(static_cast<size_t>(i));
  shownWords->removeObjectAtIndex(static_cast<size_t>(i));
  shownIds->removeObjectAtIndex(static_cast<size_t>(i));
  showPicturesWithDelay(0.7f);
  return id;
}

void Gallery::removeFrame(RefCounted* frame) {
  if (auto* sprite = dynamic_cast<LevelSprite*>(frame)) sprite->removeSelf();
}

void Gallery::resetAllPicObjects() {
  for (RefCounted* frame : *shownFrames) static_cast<LevelSprite*>(frame)->removeSelf();
  shownFrames->removeAllObjects();
  shownWords->removeAllObjects();
  shownIds->removeAllObjects();
  pendingWords->removeAllObjects();
  pendingIds->removeAllObjects();
  waitingPictures_.clear();
}

void Gallery::resetPicToNormal(LevelSprite* frame) {
  if (!frame) return;
  frame->stopAllActions();
  frame->setScale(QZUtil::sharedManager()->_QZscale(1));
  frame->setAnchorPoint(Point(0.5f, 0.9f));
  if (frame->getParent() == this) reorderChild(frame, kFrameZ);
  if (Node* plate = frame->getChildByTag(kTagFirstLetterPlate)) plate->setVisible(false);
  if (auto* badge = dynamic_cast<LevelSprite*>(frame->getChildByTag(kTagHintBadge))) badge->removeSelf();
}

// ---- touches ----

void Gallery::btnTouchBegin(TouchInfo* touch) {
  if (busy || !touch || (loader_ && loader_->isPaused())) return;
  LevelSprite* touched = touch->getSprite();
  QZUtil* util = QZUtil::sharedManager();

  // A hint badge: its picture goes back to normal and the scene is asked to spell the word.
  RefPtr<ObjectDictionary> hint;
  for (size_t i = 0; i < shownFrames->count(); ++i) {
    auto* frame = shownFrames->at<LevelSprite>(i);
    if (touched && touched->getTag() == kTagHintBadge && touched->getParent() == frame) {
      resetPicToNormal(frame);
      hint = ObjectDictionary::create();
      hint->setObject(shownWords->objectAtIndex(i), "picName");
    }
  }

  // Enlarging: the touched picture grows (once), every other one shrinks back.
  if (!hint) {
    for (size_t i = 0; i < shownFrames->count(); ++i) {
      auto* frame = shownFrames->at<LevelSprite>(i);
      if (frame == touched && frame->getScale() <= util->_QZscale(1)) {
        frame->stopAllActions();
        const std::string& word = shownWords->at<StringObject>(i)->getString();
        logMessage(LogLevel::Debug, "Gallery", "Touched the %d pic (%s)", static_cast<int>(i), word.c_str());
        reorderChild(frame, kFrameRaisedZ);
        frame->setAnchorPoint(i == 0 ? Point(0.2f, 1) : i == kSlots - 1 ? Point(0.8f, 1) : Point(0.5f, 1));
        if (Node* plate = frame->getChildByTag(kTagFirstLetterPlate)) plate->setVisible(true);
        frame->runAction(Sequence::create({
            EaseBackOut::create(ScaleTo::create(0.2f, util->_QZscale(2.5f))),
            DelayTime::create(3.5f),
            ScaleTo::create(0.1f, util->_QZscale(1)),
            CallFuncN::create(this, selector_object(Gallery::resetFrameToNormal)),
        }));
        const int hints = Player::sharedPlayer()->gameHints;
        if (hints >= 1 && !frame->getChildByTag(kTagHintBadge)) {
          if (LevelSprite* badge = sheetSprite("gp_hint")) {
            const Size size = frame->getContentSize();
            // The rightmost picture grows leftwards from the screen's edge: its badge goes further
            // in, so that the enlarged badge stays on the screen.
            const float badgeX = i == kSlots - 1 ? 0.66f : 0.83f;
            badge->setPosition(Point(badgeX * size.width, 0.145f * size.height));
            badge->setScale(util->_QZscaleChild(0.5f));
            frame->addChild(badge, 10, kTagHintBadge);
            badge->setTag(kTagHintBadge);
            // Ahead of the frames, and keeping the touch from them.
            badge->setTouchPriority(frame->getTouchPriority() - 1);
            badge->setSwallowTouches(true);
            badge->registerTouchBeganObserver(this, &Gallery::btnTouchBegin);
            char count[16];
            std::snprintf(count, sizeof count, "%d", hints);
            if (LabelTTF* label = LabelTTF::create(count, kFont, util->_QZFontSizeTTF(28))) {
              const Size badgeSize = badge->getContentSize();
              label->setScale(0.5f);
              label->setPosition(Point(0.44f * badgeSize.width, 0.69f * badgeSize.height));
              label->enableShadow(Point(2, -2), 1.0f, 2.0f);
              label->setFontFillColor(Color3(255, 255, 255));
              badge->addChild(label);
            }
          }
        }
      } else {
        resetPicToNormal(frame);
      }
    }
  }

  if (hint) Engine::get().notifications().postNotification(kHintNotification, hint.get());
}

void Gallery::resetFrameToNormal(RefCounted* frame) { resetPicToNormal(dynamic_cast<LevelSprite*>(frame)); }

// ---- saved lists ----

void Gallery::savePictures() {
  Player* player = Player::sharedPlayer();
  char total[16];
  std::snprintf(total, sizeof total, "%d", totalWords);
  player->saveGalleryList(total, "Total");
  player->saveGalleryList(joinIds(shownIds), "PicIDShown");
  player->saveGalleryList(joinIds(pendingIds), "PicID");
}

bool Gallery::readSavedLists(int& total, std::vector<int>& shown, std::vector<int>& pending) const {
  Player* player = Player::sharedPlayer();
  const std::string totalText = player->readGalleryList("Total");
  shown.clear();
  pending.clear();
  total = 0;
  if (!isPlainNumber(totalText) || !parseIdList(player->readGalleryList("PicIDShown"), shown) ||
      !parseIdList(player->readGalleryList("PicID"), pending))
    return false;
  total = std::atoi(totalText.c_str());
  const size_t left = shown.size() + pending.size();
  if (shown.size() > static_cast<size_t>(kSlots) || pending.size() > static_cast<size_t>(kPendingCapacity) ||
      total > kPendingCapacity || left == 0 || static_cast<int>(left) > total)
    return false;
  for (const std::vector<int>* list : {&shown, &pending})
    for (int id : *list)
      if (id >= tableRows() || wordOfRow(id).empty()) return false;
  return true;
}

bool Gallery::savedPicturesAreValid() const {
  int total = 0;
  std::vector<int> shown, pending;
  return readSavedLists(total, shown, pending);
}

bool Gallery::loadPictures() {
  resetAllPicObjects();
  std::vector<int> shown, pending;
  if (!readSavedLists(totalWords, shown, pending)) {
    logMessage(LogLevel::Error, "Gallery", "Gallery: the saved picture lists are damaged; not restored");
    totalWords = 0;
    return false;
  }
  for (size_t k = 0; k < shown.size(); ++k) {
    const std::string word = wordOfRow(shown[k]);
    LevelSprite* frame = createGraphicFrame(shown[k], word, static_cast<int>(k), 0);
    if (!frame) continue;
    shownFrames->addObject(frame);
    shownWords->addObject(StringObject::create(word));
    shownIds->addObject(IntegerObject::create(shown[k]));
  }
  for (int id : pending) {
    pendingWords->addObject(StringObject::create(wordOfRow(id)));
    pendingIds->addObject(IntegerObject::create(id));
  }
  requestMissingPictures();
  return true;
}
