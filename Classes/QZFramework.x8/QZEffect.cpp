/*
 * Turns a call into nodes and actions that then run on their own: an operation checks its target,
 * builds sprites, a label or particles, adds them to the target and starts a sequence whose last
 * step removes them. Other operations animate the caller's own node or a level's sprites, and
 * leave these in place. The shared object holds no data, so what links two calls is the state of
 * the node itself: its position, its scale and the tag of a running shake. Time is kept by the
 * actions, with a leading delay step in place of timers. Values such as the start position are
 * read or set at the call, before that delay has passed.
 */
#include "QZEffect.h"

#include <cmath>
#include <vector>

#include <json/value.h>

#include "ActionEase.h"
#include "ActionInstant.h"
#include "ActionInterval.h"
#include "LabelBMFont.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "ParticleSystem.h"
#include "PropertyDictionary.h"
#include "QZEaseSmallBounce.h"
#include "QZMath.h"
#include "QZParticleGemDust.h"
#include "QZParticleLightning.h"
#include "QZRemoveFromParentAndCleanUp.h"
#include "QZString.h"
#include "QZUtil.h"
#include "Sprite.h"
#include "StringObject.h"

namespace {

constexpr int kEffectZ = 90;
// Far above the other effects at 90, so a score is not covered by a glow or burst on the same
// node.
constexpr int kPopUpScoreZ = 999;

QZUtil* util() { return QZUtil::sharedManager(); }

FiniteTimeAction* removed() { return QZRemoveFromParentAndCleanUp::action(); }

// The last step of a level sprite's sequence: it leaves its level (if any) and its parent.
FiniteTimeAction* removesItself(LevelSprite* sprite) {
  // The plain pointer is enough because this step runs inside the sprite's own sequence: if the
  // sprite's actions are stopped earlier, the lambda is not called.
  return CallFuncL::create([sprite] { sprite->removeSelf(); });
}

Action* sequence(std::initializer_list<FiniteTimeAction*> actions) { return Sequence::create(actions); }

// Called before anything is built, so a null node costs a log line and leaves nothing half made.
bool checkTarget(const Node* target) {
  if (target) return true;
  logMessage(LogLevel::Error, "QZEffect", "Target can't be NULL");
  return false;
}

}  // namespace

QZEffect* QZEffect::sharedManager() {
  static QZEffect* instance = new QZEffect();  // kept for the whole process
  return instance;
}

// Describes the sprite with a small dictionary in place of a level's entry. Callers must test for
// null and add the result to a parent soon, since an autoreleased sprite that nobody retains is
// freed. Sprites of the same frame share one unique name, as the grid lines do, so the name can't
// tell them apart.
LevelSprite* QZEffect::spriteFromSheet(const std::string& frame, const std::string& sheetName,
                                       const std::string& sheetFile) {
  Json::Value d(Json::objectValue);
  d["name"] = frame;
  d["frame"] = frame;
  d["sheet"] = sheetFile;
  d["sheetName"] = sheetName;
  LevelSprite* sprite = LevelSprite::spriteWithDictionary(PropertyDictionary::createWithJson(d));
  if (!sprite)
    logMessage(LogLevel::Error, "QZEffect", "QZEffect: no sprite %s from sheet %s of %s", frame.c_str(),
               sheetName.c_str(), sheetFile.c_str());
  return sprite;
}

// ---- scene transitions ----

void QZEffect::sceneExitEffectWithTarget(Node* target, SelectorVoid selector) {
  sceneTransition(target, selector, true);
}

void QZEffect::sceneEnterEffectWithTarget(Node* target, SelectorVoid selector) {
  sceneTransition(target, selector, false);
}

