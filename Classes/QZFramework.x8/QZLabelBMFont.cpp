/*
 * Lets a level sprite stand in for a bitmap-font label. Until postInit creates the label, colour
 * and opacity go to the sprite itself; postInit then hands those values to the label and makes the
 * sprite's image transparent. From then on size and opacity calls are answered by the label, so
 * code that needs the sprite's own values must name the base class.
 */
#include "QZLabelBMFont.h"

#include "LHWidgetProperties.h"
#include "LabelBMFont.h"
#include "Log.h"
#include "QZUtil.h"
#include "WidgetPropertySet.h"

namespace {
// Share of the label's height that lies below the sprite's centre.
constexpr float kAnchorHeight = 0.65f;
}

QZLabelBMFont* QZLabelBMFont::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZLabelBMFont>(dictionary);
}

QZLabelBMFont* QZLabelBMFont::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZLabelBMFont>(dictionary, batch);
}

bool QZLabelBMFont::initWithDictionary(PropertyDictionary* dictionary) {
  label_ = nullptr;
  return LevelSprite::initWithDictionary(dictionary);
}

bool QZLabelBMFont::initBatchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  label_ = nullptr;
  return LevelSprite::initBatchSpriteWithDictionary(dictionary, batch);
}

void QZLabelBMFont::postInit() {
  auto* info = widgetPropertySet<LHLabelBMFont>(*this, "QZLabelBMFont", "LHLabelBMFont", MissingPropertySet::Assert);
  if (!info) {
    return;
  }
  fntFile_ = info->fntFile;
  text_ = info->defaultText;
  alignment_ = static_cast<unsigned>(info->alignment);
  label_ = LabelBMFont::create(text_, fntFile_);
  // On failure the sprite keeps its opacity, and the setters go on working on the sprite.
  if (!label_) return;
  QZUtil* util = QZUtil::sharedManager();
  label_->setScale(util ? util->_QZFontScaleBM(1) : 1);
  label_->setColor(getColor());
  // Must come before the sprite's opacity is zeroed. label_ is already set, so an unqualified
  // getOpacity would ask the label instead.
  label_->setOpacity(Node::getOpacity());
  LevelSprite::setOpacity(0);
  const Size& own = Node::getContentSize();
  label_->setPosition(Point(own.width * 0.5f, own.height * 0.5f));
  addChild(label_);
  switch (alignment_) {
    case 0:
      // The anchor, not the position, does the aligning: here the text starts at the sprite's
      // centre and grows to the right.
      label_->setAlignment(TextAlignment::Left);
      label_->setAnchorPoint(Point(0, kAnchorHeight));
      break;
    case 1:
      label_->setAlignment(TextAlignment::Center);
      label_->setAnchorPoint(Point(0.5f, kAnchorHeight));
      break;
    case 2:
      label_->setAlignment(TextAlignment::Right);
      label_->setAnchorPoint(Point(1, kAnchorHeight));
      break;
    default: break;
  }
}

void QZLabelBMFont::setString(const std::string& text) {
  text_ = text;
  if (label_) label_->setString(text);
}

Size QZLabelBMFont::getContentSize() const { return label_ ? label_->getContentSize() : Node::getContentSize(); }

uint8_t QZLabelBMFont::getOpacity() const { return label_ ? label_->getOpacity() : Node::getOpacity(); }

void QZLabelBMFont::setOpacity(uint8_t opacity) {
  if (label_)
    label_->setOpacity(opacity);
  else
    LevelSprite::setOpacity(opacity);
}

void QZLabelBMFont::setColor(const Color3& color) {
  if (label_) label_->setColor(color);
  LevelSprite::setColor(color);
}
