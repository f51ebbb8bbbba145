/*
 * Positions, scales and refreshes the text node inside a label sprite. Attaching moves the label
 * sprite itself to a new parent, then centres its text; fitting stays a separate call because it
 * measures the current text.
 */
#include "QZCaption.h"

#include <algorithm>

#include "LabelTTF.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZLabelTTF.h"
#include "RefPtr.h"

void QZCentreOnInk(QZLabelTTF* label) {
  LabelTTF* text = label ? label->getLabel() : nullptr;
  if (!text) return;
  text->setAnchorPoint(Point(text->getAnchorPoint().x, 0.5f));
  text->setInkCentred(true);
}

void QZFitLabel(QZLabelTTF* label, Size box) {
  LabelTTF* text = label ? label->getLabel() : nullptr;
  if (!text) return;
  const Size size = text->getContentSize();
  // Starting from 1 lets a shortened text regain its size; 200 × 40 in a 100 × 30 box gives
  // min(0.5, 0.75) = 0.5.
  float scale = 1;
  if (size.width > box.width && size.width > 0) scale = box.width / size.width;
  if (size.height > box.height && size.height > 0) scale = std::min(scale, box.height / size.height);
  text->setScale(scale);
}

void QZAttachCaption(LevelLoader* loader, const std::string& label, const std::string& holder) {
  auto* caption = loader ? dynamic_cast<QZLabelTTF*>(loader->spriteWithUniqueName(label)) : nullptr;
  LevelSprite* under = loader ? loader->spriteWithUniqueName(holder) : nullptr;
  if (!caption || !under || !caption->getParent()) {
    logMessage(LogLevel::Error, "QZCaption", "QZAttachCaption: no label %s or no sprite %s to put it on", label.c_str(),
               holder.c_str());
    return;
  }
  if (caption->getParent() != under) {
    // Taken before the removal, while the old parent can still convert it.
    const Point onScreen = caption->getParent()->convertToWorldSpace(caption->getPosition());
    // Holds the caption while it has no parent, since the removal may drop the last other
    // reference.
    const RefPtr<QZLabelTTF> moving(caption);
    caption->removeFromParentAndCleanup(false);
    caption->setPosition(under->convertToNodeSpace(onScreen));
    under->addChild(caption, 1);
  }
  QZCentreOnInk(caption);
}

void QZRelocaliseLabels(LevelLoader* loader) {
  ObjectArray* sprites = loader ? loader->allSprites() : nullptr;
  if (!sprites) return;
  for (RefCounted* object : *sprites)
    if (auto* label = dynamic_cast<QZLabelTTF*>(object)) {
      // Setting the same key again makes the label look its text up anew.
      const std::string key = label->getString();
      label->setString(key);
    }
}
