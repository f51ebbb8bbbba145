// What the game scene shows: the background in the light or dark scheme, the board node that
// slides in with the letter tiles, the letters and progress labels, pop-up and transition texts,
// the letter effects of a found word, the background particle, and the scoring of a word.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "CachedNode.h"
#include "Gallery.h"
#include "GameBoard.h"
#include "GameParams.h"
#include "LabelTTF.h"
#include "LevelLayer.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "LocalizedString.h"
#include "Log.h"
#include "Menu.h"
#include "ObjectArray.h"
#include "ParticleSystem.h"
#include "Player.h"
#include "QZMath.h"
#include "QZMusicBox.h"
#include "QZPlaySFX.h"
#include "QZRemoveFromParentAndCleanUp.h"
#include "QZString.h"
#include "QZUtil.h"
#include "Selection.h"
#include "StringObject.h"

#include "QZLabelTTF.h"

namespace {

// Letter colours of the light and the dark scheme; currentColor chooses between them.
constexpr Color3 kLightLetters{35, 60, 141};
constexpr Color3 kDarkLetters{255, 231, 120};

// Null without a loader or without that layer, so callers have to check the result.
Node* mainLayerOf(LevelLoader* loader) { return loader ? loader->layerWithUniqueName("MAIN_LAYER") : nullptr; }

}  // namespace

// ---- labels ----

void GameBoard::setLabelText(LevelSprite* label, const std::string& text) {
  // The text is remembered before the cast, so the text queries answer even when the sprite is not
  // a QZLabelTTF.
  if (label == progressLabel_) progressText_ = text;
  if (label == lettersLabel_) lettersText_ = text;
  if (auto* ttf = dynamic_cast<QZLabelTTF*>(label)) ttf->setString(text);
}

void GameBoard::setLettersLabel(const std::string& text, uint8_t opacity, float fontSize) {
  lettersText_ = text;
  if (!lettersLabel_) return;
  if (auto* ttf = dynamic_cast<QZLabelTTF*>(lettersLabel_)) {
    // A font size of 0 or less keeps the present size.
    if (fontSize > 0) ttf->setFontSize(fontSize);
    ttf->setString(text);
  }
  lettersLabel_->setOpacity(opacity);
}

std::string GameBoard::lettersLabelText() const { return lettersText_; }

std::string GameBoard::progressLabelText() const { return progressText_; }

void GameBoard::updateProgressLabel() {
  // With 19 pictures in all and 7 left the label reads "12/19"; without a gallery it reads "0/0".
  const int total = gallery_ ? gallery_->totalWords() : 0;
  const int left = gallery_ ? gallery_->picturesLeft() : 0;
  // Two ints of at most 11 characters, the slash and the end mark need 24 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", total - left, total);
  setLabelText(progressLabel_, text);
}

void GameBoard::showLevelNumber() {
  auto* label = getLoader() ? dynamic_cast<QZLabelTTF*>(getLoader()->spriteWithUniqueName("level")) : nullptr;
  if (label)
    label->setString(QZString::stringWithFormat(LocalizedString("Level %d", "").c_str(), player_->gameLevel()));
}

// ---- background and colour scheme ----

