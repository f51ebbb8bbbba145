#pragma once
// A bitmap-font text label bound to a level sprite of tag 4; its settings come from the
// LHLabelBMFont property set. The sprite turns its own image transparent and shows the text,
// unchanged (not localised), as a child label at its centre.
#include <string>

#include "LevelSprite.h"

class LabelBMFont;

class QZLabelBMFont : public LevelSprite {
 public:
  /// A new autoreleased label built from its level description; null on failure.
  static QZLabelBMFont* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZLabelBMFont* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);

  /// Forgets the label, then the loader's initialisation (colour and opacity reach the sprite).
  bool initWithDictionary(PropertyDictionary* dictionary) override;
  bool initBatchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) override;
  /// Reads the property set (logged and asserted without one) and builds the text label.
  void postInit() override;

  /// Shows the text as it is.
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  /// The size of the text label (the sprite's own before the label exists).
  Size getContentSize() const;

  /// The label's opacity (the sprite's own before the label exists).
  uint8_t getOpacity() const;
  /// To the label when there is one, else to the sprite.
  void setOpacity(uint8_t opacity) override;
  /// The label's colour, then the sprite's own.
  void setColor(const Color3& color) override;

  /// The text label (a child), null before postInit or when the font is missing.
  LabelBMFont* getLabel() const { return label_; }

 protected:
  QZLabelBMFont() = default;
  friend class LevelSprite;

  std::string fntFile_;
  unsigned alignment_ = 0;
  std::string text_;
  LabelBMFont* label_ = nullptr;  // a child
};
