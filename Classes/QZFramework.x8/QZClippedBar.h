#pragma once
// What the progress bar and the progress timer share: a level sprite that draws its image through
// a scissor box inside its clip region (window pixels), or, drawn by a batch (which cannot clip),
// anchored at its left edge and scaled along x instead.
#include "LevelSprite.h"

class QZClippedBar : public LevelSprite {
 public:
  /// Also recomputes the clip region once postInit has run.
  using LevelSprite::setPosition;
  void setPosition(Point position) override;
  /// Draws the sprite and its children through scissorBox(); a bar drawn by a batch unclipped.
  void visit(const DrawContext& context) override;
  /// The content size × the base scales.
  Size getContentSize() const;
  /// The clip region in window pixels from the current world position and bounding box.
  void calculateClipRegion();
  /// The clip region in window pixels (x, y, width, height).
  Rect getClipRegion() const { return clip_; }
  /// The scissor box (window pixels) the next drawing uses.
  virtual Rect scissorBox() const = 0;

 protected:
  QZClippedBar() = default;
  /// Keeps the scales the level gave the sprite as its base scales.
  void keepBaseScales();
  /// For a bar drawn by a batch: moves the anchor to the left edge (which stays where it was) and
  /// shows the fraction as the x scale.
  void anchorBatchBarAtLeftEdge(float fraction);

  Rect clip_;  // window pixels
  float baseScaleX_ = 1, baseScaleY_ = 1;
  bool ready_ = false;  // postInit has run
};
