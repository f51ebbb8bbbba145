#pragma once
// Frame animations: an Animation is a list of sprite frames shown one after the other; Animate
// plays it on a sprite.
#include <vector>

#include "ActionInterval.h"
#include "RefPtr.h"
#include "SpriteFrame.h"

class Sprite;

/// Sprite frames with a delay per frame, a loop count and whether the sprite gets its original
/// frame back when the animation stops. Retains its frames.
class Animation : public RefCounted {
 public:
  /// An animation of the frames (null entries are skipped, logged), each shown for
  /// delayPerUnit seconds; one loop, no frame restored.
  static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit);
  /// An empty animation; add frames with addSpriteFrame.
  static Animation* create();

  /// Appends a frame (retained); a null frame is logged and skipped.
  void addSpriteFrame(SpriteFrame* frame);
  const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  /// Seconds per frame (a negative delay becomes 0, logged).
  void setDelayPerUnit(float seconds);
  unsigned getLoops() const { return loops_; }
  /// How many times Animate plays the frames (0 counts as 1).
  void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  /// When set, the sprite shows the frame it had before once the animation stops.
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  /// The duration of one loop: frames × delay.
  float getDuration() const;

 private:
  Animation() = default;
  std::vector<RefPtr<SpriteFrame>> frames_;
  float delayPerUnit_ = 0;
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

/// Plays an animation on a Sprite: frame i shows from i × delay in each loop, and the last frame
/// shows at the end. Its duration (all loops) is fixed when it is created. The target must be a
/// Sprite (another node is logged and left alone). Retains the animation, and the sprite's
/// original frame while it runs.
class Animate : public ActionInterval {
 public:
  /// Null (logged) when the animation is null.
  static Animate* create(Animation* animation);
  Animation* getAnimation() const { return animation_.get(); }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  /// Puts the original frame back when the animation asks for it.
  void stop() override;
  Animate* copy() const override;
  /// The frames in the opposite order.
  Animate* reverse() const override;

 protected:
  Animate() = default;

  RefPtr<Animation> animation_;
  Sprite* sprite_ = nullptr;
  RefPtr<SpriteFrame> originalFrame_;
  unsigned loops_ = 1;  // the animation's loop count when this action was made
  long shown_ = -1;     // index of the frame last set
};