void GameBoard::setupBackground() {
  QZUtil* util = QZUtil::sharedManager();
  RefPtr<ObjectArray> developerButtons(ObjectArray::create());
  for (const char* name :
       {"test_show", "test_rewind", "test_previous", "test_ok", "test_cancel", "test_next", "test_fastforward"})
    developerButtons->addObject(StringObject::create(name));
  moveLHSpritesVerticalForAspectSixteenNine(developerButtons.get(), -0.6f);

  gallery_ = Gallery::create();
  if (gallery_) {
    // onExit takes the loader back from the gallery before the loader goes.
    gallery_->setLevelLoader(getLoader());
    addChild(gallery_, 10);
  }
  // The board draws its words from the gallery, so this follows the gallery's creation and
  // precedes any filling of the board.
  board_.setWordSource(gallery_);
  params_->setGameLevel(player_->gameLevel());

  if (util->isTallDesign && getLoader()) {
    // Both bases are lowered by 20, the hidden one too, because the scheme can be switched later.
    for (const char* name : {"gp_baseDark", "gp_baseLight"})
      if (LevelSprite* base = getLoader()->spriteWithUniqueName(name)) base->setPositionY(base->getPositionY() - 20);
  }
  lettersLabel_ = getLoader() ? getLoader()->spriteWithUniqueName("spelt") : nullptr;
  progressLabel_ = getLoader() ? getLoader()->spriteWithUniqueName("score") : nullptr;
  if (!lettersLabel_ || !progressLabel_)
    logMessage(LogLevel::Error, "GameBoard", "GameBoard: the level has no \"spelt\" or \"score\" label");
  setLabelText(progressLabel_, "0/0");
  showLevelNumber();
  // The closing nullptr ends the variable argument list; without it the call would read beyond its
  // arguments.
  QZHideUIElements("test_next", "test_fastforward", "test_previous", "test_rewind", "test_ok", "test_cancel", nullptr);
  // The developer eye button only for developers (the player's --developer sets this).
  if (!std::getenv("ORVELLE_DEVELOPER")) QZHideUIElements("test_show", nullptr);
  addMenuTextButton();
  // Comes after the label lookups, since it colours the letters label through its pointer.
  changeColorProfile();
}

