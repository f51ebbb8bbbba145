/*
 * Lets a level sprite stand in for a TrueType label whose text is looked up in the localised
 * strings. Before postInit the sprite holds colour and opacity; postInit copies them to a new
 * child label and makes the sprite's image transparent. Later setters forward to the label when it
 * exists. The shadow flag decides which of the label's two colour calls is used, so shadow and
 * colour code must agree on it.
 */
#include "QZLabelTTF.h"

#include "LHWidgetProperties.h"
#include "LabelTTF.h"
#include "LocalizedString.h"
#include "Log.h"
#include "QZUtil.h"
#include "WidgetPropertySet.h"

namespace {
constexpr float kAnchorHeight = 0.65f;
}

QZLabelTTF* QZLabelTTF::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZLabelTTF>(dictionary);
}

QZLabelTTF* QZLabelTTF::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZLabelTTF>(dictionary, batch);
}

bool QZLabelTTF::initWithDictionary(PropertyDictionary* dictionary) {
  // Must be null before the base initialisation, so that the opacity set there lands on the
  // sprite, from which postInit reads it.
  label_ = nullptr;
  return LevelSprite::initWithDictionary(dictionary);
}

bool QZLabelTTF::initBatchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  label_ = nullptr;
  return LevelSprite::initBatchSpriteWithDictionary(dictionary, batch);
}

void QZLabelTTF::postInit() {
  auto* info = widgetPropertySet<LHLabelTTF>(*this, "QZLabelTTF", "LHLabelTTF", MissingPropertySet::Assert);
  if (!info) {
    return;
  }
  fontName_ = info->fntName;
  fontSize_ = info->fntSize;
  alignment_ = static_cast<unsigned>(info->alignment);
  shadow_ = info->dropShadow;
  text_ = info->defaultText;  // the key, so that a change of language can look it up again
  QZUtil* util = QZUtil::sharedManager();
  const float size = util ? util->_QZFontSizeTTF(fontSize_) : fontSize_;
  // Holds the size after design scaling, while fontSize_ keeps the number from the property set.
  // setFontSize changes just the former.
  currentFontSize_ = size;
  label_ = LabelTTF::create(LocalizedString(text_, ""), fontName_, size);
  if (!label_) return;
  if (shadow_) {
    label_->enableShadow(Point(1, -1), 1.0f, 2.0f);
    label_->setFontFillColor(getColor());
  } else {
    label_->setColor(getColor());
  }
  // The base versions are named because label_ is set by now and the overrides would go to the
  // label. The copy has to precede the zeroing, or the text would be transparent too.
  label_->setOpacity(Node::getOpacity());
  LevelSprite::setOpacity(0);
  const Size& own = Node::getContentSize();
  label_->setPosition(Point(own.width * 0.5f, own.height * 0.5f));
  addChild(label_);
  switch (alignment_) {
    case 0:
      label_->setHorizontalAlignment(TextAlignment::Left);
      label_->setAnchorPoint(Point(0, kAnchorHeight));
      break;
    case 1:
      label_->setHorizontalAlignment(TextAlignment::Center);
      label_->setAnchorPoint(Point(0.5f, kAnchorHeight));
      break;
    case 2:
      label_->setHorizontalAlignment(TextAlignment::Right);
      label_->setAnchorPoint(Point(1, kAnchorHeight));
      break;
    default: break;
  }
}

void QZLabelTTF::setString(const std::string& text) {
  text_ = text;
  if (label_) label_->setString(LocalizedString(text, ""));
}

void QZLabelTTF::setFontSize(float size) {
  currentFontSize_ = size;
  if (label_) label_->setFontSize(size);
}

void QZLabelTTF::enableShadowWithOffset(Size offset, float opacity, float blur, bool updateImage) {
  shadow_ = true;
  // Without a label just the flag is remembered; offset, opacity and blur are not stored.
  if (!label_) return;
  label_->enableShadow(Point(offset.width, offset.height), opacity, blur);
  // Renders at once on request; otherwise the new image is left for a later render.
  if (updateImage) label_->renderIfNeeded();
}

void QZLabelTTF::disableShadowAndUpdateImage(bool updateImage) {
  shadow_ = false;
  if (!label_) return;
  label_->disableShadow();
  if (updateImage) label_->renderIfNeeded();
}

uint8_t QZLabelTTF::getOpacity() const { return label_ ? label_->getOpacity() : Node::getOpacity(); }

void QZLabelTTF::setOpacity(uint8_t opacity) {
  if (label_)
    label_->setOpacity(opacity);
  else
    LevelSprite::setOpacity(opacity);
}

void QZLabelTTF::setColor(const Color3& color) {
  if (label_) {
    // Same choice as in postInit: with a shadow the colour goes to the text fill.
    if (shadow_)
      label_->setFontFillColor(color);
    else
      label_->setColor(color);
  }
  LevelSprite::setColor(color);
}
