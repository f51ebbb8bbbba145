/*
 * Holds frame lists with a delay and a loop count, and plays them on a sprite by turning the
 * action's progress t into a frame index. startWithTarget() finds the sprite and remembers its
 * frame, update() swaps frames, and stop() may put the remembered one back. For a target that is
 * not a sprite, sprite_ stays null and update() does nothing.
 */
#include "Animation.h"

#include <algorithm>
#include <cmath>

#include "Autoreleased.h"
#include "Log.h"
#include "Sprite.h"
#include "SpriteFrame.h"

// Animation

Animation* Animation::create() { return autoreleased(new Animation()); }

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
  Animation* animation = create();
  for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
  animation->setDelayPerUnit(delayPerUnit);
  return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    logMessage(LogLevel::Warning, "actions", "Animation: frame %zu is null; skipped", frames_.size() + 1);
    return;
  }
  frames_.emplace_back(frame);
}

void Animation::setDelayPerUnit(float seconds) {
  // The negated >= also catches NaN, which fails the comparison and is replaced by 0.
  if (!(seconds >= 0)) {
    logMessage(LogLevel::Warning, "actions", "Animation: delay %f is not a non-negative number; using 0", seconds);
    seconds = 0;
  }
  delayPerUnit_ = seconds;
}

float Animation::getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

// Animate

Animate* Animate::create(Animation* animation) {
  if (!animation) {
    logMessage(LogLevel::Error, "actions", "Animate: the animation is null");
    return nullptr;
  }
  auto* animate = new Animate();
  animate->animation_ = animation;
  animate->loops_ = animation->getLoops();
  animate->initWithDuration(animation->getDuration() * static_cast<float>(animate->loops_));
  animate->autorelease();
  return animate;
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  originalFrame_.reset();
  // No frame has index -1, so the first update() with frames to show sets one.
  shown_ = -1;
  sprite_ = dynamic_cast<Sprite*>(target);
  if (!sprite_) {
    if (target) logMessage(LogLevel::Error, "actions", "Animate: the target is not a Sprite; nothing is animated");
    return;
  }
  originalFrame_ = sprite_->displayFrame();
}

void Animate::update(float t) {
  if (!sprite_) return;
  const std::vector<RefPtr<SpriteFrame>>& frames = animation_->getFrames();
  if (frames.empty()) return;
  const long count = static_cast<long>(frames.size());
  long index = count - 1;
  if (t < 1.0f) {
    // Position inside the current loop, 0…1.
    const double loops = std::max(0.0, static_cast<double>(t)) * loops_;
    // With 4 frames, 2 loops and t = 0.625, loops is 1.25, within is 0.25 and index is 1. At t = 1
    // within would wrap to 0 and show the first frame, so that case stays out of this branch.
    const double within = loops - std::floor(loops);
    index = std::min(static_cast<long>(within * static_cast<double>(count)), count - 1);
  }
  if (index == shown_) return;
  shown_ = index;
  sprite_->setDisplayFrame(frames[static_cast<size_t>(index)].get());
}

void Animate::stop() {
  if (sprite_ && originalFrame_ && animation_->getRestoreOriginalFrame())
    sprite_->setDisplayFrame(originalFrame_.get());
  originalFrame_.reset();
  sprite_ = nullptr;
  ActionInterval::stop();
}

// Going through create() gives the copy the animation's present loop count and duration, not the
// ones stored here.
Animate* Animate::copy() const { return create(animation_.get()); }

Animate* Animate::reverse() const {
  std::vector<SpriteFrame*> frames;
  for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it)
    frames.push_back(it->get());
  Animation* reversed = Animation::create(frames, animation_->getDelayPerUnit());
  // Takes the count stored in this action, which differs from the animation's if setLoops() was
  // called later.
  reversed->setLoops(loops_);
  reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return create(reversed);
}