void GameBoard::addMenuTextButton() {
  LevelSprite* text = getLoader() ? getLoader()->spriteWithUniqueName("menu") : nullptr;
  if (!text || !text->getParent()) return;
  // An item over the text, a little taller than it, in a menu whose origin is the text's parent's.
  MenuItem* item = MenuItem::create(this, selector_object(GameBoard::menuTextClicked));
  const Rect box = text->boundingBox();
  // A text of 40 × 17 gets an item of 48 × 30: 17 + 8 is only 25, so the minimum height applies.
  item->setContentSize(Size(box.size.width + 8, std::max(box.size.height + 8, 30.0f)));
  item->setPosition(Point(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
  Menu* menu = Menu::create({item});
  menu->setPosition(Point(0, 0));
  text->getParent()->addChild(menu, text->getZOrder());
}

void GameBoard::menuTextClicked(RefCounted*) {
  if (!isActive_) return;  // a dialog is over the scene
  QZMusicBox::sharedEngine()->playEffect("UIClick.mp3");
  QZButtonClickedForUniqueName("gp_btnDarkSt");  // either gear: both open the settings
}

Color3 GameBoard::currentColor() const { return isLightScheme() ? kLightLetters : kDarkLetters; }

// Without a player the dark scheme is assumed; any controlType other than 0 means light.
bool GameBoard::isLightScheme() const { return player_ && player_->controlType != 0; }

Color3 GameBoard::letterColorAt(int x, int y) const {
  // The range test stands before the array access, so a tile outside the array gets the scheme's
  // colour.
  const bool found = x >= 0 && y >= 0 && x < kBoardSide && y < kBoardSide && board_.tileUsage[x][y] > 0;
  return found && isLightScheme() ? Color3(255, 255, 255) : currentColor();
}

// Needs player_, which init() has set. It can run before the first board, when there are no found
// marks yet.
void GameBoard::changeColorProfile() {
  const bool light = player_->controlType != 0;
  if (light) {
    // Each scheme has its own background, base and two buttons, and showing one set always goes
    // with hiding the other.
    QZShowUIElements("gp_bgLight", "gp_baseLight", "gp_btnLightScore", "gp_btnLightSt", nullptr);
    QZHideUIElements("gp_bgDark", "gp_baseDark", "gp_btnDarkScore", "gp_btnDarkSt", nullptr);
  } else {
    QZShowUIElements("gp_bgDark", "gp_baseDark", "gp_btnDarkScore", "gp_btnDarkSt", nullptr);
    QZHideUIElements("gp_bgLight", "gp_baseLight", "gp_btnLightScore", "gp_btnLightSt", nullptr);
  }
  if (lettersLabel_) lettersLabel_->setColor(light ? Color3(0, 0, 0) : Color3(255, 255, 255));
  for (const char* name : {"score", "menu", "level"})
    if (LevelSprite* label = getLoader() ? getLoader()->spriteWithUniqueName(name) : nullptr)
      label->setColor(currentColor());
  if (foundMarks_)
    for (Node* child : foundMarks_->getChildren())
      if (auto* mark = dynamic_cast<Selection*>(child)) mark->setFoundScheme(light);
}

void GameBoard::changeLetterColor() {
  // As the tiles are built: the fill colour only. The node colour tints the rendered text, so
  // setting both would multiply the colour into itself and darken the letters.
  for (int x = 0; x < kBoardSide; ++x)
    for (int y = 0; y < kBoardSide; ++y)
      if (LabelTTF* label = tileLabels_[x][y]) label->setFontFillColor(letterColorAt(x, y));
}

// ---- the board node and its tiles ----

void GameBoard::resetTileLabels() {
  // The labels belong to the letters node; only the pointers are cleared here, by reference so
  // that the array itself changes.
  for (auto& column : tileLabels_)
    for (LabelTTF*& label : column) label = nullptr;
}

// Removing the old board node takes the letters, marks and cursor with it. The raw pointers to
// them are therefore all cleared before the new node is built.
void GameBoard::setupLayoutForLevel() {
  QZUtil* util = QZUtil::sharedManager();
  if (boardNode_) {
    boardNode_->removeFromParentAndCleanup(true);
    boardNode_ = nullptr;
    // showPopUpWord and generateBlocksFromBoardLetter reach the letters node through the
    // parameters, so they must not find the old one.
    params_->lettersNode = nullptr;
  }
  resetTileLabels();
  cursor_ = nullptr;  // went with the old board node
  foundMarks_ = nullptr;
  cursorTile_ = Point(-1, -1);
  boardNode_ = Node::create();
  // The start is offset from the resting place by 320 to the right and 100 up in design units: an
  // origin of (10, 60) would start at (330, 160). fsmShowBoardOnEnter moves the node in and takes
  // the 20 degrees back.
  boardNode_->setPosition(util->_QZccp(params_->boardOrigin) + util->_QZdistWH(320, 100));
  boardNode_->setRotation(20);
  boardNode_->setScaleX(util->_QZscaleX(1));
  boardNode_->setScaleY(util->_QZscaleY(1));
  // If the level has no main layer the board hangs on this layer with the same order.
  Node* mainLayer = mainLayerOf(getLoader());
  if (mainLayer)
    mainLayer->addChild(boardNode_, 15);
  else
    addChild(boardNode_, 15);
  Node* letters = Node::create();
  boardNode_->addChild(letters);
  params_->lettersNode = letters;
  foundMarks_ = CachedNode::create();
  letters->addChild(foundMarks_, Selection::kFoundZOrder);
}

void GameBoard::generateBlocksFromBoardLetter() {
  QZUtil* util = QZUtil::sharedManager();
  Node* letters = params_->lettersNode;
  // Without the letters node the labels would have no parent, so nothing is built before
  // setupLayoutForLevel has run.
  if (!letters) return;
  // Only the cells of the current board get labels; the rest of the array stays null, which the
  // other loops skip.
  for (int x = 0; x < board_.boardCols; ++x) {
    for (int y = 0; y < board_.boardRows; ++y) {
      LabelTTF* label = LabelTTF::create(board_.boardLetters[x][y], kFont, util->_QZFontSizeTTF(18));
      tileLabels_[x][y] = label;
      if (!label) continue;
      label->setPosition(positionOfTileAtXY(x, y));
      // An anchor a little below one half sets the letter slightly right of and above the tile's
      // centre.
      label->setAnchorPoint(Point(0.45f, 0.47f));
      label->enableShadow(Point(1, -1), 1.0f, 2.0f);
      label->setFontFillColor(letterColorAt(x, y));
      letters->addChild(label, 30);
    }
  }
}

LabelTTF* GameBoard::tileLabelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= kBoardSide || y >= kBoardSide) return nullptr;
  return tileLabels_[x][y];
}

// ---- scoring and effects ----

