/*
 * Draws an animated bolt between two points and removes the node when its time is up. The init
 * methods store the points and duration, and initParms then plays the sound and builds the sprite,
 * at once or after a delay. The removal timer starts when the bolt is drawn, so a delay does not
 * shorten the display.
 */
#include "QZParticleLightning.h"

#include "Autoreleased.h"
#include "LevelSprite.h"
#include "QZEffect.h"
#include "QZMath.h"
#include "QZMusicBox.h"
#include "QZUtil.h"
#include "RefPtr.h"

QZParticleLightning* QZParticleLightning::node() { return autoreleased(new QZParticleLightning()); }

void QZParticleLightning::initWithPoint(Point from, Point to) { initWithPointDuration(from, to, 0); }

void QZParticleLightning::initWithPointDuration(Point from, Point to, float duration) {
  from_ = from;
  to_ = to;
  duration_ = duration;
  initParms();
  scheduleOnce(selector_float(QZParticleLightning::effectCompletedLater), duration_);
}

void QZParticleLightning::initWithPointDelayDuration(Point from, Point to, float delay, float duration) {
  from_ = from;
  to_ = to;
  duration_ = duration;
  if (delay == 0)
    delayPlay();
  else
    scheduleOnce(selector_float(QZParticleLightning::delayPlayLater), delay);
}

void QZParticleLightning::delayPlay() {
  initParms();
  scheduleOnce(selector_float(QZParticleLightning::effectCompletedLater), duration_);
}

void QZParticleLightning::delayPlayLater(float /*dt*/) { delayPlay(); }

void QZParticleLightning::effectCompleted() {
  // The parent may hold the last reference, so the node is kept alive until the removal returns.
  RefPtr<QZParticleLightning> keep(this);
  removeFromParentAndCleanup(true);
}

void QZParticleLightning::effectCompletedLater(float /*dt*/) { effectCompleted(); }

void QZParticleLightning::stopEffect() {
  RefPtr<QZParticleLightning> keep(this);
  unscheduleAllSelectors();
  removeFromParentAndCleanup(true);
}

void QZParticleLightning::initParms() {
  QZMusicBox::sharedEngine()->playEffect("spark.mp3");
  setAnchorPoint(Point(0, 0));
  setPosition(Point(0, 0));
  const float distance = QZMath::distanceFromPointtoPoint(from_, to_);
  const float angle = QZMath::degreesFromPointtoPoint(from_, to_);

  // A repeated init replaces the earlier bolt instead of adding a second one.
  if (bolt_) {
    bolt_->removeSelf();
    bolt_ = nullptr;
  }
  LevelSprite* bolt = QZEffect::spriteFromSheet("gp_lightning1", "gp", "gp.pshs");
  // Without a sprite the node stays empty, but the callers still schedule its removal.
  if (!bolt) return;
  if (bolt->prepareAnimationNamed("lightning", "gp.pshs")) {
    // A random starting frame makes bolts shown together differ.
    bolt->setAnimationFrame(QZMath::RandomIntStartAtendAt(0, 3));
    bolt->playAnimation();
  }
  // The bottom centre is the pivot, so rotation and scaling leave the bolt's foot on the starting
  // point.
  bolt->setAnchorPoint(Point(0.5f, 0));
  bolt->setRotation(angle);
  bolt->setPosition(from_);
  // A distance of 492 is twice the image length and gives a factor of 2 before the division by the
  // screen factor.
  bolt->setScale(distance / kBoltLength / QZUtil::sharedManager()->_QZdistChildH(1));
  addChild(bolt);
  bolt_ = bolt;
}
