// The particle nodes: the firework's launch rhythm, end and bursts, the lightning bolt, the star
// curtain and the smoke.
#include <gtest/gtest.h>

#include <vector>

#include "EffectTestSupport.h"
#include "LevelSprite.h"
#include "ParticleSystem.h"
#include "QZParticleFirework.h"
#include "QZParticleLightning.h"
#include "QZParticleRectStarTransition.h"
#include "QZParticleSmoke.h"

namespace {

using Particles = EffectTest;

// The rockets (tails keep their end point as user object) and the bursts of a firework.
std::vector<ParticleSystem*> systems(Node* firework, bool tails) {
  // Children that are not particle systems are skipped. The result holds plain pointers in child
  // order and keeps nothing alive, so use it before the firework's children change again.
  std::vector<ParticleSystem*> found;
  for (Node* child : firework->getChildren())
    if (auto* system = dynamic_cast<ParticleSystem*>(child); system && (system->getUserObject() != nullptr) == tails)
      found.push_back(system);
  return found;
}

// Runs a firework frame by frame, noting when each rocket was launched and when the node left.
struct FireworkRun {
  std::vector<float> launches;
  // Negative means that the node was still in the tree when watching ended; the loop in watch()
  // runs on that sign.
  float removedAt = -1;
  int bursts = 0;
};

// The firework must already have a parent, or the first frame would count as its removal. Times
// come from the frame number, so they are exact to 1/60 s: frame 30 is 0.5 s.
FireworkRun watch(HeadlessRunner& runner, QZParticleFirework* firework, float seconds) {
  FireworkRun run;
  // Holding a reference to each system seen keeps its memory in use. Without it a new rocket could
  // get the address of a freed one, pass for known and go uncounted.
  std::vector<RefPtr<ParticleSystem>> seen;
  auto known = [&seen](ParticleSystem* s) {
    for (auto& k : seen)
      if (k.get() == s) return true;
    return false;
  };
  const int frames = static_cast<int>(seconds * 60);
  for (int frame = 1; frame <= frames && run.removedAt < 0; ++frame) {
    runner.step();
    for (bool tails : {true, false})
      for (ParticleSystem* s : systems(firework, tails)) {
        if (known(s)) continue;
        seen.emplace_back(s);
        if (tails)
          run.launches.push_back(frame / 60.0f);
        else
          ++run.bursts;
      }
    if (!firework->getParent()) run.removedAt = frame / 60.0f;
  }
  return run;
}

TEST_F(Particles, FireworkLaunchesForItsDurationAndLeaves2sAfter) {
  RefPtr<QZParticleFirework> firework(QZParticleFirework::node());
  EXPECT_EQ(firework->getDuration(), -1.0f);
  firework->setDuration(15);
  firework->startEffect();
  scene->addChild(firework.get(), -10);
  FireworkRun run = watch(runner, firework.get(), 20);

  ASSERT_FALSE(run.launches.empty());
  EXPECT_GE(run.launches.front(), 0.1f);
  // The first delay may be up to 0.5 s, and one frame is added because a launch shows up at the
  // end of the frame in which it falls.
  EXPECT_LE(run.launches.front(), 0.5f + 1 / 60.0f);
  for (size_t i = 1; i < run.launches.size(); ++i) {
    EXPECT_GE(run.launches[i] - run.launches[i - 1], 0.1f - 1e-3f);
    EXPECT_LE(run.launches[i] - run.launches[i - 1], 0.8f + 1e-3f);
  }
  EXPECT_LE(run.launches.back(), 15.0f + 1e-3f) << "no rocket after the duration";
  // 15 − 0.8 = 14.2: after an earlier last launch, the next tick would still have come within the
  // duration and fired another rocket.
  EXPECT_GT(run.launches.back(), 14.2f);
  EXPECT_GT(run.bursts, 0);
  ASSERT_GT(run.removedAt, 0) << "the firework removes itself";
  // The first tick past 15 s (0.1 … 0.8 s after the last launch) removes it 2 s later.
  EXPECT_GE(run.removedAt - run.launches.back(), 2.1f - 1e-3f);
  // The stopping tick and the removal can each be noticed up to a frame late, hence two frames of
  // slack.
  EXPECT_LE(run.removedAt - run.launches.back(), 2.8f + 2 / 60.0f);
  EXPECT_GT(run.removedAt, 17.0f);
}

TEST_F(Particles, FireworkWithoutDurationNeverStops) {
  RefPtr<QZParticleFirework> firework(QZParticleFirework::node());
  firework->startEffect();
  scene->addChild(firework.get());
  FireworkRun run = watch(runner, firework.get(), 30);
  EXPECT_LT(run.removedAt, 0);
  // 30 / 0.8 is 37.5, cut to 37. Even the slowest rhythm gets there: a launch at 0.5 s and 36 gaps
  // of 0.8 s end at 29.3 s.
  EXPECT_GE(run.launches.size(), static_cast<size_t>(30 / 0.8f));
  // Unlike the end of a duration, this removes the node at once. The RefPtr keeps it alive, so its
  // children can still be examined below.
  firework->stopEffect();
  EXPECT_EQ(firework->getParent(), nullptr);
  for (Node* child : firework->getChildren()) {
    EXPECT_FALSE(child->isRunning()) << "its rockets and bursts went with it";
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
  }
}

// The random start, end and height are predicted by seeding the generator, firing, then seeding it
// again and repeating the draws. This ties the test to the order in which the firework draws:
// start x, end x, height.
TEST_F(Particles, RocketsClimbFromTheBottomAndBurstInAPureColourAtTheirEnd) {
  RefPtr<QZParticleFirework> firework(QZParticleFirework::node());
  scene->addChild(firework.get());
  bool black = false;
  // Seeds 1 to 40 are always tried; after that the loop goes on just until a black burst has
  // turned up, and gives up after seed 400.
  for (int seed = 1; seed <= 400 && !(black && seed > 40); ++seed) {
    QZMath::setSeed(seed);
    firework->fireAFirework();
    std::vector<ParticleSystem*> tails = systems(firework.get(), true);
    ASSERT_EQ(tails.size(), 1u);
    ParticleSystem* tail = tails.front();

    QZMath::setSeed(seed);
    // Both x values are cut to whole points, so a draw of 187.6 places the rocket at 187. The
    // height below keeps its fraction.
    const float a = static_cast<float>(static_cast<int>(QZMath::RandomFloatStartAtendAt(0, 320)));
    const float e = static_cast<float>(static_cast<int>(QZMath::RandomFloatStartAtendAt(0, 320)));
    const float h = QZMath::RandomFloatStartAtendAt(250, 480);
    ASSERT_EQ(tail->getPosition(), Point(a, 0)) << "seed " << seed;

    // The rocket is exploded without having flown, while it still sits at the bottom. The burst
    // must therefore take its place from the stored end point, not from where the tail is.
    firework->explodeAFirework(tail);
    EXPECT_EQ(tail->getParent(), nullptr);
    std::vector<ParticleSystem*> bursts = systems(firework.get(), false);
    ASSERT_EQ(bursts.size(), 1u);
    ParticleSystem* burst = bursts.front();
    EXPECT_EQ(burst->getPosition(), Point(e, h));
    EXPECT_TRUE(burst->isAutoRemoveOnFinish());
    EXPECT_GE(burst->getLifeVar(), 0.4f);
    EXPECT_LE(burst->getLifeVar(), 1.0f);
    const Color4F c = burst->getStartColor();
    // Three channels that are each fully off or fully on give 2 × 2 × 2 = 8 colours, black among
    // them.
    for (float channel : {c.r, c.g, c.b}) EXPECT_TRUE(channel == 0.0f || channel == 1.0f);
    EXPECT_EQ(c.a, 1.0f);
    black = black || (c.r == 0 && c.g == 0 && c.b == 0);
    // Clears the burst, so that the next seed again finds exactly one tail and one burst.
    firework->removeAllChildren();
  }
  EXPECT_TRUE(black) << "a black burst is one of the eight colours";
}

TEST_F(Particles, ARocketFlightEndsInABurstWhereItsCurveEnds) {
  RefPtr<QZParticleFirework> firework(QZParticleFirework::node());
  scene->addChild(firework.get());
  firework->fireAFirework();
  ParticleSystem* tail = systems(firework.get(), true).front();
  // The flight's end takes the tail out of the tree; this reference lets the loop and the checks
  // still ask for its parent afterwards.
  RefPtr<ParticleSystem> keep(tail);
  Point last;
  // 130 frames are about 2.17 s, a little more than the longest flight.
  for (int frame = 0; frame < 130 && tail->getParent(); ++frame) {
    // Read before the step, so after the loop this is the position one frame before the end. The
    // 12 points of tolerance below cover the distance climbed in that last frame.
    last = tail->getPosition();
    runner.step();
  }
  EXPECT_EQ(tail->getParent(), nullptr) << "the tail is gone after at most 2 s";
  ASSERT_EQ(systems(firework.get(), false).size(), 1u);
  EXPECT_NEAR(systems(firework.get(), false).front()->getPositionY(), last.y, 12.0f);
}

TEST_F(Particles, LightningSpansItsPointsAndLeavesAfterItsDuration) {
  RefPtr<QZParticleLightning> lightning(QZParticleLightning::node());
  scene->addChild(lightning.get());
  lightning->initWithPointDuration(Point(0, 0), Point(0, 246), 0.5f);
  LevelSprite* bolt = lightning->getBolt();
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(bolt->getScaleX(), 1.0f) << "246 points: the image's own length";
  EXPECT_EQ(bolt->getRotation(), 0.0f);
  EXPECT_EQ(bolt->getAnchorPoint(), Point(0.5f, 0));
  EXPECT_EQ(bolt->getPosition(), Point(0, 0));
  EXPECT_TRUE(bolt->isAnimationPlaying());
  EXPECT_EQ(bolt->numberOfAnimationFrames(), 4);
  ASSERT_EQ(runner.audio()->effects().size(), 1u);
  EXPECT_EQ(runner.audio()->effects()[0].file, "spark.mp3");
  // 29 frames are 0.483 s, just short of the 0.5 s duration; the two after them bring it to 0.517
  // s.
  runner.step(29);
  EXPECT_EQ(lightning->getParent(), scene.get());
  runner.step(2);
  EXPECT_EQ(lightning->getParent(), nullptr);
}

TEST_F(Particles, DelayedLightningWaitsThenTurnsTowardItsEnd) {
  RefPtr<QZParticleLightning> lightning(QZParticleLightning::node());
  scene->addChild(lightning.get());
  // The points lie 123 apart, half of the image's 246, which gives the scale of 0.5 checked below.
  lightning->initWithPointDelayDuration(Point(10, 10), Point(133, 10), 0.3f, 0.5f);
  // 17 frames are 0.283 s, before the 0.3 s delay ends; 19 are 0.317 s, after it. Until then there
  // is neither a bolt nor a sound.
  runner.step(17);
  EXPECT_EQ(lightning->getBolt(), nullptr);
  EXPECT_TRUE(runner.audio()->effects().empty());
  runner.step(2);
  ASSERT_NE(lightning->getBolt(), nullptr);
  EXPECT_EQ(lightning->getBolt()->getRotation(), 90.0f) << "to the right";
  EXPECT_FLOAT_EQ(lightning->getBolt()->getScaleY(), 0.5f);
  EXPECT_EQ(runner.audio()->effects().size(), 1u);
  // The duration counts from the end of the delay, so the bolt is still up at the start of this
  // step and gone after it.
  runner.stepSeconds(0.55f);
  EXPECT_EQ(lightning->getParent(), nullptr);
}

TEST_F(Particles, StarCurtainSweepsToBothEdgesAndLeaves3sAfter) {
  RefPtr<QZParticleRectStarTransition> curtain(QZParticleRectStarTransition::initWithType(1, Rect(0, 100, 320, 200)));
  EXPECT_EQ(curtain->getDuration(), -1.0f);
  curtain->setDuration(1);
  scene->addChild(curtain.get());
  curtain->startEffect();
  ASSERT_EQ(curtain->getChildrenCount(), 2u);
  auto* left = dynamic_cast<ParticleSystem*>(curtain->getChildren()[0]);
  auto* right = dynamic_cast<ParticleSystem*>(curtain->getChildren()[1]);
  ASSERT_TRUE(left && right);
  // Both halves start from the centre of the rectangle: 0 + 320 / 2 and 100 + 200 / 2. The
  // vertical variance of 100 is half the height, so stars appear along the whole side.
  EXPECT_EQ(left->getPosition(), Point(160, 200));
  EXPECT_EQ(left->getPosVar(), Point(0, 100));
  EXPECT_EQ(left->getDuration(), 1.0f);
  runner.stepSeconds(1.0f);
  EXPECT_EQ(left->getPosition(), Point(0, 200));
  EXPECT_EQ(right->getPosition(), Point(320, 200));
  // With the 1 s sweep this makes 3.95 s, just before the removal at 1 + 3 = 4 s; the next step
  // passes it.
  runner.stepSeconds(2.95f);
  EXPECT_EQ(curtain->getParent(), scene.get());
  runner.stepSeconds(0.1f);
  EXPECT_EQ(curtain->getParent(), nullptr);
}

TEST_F(Particles, EndlessCurtainAndSmokeStayUntilStopped) {
  RefPtr<QZParticleRectStarTransition> curtain(QZParticleRectStarTransition::initWithType(0, Rect(0, 0, 100, 50)));
  RefPtr<QZParticleSmoke> smoke(QZParticleSmoke::node());
  scene->addChild(curtain.get());
  scene->addChild(smoke.get());
  curtain->startEffect();
  smoke->startEffect();
  EXPECT_EQ(smoke->getDuration(), -1.0f);
  runner.stepSeconds(12);
  EXPECT_EQ(curtain->getParent(), scene.get());
  EXPECT_EQ(smoke->getParent(), scene.get());
  ASSERT_EQ(smoke->getChildrenCount(), 1u);
  // Being in the tree is not enough: after 12 s the smoke must still have living particles, which
  // shows that its emission has not run out.
  EXPECT_GT(dynamic_cast<ParticleSystem*>(smoke->getChildren().front())->getParticleCount(), 0);
  smoke->stopEffect();
  curtain->stopEffect();
  EXPECT_EQ(smoke->getParent(), nullptr);
  EXPECT_EQ(curtain->getParent(), nullptr);
}

}  // namespace
