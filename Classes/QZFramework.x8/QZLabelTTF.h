#pragma once
// A TrueType text label bound to a level sprite of tag 5; its settings come from the LHLabelTTF
// property set. The sprite keeps its place, scale, colour and opacity from the level file, turns
// its own image transparent and shows the text as a child label at its centre. Every text set on
// it is a key of the localised strings.
#include <string>

#include "LevelSprite.h"

class LabelTTF;

class QZLabelTTF : public LevelSprite {
 public:
  /// A new autoreleased label built from its level description; null on failure.
  static QZLabelTTF* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZLabelTTF* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);

  /// Forgets the label, then the loader's initialisation (colour and opacity reach the sprite).
  bool initWithDictionary(PropertyDictionary* dictionary) override;
  bool initBatchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) override;
  /// Reads the property set (logged and asserted without one) and builds the text label.
  void postInit() override;

  /// Shows the localised string of the text.
  void setString(const std::string& text);
  /// The text last set (the key, before localisation).
  const std::string& getString() const { return text_; }
  /// The label's font size := size (as given, not design-scaled).
  void setFontSize(float size);
  float getFontSize() const { return currentFontSize_; }
  /// Turns the label's shadow on with the offset, opacity, blur and redraw flag.
  void enableShadowWithOffset(Size offset, float opacity, float blur, bool updateImage);
  /// Turns the label's shadow off.
  void disableShadowAndUpdateImage(bool updateImage);

  /// The label's opacity (the sprite's own before the label exists).
  uint8_t getOpacity() const;
  /// To the label when there is one, else to the sprite.
  void setOpacity(uint8_t opacity) override;
  /// The label's colour (its fill colour while the shadow is on), then the sprite's own.
  void setColor(const Color3& color) override;

  /// The text label (a child), null before postInit.
  LabelTTF* getLabel() const { return label_; }

 protected:
  QZLabelTTF() = default;
  friend class LevelSprite;

  std::string fontName_;
  float fontSize_ = 0;
  unsigned alignment_ = 0;
  LabelTTF* label_ = nullptr;  // a child
  bool shadow_ = false;
  float currentFontSize_ = 0;
  std::string text_;
};
