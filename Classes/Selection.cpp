#include "Selection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <json/value.h>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "Player.h"
#include "PropertyDictionary.h"
#include "QZMath.h"
#include "QZRemoveFromParentAndCleanUp.h"
#include "QZString.h"
#include "QZUtil.h"
#include "RefPtr.h"
#include "Renderer.h"
#include "StringObject.h"
#include "Texture.h"

namespace {

RefPtr<ObjectArray> theAnchorList;  // created by the first init, kept for the process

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
  return initAutoreleased(new Selection(), [&](auto& selection) { return selection.init(); });
}

bool Selection::init() {
  if (!Node::init()) return false;
  buildSprites("gp_markRound", "gp_markStraight");
  if (!theAnchorList) theAnchorList = ObjectArray::create();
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
  // The caps' frames hold a half disc over an empty half, the bar's frame the same cross-section
  // in every row. Filtered sampling at a frame's edge mixes in what lies beyond it in the sheet,
  // which left a see-through line where a cap's flat edge met the end of the bar. So each cap
  // shows only its half disc short of its last row, with the flat edge on the sprite's position,
  // and the bar its rows but the first and the last: the edges where the parts meet then lie
  // between two rows of the same cross-section, and every sample there is that cross-section
  // however far the bar is stretched. The edges stay on whole texels, as the software renderer
  // samples at whole texel coordinates.
  for (LevelSprite* cap : {startCap_, endCap_}) {
    if (!cap) continue;
    const Rect frame = cap->getTextureRect();
    cap->setTextureRect(Rect(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height / 2 - 1));
    cap->setAnchorPoint(Point(0.5f, 0));
  }
  if (bar_) {
    const Rect frame = bar_->getTextureRect();
    bar_->setTextureRect(Rect(frame.origin.x, frame.origin.y + 1, frame.size.width, frame.size.height - 2));
  }
}

void Selection::showFromPos(Point from, Point to, const Color3& colour) {
  from_ = from;
  to_ = to;
  QZUtil* util = QZUtil::sharedManager();
  const float angle = QZMath::degreesFromPointtoPoint(from, to);
  const float one = util->_QZscale(1);
  // A cap's half disc is one texel row short of its frame's half (see buildSprites); it is drawn
  // at the full half's height.
  for (LevelSprite* cap : {startCap_, endCap_}) {
    if (!cap) continue;
    const float rows = cap->getTextureRect().size.height;
    cap->setVisible(true);
    cap->setColor(colour);
    cap->setPosition(cap == startCap_ ? from : to);
    cap->setRotation(cap == startCap_ ? angle + 180 : angle);
    cap->setScale(one);
    if (rows > 0) cap->setScaleY(one * (rows + 1) / rows);
  }
  if (bar_) {
    bar_->setVisible(true);
    bar_->setColor(colour);
    bar_->setPosition(QZMath::midPointFromPointtoPoint(from, to));
    bar_->setRotation(angle);
    bar_->setScale(one);
    const float height = bar_->getContentSize().height;
    if (height > 0) bar_->setScaleY(QZMath::distanceFromPointtoPoint(from, to) / height);
  }
}

Selection::FoundStyle Selection::foundStyle(bool lightScheme) {
  if (lightScheme) return {"gp_markRound", "gp_markStraight", Color3(20, 36, 100)};
  return {"gp_markRoundPlain", "gp_markStraightPlain", Color3(255, 255, 255)};
}

void Selection::setFoundScheme(bool lightScheme) {
  for (LevelSprite* sprite : {startCap_, bar_, endCap_})
    if (sprite) removeChild(sprite, true);
  startCap_ = bar_ = endCap_ = nullptr;
  const FoundStyle style = foundStyle(lightScheme);
  buildSprites(style.round, style.straight);
  setZOrder(kFoundZOrder);
  showFromPos(from_, to_, style.colour);
}