void GameBoard::scoreUpdateOnLettersFromPos(Point a, Point b) {
  // Each step is -1, 0 or 1. From (2, 3) to (5, 6) both are 1 and n is 3, which gives four tiles.
  // The ends must lie on one of the eight straight lines, because n is taken from x alone unless x
  // does not change.
  const int sx = (b.x > a.x) - (b.x < a.x);
  const int sy = (b.y > a.y) - (b.y < a.y);
  int n = static_cast<int>(a.x > b.x ? a.x - b.x : b.x - a.x);
  if (n == 0) n = static_cast<int>(a.y > b.y ? a.y - b.y : b.y - a.y);
  int letters = 0;
  int covered = 0;
  for (int k = 0; k <= n; ++k) {
    const int x = static_cast<int>(a.x) + k * sx;
    const int y = static_cast<int>(a.y) + k * sy;
    // Stops before a count outside the board is read or changed.
    if (x < 0 || y < 0 || x >= board_.boardCols || y >= board_.boardRows) break;
    // The count is read before it is raised, so a tile's first covering adds no bonus.
    covered += board_.tileUsage[x][y];
    board_.tileUsage[x][y] += 1;
    ++letters;
  }
  // Four letters give 40 points. If one of the tiles was covered once before and another twice,
  // covered is 3 and the bonus grows by 120.
  const int base = 10 * letters;
  player_->setLevelScore(player_->levelScore() + base);
  player_->setLevelBonus(player_->levelBonus() + base * covered);
  if (covered > 0) {
    char text[48];
    // The translated text must keep exactly one %d for the number.
    std::snprintf(text, sizeof text, LocalizedString("Bonus +%d", "").c_str(), base * covered);
    showPopUpWord(text, QZMath::midPointFromPointtoPoint(positionOfTileAt(a), positionOfTileAt(b)), "", 0);
  }
}

void GameBoard::showEffectOnLettersFromPos(Point a, Point b) {
  QZUtil* util = QZUtil::sharedManager();
  const int effect = QZMath::RandomIntStartAtendAt(1, 3);
  const int sx = (b.x > a.x) - (b.x < a.x);
  const int sy = (b.y > a.y) - (b.y < a.y);
  int n = static_cast<int>(a.x > b.x ? a.x - b.x : b.x - a.x);
  if (n == 0) n = static_cast<int>(a.y > b.y ? a.y - b.y : b.y - a.y);
  // The resting scale, at which the spin and the flip end again.
  const float one = util->_QZscale(1);
  for (int k = 0; k <= n; ++k) {
    const int x = static_cast<int>(a.x) + k * sx;
    const int y = static_cast<int>(a.y) + k * sy;
    LabelTTF* label = tileLabelAt(x, y);
    if (!label) continue;
    // A tile shared by two words may still be moving. Its action is stopped and its place, scale
    // and rotation are restored first, because the hop and the spin are relative and would
    // otherwise leave it displaced.
    label->stopAllActions();
    label->setPosition(positionOfTileAtXY(x, y));
    label->setScale(one);
    label->setRotation(0);
    switch (effect) {
      case 1:  // hop
        // Up 10 and down 10 cancel out, so the tile lands where it began.
        label->runAction(Sequence::create({EaseSineOut::create(MoveBy::create(0.2f, util->_QZdistWH(0, 10))),
                                           EaseBounceOut::create(MoveBy::create(0.6f, util->_QZdistWH(0, -10)))}));
        break;
      case 2:  // spin
        // Two half turns make a full one, while the scale grows to 1.3 and returns.
        label->runAction(Sequence::create(
            {EaseSineOut::create(
                 Spawn::create({RotateBy::create(0.2f, 180), ScaleTo::create(0.2f, util->_QZscale(1.3f))})),
             EaseSineIn::create(Spawn::create({RotateBy::create(0.2f, 180), ScaleTo::create(0.2f, one)}))}));
        break;
      default:  // flip
        // The x scale runs from 1 through 0 to -1 and back in 0.4 seconds, which looks like a
        // turning card; it is done twice.
        label->runAction(
            Repeat::create(Sequence::create({ScaleTo::create(0.1f, 0, one), ScaleTo::create(0.1f, -one, one),
                                             ScaleTo::create(0.1f, 0, one), ScaleTo::create(0.1f, one, one)}),
                           2));
        break;
    }
  }
}

// ---- texts over the board ----