// Serves both directions. `exit` picks the start opacity, the direction of the fades and whether
// mask and lines linger for 3 s.
void QZEffect::sceneTransition(Node* target, SelectorVoid selector, bool exit) {
  // Without a target there is nowhere to draw the grid: the effect is not built.
  if (!checkTarget(target)) return;
  const Size screen = util()->screenSize;
  // The grid has square cells a tenth of the width wide. On a 320 × 480 screen the spacing is 32,
  // which gives 9 vertical lines (x = 32 to 288) and 14 horizontal ones (y = 448 down to 32); the
  // screen's edges get none.
  const float spacing = screen.width / 10;
  const uint8_t startOpacity = exit ? 0 : 255;

  LevelSprite* mask = spriteFromSheet("fixPt", "dl", "dl.pshs");
  if (mask) {
    mask->setPosition(util()->_QZccp(160, 240));
    mask->setScaleX(17);
    mask->setScaleY(30);
    mask->setColor(Color3(0, 0, 0));
    mask->setOpacity(startOpacity);
    // Added before the lines at the same z-order, so the lines are drawn over the black and stay
    // visible on it.
    target->addChild(mask, kEffectZ);
  }

  auto line = [&](Point position, float rotation, float delay) {
    LevelSprite* sprite = spriteFromSheet("gp_greenLine", "dl", "dl.pshs");
    if (!sprite) return;
    // The anchor at the foot makes the line reach out from its position: upwards from the bottom
    // edge at rotation 0, to the right from the left edge at 90.
    sprite->setAnchorPoint(Point(0.5f, 0));
    sprite->setScale(2);
    sprite->setRotation(rotation);
    sprite->setPosition(position);
    sprite->setOpacity(startOpacity);
    target->addChild(sprite, kEffectZ);
    if (exit)
      sprite->runAction(sequence({DelayTime::create(delay), FadeIn::create(0.2f), DelayTime::create(3), removed()}));
    else
      sprite->runAction(sequence({DelayTime::create(delay), FadeOut::create(0.2f), removed()}));
  };
  float delay = 0;
  for (float x = spacing; x < screen.width; x += spacing) {
    line(Point(x, 0), 0, delay);
    delay += 0.15f;
  }
  // Starting again from 0 lets both sets of lines run side by side. With 14 horizontal lines the
  // last one waits 13 × 0.15 = 1.95 s and has faded by 2.15 s.
  delay = 0;
  for (float y = screen.height - spacing; y > 0; y -= spacing) {
    line(Point(0, y), 90, delay);
    delay += 0.15f;
  }

  if (!mask) return;
  // The mask's sequence also carries the callback: 1 s of waiting and 1 s of fading put the
  // selector at 2 s. On exit the black then stays until 5 s; on enter the mask goes right after
  // the selector.
  std::vector<FiniteTimeAction*> steps{DelayTime::create(1)};
  steps.push_back(exit ? static_cast<FiniteTimeAction*>(FadeIn::create(1)) : FadeOut::create(1));
  if (selector) steps.push_back(CallFunc::create(target, selector));
  if (exit) steps.push_back(DelayTime::create(3));
  steps.push_back(removed());
  mask->runAction(Sequence::create(steps));
}

// ---- other effects ----

void QZEffect::shakeScreen(Node* node, int amplitude, float duration, float delay) {
  if (!checkTarget(node)) return;
  // Cut to a whole number for the integer random calls, so a converted amplitude below 1 gives no
  // movement.
  const int a = static_cast<int>(util()->_QZdistW(static_cast<float>(amplitude)));
  // The extra move guarantees at least one for a duration of 0, and the shake runs slightly past
  // the duration: 0.12 s gives 2 + 1 = 3 moves, or 0.15 s.
  const int moves = static_cast<int>(std::floor(duration / 0.05f)) + 1;
  std::vector<FiniteTimeAction*> steps{DelayTime::create(delay)};
  for (int i = 0; i < moves; ++i) {
    int x = QZMath::RandomIntStartAtendAt(-a, a);
    int y = QZMath::RandomIntStartAtendAt(-a, a);
    steps.push_back(MoveTo::create(0.05f, Point(static_cast<float>(x), static_cast<float>(y))));
  }
  // The last random move ends off-centre, so this step brings the node home. The moves are
  // absolute, which makes (0, 0) the resting place whatever position the node had before.
  steps.push_back(Place::create(Point(0, 0)));
  // The old shake must stop before the reset, or it would go on moving the node during the new
  // delay. Other actions of the node keep running.
  node->stopActionByTag(kShakeActionTag);
  node->setPosition(Point(0, 0));
  Action* shake = Sequence::create(steps);
  // The tag sits on the whole sequence, which is how the next call finds and stops it.
  shake->setTag(kShakeActionTag);
  node->runAction(shake);
}

