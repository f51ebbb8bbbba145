#pragma once
#include <vector>

#include "ActionInterval.h"
#include "Node.h"
#include "RefPtr.h"
#include "Renderer.h"
#include "Sprite.h"

enum class ProgressTimerType { Radial, Bar };

/// Shows the part of a sprite's image that a percentage covers. Radial: a pie swept clockwise
/// from 12 o'clock around the midpoint (counter-clockwise when reversed). Bar: a rectangle that
/// grows from the midpoint along the axes of the change rate ((1, 0): horizontal; midpoint
/// (0, y): from the left edge); reversed, the bar is mirrored (it grows from the other side).
/// The timer retains its sprite (which is not a child) and draws with the sprite's colour and
/// opacity; its content size is the sprite's.
class ProgressTimer : public Node {
 public:
  /// Null when the sprite is null.
  static ProgressTimer* create(Sprite* sprite);
  ~ProgressTimer() override;

  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return sprite_.get(); }
  void setType(ProgressTimerType type) { type_ = type; }
  ProgressTimerType getType() const { return type_; }
  /// 0…100 (clamped).
  void setPercentage(float percentage);
  float getPercentage() const { return percentage_; }
  void setReverseProgress(bool reverse) { reverse_ = reverse; }
  bool isReverseProgress() const { return reverse_; }
  /// The pie's centre or the bar's origin, 0…1 of the content size (clamped).
  void setMidpoint(Point midpoint);
  Point getMidpoint() const { return midpoint_; }
  /// How much each axis of a bar follows the percentage (0: always full, 1: proportional).
  void setBarChangeRate(Point rate) { barChangeRate_ = rate; }
  Point getBarChangeRate() const { return barChangeRate_; }

  /// Colour and opacity go to the sprite.
  void setColor(const Color3& color) override;
  void setOpacity(uint8_t opacity) override;

  /// The covered part as triangles in node space (positions and texture coordinates; white, opaque).
  std::vector<Vertex> coveredTriangles() const;
  void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

 protected:
  ProgressTimer() { anchor_ = {0.5f, 0.5f}; }
  Vertex vertexAt(Point p) const;

  RefPtr<Sprite> sprite_;
  ProgressTimerType type_ = ProgressTimerType::Radial;
  float percentage_ = 0;
  bool reverse_ = false;
  Point midpoint_{0.5f, 0.5f};
  Point barChangeRate_{1, 1};
  std::vector<Vertex> scratch_;
};

/// Moves a progress timer's percentage from its value at the start to a given value.
class ProgressTo : public ActionInterval {
 public:
  static ProgressTo* create(float duration, float percentage);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ProgressTo* copy() const override;

 protected:
  ProgressTo() = default;
  float from_ = 0;
  float to_ = 0;
};

/// Moves a progress timer's percentage between two given values.
class ProgressFromTo : public ActionInterval {
 public:
  static ProgressFromTo* create(float duration, float from, float to);
  void update(float t) override;
  ProgressFromTo* copy() const override;
  /// From the end value back to the start value.
  ProgressFromTo* reverse() const override;

 protected:
  ProgressFromTo() = default;
  float from_ = 0;
  float to_ = 0;
};
