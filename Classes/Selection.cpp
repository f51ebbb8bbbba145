#include "Selection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <json/value.h>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "Player.h"
#include "PropertyDictionary.h"
#include "QZMath.h"
#include "QZRemoveFromParentAndCleanUp.h"
#include "QZString.h"
#include "QZUtil.h"
#include "StringObject.h"

namespace {

ObjectArray* theAnchorList = nullptr;  // created by the first init, kept for the process

// A sprite of the sheet "gp" that no level file holds (the sheet is read on demand).
LevelSprite* markSprite(const char* frame) {
  Json::Value d(Json::objectValue);
  d["name"] = frame;
  d["frame"] = frame;
  d["sheet"] = "gp.pshs";
  return LevelSprite::spriteWithDictionary(PropertyDictionary::createWithJson(d));
}

bool isThreeDigits(const char* p) {
  return p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9' && p[2] >= '0' && p[2] <= '9';
}

// "ddd,ddd"
bool isAnchorToken(const std::string& token) {
  return token.size() == 7 && isThreeDigits(token.c_str()) && token[3] == ',' && isThreeDigits(token.c_str() + 4);
}

}  // namespace

Selection* Selection::create() {
  auto* selection = new Selection();
  if (!selection->init()) {
    delete selection;
    return nullptr;
  }
  selection->autorelease();
  return selection;
}

bool Selection::init() {
  if (!Node::init()) return false;
  buildSprites("gp_markRound", "gp_markStraight");
  if (!theAnchorList) {
    theAnchorList = ObjectArray::create();
    theAnchorList->retain();
  }
  return true;
}

void Selection::buildSprites(const char* round, const char* straight) {
  LevelSprite** slots[3] = {&startCap_, &bar_, &endCap_};
  const char* frames[3] = {round, straight, round};
  for (int i = 0; i < 3; ++i) {
    LevelSprite* sprite = markSprite(frames[i]);
    *slots[i] = sprite;
    if (!sprite) continue;
    sprite->setVisible(false);
    addChild(sprite);
  }
}

void Selection::showFromPos(Point from, Point to, const Color3& colour) {
  QZUtil* util = QZUtil::sharedManager();
  const float angle = QZMath::degreesFromPointtoPoint(from, to);
  const float one = util->_QZscale(1);
  if (startCap_) {
    startCap_->setVisible(true);
    startCap_->setColor(colour);
    startCap_->setPosition(from);
    startCap_->setRotation(angle + 180);
    startCap_->setScale(one);
  }
  if (bar_) {
    bar_->setVisible(true);
    bar_->setColor(colour);
    bar_->setPosition(QZMath::midPointFromPointtoPoint(from, to));
    bar_->setRotation(angle);
    bar_->setScale(one);
    const float height = bar_->getContentSize().height;
    const bool diagonal = from.x != to.x && from.y != to.y;
    // A diagonal bar is half a point longer, so that no seam shows at its caps.
    const float length = QZMath::distanceFromPointtoPoint(from, to) + (diagonal ? 0.5f : 0.0f);
    if (height > 0) bar_->setScaleY(length / height);
  }
  if (endCap_) {
    endCap_->setVisible(true);
    endCap_->setColor(colour);
    endCap_->setPosition(to);
    endCap_->setRotation(angle);
    endCap_->setScale(one);
  }
}

void Selection::anchorFromPos(Point from, Point to, const Color3& colour) {
  for (LevelSprite* sprite : {startCap_, bar_, endCap_})
    if (sprite) removeChild(sprite, true);
  startCap_ = bar_ = endCap_ = nullptr;
  buildSprites("gp_markRoundPlain", "gp_markStraightPlain");
  setZOrder(kFoundZOrder);
  showFromPos(from, to, colour);
  if (theAnchorList) {
    theAnchorList->addObject(StringObject::create(pointToFloatString(from)));
    theAnchorList->addObject(StringObject::create(pointToFloatString(to)));
  }
}

void Selection::effectDelete() {
  if (startCap_)
    startCap_->runAction(Sequence::create({FadeTo::create(1.0f, 0), CallFunc::create(this, selector_void(Selection::effectDeleteDone))}));
  for (LevelSprite* sprite : {bar_, endCap_})
    if (sprite) sprite->runAction(Sequence::create({FadeTo::create(1.0f, 0), QZRemoveFromParentAndCleanUp::action()}));
  if (!startCap_) effectDeleteDone();
}

void Selection::effectDeleteDone() {
  if (getParent()) removeFromParentAndCleanup(true);
}

ObjectArray* Selection::anchorList() { return theAnchorList; }

void Selection::resetAnchorList() {
  if (theAnchorList) theAnchorList->removeAllObjects();
}

std::string Selection::anchorListString() {
  std::string text;
  if (!theAnchorList) return text;
  for (RefCounted* entry : *theAnchorList) {
    auto* string = dynamic_cast<StringObject*>(entry);
    if (!string) continue;
    Point p = pointFromString(string->getString());
    char token[32];
    std::snprintf(token, sizeof token, "%03d,%03d", static_cast<int>(p.x), static_cast<int>(p.y));
    if (!text.empty()) text += "~";
    text += token;
  }
  return text;
}

void Selection::saveAnchorList() {
  // Without a list no mark was made in this process: the empty list is written all the same, so
  // that the anchors of an earlier level never come back onto a new board.
  Player::sharedPlayer()->saveSelectionAnchorList(anchorListString());
}

bool Selection::isValidAnchorString(const std::string& text) {
  if (text.size() > kMaxAnchorString) return false;
  ObjectArray* tokens = QZString::componentsSeparatedByString(text, "~");
  // Empty tokens ("~~") are a damage too: every token of a saved list has seven characters.
  size_t separators = 0;
  for (char c : text) separators += c == '~';
  if (!text.empty() && tokens->count() != separators + 1) return false;
  if (tokens->count() % 2 != 0) return false;
  for (RefCounted* token : *tokens)
    if (!isAnchorToken(static_cast<StringObject*>(token)->getString())) return false;
  return true;
}

bool Selection::loadAnchorList(Node* parent) {
  return loadAnchorListFromString(Player::sharedPlayer()->readSelectionAnchorList(), parent);
}

bool Selection::loadAnchorListFromString(const std::string& text, Node* parent) {
  if (!isValidAnchorString(text)) {
    logLine("Selection: the saved anchor list is damaged (%zu bytes); no marks restored", text.size());
    return false;
  }
  ObjectArray* tokens = QZString::componentsSeparatedByString(text, "~");
  for (size_t i = 0; i + 1 < tokens->count(); i += 2) {
    const std::string& a = tokens->at<StringObject>(i)->getString();
    const std::string& b = tokens->at<StringObject>(i + 1)->getString();
    Point start(static_cast<float>(std::atoi(a.c_str())), static_cast<float>(std::atoi(a.c_str() + 4)));
    Point end(static_cast<float>(std::atoi(b.c_str())), static_cast<float>(std::atoi(b.c_str() + 4)));
    Selection* mark = Selection::create();
    if (!mark) continue;
    if (parent) parent->addChild(mark, kLiveZOrder);
    mark->anchorFromPos(start, end, kFoundColor);
  }
  return true;
}