void QZEffect::showPopUpScore(Node* node, Point p, int score, float delay) {
  if (!checkTarget(node)) return;
  LabelBMFont* label = LabelBMFont::create(QZString::stringWithFormat("%d", score), "DiogenesOutline.fnt");
  if (!label) return;
  label->setColor(Color3(255, 255, 255));
  label->setAnchorPoint(Point(0.5f, 0.5f));
  label->setScale(util()->_QZFontScaleBM(1.8f));
  // Hidden at its start size until the delay is over; the Show step reveals it.
  label->setVisible(false);
  label->setPosition(p);
  node->addChild(label, kPopUpScoreZ);
  // After the delay the label rises for 1 s, then halves its scale and fades to opacity 50 of 255
  // in 0.4 s. It is removed while still faintly visible, 1.4 s after it appeared.
  label->runAction(sequence(
      {DelayTime::create(delay), Show::create(), EaseExponentialOut::create(MoveBy::create(1, Point(0, 50))),
       Spawn::create({ScaleTo::create(0.4f, util()->_QZFontScaleBM(0.9f)), FadeTo::create(0.4f, 50)}), removed()}));
}

void QZEffect::tileDestory(Node* node, Point p) {
  if (!checkTarget(node)) return;
  ParticleSystem* particles = ParticleSystem::create("tileDestory.plist");
  if (!particles) return;
  particles->setPosition(p);
  // Set after loading, so these colours replace those of the plist.
  particles->setStartColor(Color4F{1, 1, 0, 1});
  particles->setEndColor(Color4F{0, 0, 1, 0});
  particles->setAutoRemoveOnFinish(true);
  node->addChild(particles, kEffectZ);
}

void QZEffect::bomb(Node* node, Point p) {
  if (!checkTarget(node)) return;
  ParticleSystem* particles = ParticleSystem::create("explosion2.plist");
  if (!particles) return;
  particles->setPosition(p);
  // Without this the finished system would stay on the node as an empty child.
  particles->setAutoRemoveOnFinish(true);
  node->addChild(particles, kEffectZ);
}

void QZEffect::effectSuper(Node* node, Point p) {
  if (!checkTarget(node)) return;
  Sprite* sprite = Sprite::create("gp_effectSuper.png");
  if (!sprite) return;
  sprite->setPosition(p);
  node->addChild(sprite, kEffectZ);
  sprite->setScaleX(0);
  sprite->setScaleY(0.5f);
  // The streak opens from zero width while it moves to x = 320 at its own height, then flattens as
  // it fades. With the first wait it lasts 0.1 + 0.3 + 0.7 = 1.1 s.
  sprite->runAction(sequence({DelayTime::create(0.1f),
                              Spawn::create({ScaleTo::create(0.3f, 0.5f, 0.5f), MoveTo::create(0.3f, Point(320, p.y))}),
                              Spawn::create({ScaleTo::create(0.7f, 0.5f, 0), FadeOut::create(0.7f)}), removed()}));
}

