/*
 * Hosts one smoke particle system as a child, with startEffect resetting the clock, ticking
 * playEffect and building the smoke, while the initial duration of −1 makes each tick return
 * before it counts.
 */
#include "QZParticleSmoke.h"

#include "Autoreleased.h"
#include "ParticleSystem.h"
#include "QZUtil.h"
#include "RefPtr.h"

QZParticleSmoke* QZParticleSmoke::node() {
  return initAutoreleased(new QZParticleSmoke(), [&](auto& smoke) { return smoke.init(); });
}

bool QZParticleSmoke::init() {
  if (!Node::init()) return false;
  duration_ = -1;
  elapsed_ = 0;
  return true;
}

void QZParticleSmoke::startEffect() {
  elapsed_ = 0;
  schedule(selector_float(QZParticleSmoke::playEffect), 0.1f);
  playSmoke();
}

void QZParticleSmoke::stopEffect() {
  // Keeps the node alive through its own removal, which may release the last other reference.
  RefPtr<QZParticleSmoke> keep(this);
  unscheduleAllSelectors();
  removeFromParentAndCleanup(true);
}

void QZParticleSmoke::playEffect(float dt) {
  if (duration_ <= 0) return;
  elapsed_ += dt;
  if (elapsed_ > duration_) stopEffect();
}

void QZParticleSmoke::playSmoke() {
  ParticleSystem* smoke = ParticleSystem::create("smoke.plist");
  if (!smoke) return;
  smoke->setScale(QZUtil::sharedManager()->_QZParticleScale(1));
  smoke->setAutoRemoveOnFinish(true);
  smoke->setDuration(duration_);
  addChild(smoke);
}
