#include "QZParticleGemDust.h"

#include <algorithm>

#include "ActionInterval.h"
#include "Autoreleased.h"
#include "ParticleSystem.h"
#include "QZMath.h"
#include "QZUtil.h"
#include "RefPtr.h"

QZParticleGemDust* QZParticleGemDust::node() {
  return initAutoreleased(new QZParticleGemDust(), [&](auto& dust) { return dust.init(); });
}

bool QZParticleGemDust::init() {
  if (!Node::init()) return false;
  duration_ = -1;
  elapsed_ = 0;
  return true;
}

void QZParticleGemDust::startEffect() {
  elapsed_ = 0;
  playEffect();
}

void QZParticleGemDust::stopEffect() {
  RefPtr<QZParticleGemDust> keep(this);
  unscheduleAllSelectors();
  removeFromParentAndCleanup(true);
}

void QZParticleGemDust::playEffect() {
  ParticleSystem* dust = ParticleSystem::create("gemDust.plist");
  if (!dust) return;
  dust->setAutoRemoveOnFinish(true);
  dust->setDuration(duration_);
  dust->setScale(QZUtil::sharedManager()->_QZParticleScale(1));
  dust->setPosition(from_);
  addChild(dust);
  const int bendX = QZMath::RandomIntStartAtendAt(0, 320);
  const int bendY = QZMath::RandomIntStartAtendAt(0, 480);
  BezierConfig path{from_, Point(static_cast<float>(bendX), static_cast<float>(bendY)), to_};
  // A flight without a duration (−1) is made at once. The 4 s wait is timed on this node, not
  // on the particle system: the system removes itself once its last particle has died, which
  // may be before the wait is over, and would take a pending call with it.
  const float flight = std::max(duration_, 0.0f);
  dust->runAction(BezierTo::create(flight, path));
  scheduleOnce(selector_float(QZParticleGemDust::stopEffectLater), flight + 4);
}

void QZParticleGemDust::stopEffectLater(float /*dt*/) { stopEffect(); }