void QZEffect::shootLaserOnNode(Node* node, Point from, Point to, float delay, float duration) {
  if (!checkTarget(node)) return;
  LevelSprite* laser = spriteFromSheet("gp_blueLaser", "gp", "gp.pshs");
  if (!laser) return;
  const float forward = QZMath::degreesFromPointtoPoint(from, to);
  const float backward = QZMath::degreesFromPointtoPoint(to, from);
  const float c = util()->_QZscaleChild(1);
  laser->setPosition(from);
  laser->setRotation(forward);
  // The beam is scaled from its foot, so growing in y stretches it from `from` towards `to` while
  // the start stays fixed.
  laser->setAnchorPoint(Point(0.5f, 0));
  laser->setScaleX(c);
  laser->setScaleY(0);
  laser->setVisible(false);
  node->addChild(laser, kEffectZ);

  // The content size ignores the scale, so this is the image's full height although the beam is at
  // scale 0 here.
  const float length = laser->getContentSize().height;
  const float distance = QZMath::distanceFromPointtoPoint(from, to);
  // The length is a divisor below. The laser is already on the node at this point, so it has to be
  // taken off again.
  if (length <= 0) {
    logMessage(LogLevel::Warning, "QZEffect", "shootLaserOnNode: the laser image has no height");
    laser->removeSelf();
    return;
  }
  // The image is long enough to span the gap: length 100 and distance 60 give a y scale of 0.6,
  // with half the duration to grow and half to shrink. Equal points give scale 0.
  if (length >= distance) {
    // The beam reaches the end point while it grows.
    laser->runAction(
        sequence({DelayTime::create(delay), Show::create(), ScaleTo::create(duration / 2, c, distance / length),
                  Place::create(to), RotateTo::create(0, backward), ScaleTo::create(duration / 2, c, 0), Hide::create(),
                  removesItself(laser)}));
    return;
  }
  // A beam of its full length travels the rest of the way, then shrinks into the end point.
  const float grow = duration * length / (distance + length);
  // Growing, travelling and shrinking share the duration in proportion to the way covered. Length
  // 100, distance 300 and duration 2 give 0.5 + 1 + 0.5 s, a steady 200 units per second.
  const float travel = duration * (distance - length) / (distance + length);
  const Point travelled = QZMath::pointFromPointatDistanceatDegree(from, distance - length, forward);
  // The foot travels to one beam length short of `to`. Placing it on `to` and turning it round
  // covers the same stretch from the other end, so the final scaling shrinks the beam into `to`
  // and not back towards `from`.
  laser->runAction(sequence({DelayTime::create(delay), Show::create(), ScaleTo::create(grow, c),
                             MoveTo::create(travel, travelled), Place::create(to), RotateTo::create(0, backward),
                             ScaleTo::create(grow, c, 0), Hide::create(), removesItself(laser)}));
}

void QZEffect::lightning(Node* node, Point from, Point to, float delay, float duration) {
  if (!checkTarget(node)) return;
  QZParticleLightning* bolt = QZParticleLightning::node();
  node->addChild(bolt, kEffectZ);
  // Delay and duration go to the bolt itself; no sequence is run on it here.
  bolt->initWithPointDelayDuration(from, to, delay, duration);
}

