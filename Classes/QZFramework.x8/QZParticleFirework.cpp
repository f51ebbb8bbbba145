/*
 * Launches rockets at random intervals and turns each into a coloured burst. startEffect schedules
 * playEffect, which fires one rocket and schedules itself again with a new delay until a positive
 * duration is used up. Each rocket is a particle trail on a curve; when the curve ends, its action
 * passes the trail to explodeTail, and the burst appears at the end point stored with it. Trails
 * and bursts are children of this node.
 */
#include "QZParticleFirework.h"

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Autoreleased.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "QZMath.h"
#include "QZString.h"
#include "QZUtil.h"
#include "RefPtr.h"

namespace {

// The end of a rocket's curve, kept with the tail (as its user object) for the burst.
class BurstPoint : public RefCounted {
 public:
  explicit BurstPoint(Point p) : point(p) {}
  Point point;
};

}  // namespace

QZParticleFirework* QZParticleFirework::node() {
  return initAutoreleased(new QZParticleFirework(), [&](auto& firework) { return firework.init(); });
}

bool QZParticleFirework::init() {
  if (!Node::init()) return false;
  duration_ = -1;
  elapsed_ = 0;
  return true;
}

void QZParticleFirework::startEffect() {
  elapsed_ = 0;
  schedule(selector_float(QZParticleFirework::playEffect), QZMath::RandomFloatStartAtendAt(0.1f, 0.5f));
}

void QZParticleFirework::stopEffect() {
  // Leaving the parent may drop the last reference, so this one keeps the node alive until the
  // method returns.
  RefPtr<QZParticleFirework> keep(this);
  unscheduleAllSelectors();
  removeFromParentAndCleanup(true);
}

void QZParticleFirework::stopEffectLater(float /*dt*/) { stopEffect(); }

void QZParticleFirework::playEffect(float dt) {
  // Clearing the repeating schedule lets each launch set a fresh random interval.
  unscheduleAllSelectors();
  if (duration_ > 0) {
    elapsed_ += dt;
    // With a duration of 1 and intervals of 0.4, 0.5 and 0.3 s, the calls at 0.4 and 0.9 launch
    // rockets, and the one at 1.2 begins the shutdown instead.
    if (elapsed_ > duration_) {
      // The bursts in the air fade out before the node goes.
      scheduleOnce(selector_float(QZParticleFirework::stopEffectLater), 2.0f);
      return;
    }
  }
  fireAFirework();
  schedule(selector_float(QZParticleFirework::playEffect), QZMath::RandomFloatStartAtendAt(0.1f, 0.8f));
}

void QZParticleFirework::fireAFirework() {
  ParticleSystem* tail = ParticleSystem::create("fireworkTail.plist");
  if (!tail) return;
  addChild(tail);
  QZUtil* util = QZUtil::sharedManager();
  // Start and end x are drawn separately and cut to whole units, so a rocket may lean either way.
  const float a = static_cast<float>(static_cast<int>(QZMath::RandomFloatStartAtendAt(0, 320)));
  const float e = static_cast<float>(static_cast<int>(QZMath::RandomFloatStartAtendAt(0, 320)));
  const float h = QZMath::RandomFloatStartAtendAt(250, 480);
  tail->setScale(util->_QZParticleScale(1));
  tail->setPosition(util->_QZccp(a, 0));
  // Straight up first, then bending toward the end point.
  BezierConfig curve{util->_QZccp(a, 0), util->_QZccp(a, h), util->_QZccp(e, h)};
  tail->setUserObject(autoreleased(new BurstPoint(curve.endPosition)));
  // The callback needs the trail itself, since several rockets can be in flight at once.
  tail->runAction(Sequence::create({BezierTo::create(QZMath::RandomFloatStartAtendAt(1, 2), curve),
                                    CallFuncN::create(this, selector_object(QZParticleFirework::explodeTail))}));
}

// An object that is not a Node becomes null here, which explodeAFirework ignores.
void QZParticleFirework::explodeTail(RefCounted* tail) { explodeAFirework(dynamic_cast<Node*>(tail)); }

void QZParticleFirework::explodeAFirework(Node* tail) {
  if (!tail) return;
  // The trail is still used after its user object is cleared and while it is removed, so a
  // reference is held throughout.
  RefPtr<Node> keep(tail);
  auto* stored = dynamic_cast<BurstPoint*>(tail->getUserObject());
  // Without a stored end point, the burst appears where the trail is now.
  const Point end = stored ? stored->point : tail->getPosition();
  tail->setUserObject(nullptr);
  if (tail->getParent() == this) removeChild(tail, true);

  ParticleSystem* burst = ParticleSystem::create(
      QZString::stringWithFormat("fireworkExplode%d.plist", QZMath::RandomIntStartAtendAt(1, 3)));
  if (!burst) return;
  burst->setPosition(end);
  burst->setScale(QZUtil::sharedManager()->_QZParticleScale(1));
  burst->setLifeVar(QZMath::RandomFloatStartAtendAt(0.4f, 1.0f));
  // One of eight pure colours (black included).
  const float r = static_cast<float>(QZMath::RandomIntStartAtendAt(0, 1));
  const float g = static_cast<float>(QZMath::RandomIntStartAtendAt(0, 1));
  const float b = static_cast<float>(QZMath::RandomIntStartAtendAt(0, 1));
  // The channels are drawn independently as 0 or 1: 1, 0, 1 gives magenta.
  burst->setStartColor(Color4F{r, g, b, 1});
  // No pointer to the burst is kept here, so it has to remove itself when finished.
  burst->setAutoRemoveOnFinish(true);
  addChild(burst);
}