void Selection::visit(const DrawContext& context) {
  if (!isVisible() || !startCap_ || !bar_ || !endCap_) return;
  const AffineTransform toWorld = context.parentToWorld.after(nodeToParentTransform());
  const float opacity = cascadeOpacity_ ? context.parentOpacity * (getOpacity() / 255.0f) : context.parentOpacity;
  const float scale = Engine::get().director().getContentScaleFactor() / QZUtil::sharedManager()->_QZscale(1);
  // Along the mark (from → to) and across it, in this node's space.
  const float length = QZMath::distanceFromPointtoPoint(from_, to_);
  const Point along = length > 0 ? (to_ - from_) * (1 / length) : Point(0, 1);
  const Point across(along.y, -along.x);
  const float halfWidth = bar_->getTextureRect().size.width / scale / 2;
  const float capHeight = (startCap_->getTextureRect().size.height + 1) / scale;
  const Point startLeft = toWorld.apply(from_ - across * halfWidth),
              startRight = toWorld.apply(from_ + across * halfWidth);
  const Point endLeft = toWorld.apply(to_ - across * halfWidth), endRight = toWorld.apply(to_ + across * halfWidth);
  const Point startApexLeft = toWorld.apply(from_ - across * halfWidth - along * capHeight);
  const Point startApexRight = toWorld.apply(from_ + across * halfWidth - along * capHeight);
  const Point endApexLeft = toWorld.apply(to_ - across * halfWidth + along * capHeight);
  const Point endApexRight = toWorld.apply(to_ + across * halfWidth + along * capHeight);
  // One quad: the left and right corners of the edge that shows the frame's last texel row
  // (a cap's flat edge) and of the one that shows its first.
  auto quad = [&](LevelSprite* part, Point lastLeft, Point lastRight, Point firstLeft, Point firstRight) {
    Texture* texture = part->getTexture();
    if (!part->isVisible() || !texture) return;
    const Rect& r = part->getTextureRect();
    const float tw = static_cast<float>(texture->pixelsWide()), th = static_cast<float>(texture->pixelsHigh());
    const float u0 = r.minX() / tw, u1 = r.maxX() / tw, v0 = r.minY() / th, v1 = r.maxY() / th;
    const Color3& c = part->getColor();
    const Color4 colour{c.r, c.g, c.b, static_cast<uint8_t>(std::lround(part->getOpacity() * opacity))};
    if (colour.a == 0) return;
    // Four triangles around the quad's centre: two triangles of an upright quad would be taken
    // for a rectangle copy by SDL's software renderer, which does not turn the texture with it.
    const Point middle = (lastLeft + firstRight) * 0.5f;
    const Vertex corners[4] = {{lastLeft.x, lastLeft.y, colour, u0, v1},
                               {lastRight.x, lastRight.y, colour, u1, v1},
                               {firstRight.x, firstRight.y, colour, u1, v0},
                               {firstLeft.x, firstLeft.y, colour, u0, v0}};
    const Vertex centre{middle.x, middle.y, colour, (u0 + u1) / 2, (v0 + v1) / 2};
    Vertex v[12];
    for (int i = 0; i < 4; ++i) {
      v[3 * i] = centre;
      v[3 * i + 1] = corners[i];
      v[3 * i + 2] = corners[(i + 1) % 4];
    }
    context.renderer.drawTriangles(texture, v, 12, part->getBlendMode());
  };
  quad(startCap_, startRight, startLeft, startApexRight, startApexLeft);
  quad(bar_, endLeft, endRight, startLeft, startRight);
  quad(endCap_, endLeft, endRight, endApexLeft, endApexRight);
}

void Selection::anchorFromPos(Point from, Point to, bool lightScheme) {
  from_ = from;
  to_ = to;
  setFoundScheme(lightScheme);
  if (theAnchorList) {
    theAnchorList->addObject(StringObject::create(pointToFloatString(from)));
    theAnchorList->addObject(StringObject::create(pointToFloatString(to)));
  }
}

void Selection::effectDelete() {
  if (startCap_)
    startCap_->runAction(Sequence::create(
        {FadeTo::create(1.0f, 0), CallFunc::create(this, selector_void(Selection::effectDeleteDone))}));
  for (LevelSprite* sprite : {bar_, endCap_})
    if (sprite) sprite->runAction(Sequence::create({FadeTo::create(1.0f, 0), QZRemoveFromParentAndCleanUp::action()}));
  if (!startCap_) effectDeleteDone();
}

void Selection::effectDeleteDone() {
  if (getParent()) removeFromParentAndCleanup(true);
}

ObjectArray* Selection::anchorList() { return theAnchorList.get(); }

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

bool Selection::loadAnchorList(Node* parent, bool lightScheme) {
  return loadAnchorListFromString(Player::sharedPlayer()->readSelectionAnchorList(), parent, lightScheme);
}

bool Selection::loadAnchorListFromString(const std::string& text, Node* parent, bool lightScheme) {
  // A broken entry is skipped and the rest restored: only sound tokens (of the first
  // kMaxAnchorString bytes) are taken, in pairs; an odd one left at the end is dropped.
  const bool sound = isValidAnchorString(text);
  ObjectArray* all = QZString::componentsSeparatedByString(text.substr(0, kMaxAnchorString), "~");
  std::vector<std::string> tokens;
  for (RefCounted* token : *all)
    if (isAnchorToken(static_cast<StringObject*>(token)->getString()))
      tokens.push_back(static_cast<StringObject*>(token)->getString());
  if (!sound)
    logMessage(LogLevel::Error, "Selection",
               "Selection: the saved anchor list is damaged (%zu bytes); %zu of its marks restored", text.size(),
               tokens.size() / 2);
  for (size_t i = 0; i + 1 < tokens.size(); i += 2) {
    const std::string& a = tokens[i];
    const std::string& b = tokens[i + 1];
    Point start(static_cast<float>(std::atoi(a.c_str())), static_cast<float>(std::atoi(a.c_str() + 4)));
    Point end(static_cast<float>(std::atoi(b.c_str())), static_cast<float>(std::atoi(b.c_str() + 4)));
    Selection* mark = Selection::create();
    if (!mark) continue;
    if (parent) parent->addChild(mark, kLiveZOrder);
    mark->anchorFromPos(start, end, lightScheme);
  }
  return sound;
}