void QZEffect::wormHole(Node* node, Point p, float delay) {
  if (!checkTarget(node)) return;
  // `t` runs on through both glow loops. The bright glows start at delay + 0 to 1.2 s, the dark
  // ones at delay + 1.5 to 2.9 s.
  float t = delay;
  // Five glows that shrink into the point while they light up.
  for (int i = 0; i < 5; ++i) {
    LevelSprite* glow = spriteFromSheet("gp_wordsBallGlow", "gp", "gp.pshs");
    if (!glow) return;
    glow->setOpacity(0);
    // The first glow is the large one; the four after it are smaller.
    glow->setScale(util()->_QZscale(i == 0 ? 10.0f : 3.0f));
    glow->setPosition(p);
    node->addChild(glow, kEffectZ);
    glow->runAction(
        sequence({DelayTime::create(t), Spawn::create({ScaleTo::create(0.8f, 0), FadeIn::create(0.8f)}), removed()}));
    t += 0.3f;
  }
  // Eight dark glows that burst out of it; each leaves once it has faded out.
  for (int j = 7; j >= 0; --j) {
    LevelSprite* glow = spriteFromSheet("gp_wordsBallGlow", "gp", "gp.pshs");
    if (!glow) return;
    // Scale 0 keeps the glow unseen while it waits, so it needs no Show step.
    glow->setScale(0);
    glow->setPosition(p);
    glow->setColor(Color3(0, 0, 0));
    node->addChild(glow, kEffectZ);
    // The count runs down so that 0 is the last glow: the largest and slowest burst, over at delay
    // + 2.9 + 0.7 = 3.6 s.
    const float seconds = j == 0 ? 0.7f : 0.4f;
    const float scale = util()->_QZscale(j == 0 ? 10.0f : 3.0f);
    glow->runAction(sequence(
        {DelayTime::create(t), Spawn::create({ScaleTo::create(seconds, scale), FadeOut::create(seconds)}), removed()}));
    t += 0.2f;
  }
  // Twelve bolts that spin half a turn and fade.
  float u = delay + 1.5f;
  // The bolts begin together with the first dark glow, as five bright glows at 0.3 s make the same
  // 1.5 s. The last starts at delay + 2.6 s and is gone 1.2 s later.
  for (int k = 0; k < 12; ++k) {
    LevelSprite* bolt = spriteFromSheet("gp_lightningBolt1", "upperLayer", "gp.pshs");
    if (!bolt) return;
    if (bolt->prepareAnimationNamed("lightningBolt", "gp.pshs")) bolt->playAnimation();
    bolt->setScale(util()->_QZscale(0.2f));
    // Pivoting at the foot makes the bolt sweep around the point as it turns.
    bolt->setAnchorPoint(Point(0.5f, 0));
    bolt->setPosition(p);
    bolt->setRotation(QZMath::RandomFloatStartAtendAt(0, 360));
    bolt->setVisible(false);
    node->addChild(bolt, kEffectZ);
    const float turn = QZMath::RandomBoolean() ? 180.0f : -180.0f;
    bolt->runAction(sequence(
        {DelayTime::create(u), Show::create(), RotateBy::create(1, turn), FadeOut::create(0.2f), removesItself(bolt)}));
    u += 0.1f;
  }
}

void QZEffect::easeBounceMove(Node* node, float delay) {
  if (!checkTarget(node)) return;
  const float d = util()->_QZdistH(300);
  // The node is shifted at once and later moved back by the same distance, so it ends where it
  // was. It should be at rest when this is called: during an earlier run the in-between position
  // would count as its home.
  node->setPosition(node->getPosition() + Point(0, -d));
  node->runAction(
      sequence({DelayTime::create(delay), Show::create(), EaseBounceOut::create(MoveBy::create(0.5f, Point(0, d)))}));
}

void QZEffect::easeBounceScale(Node* node, float delay) {
  if (!checkTarget(node)) return;
  // One scale stands for both axes: the node ends at its x scale in x and y, so a node with
  // unequal scales would lose its y scale.
  const float s = node->getScaleX();
  node->setScale(0);
  node->runAction(
      sequence({DelayTime::create(delay), Show::create(), QZEaseSmallBounceOut::create(ScaleTo::create(0.2f, s))}));
}

void QZEffect::easeBounceScaleReverse(Node* node, float delay) {
  if (!checkTarget(node)) return;
  const float s = node->getScaleX();
  // The curve first reaches the end at 8/11 of 0.2 s, about 0.145 s, then the node swells back
  // briefly to 0.0625 of its scale. Hiding comes before the scale is restored, or the node would
  // flash up at full size.
  node->runAction(sequence({DelayTime::create(delay), QZEaseSmallBounceOut::create(ScaleTo::create(0.2f, 0)),
                            Hide::create(), ScaleTo::create(0, s)}));
}

