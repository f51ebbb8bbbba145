/*
 * Turns a percentage into textured triangles cut from a sprite's image, and animates that
 * percentage over time. A draw rebuilds the covered shape in node space from the current settings,
 * then moves it to world space and tints it with the sprite's colour and opacity. The actions
 * write interpolated values through setPercentage, so its clamp holds for them too.
 */
#include "ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Autoreleased.h"
#include "Log.h"
#include "Sprite.h"
#include "Texture.h"

namespace {
constexpr float kTwoPi = 6.28318530717958f;
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  if (!sprite) return nullptr;
  return initAutoreleased(new ProgressTimer(), [&](auto& timer) {
    if (!timer.init()) return false;
    timer.setSprite(sprite);
    return true;
  });
}

ProgressTimer::~ProgressTimer() = default;

// Size, opacity and colour are copied just when the sprite changes; a null sprite leaves the old
// values in place.
void ProgressTimer::setSprite(Sprite* sprite) {
  if (sprite == sprite_.get()) return;
  sprite_ = sprite;
  if (sprite_) {
    setContentSize(sprite_->getContentSize());
    // Written to the fields directly, since setOpacity and setColor would send the values back to
    // the sprite.
    opacity_ = sprite_->getOpacity();
    color_ = sprite_->getColor();
  }
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setMidpoint(Point midpoint) {
  midpoint_ = Point(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

// draw() takes the colour from the sprite, so storing it in the node alone would not show.
void ProgressTimer::setColor(const Color3& color) {
  Node::setColor(color);
  if (sprite_) sprite_->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
  Node::setOpacity(opacity);
  if (sprite_) sprite_->setOpacity(opacity);
}

Vertex ProgressTimer::vertexAt(Point p) const {
  Vertex v{p.x, p.y, Color4{}, 0, 0};
  const Texture* texture = sprite_ ? sprite_->getTexture() : nullptr;
  float w = contentSize_.width, h = contentSize_.height;
  // Leaves the texture coordinates at 0 and keeps the divisions below away from a zero size.
  if (!texture || w <= 0 || h <= 0) return v;
  const Rect& r = sprite_->getTextureRect();
  float fx = p.x / w, fy = p.y / h;
  if (sprite_->isFlipX()) fx = 1 - fx;
  if (sprite_->isFlipY()) fy = 1 - fy;
  v.u = (r.minX() + fx * r.size.width) / texture->pixelsWide();
  // Node space runs upwards and the image downwards, so the bottom edge (fy = 0) takes maxY: a
  // 32-pixel-high rectangle at the top of a 64-pixel texture gives v = 0.5 there.
  v.v = (r.maxY() - fy * r.size.height) / texture->pixelsHigh();
  return v;
}

std::vector<Vertex> ProgressTimer::coveredTriangles() const {
  std::vector<Vertex> out;
  float w = contentSize_.width, h = contentSize_.height;
  if (!sprite_ || percentage_ <= 0 || w <= 0 || h <= 0) return out;
  float share = percentage_ / 100.0f;

  if (type_ == ProgressTimerType::Bar) {
    // The covered rectangle in 0…1 units: extent per axis, centred on the midpoint, kept inside.
    float lo[2], hi[2];
    float mid[2] = {midpoint_.x, midpoint_.y};
    float rate[2] = {barChangeRate_.x, barChangeRate_.y};
    for (int k = 0; k < 2; ++k) {
      // At a share of 0.4, rate 1 gives an extent of 0.4, rate 0.5 gives 0.5 + 0.2 = 0.7 and rate
      // 0 gives 1.
      float extent = std::clamp((1 - rate[k]) + share * rate[k], 0.0f, 1.0f);
      lo[k] = mid[k] - extent / 2;
      hi[k] = mid[k] + extent / 2;
      // An overhanging span is shifted inside, not cut, so it keeps its length: midpoint 0 and
      // extent 0.4 give -0.2…0.2, then 0…0.4. Reversed, that becomes 0.6…1.
      if (lo[k] < 0) {
        hi[k] -= lo[k];
        lo[k] = 0;
      }
      if (hi[k] > 1) {
        lo[k] -= hi[k] - 1;
        hi[k] = 1;
      }
      if (reverse_) {
        float a = 1 - hi[k], b = 1 - lo[k];
        lo[k] = a;
        hi[k] = b;
      }
    }
    Point bl(lo[0] * w, lo[1] * h), br(hi[0] * w, lo[1] * h), tl(lo[0] * w, hi[1] * h), tr(hi[0] * w, hi[1] * h);
    for (Point p : {bl, br, tl, tl, br, tr}) out.push_back(vertexAt(p));
    return out;
  }

  // Radial: a fan around the midpoint from straight up, through the corners swept so far, to the
  // point where the ray at the swept angle leaves the box.
  Point m(midpoint_.x * w, midpoint_.y * h);
  float sign = reverse_ ? -1.0f : 1.0f;
  auto direction = [&](float angle) { return Point(sign * std::sin(angle), std::cos(angle)); };
  auto exitPoint = [&](float angle) {
    Point d = direction(angle);
    // The nearest edge ahead is where the ray leaves the box. Components near zero are skipped
    // because dividing by them gives huge or undefined distances.
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, (w - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (h - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    Point p = m + d * t;
    return Point(std::clamp(p.x, 0.0f, w), std::clamp(p.y, 0.0f, h));
  };
  float sweep = share * kTwoPi;
  struct Corner {
    Point p;
    float angle;
  };
  std::vector<Corner> corners;
  for (Point c : {Point(w, h), Point(w, 0), Point(0, 0), Point(0, h)}) {
    Point d = c - m;
    if (d.x == 0 && d.y == 0) continue;
    // Passing x first measures the angle from straight up; negative results move into 0…2π so that
    // the corners sort in sweep order.
    float angle = std::atan2(sign * d.x, d.y);
    if (angle < 0) angle += kTwoPi;
    corners.push_back({c, angle});
  }
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
  // In a 100 × 100 box with a central midpoint, 25% sweeps π/2: the rim is (50, 100), (100, 100),
  // (100, 50), which makes two triangles.
  std::vector<Point> rim{exitPoint(0)};
  for (const Corner& c : corners)
    if (c.angle > 0 && c.angle < sweep) rim.push_back(c.p);
  // A full turn reuses the first point, so rounding cannot leave a gap.
  rim.push_back(sweep >= kTwoPi ? rim.front() : exitPoint(sweep));
  for (size_t i = 0; i + 1 < rim.size(); ++i) {
    out.push_back(vertexAt(m));
    out.push_back(vertexAt(rim[i]));
    out.push_back(vertexAt(rim[i + 1]));
  }
  return out;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
  if (!sprite_ || !sprite_->getTexture()) return;
  Color3 c = sprite_->getColor();
  auto alpha = static_cast<uint8_t>(std::lround(sprite_->getOpacity() * opacity));
  if (alpha == 0) return;
  scratch_ = coveredTriangles();
  if (scratch_.empty()) return;
  for (Vertex& v : scratch_) {
    Point p = toWorld.apply(Point{v.x, v.y});
    v.x = p.x;
    v.y = p.y;
    v.color = Color4{c.r, c.g, c.b, alpha};
  }
  renderer.drawTriangles(sprite_->getTexture(), scratch_.data(), static_cast<int>(scratch_.size()),
                         sprite_->getBlendMode());
}

// Actions

ProgressTo* ProgressTo::create(float duration, float percentage) {
  auto* action = new ProgressTo();
  action->initWithDuration(duration);
  action->to_ = percentage;
  action->autorelease();
  return action;
}

// Reads the start value here, not in create(), so the move begins at the percentage the timer has
// when the action starts.
void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (auto* timer = dynamic_cast<ProgressTimer*>(target))
    from_ = timer->getPercentage();
  else
    logMessage(LogLevel::Warning, "action", "ProgressTo runs on a node that is not a progress timer");
}

// Going from 80 to 120 reaches 100 at t = 0.5 and stays there, because setPercentage clamps.
void ProgressTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

// from_ is left out because starting the copy reads it anew.
ProgressTo* ProgressTo::copy() const { return create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
  auto* action = new ProgressFromTo();
  action->initWithDuration(duration);
  action->from_ = from;
  action->to_ = to;
  action->autorelease();
  return action;
}

void ProgressFromTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::copy() const { return create(duration_, from_, to_); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }
