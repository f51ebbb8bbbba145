// Particle systems: particle files, emission, life, drawing and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "CountingRenderer.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "HeadlessRunner.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "Scene.h"
#include "Texture.h"

namespace {
// Loads particle systems from fixture files or builds them in code, steps the headless engine and
// compares counts, positions and drawn quads with values worked out by hand. The runner advances
// 60 frames per second, so a frame number translates directly into births and deaths. The engine's
// random source is seeded before a system is made, which makes its spread repeatable. Positions
// read from a system are relative to its emitter, while batches from the counting renderer hold
// scene coordinates.
const char* kFixtures = ORVELLE_SOURCE_DIR "/tests/engine/fixtures";

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().director().setContentScaleFactor(2);
    Engine::get().files().addSearchPath(kFixtures);
    Engine::get().random().seed(42);
    scene = Scene::create();
    Engine::get().director().runWithScene(scene);
    runner.step();
  }
  HeadlessRunner runner;
  Scene* scene = nullptr;
};

// Copies the points out, so the result stays valid after the system has left the scene.
std::vector<Point> positions(const ParticleSystem* system) {
  std::vector<Point> out;
  for (const auto& p : system->particles()) out.push_back(p.pos);
  return out;
}
}  // namespace

TEST_F(ParticlesTest, ReadsEveryPropertyOfTheParticleFile) {
  ParticleSystem* system = ParticleSystem::create("sparks.plist");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->getEmitterMode(), ParticleSystem::EmitterMode::Gravity);
  EXPECT_EQ(system->getTotalParticles(), 10);
  EXPECT_FLOAT_EQ(system->getDuration(), 0.5f);
  EXPECT_FLOAT_EQ(system->getLife(), 1);
  // The rate is derived rather than read: 10 particles over a life of 1 s gives 10 per second.
  EXPECT_FLOAT_EQ(system->getEmissionRate(), 10);  // max particles / life
  EXPECT_FLOAT_EQ(system->getAngle(), 90);
  EXPECT_FLOAT_EQ(system->getAngleVar(), 30);
  EXPECT_FLOAT_EQ(system->getSpeed(), 60);
  EXPECT_FLOAT_EQ(system->getSpeedVar(), 10);
  EXPECT_EQ(system->getGravity(), Point(0, -100));
  EXPECT_EQ(system->getPosition(), Point(100, 200));  // the source position, in points as given
  EXPECT_EQ(system->getPosVar(), Point(4, 0));
  EXPECT_EQ(system->getStartColor(), (Color4F{1, 1, 0.5f, 1}));
  EXPECT_EQ(system->getEndColor(), (Color4F{1, 0.5f, 0.25f, 0}));
  EXPECT_FLOAT_EQ(system->getStartSize(), 8);
  // A special value meaning that a particle keeps its starting size, not a size to draw.
  EXPECT_FLOAT_EQ(system->getEndSize(), ParticleSystem::kStartSizeEqualToEndSize);
  EXPECT_TRUE(system->isBlendAdditive());
  ASSERT_NE(system->getTexture(), nullptr);
  EXPECT_EQ(system->getTexture()->pixelsWide(), 4);

  LogCapture log;
  EXPECT_EQ(ParticleSystem::create("missing.plist"), nullptr);
  EXPECT_TRUE(log.contains("missing.plist"));
  std::string broken = testing::TempDir() + "broken.plist";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read back.
  std::ofstream(broken) << "<plist><dict><key>maxParticles</key><real>3";
  EXPECT_EQ(ParticleSystem::create(broken), nullptr);
  EXPECT_TRUE(log.contains("is not a property list"));
}

TEST_F(ParticlesTest, ATextureNameThatLeavesTheAssetFolderIsRefused) {
  LogCapture log;
  ParticleSystem* system = ParticleSystem::create("far_sparks.plist");  // "../fixtures/dot.png"
  ASSERT_NE(system, nullptr) << "the particles still run, without a texture";
  EXPECT_EQ(system->getTexture(), nullptr);
  EXPECT_TRUE(log.contains("far_sparks.plist: asset name ../fixtures/dot.png leaves the asset folder; refused"));
}

TEST_F(ParticlesTest, EmitsAtItsRateForItsDurationThenParticlesDieAndItRemovesItself) {
  ParticleSystem* system = ParticleSystem::create("sparks.plist");
  system->setAutoRemoveOnFinish(true);
  scene->addChild(system);
  struct Checkpoint {
    int frames;  // total frames stepped so far
    int alive;
    bool active;
  } checkpoints[] = {
      {5, 0, true},    // the first particle is due after 0.1 s
      {6, 1, true},    //
      {30, 5, true},   // 10 per second for 0.5 s
      {31, 5, false},  // the duration is over: no more births
      {60, 5, false},  // born 0.1 … 0.5 s, living 1 s
      {67, 4, false},  // the first died at 1.1 s
      {90, 0, false},  // the last died at 1.5 s
  };
  int stepped = 0;
  for (const Checkpoint& c : checkpoints) {
    // Checkpoints hold running totals, so only the difference is stepped: going from 31 to 60 runs
    // 29 frames.
    runner.step(c.frames - stepped);
    stepped = c.frames;
    // At the last checkpoint the system may already have removed itself, so its pointer must not
    // be used; the scene's child count is checked instead.
    if (c.alive > 0 || c.active) {
      EXPECT_EQ(system->getParticleCount(), c.alive) << "after " << c.frames << " frames";
      EXPECT_EQ(system->isActive(), c.active) << "after " << c.frames << " frames";
    }
  }
  // Finished and empty: it has left the scene.
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticlesTest, EmissionIsDeterministicForASeedAndLeavesTheGameRandomSourceAlone) {
  // Seeds, runs 20 frames and removes the system again, so that runs do not overlap. At 10 per
  // second, births fall on frames 6, 12 and 18, hence three positions.
  auto run = [&](uint32_t seed) {
    Engine::get().random().seed(seed);
    ParticleSystem* system = ParticleSystem::create("sparks.plist");
    scene->addChild(system);
    runner.step(20);
    auto out = positions(system);
    system->removeFromParent();
    return out;
  };
  srand48(7);
  long expected = lrand48();
  // Seeding again rewinds lrand48 to the value just noted. If emission drew from that generator,
  // the call after the run would return a later number.
  srand48(7);
  auto first = run(42);
  EXPECT_EQ(lrand48(), expected);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(run(42), first);
  EXPECT_NE(run(43), first);
  // Born with speed 60 ± 10 upward (90° ± 30°) and falling: all above the source after 0.1 … 0.3 s.
  for (Point p : first) {
    EXPECT_GT(p.y, 0);
    // The widest reach is 4 points of source spread plus 0.3 s at the top speed of 70, which is
    // 25.
    EXPECT_LE(std::fabs(p.x), 4 + 0.3f * 70);
  }
}

TEST_F(ParticlesTest, DrawsAllParticlesInOneBatchAndFollowsThePositionType) {
  CountingRenderer& renderer = CountingRenderer::install();
  ParticleSystem* system = ParticleSystem::createWithTotalParticles(50);
  // One birth per frame, and a life of 10 s, so that none dies during the test: 10 frames give 10
  // particles of 6 vertices each.
  system->setEmissionRate(60);
  system->setLife(10);
  system->setStartSize(4);
  system->setStartColor(Color4F{1, 0, 0, 0.5f});
  // Equal start and end colours keep the tint constant with age, so the vertex colour can be
  // compared exactly: 0.5 becomes 128.
  system->setEndColor(Color4F{1, 0, 0, 0.5f});
  system->setPosition(50, 50);
  scene->addChild(system);
  runner.step(10);
  ASSERT_EQ(system->getParticleCount(), 10);
  ASSERT_EQ(renderer.batches.size(), 1u);
  const auto& quads = renderer.batches[0].vertices;
  EXPECT_EQ(quads.size(), 60u);
  EXPECT_EQ(renderer.batches[0].blend, BlendMode::Alpha);
  EXPECT_EQ(quads[0].color, (Color4{255, 0, 0, 128}));
  // Speed 0: every particle sits on the emitter, a 4-point square around (50, 50).
  EXPECT_FLOAT_EQ(quads[0].x, 48);
  EXPECT_FLOAT_EQ(quads[0].y, 48);

  // Free: moving the emitter leaves the born particles where they were; grouped: they follow.
  system->setEmissionRate(0);
  system->setPosition(150, 50);
  runner.step();
  EXPECT_FLOAT_EQ(renderer.batches[0].vertices[0].x, 48);
  system->setPositionType(ParticleSystem::PositionType::Grouped);
  runner.step();
  // The emitter now stands at x 150, and half the size of 4 is taken off for the left edge.
  EXPECT_FLOAT_EQ(renderer.batches[0].vertices[0].x, 148);

  system->stopSystem();
  EXPECT_FALSE(system->isActive());
  system->resetSystem();
  EXPECT_TRUE(system->isActive());
  EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticlesTest, RadiusModeTurnsParticlesOnACircle) {
  ParticleSystem* system = ParticleSystem::createWithTotalParticles(20);
  system->setEmitterMode(ParticleSystem::EmitterMode::Radius);
  // At 30 per second, 30 frames give 15 births, below the limit of 20.
  system->setEmissionRate(30);
  system->setLife(5);
  system->setAngleVar(180);
  system->setStartRadius(40);
  // With equal start and end radii the distance stays at 40 while the angle turns, so the check
  // holds for particles of different ages.
  system->setEndRadius(40);
  system->setRotatePerSecond(90);
  scene->addChild(system);
  runner.step(30);
  ASSERT_EQ(system->getParticleCount(), 15);
  for (Point p : positions(system)) EXPECT_NEAR(p.length(), 40, 1e-3);
  // Shrinking radius: a particle born at 40 heading to 0 over its life is inside the circle.
  system->setEndRadius(0);
  // Drops the particles born with the constant radius, so the loop below sees only ones that
  // shrink. Over a life of 5 s the radius loses 8 per second, so the oldest is near 36 after half
  // a second.
  system->resetSystem();
  runner.step(30);
  for (Point p : positions(system)) EXPECT_LT(p.length(), 40);
}
