/*
 * Holds a level's pictures in two lists: pending ones, drawn from the table or restored from the
 * profile, and shown ones, which have a frame node. showPicturesWithDelay moves pictures from the
 * first list to the second, and a scored word takes its picture out. A frame's place follows from
 * its index in the shown list, so taking one out moves the later ones along. The busy flag starts
 * true and is cleared by a timer of showPicturesWithDelay or by busyOff; loadPictures does not
 * clear it. Frames whose picture file has not arrived wait in a third list that a timer polls.
 */
#include "Gallery.h"

#include <algorithm>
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

// A level sprite of the sheet "gp" without a level loader behind it (plates and badges).
LevelSprite* sheetSprite(const char* frame) {
  Json::Value d(Json::objectValue);
  d["name"] = frame;
  d["frame"] = frame;
  d["sheet"] = "gp.pshs";
  return LevelSprite::spriteWithDictionary(PropertyDictionary::createWithJson(d));
}

// Ids 7 and 123 give "0007~0123". An empty list gives an empty text, which parseIdList reads back
// as no ids.
template <class Picture>
std::string joinIds(const std::vector<Picture>& pictures) {
  std::string text;
  for (const Picture& picture : pictures) {
    char token[16];
    std::snprintf(token, sizeof token, "%04d", picture.id);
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
  // An empty text is a valid empty list, but an empty token inside a longer text, as in
  // "0007~~0012" or after a trailing "~", fails isPlainNumber.
  if (text.empty()) return true;
  // For "0003~0041" the first pass cuts from 0 to 4 and stores 3; the second starts at 5, finds no
  // further separator, stores 41 and ends the loop.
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

Gallery::~Gallery() = default;

bool Gallery::init() {
  if (!Node::init()) return false;
  table_ = QZCSVFileReader::readFile("gallery", true);
  totalWords_ = 0;
  pending_.clear();
  shown_.clear();
  drawnWords_.reset(ObjectArray::create());
  busy_ = true;
  gameParams_ = GameParams::sharedManager();
  return true;
}

// The language number is used directly as the column index of a table row.
int Gallery::languageColumn() const { return gameParams_ ? gameParams_->language : 1; }

int Gallery::tableRows() const { return table_ ? static_cast<int>(table_->count()) : 0; }

// A row out of range and an absent field both give the empty string, which drawing, filler letters
// and restoring all take to mean that the row has no word in this language.
std::string Gallery::wordOfRow(int row) const {
  if (!table_ || row < 0 || row >= tableRows()) return std::string();
  auto* fields = table_->at<ObjectArray>(static_cast<size_t>(row));
  auto* field = fields ? fields->at<StringObject>(static_cast<size_t>(languageColumn())) : nullptr;
  return field ? field->getString() : std::string();
}

// ---- the level's words ----

ObjectArray* Gallery::genNewPictures(int /*minimum*/, int count) {
  totalWords_ = count;
  // The draw loop below compares the size of pending_ with wanted, so the list has to be empty
  // first. Frames still on show go as well.
  resetAllPicObjects();
  const int rows = tableRows();

  // The words not to draw: those of the recent levels.
  std::unordered_set<std::string> used;
  if (gameParams_ && gameParams_->usedWordLists)
    for (RefCounted* list : *gameParams_->usedWordLists)
      for (RefCounted* word : *static_cast<ObjectArray*>(list))
        used.insert(static_cast<StringObject*>(word)->getString());
  auto usable = [&](const std::string& w) {
    return !w.empty() && QZString::lengthOf(w) <= kMaxWordLength && !used.count(w);
  };

  // A table with fewer distinct usable words than asked for gives what it has instead of
  // drawing for ever (the count is taken without drawing, so the draws are those of a full table).
  std::unordered_set<std::string> distinct;
  // Stops once count distinct words are found. Two rows with the same word count as one, because
  // the draw below also refuses a word it already has.
  for (int r = 0; r < rows && static_cast<int>(distinct.size()) < count; ++r) {
    std::string w = wordOfRow(r);
    if (usable(w)) distinct.insert(w);
  }
  int wanted = count;
  if (static_cast<int>(distinct.size()) < count) {
    wanted = static_cast<int>(distinct.size());
    logMessage(LogLevel::Warning, "Gallery", "Gallery: only %d usable words of %d in language %d", wanted, count,
               languageColumn());
    totalWords_ = wanted;
  }

  std::unordered_set<std::string> pending;
  // Draws rows at random and rejects unusable or repeated words. It can end because wanted is no
  // larger than the number of distinct usable words. With an empty table wanted is 0, so the
  // random range 0 to -1 is not reached. Where several rows share a word, the row drawn first
  // decides the picture.
  while (static_cast<int>(pending_.size()) < wanted) {
    int r = QZMath::RandomIntStartAtendAt(0, rows - 1);
    std::string w = wordOfRow(r);
    if (!usable(w) || pending.count(w)) continue;
    // The set needs its copy before the next line moves the string away.
    pending.insert(w);
    pending_.push_back(PendingPicture{r, std::move(w)});
  }

  // Longest first; words of equal length keep their drawn order.
  std::stable_sort(pending_.begin(), pending_.end(), [](const PendingPicture& a, const PendingPicture& b) {
    return QZString::lengthOf(a.word) > QZString::lengthOf(b.word);
  });
  // Filled after the sort, so that index i means the same picture in drawnWords_ and pending_;
  // discardAtIndex depends on this.
  drawnWords_->removeAllObjects();
  for (const PendingPicture& picture : pending_) drawnWords_->addObject(StringObject::create(picture.word));
  return drawnWords_.get();
}

void Gallery::discardAtIndex(int i) {
  if (i < 0 || i >= pendingCount()) {
    logMessage(LogLevel::Error, "Gallery", "Gallery: no pending picture %d to discard (%d pending)", i, pendingCount());
    return;
  }
  // Later pictures move down by one, so a caller walking the list finds the next picture at the
  // same index i.
  pending_.erase(pending_.begin() + i);
  // The two lists match from genNewPictures until showPicturesWithDelay first takes a picture out
  // of pending_ alone. After loadPictures drawnWords_ is empty, hence the check of its own count.
  if (static_cast<size_t>(i) < drawnWords_->count()) drawnWords_->removeObjectAtIndex(static_cast<size_t>(i));
  totalWords_ -= 1;
}

std::string Gallery::getARandomChar() {
  const int rows = tableRows();
  // Leaves before the random calls, whose range would otherwise be 0 to -1.
  if (rows <= 0) return "?";
  // A row without a word in the language would leave a cell empty: draw again (a few times).
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string w = wordOfRow(QZMath::RandomIntStartAtendAt(0, rows - 1));
    if (w.empty()) continue;
    return QZString::characterAtIndex(w, QZMath::RandomIntStartAtendAt(0, QZString::lengthOf(w) - 1));
  }
  // After 100 empty draws the table is searched in order, so even a single word in this language
  // still gives a real letter, its first.
  for (int r = 0; r < rows; ++r) {
    std::string w = wordOfRow(r);
    if (!w.empty()) return QZString::characterAtIndex(w, 0);
  }
  logMessage(LogLevel::Error, "Gallery", "Gallery: no word in language %d for a filler letter", languageColumn());
  return "?";
}

int Gallery::picturesLeft() const { return pendingCount() + shownCount(); }

ShownPicture Gallery::shownAt(int i) const {
  if (i < 0 || i >= shownCount()) {
    logMessage(LogLevel::Error, "Gallery", "Gallery: no shown picture %d (%d shown)", i, shownCount());
    return ShownPicture();
  }
  // The caller gets a copy, whose RefPtr keeps the frame alive even if the picture leaves the
  // gallery meanwhile.
  return shown_[static_cast<size_t>(i)];
}

PendingPicture Gallery::pendingAt(int i) const {
  if (i < 0 || i >= pendingCount()) {
    logMessage(LogLevel::Error, "Gallery", "Gallery: no pending picture %d (%d pending)", i, pendingCount());
    return PendingPicture();
  }
  return pending_[static_cast<size_t>(i)];
}

std::vector<std::string> Gallery::shownWords() const {
  std::vector<std::string> words;
  words.reserve(shown_.size());
  for (const ShownPicture& picture : shown_) words.push_back(picture.word);
  return words;
}

Point Gallery::positionOfPicAt(int slot) const {
  QZUtil* util = QZUtil::sharedManager();
  // Slots are 51 design points apart: slot 0 is at 34 and slot 5 at 5 * 51 + 34 = 289, within the
  // design width of 320.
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
  // Starts to the right of its slot; the MoveTo at the end of this method brings it in.
  frame->setPosition(positionOfPicAt(slot) + util->_QZdistWH(100, 0));
  frame->setRotation(QZMath::RandomFloatStartAtendAt(-8, 8));
  frame->setScale(util->_QZscale(1));
  // Anchored near the top edge, so the random tilt of up to 8 degrees turns the frame about that
  // point as if it hung there. resetPicToNormal restores the same anchor.
  frame->setAnchorPoint(Point(0.5f, 0.9f));
  // The picture and the plate are children, so without this the FadeOut in scoreWordBeingShown
  // would fade the frame but not them.
  frame->setCascadeOpacityEnabled(true);
  addChild(frame, kFrameZ);
  const Size size = frame->getContentSize();

  // Id 42 gives pic0042.png. The request asks for it under pics/, while the existence checks here
  // and in attachArrivedPictures use the bare name.
  char file[32];
  std::snprintf(file, sizeof file, "pic%04d.png", id);
  FileUtils& files = Engine::get().files();
  if (files.isFileExist(file)) {
    attachPicture(frame, file);
  } else if (files.requestAsset(std::string("pics/") + file)) {
    // On its way: the frame shows it as soon as it is there.
    if (waitingPictures_.empty()) schedule(selector_float(Gallery::attachArrivedPictures), 0.05f);
    // The RefPtr keeps the frame valid for the later attach even if its word is scored before the
    // file arrives.
    waitingPictures_.emplace_back(RefPtr<LevelSprite>(frame), file);
  } else {
    logMessage(LogLevel::Error, "Gallery", "PIC IMAGE NOT FOUND, ID = %d", id);
  }

  if (LevelSprite* plate = sheetSprite("gp_firstLetterPlate")) {
    plate->setPosition(Point(0.16f * size.width, 0.16f * size.height));
    plate->setScale(util->_QZscaleChild(1));
    // Hidden until btnTouchBegin enlarges the frame, which finds the plate again by its tag.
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

  // Even with a delay of 0, as loadPictures passes, the frame takes 0.4 seconds to reach its slot.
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
  // Only the width sets the scale, and the height follows in proportion: a content width of 80
  // gives 0.5, one of 160 gives 0.25.
  picture->setScale(kPictureWidth / picture->getContentSize().width);
  picture->setPosition(Point(0.5f * size.width, 0.6f * size.height));
  frame->addChild(picture);
}

void Gallery::attachArrivedPictures(float) {
  FileUtils& files = Engine::get().files();
  // The index advances only when nothing was erased, because erasing moves the next entry into
  // position i.
  for (size_t i = 0; i < waitingPictures_.size();) {
    if (files.isFileExist(waitingPictures_[i].second)) {
      attachPicture(waitingPictures_[i].first.get(), waitingPictures_[i].second);
      waitingPictures_.erase(waitingPictures_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // This also stops the timer on its next tick after resetAllPicObjects has emptied the list.
  if (waitingPictures_.empty()) unschedule(selector_float(Gallery::attachArrivedPictures));
}

void Gallery::requestMissingPictures() const {
  FileUtils& files = Engine::get().files();
  char file[32];
  for (const PendingPicture& picture : pending_) {
    std::snprintf(file, sizeof file, "pic%04d.png", picture.id);
    // Files at hand are skipped without a request. The first refused request ends the whole pass;
    // createGraphicFrame asks again for a picture when its turn comes.
    if (!files.isFileExist(file) && !files.requestAsset(std::string("pics/") + file)) return;
  }
}

void Gallery::showPicturesWithDelay(float delay) {
  busy_ = true;
  requestMissingPictures();
  // The shown list has no gaps, so its entries take the first slots and the rest are filled from
  // pending_. If slot 2 of six was solved, five entries remain: the old slots 3 to 5 move to 2 to
  // 4, and slot 5 gets a new picture. Once pending_ is empty, the last slots stay free.
  for (int s = 0; s < kSlots; ++s) {
    if (s < shownCount()) {
      LevelSprite* frame = shown_[static_cast<size_t>(s)].frame.get();
      frame->stopAllActions();
      // Has to come before the new move, because it stops the frame's actions. It also shrinks an
      // enlarged picture and takes off its badge.
      resetPicToNormal(frame);
      frame->runAction(
          Sequence::create({DelayTime::create(delay), EaseBackOut::create(MoveTo::create(0.4f, positionOfPicAt(s)))}));
    } else if (!pending_.empty()) {
      // Picked at random because genNewPictures leaves pending_ sorted by length; taking from the
      // front would show the longest words first.
      const auto b = pending_.begin() + QZMath::RandomIntStartAtendAt(0, pendingCount() - 1);
      // Moved out before the erase, which invalidates the iterator.
      PendingPicture picture = std::move(*b);
      pending_.erase(b);
      if (LevelSprite* frame = createGraphicFrame(picture.id, picture.word, s, delay))
        shown_.push_back(ShownPicture{picture.id, std::move(picture.word), RefPtr<LevelSprite>(frame)});
    }
  }
  // Drops the timer of an earlier call, which could otherwise end the busy time while the new
  // frames are still moving. The moves end at delay + 0.4, so the flag falls 0.1 seconds later.
  unschedule(selector_float(Gallery::busyOffAfterDelay));
  scheduleOnce(selector_float(Gallery::busyOffAfterDelay), delay + 0.5f);
}

void Gallery::busyOffAfterDelay(float) { busyOff(); }

void Gallery::busyOff() { busy_ = false; }

int Gallery::scoreWordBeingShown(const std::string& word) {
  const auto picture =
      std::find_if(shown_.begin(), shown_.end(), [&](const ShownPicture& p) { return p.word == word; });
  if (picture == shown_.end()) return -1;
  QZUtil* util = QZUtil::sharedManager();
  const int id = picture->id;
  // The id and the frame are copied out first, because the erase destroys the entry. The frame
  // itself stays a child of the gallery until its animation has ended.
  RefPtr<LevelSprite> frame = picture->frame;
  shown_.erase(picture);
  frame->stopAllActions();
  // The frame remains visible for another 0.6 seconds, and its picture no longer counts as shown,
  // so it must not react to touches.
  frame->removeTouchObserver();
  reorderChild(frame.get(), kFrameRaisedZ);
  // Grows for 0.4 seconds, then rises, fades and turns together for 0.2; removeFrame takes it off
  // the gallery only after that.
  frame->runAction(Sequence::create({
      EaseBackOut::create(ScaleTo::create(0.4f, util->_QZscale(1.5f))),
      Spawn::create(
          {MoveBy::create(0.2f, util->_QZdistWH(0, 100)), FadeOut::create(0.2f), RotateBy::create(0.2f, -90)}),
      CallFuncN::create(this, selector_object(Gallery::removeFrame)),
  }));
  // The leaving frame is gone after 0.6 seconds, so the others close up at 0.7, and touches count
  // again at 1.2.
  showPicturesWithDelay(0.7f);
  return id;
}

void Gallery::removeFrame(RefCounted* frame) {
  if (auto* sprite = dynamic_cast<LevelSprite*>(frame)) sprite->removeSelf();
}

// Leaves totalWords_ and busy_ as they are; genNewPictures and loadPictures set the total
// themselves. A frame that is still leaving after a scored word is no longer in shown_ and goes
// through its own removeFrame.
void Gallery::resetAllPicObjects() {
  for (const ShownPicture& picture : shown_) picture.frame->removeSelf();
  shown_.clear();
  pending_.clear();
  if (drawnWords_) drawnWords_->removeAllObjects();
  waitingPictures_.clear();
}

void Gallery::resetPicToNormal(LevelSprite* frame) {
  // resetFrameToNormal passes the result of a dynamic_cast, which can be null.
  if (!frame) return;
  frame->stopAllActions();
  frame->setScale(QZUtil::sharedManager()->_QZscale(1));
  frame->setAnchorPoint(Point(0.5f, 0.9f));
  // Only a child of this gallery can be reordered, so a frame that has already been taken off
  // skips this step.
  if (frame->getParent() == this) reorderChild(frame, kFrameZ);
  if (Node* plate = frame->getChildByTag(kTagFirstLetterPlate)) plate->setVisible(false);
  if (auto* badge = dynamic_cast<LevelSprite*>(frame->getChildByTag(kTagHintBadge))) badge->removeSelf();
}

// ---- touches ----

void Gallery::btnTouchBegin(TouchInfo* touch) {
  // Observes both frames and badges; the sprite carried by the touch tells which one was hit.
  if (busy_ || !touch || (loader_ && loader_->isPaused())) return;
  LevelSprite* touched = touch->getSprite();
  QZUtil* util = QZUtil::sharedManager();

  // A hint badge: its picture goes back to normal and the scene is asked to spell the word.
  RefPtr<ObjectDictionary> hint;
  // A badge is recognised by its tag, and the picture it belongs to by its parent.
  for (const ShownPicture& picture : shown_) {
    LevelSprite* frame = picture.frame.get();
    if (touched && touched->getTag() == kTagHintBadge && touched->getParent() == frame) {
      resetPicToNormal(frame);
      hint = ObjectDictionary::create();
      hint->setObject(StringObject::create(picture.word), "picName");
    }
  }

  // Enlarging: the touched picture grows (once), every other one shrinks back.
  if (!hint) {
    for (size_t i = 0; i < shown_.size(); ++i) {
      LevelSprite* frame = shown_[i].frame.get();
      // A frame that is already larger than normal fails this test, so touching it again falls to
      // the else branch and shrinks it.
      if (frame == touched && frame->getScale() <= util->_QZscale(1)) {
        frame->stopAllActions();
        const std::string& word = shown_[i].word;
        logMessage(LogLevel::Debug, "Gallery", "Touched the %d pic (%s)", static_cast<int>(i), word.c_str());
        reorderChild(frame, kFrameRaisedZ);
        // The anchor at the top edge makes the frame grow downwards. At scale 2.5 a centred anchor
        // would reach 1.25 frame widths to either side; the first picture's anchor at 0.2 reaches
        // only 0.5 to the left, and the last one's at 0.8 only 0.5 to the right.
        frame->setAnchorPoint(i == 0 ? Point(0.2f, 1) : i == kSlots - 1 ? Point(0.8f, 1) : Point(0.5f, 1));
        if (Node* plate = frame->getChildByTag(kTagFirstLetterPlate)) plate->setVisible(true);
        // The picture stays large for 3.5 seconds. After 3.8 seconds in all, resetFrameToNormal
        // restores the anchor and z-order, hides the plate and removes the badge.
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
            // The number is fixed when the badge is made; a later touch that enlarges the picture
            // builds a new badge with the current count.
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

  // Posted after both loops, because an observer may call back into the gallery and change shown_,
  // for instance by scoring the word.
  if (hint) Engine::get().notifications().postNotification(kHintNotification, hint.get());
}

void Gallery::resetFrameToNormal(RefCounted* frame) { resetPicToNormal(dynamic_cast<LevelSprite*>(frame)); }

// ---- saved lists ----

void Gallery::savePictures() {
  // Only ids are written, not words: loading looks the words up again in the column of the
  // language set at that time.
  Player* player = Player::sharedPlayer();
  char total[16];
  std::snprintf(total, sizeof total, "%d", totalWords_);
  player->saveGalleryList(total, "Total");
  player->saveGalleryList(joinIds(shown_), "PicIDShown");
  player->saveGalleryList(joinIds(pending_), "PicID");
}

bool Gallery::readSavedLists(int& total, std::vector<int>& shown, std::vector<int>& pending) const {
  Player* player = Player::sharedPlayer();
  const std::string totalText = player->readGalleryList("Total");
  shown.clear();
  pending.clear();
  total = 0;
  // An empty Total is rejected here, whereas an empty id list is accepted.
  if (!isPlainNumber(totalText) || !parseIdList(player->readGalleryList("PicIDShown"), shown) ||
      !parseIdList(player->readGalleryList("PicID"), pending))
    return false;
  total = std::atoi(totalText.c_str());
  const size_t left = shown.size() + pending.size();
  // Total minus the pictures left is the number of words found: a Total of 10 with 6 shown and 2
  // pending means two found. With 6 shown and 5 pending the same Total is refused.
  if (shown.size() > static_cast<size_t>(kSlots) || pending.size() > static_cast<size_t>(kPendingCapacity) ||
      total > kPendingCapacity || left == 0 || static_cast<int>(left) > total)
    return false;
  // Only the upper bound needs a check, since parseIdList accepts digits alone and so gives no
  // negative ids.
  for (const std::vector<int>* list : {&shown, &pending})
    for (int id : *list)
      if (id >= tableRows()) return false;
  // A picture whose word the table no longer has in this language (it changed since the save)
  // cannot be shown: it leaves the level, which keeps the rest and the words found.
  for (std::vector<int>* list : {&shown, &pending}) {
    std::erase_if(*list, [&](int id) {
      if (!wordOfRow(id).empty()) return false;
      logMessage(LogLevel::Warning, "Gallery", "Gallery: saved picture %d has no word in language %d; left out", id,
                 languageColumn());
      // Keeps the number of words found unchanged: a Total of 10 with 8 pictures left becomes 9
      // with 7, still two found.
      total -= 1;
      return true;
    });
  }
  return !shown.empty() || !pending.empty();
}

// Runs the whole check into local lists, so the gallery's own state stays as it was.
bool Gallery::savedPicturesAreValid() const {
  int total = 0;
  std::vector<int> shown, pending;
  return readSavedLists(total, shown, pending);
}

bool Gallery::loadPictures() {
  resetAllPicObjects();
  std::vector<int> shown, pending;
  if (!readSavedLists(totalWords_, shown, pending)) {
    logMessage(LogLevel::Error, "Gallery", "Gallery: the saved picture lists are damaged; not restored");
    // readSavedLists writes straight into totalWords_ and can fail after setting it, so the value
    // has to be cleared here.
    totalWords_ = 0;
    return false;
  }
  for (size_t k = 0; k < shown.size(); ++k) {
    std::string word = wordOfRow(shown[k]);
    if (LevelSprite* frame = createGraphicFrame(shown[k], word, static_cast<int>(k), 0))
      shown_.push_back(ShownPicture{shown[k], std::move(word), RefPtr<LevelSprite>(frame)});
  }
  // Pending pictures keep their saved order, and their frames are built only when
  // showPicturesWithDelay picks them.
  for (int id : pending) pending_.push_back(PendingPicture{id, wordOfRow(id)});
  requestMissingPictures();
  return true;
}
