/*
 * Plays a timed sweep of two particle fronts and then takes its own node away. startEffect zeroes
 * the clock, schedules playEffect for every frame and builds the fronts, and playEffect calls
 * stopEffect when time is up. The duration has to be set before startEffect, because the fronts
 * copy it as they are built.
 */
#include "QZParticleRectStarTransition.h"

#include <algorithm>

#include "ActionInterval.h"
#include "Autoreleased.h"
#include "ParticleSystem.h"
#include "QZUtil.h"
#include "RefPtr.h"

QZParticleRectStarTransition* QZParticleRectStarTransition::initWithType(int type, Rect rect) {
  return initAutoreleased(new QZParticleRectStarTransition(), [&](auto& curtain) {
    if (!curtain.init()) return false;
    curtain.type_ = type;
    curtain.rect_ = rect;
    curtain.duration_ = -1;
    return true;
  });
}

void QZParticleRectStarTransition::startEffect() {
  elapsed_ = 0;
  schedule(selector_float(QZParticleRectStarTransition::playEffect));
  playTransition();
}

void QZParticleRectStarTransition::stopEffect() {
  // Leaving the parent may drop the last reference, so this one holds the node until the method
  // returns.
  RefPtr<QZParticleRectStarTransition> keep(this);
  unscheduleAllSelectors();
  removeFromParentAndCleanup(true);
}

void QZParticleRectStarTransition::playEffect(float dt) {
  if (duration_ <= 0) return;
  elapsed_ += dt;
  if (elapsed_ > duration_ + 3) stopEffect();
}

void QZParticleRectStarTransition::playTransition() {
  const float w = rect_.size.width;
  const float h = rect_.size.height;
  const Point centre(rect_.origin.x + w / 2, rect_.origin.y + h / 2);
  // A sweep without a duration (−1) puts the fronts at the edges at once.
  const float seconds = std::max(duration_, 0.0f);
  for (float direction : {-1.0f, 1.0f}) {
    ParticleSystem* front = ParticleSystem::create("RectStarTransition.plist");
    if (!front) return;
    front->setDuration(duration_);
    front->setScale(QZUtil::sharedManager()->_QZParticleScale(1));
    front->setPosition(centre);
    front->setPosVar(Point(0, h / 2));
    front->setAutoRemoveOnFinish(true);
    addChild(front);
    // For a rectangle 200 wide the fronts travel −100 and +100 from the centre, ending on its
    // edges.
    front->runAction(MoveBy::create(seconds, Point(direction * w / 2, 0)));
  }
}