void GameBoard::showPopUpWord(const std::string& text, Point point, const std::string& sound, float delay) {
  QZUtil* util = QZUtil::sharedManager();
  Node* letters = params_->lettersNode;
  if (!letters) return;
  LabelTTF* label = LabelTTF::create(text, kFont, util->_QZFontSizeTTF(20));
  if (!label) return;
  label->enableShadow(Point(2, -2), 1.0f, 2.0f);
  label->setFontFillColor(player_->controlType != 0 ? Color3(0, 0, 180) : Color3(255, 255, 255));
  // Hidden and fully transparent during the delay; Show makes it visible and FadeIn brings it up
  // from nothing.
  label->setVisible(false);
  label->setOpacity(0);
  letters->addChild(label, 90);
  // Half of the drawn width, as point is the middle of the text.
  const float half = label->getContentSize().width * label->getScaleX() * 0.5f;
  const float width = util->_QZdistChildW(320);
  // With a width of 320 and a text 100 wide, half is 50: x = 20 becomes 50 and x = 300 becomes
  // 270.
  Point at = point;
  if (point.x < half)
    at.x = half;
  else if (point.x + half > width)
    at.x = width - half;
  label->setPosition(at);
  // After the delay the text lives 3 seconds, rises by 36 in all and then removes itself, so no
  // pointer to it is kept.
  label->runAction(Sequence::create({
      DelayTime::create(delay),
      Show::create(),
      QZPlaySFX::actionWithSfxFile(sound),
      Spawn::create({MoveBy::create(2.5f, util->_QZdistWH(0, 30)), FadeIn::create(2.5f)}),
      Spawn::create({MoveBy::create(0.5f, util->_QZdistWH(0, 6)), FadeOut::create(0.5f)}),
      Hide::create(),
      QZRemoveFromParentAndCleanUp::action(),
  }));
}

void GameBoard::showTransitionWord(const std::string& text, Point point, const std::string& sound, float delay) {
  QZUtil* util = QZUtil::sharedManager();
  // A text still on show is removed at once, so two never overlap through this pointer.
  if (transitionWord_) {
    transitionWord_->removeFromParentAndCleanup(true);
    transitionWord_ = nullptr;
  }
  LabelTTF* label = LabelTTF::create(text, kFont, util->_QZFontSizeTTF(24), Size(0, 0), TextAlignment::Center);
  if (!label) return;
  label->enableShadow(Point(2, -2), 1.0f, 2.0f);
  label->setFontFillColor(player_->controlType != 0 ? Color3(0, 0, 180) : Color3(255, 255, 255));
  label->setPosition(point);
  label->setVisible(false);
  label->setOpacity(0);
  addChild(label, 90);
  label->runAction(Sequence::create(
      {DelayTime::create(delay), Show::create(), QZPlaySFX::actionWithSfxFile(sound), FadeIn::create(0.3f)}));
  // Kept so that hideTransitionWord can end the text, which has no end of its own.
  transitionWord_ = label;
}

void GameBoard::hideTransitionWord() {
  if (!transitionWord_) return;
  // Stops a delay or fade-in still under way, which would work against the fade-out.
  transitionWord_->stopAllActions();
  transitionWord_->runAction(Sequence::create({
      DelayTime::create(0.4f),
      Spawn::create({ScaleTo::create(0.3f, 0), FadeOut::create(0.3f)}),
      Hide::create(),
      QZRemoveFromParentAndCleanUp::action(),
  }));
  // The label needs another 0.7 seconds and removes itself. Giving up the pointer now keeps a
  // later call from touching a removed label.
  transitionWord_ = nullptr;
}

// ---- background particle ----

void GameBoard::enableBgParticle() {
  Node* mainLayer = mainLayerOf(getLoader());
  // The tag marks a ring already in place, so entering play twice does not stack a second one.
  if (!mainLayer || mainLayer->getChildByTag(kParticleTag)) return;
  ParticleSystem* ring = ParticleSystem::create("whiteRing.plist");
  if (!ring) return;
  ring->setScale(QZUtil::sharedManager()->_QZParticleScale(1));
  // The negative order puts the ring behind the board node, which has order 15 on the same layer.
  mainLayer->addChild(ring, -5, kParticleTag);
}

void GameBoard::disableBgParticle() {
  Node* mainLayer = mainLayerOf(getLoader());
  // Does nothing when there is no layer or no ring, so it may follow an enableBgParticle that
  // added none.
  if (Node* ring = mainLayer ? mainLayer->getChildByTag(kParticleTag) : nullptr) mainLayer->removeChild(ring, true);
}