void QZEffect::showAndScale(Node* node, float delay) {
  if (!checkTarget(node)) return;
  const float s = node->getScaleX();
  const Point p = node->getPosition();
  const float half = util()->screenSize.height / 2;
  // Triples the distance from the middle of the screen's height: with a height of 480, y = 300
  // starts at 420 and y = 200 at 120. A node at 240 starts in place and just shrinks.
  node->setPosition(Point(p.x, p.y + 2 * (p.y - half)));
  node->setVisible(false);
  node->setScale(4 * s);
  node->runAction(sequence(
      {DelayTime::create(delay), Show::create(), Spawn::create({ScaleTo::create(0.2f, s), MoveTo::create(0.2f, p)})}));
}

void QZEffect::showWithDelay(Node* node, float delay) {
  if (!checkTarget(node)) return;
  // The node is not hidden here, so the delay shows an effect only if the caller hid it first.
  node->runAction(sequence({DelayTime::create(delay), Show::create()}));
}

void QZEffect::gemDust(Node* node, Point from, Point to) {
  if (!checkTarget(node)) return;
  QZParticleGemDust* dust = QZParticleGemDust::node();
  dust->setDuration(1);
  dust->setFromPos(from);
  dust->setToPos(to);
  node->addChild(dust, kEffectZ);
  // Comes last, once the duration, both points and the parent are set.
  dust->startEffect();
}

void QZEffect::callFuncWithDelay(Node* node, SelectorVoid selector, float delay) {
  if (!checkTarget(node)) return;
  // The call is a step of the node's own actions, so stopping those before the delay is over
  // cancels it.
  node->runAction(sequence({DelayTime::create(delay), CallFunc::create(node, selector)}));
}

void QZEffect::popDownLHSpritesWithAnimationLH(LevelLoader* loader, ObjectArray* uniqueNames, int distance,
                                               float duration, float delay) {
  moveLevelSprites(loader, uniqueNames, distance, duration, delay, true);
}

void QZEffect::slideVerticalLHSpritesWithAnimationLH(LevelLoader* loader, ObjectArray* uniqueNames, int distance,
                                                     float duration, float delay) {
  moveLevelSprites(loader, uniqueNames, distance, duration, delay, false);
}

void QZEffect::moveLevelSprites(LevelLoader* loader, ObjectArray* uniqueNames, int distance, float duration,
                                float delay, bool popDown) {
  const char* operation = popDown ? "popDownLHSpritesWithAnimationLH" : "slideDownLHSpritesWithAnimationLH";
  if (!loader || !uniqueNames) {
    logMessage(LogLevel::Error, "QZEffect", "%s: loader and names cannot be NULL", operation);
    return;
  }
  // Cut to whole units once and used for both the shift and the move back, so the two cancel out
  // exactly.
  const float d = static_cast<float>(static_cast<int>(util()->_QZdistH(static_cast<float>(distance))));
  for (RefCounted* item : *uniqueNames) {
    // An entry of another type gives a null name and is treated like a name that isn't in the
    // level; the remaining entries are still handled.
    auto* name = dynamic_cast<StringObject*>(item);
    LevelSprite* sprite = name ? loader->spriteWithUniqueName(name->getString()) : nullptr;
    if (!sprite) {
      logMessage(LogLevel::Error, "QZEffect", "%s: uniqueName %s not found", operation,
                 name ? name->c_str() : "(not a string)");
      continue;
    }
    // A sprite with a physics body needs the body to follow it, as the shift and the action change
    // the sprite's transform. The setting stays on afterwards.
    if (sprite->getBody()) sprite->setBodyFollowsTransform(true);
    if (popDown) {
      // Applied before the delay, so the sprite waits in its displaced place. The back ease then
      // carries it a little below its old position before it settles there.
      sprite->setPosition(sprite->getPosition() + Point(0, d));
      sprite->runAction(
          sequence({DelayTime::create(delay), EaseBackOut::create(MoveBy::create(duration, Point(0, -d)))}));
    } else {
      // The mirror case, from below; the sine ease slows into the old position without passing it.
      sprite->setPosition(sprite->getPosition() + Point(0, -d));
      sprite->runAction(
          sequence({DelayTime::create(delay), EaseSineOut::create(MoveBy::create(duration, Point(0, d)))}));
    }
  }
}
