// Reading level and sheet files: every feature of the fixture level, defaults, damaged files.
#include <gtest/gtest.h>

#include <filesystem>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "AutoreleasePool.h"
#include "Engine.h"
#include "GLView.h"
#include "LevelBatch.h"
#include "LevelCustomClass.h"
#include "LevelLayer.h"
#include "LevelSheet.h"
#include "LevelSprite.h"
#include "LevelTestSupport.h"
#include "Log.h"
#include "ObjectArray.h"
#include "PropertyDictionary.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"

namespace {

// A property class the way the widgets write theirs.
struct LHButtonLike : LevelCustomClass {
  // The same string is the key passed to registerClass in SetUp, and the property test reads it
  // back from the object attached to tw_button.
  std::string className() const override { return "LHButton"; }
  // Copies the entries into plain members, as the test has no other way to see what arrived. A key
  // that is absent reads as 0, an empty string or false, so nothing here checks for missing
  // entries.
  void setPropertiesFromDictionary(PropertyDictionary* p) override {
    clickedEffect = p->floatForKey("ClickedEffect");
    downEffect = p->floatForKey("DownEffect");
    sound = p->stringForKey("SFX");
    defaultStatus = p->boolForKey("DefaultStatus");
  }
  // The starting values differ from what the fixture level gives (3, 1 and false), so a button
  // whose properties were not handed over fails the checks instead of passing by chance.
  float clickedEffect = -1, downEffect = -1;
  std::string sound;
  bool defaultStatus = true;
};

// Shared start of the tests on tw_features.plhs: each test gets a freshly loaded level, already
// built into its own scene and physics world, and looks at the result.
class FeatureLevel : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // Registered before the level is loaded and built, so that tw_button can get an LHButtonLike.
    // A class name without a registration ends up as a plain LevelCustomClass, as tw_label shows.
    LevelCustomClass::registerClass<LHButtonLike>("LHButton");
    loader.reset(LevelLoader::create("tw_features.plhs"));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests below may use the
    // loader without checking it again.
    ASSERT_NE(loader.get(), nullptr);
    loader->addObjectsToWorld(makeWorld(), scene.get());
  }
  // Gives null for a name the level does not have. Tests that go on to use a sprite heavily assert
  // it first, so that a renamed fixture sprite reads as a failure and not as a crash.
  LevelSprite* sprite(const char* name) { return loader->spriteWithUniqueName(name); }
};

TEST_F(FeatureLevel, BuildsLayersBatchesAndSpritesWithTheirSettings) {
  LevelLayer* main = loader->layerWithUniqueName("MAIN_LAYER");
  LevelLayer* ui = loader->layerWithUniqueName("UI_LAYER");
  ASSERT_TRUE(main && ui);
  EXPECT_EQ(main->getParent(), scene.get());
  EXPECT_EQ(ui->getZOrder(), 10);
  EXPECT_EQ(loader->spritesInLayerWithUniqueName("MAIN_LAYER")->count(), 11u);  // batch and top-level sprites included
  // An unknown layer gives an empty array and not null, so callers can count or walk the result
  // unchecked. A lookup of one sprite by name differs: it gives null.
  EXPECT_EQ(loader->spritesInLayerWithUniqueName("nope")->count(), 0u);
  // One more than in MAIN_LAYER, so one sprite of the level lives outside that layer.
  EXPECT_EQ(loader->allSprites()->count(), 12u);
  EXPECT_EQ(sprite("tw_loose")->getParent(), main);

  LevelSprite* crate = sprite("tw_crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->getLevelTag(), 20);
  EXPECT_EQ(crate->getTag(), 20);
  EXPECT_EQ(crate->getName(), "tw_crate");
  EXPECT_EQ(crate->getImageName(), "tw_box");
  EXPECT_EQ(crate->getSheetFile(), "tw.pshs");
  // The sheet name can differ from the file: the crate says twCrates although its file is tw.pshs,
  // while tw_runner below reports tw, the name that the sheet itself carries.
  EXPECT_EQ(crate->getSheetName(), "twCrates");
  EXPECT_EQ(crate->getParentLoader(), loader.get());
  EXPECT_EQ(crate->getPosition(), Point(100, 300));
  EXPECT_FLOAT_EQ(crate->getRotation(), 30);
  EXPECT_FLOAT_EQ(crate->getScaleX(), 2);
  EXPECT_FLOAT_EQ(crate->getScaleY(), 0.5f);
  EXPECT_EQ(crate->getColor(), Color3(255, 128, 0));
  EXPECT_EQ(crate->getOpacity(), 200);
  EXPECT_TRUE(crate->isFlipX());
  EXPECT_TRUE(crate->isFlipY());
  EXPECT_EQ(crate->getContentSize(), Size(16, 16));  // 32 atlas pixels at scale factor 2

  // Defaults: anchor in the middle, scale 1, white, opaque, visible, z 0, no class.
  LevelSprite* runner = sprite("tw_runner");
  EXPECT_EQ(runner->getAnchorPoint(), Point(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(runner->getScaleX(), 1);
  EXPECT_EQ(runner->getColor(), Color3(255, 255, 255));
  EXPECT_EQ(runner->getOpacity(), 255);
  EXPECT_TRUE(runner->isVisible());
  EXPECT_EQ(runner->getZOrder(), 0);
  EXPECT_EQ(runner->userInfo(), nullptr);
  EXPECT_EQ(runner->getSheetName(), "tw");
  EXPECT_EQ(runner->getTouchPriority(), -20);  // the level's

  EXPECT_EQ(sprite("tw_button")->getZOrder(), 5);
  EXPECT_FLOAT_EQ(sprite("tw_button")->getScaleY(), 1.5f);
  // A priority on the sprite wins over the level's -20, which tw_runner takes because it has none
  // of its own.
  EXPECT_EQ(sprite("tw_button")->getTouchPriority(), -10);
  EXPECT_TRUE(sprite("tw_button")->isSwallowTouches());
  EXPECT_EQ(sprite("tw_picture")->getColor(), Color3(0x10, 0xff, 0x20));
  EXPECT_EQ(sprite("tw_picture")->getContentSize(), Size(64, 32));  // the whole 128 x 64 image
  EXPECT_EQ(sprite("tw_picture")->getImageName(), "tw.png");
  EXPECT_EQ(sprite("tw_touchArea")->getContentSize(), Size(50, 30));
  EXPECT_FALSE(sprite("tw_touchArea")->isVisible());

  LevelBatch* batch = loader->batchWithUniqueName("tw_bulbs");
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->getParent(), main);
  // A batched sprite hangs under its batch and the batch under the layer, so the sprite's parent
  // is not the layer, although the layer's sprite list still counts it.
  EXPECT_EQ(sprite("tw_bulb1")->getParent(), batch);
  EXPECT_EQ(sprite("tw_bulb1")->getBatch(), batch);
  EXPECT_EQ(sprite("tw_bulb1")->getSheetFile(), "tw.pshs");  // taken from the batch
  EXPECT_EQ(batch->allSprites()->count(), 2u);

  // Tags may be shared, unlike unique names, so a tag lookup gives a list, which is empty for an
  // unused tag.
  EXPECT_EQ(loader->spritesWithTag(30)->count(), 2u);
  EXPECT_EQ(loader->spritesWithTag(99)->count(), 0u);
  EXPECT_EQ(loader->spriteWithUniqueName("missing"), nullptr);
}

TEST_F(FeatureLevel, SheetFramesGoToTheEngineCacheAndAnimationsAreRead) {
  SpriteFrame* button = Engine::get().frames().spriteFrameByName("tw_button");
  ASSERT_NE(button, nullptr);
  // Frame rectangles and offsets are held in atlas pixels here, while a sprite's content size is
  // in points: at scale factor 2 this 64 x 32 pixel frame covers 32 x 16 points.
  EXPECT_EQ(button->getRectInPixels(), Rect(0, 32, 64, 32));
  EXPECT_EQ(button->getOffsetInPixels(), Point(2, -2));
  LevelSheet* sheet = loader->sheetForFile("tw.pshs");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->sheetName(), "tw");
  const LevelAnimation* bulb = sheet->animationNamed("bulb");
  ASSERT_NE(bulb, nullptr);
  // An animation holds frame names in playing order, not frame objects.
  EXPECT_EQ(bulb->frames, (std::vector<std::string>{"tw_bulbOff", "tw_bulbOn"}));
  EXPECT_FLOAT_EQ(bulb->delay, 0.5f);
  // A second load while the loader holds the sheet shares it.
  EXPECT_EQ(LevelSheet::load("tw.pshs"), sheet);
}

TEST_F(FeatureLevel, CustomClassPropertiesAreReadThroughTheRegisteredClass) {
  // The cast gives null both for a sprite without a class and for one whose class was not found in
  // the registry, so the assertion below covers either case.
  auto* button = dynamic_cast<LHButtonLike*>(sprite("tw_button")->userInfo());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->className(), "LHButton");
  EXPECT_FLOAT_EQ(button->clickedEffect, 3);
  EXPECT_FLOAT_EQ(button->downEffect, 1);  // a bare number reads like "1"
  EXPECT_EQ(button->sound, "UIClick.mp3");
  EXPECT_FALSE(button->defaultStatus);
  // An unregistered class keeps its name and (here no) properties.
  LevelCustomClass* label = sprite("tw_label")->userInfo();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->className(), "LHLabelTTF");
  EXPECT_EQ(label->properties()->count(), 0u);
}

TEST_F(FeatureLevel, BodiesFollowTheFile) {
  EXPECT_FALSE(loader->isGravityZero());
  EXPECT_EQ(loader->gravity(), b2Vec2(0, -5));
  // Reading the level's gravity from the loader and giving it to a world are two steps; this call
  // does the second, and the next line reads it back from Box2D.
  loader->createGravity(world.get());
  EXPECT_EQ(world->GetGravity(), b2Vec2(0, -5));
  ASSERT_TRUE(loader->hasPhysicBoundaries());
  EXPECT_EQ(loader->physicBoundariesRect(), Rect(0, 0, 320, 480));
  // The sprites' bodies are already in the world, so the boundary is measured as a difference: two
  // calls together may add one body.
  int before = world->GetBodyCount();
  loader->createPhysicBoundaries(world.get());
  loader->createPhysicBoundaries(world.get());  // once only
  EXPECT_EQ(world->GetBodyCount(), before + 1);

  // This test runs no step, so the position, velocity and sleep state read below are still those
  // the body was created with.
  b2Body* crate = sprite("tw_crate")->getBody();
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->GetType(), b2_dynamicBody);
  EXPECT_TRUE(crate->IsFixedRotation());
  EXPECT_TRUE(crate->IsBullet());
  EXPECT_FALSE(crate->IsAwake());
  EXPECT_FLOAT_EQ(crate->GetGravityScale(), 0.5f);
  EXPECT_FLOAT_EQ(crate->GetLinearDamping(), 0.25f);
  EXPECT_FLOAT_EQ(crate->GetAngularDamping(), 0.75f);
  // At 32 points per metre, x = 100 becomes 3.125 m.
  EXPECT_NEAR(crate->GetPosition().x, 100.0f / 32, 1e-5);
  EXPECT_NEAR(crate->GetAngle(), -30 / 57.29578f, 1e-5);  // clockwise degrees, counter-clockwise radians
  // The body's user data leads back to its sprite. Box2D stores it as an integer, hence the cast,
  // and the type named here must match the one the loader stored.
  EXPECT_EQ(reinterpret_cast<LevelSprite*>(crate->GetUserData().pointer), sprite("tw_crate"));
  const b2Fixture* box = crate->GetFixtureList();
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->GetDensity(), 2);
  EXPECT_FLOAT_EQ(box->GetFriction(), 0.5f);
  EXPECT_FLOAT_EQ(box->GetRestitution(), 0.1f);
  // Extents of a polygon's corners (its AABB adds the skin radius).
  auto extent = [](const b2Fixture* f) {
    auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
    // Starts inside out, far beyond any real corner, so the first corner replaces both ends. b2Min
    // and b2Max work on x and y separately.
    b2Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    for (int i = 0; i < polygon->m_count; ++i) {
      lo = b2Min(lo, polygon->m_vertices[i]);
      hi = b2Max(hi, polygon->m_vertices[i]);
    }
    return hi - lo;
  };
  // A box of width w and height h turned by an angle a is h cos a + w sin a high. Here 20 x 10
  // points at 10 degrees give 9.85 + 3.47 = 13.32 points, or about 0.416 m. The crate's own 30
  // degrees play no part.
  EXPECT_NEAR(extent(box).y, (10 * std::cos(10 / 57.29578f) + 20 * std::sin(10 / 57.29578f)) / 32, 1e-4);

  b2Body* ground = sprite("tw_ground")->getBody();
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->GetType(), b2_staticBody);
  // Default fixture: one box of the sprite's scaled size.
  EXPECT_NEAR(extent(ground->GetFixtureList()).x, 160.0f / 32, 1e-4);
  // 16 points are 0.5 m, and the width of 160 points above is 5 m.
  EXPECT_NEAR(extent(ground->GetFixtureList()).y, 16.0f / 32, 1e-4);

  b2Body* wheel = sprite("tw_wheel")->getBody();
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->GetType(), b2_kinematicBody);
  EXPECT_NEAR(wheel->GetLinearVelocity().x, 1.0f, 1e-5);  // 32 points/s
  // The spin changes sign just as the angle does: 90 degrees per second clockwise is about -1.571
  // radians per second in Box2D.
  EXPECT_NEAR(wheel->GetAngularVelocity(), -90 / 57.29578f, 1e-5);
  int circles = 0, sensors = 0;
  // Box2D puts a new fixture at the head of the list, so the order is not that of creation. The
  // loop therefore finds the circle and the sensor by their kind and counts them, whatever their
  // place.
  for (const b2Fixture* f = wheel->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() == b2Shape::e_circle) {
      ++circles;
      auto* c = static_cast<const b2CircleShape*>(f->GetShape());
      EXPECT_NEAR(c->m_radius, 8.0f / 32, 1e-5);
      EXPECT_NEAR(c->m_p.y, 8.0f / 32, 1e-5);  // anchor (0.5, 0): the centre sits half a height up
    }
    if (f->IsSensor()) {
      ++sensors;
      EXPECT_EQ(f->GetFilterData().categoryBits, 2);
      // Mask 5 is binary 101, so this fixture accepts categories 1 and 4 but not its own category
      // 2. The negative group below also keeps fixtures of group -1 from colliding with each
      // other, whatever their masks say.
      EXPECT_EQ(f->GetFilterData().maskBits, 5);
      EXPECT_EQ(f->GetFilterData().groupIndex, -1);
    }
  }
  // The counts matter as much as the checks in the loop: without them a wheel with no circle or no
  // sensor would pass, as the inner checks would not run.
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(sensors, 1);

  // The two conversions are inverses at 32 points per metre, and y keeps its direction in both.
  EXPECT_EQ(loader->metersToPoints(b2Vec2(1, 2)), Point(32, 64));
  EXPECT_EQ(loader->pointsToMeters(Point(16, 32)), b2Vec2(0.5f, 1));

  // Takes the boundary body too, not just those of the sprites, so the world ends up empty. The
  // sprites stay where they are and have their body pointers cleared, which keeps them from
  // reaching a destroyed body.
  loader->removeAllPhysics();
  EXPECT_EQ(world->GetBodyCount(), 0);
  EXPECT_EQ(sprite("tw_crate")->getBody(), nullptr);
  EXPECT_EQ(sprite("tw_crate")->getPosition(), Point(100, 300));
}

TEST_F(FeatureLevel, AGoneLoaderTakesItsBodiesAndLeavesItsSpritesWithoutALoader) {
  // Holds the sprite across the loader's end, so the checks below read a live object even if
  // nothing else keeps it.
  RefPtr<LevelSprite> crate(sprite("tw_crate"));
  // Makes the zero below mean something: the level did put bodies into this world.
  EXPECT_GT(world->GetBodyCount(), 0);
  // Drops the test's own reference. The loader goes away once the pool's is released as well, so
  // both lines are needed before the checks.
  loader.reset();
  AutoreleasePool::shared().drain();  // the pool's reference from create
  EXPECT_EQ(world->GetBodyCount(), 0);
  EXPECT_EQ(crate->getParentLoader(), nullptr);
  EXPECT_EQ(crate->getBody(), nullptr);
  runner.step(3);  // its animation and path steps run without a loader
}

TEST_F(LevelTest, TopLevelSpritesGoToMainLayerAndEverythingHasADefault) {
  // The messages checked in other tests show that text loaded this way is reported under the file
  // name test.plhs.
  ASSERT_NE(load(R"({"sprites": [{"name": "a"}, {"name": "b", "tag": 3}]})"), nullptr);
  EXPECT_EQ(loader->designSize(), Size(320, 480));
  EXPECT_TRUE(loader->isGravityZero());
  EXPECT_FALSE(loader->hasPhysicBoundaries());
  EXPECT_FLOAT_EQ(loader->pointsPerMeter(), 32);
  // A null world is accepted: the sprites are built, and the physics is left out.
  loader->addObjectsToWorld(nullptr, scene.get());
  LevelSprite* a = loader->spriteWithUniqueName("a");
  ASSERT_NE(a, nullptr);
  // The text names no layer at all, so MAIN_LAYER was made to hold the top-level sprites.
  EXPECT_EQ(a->getParent(), loader->layerWithUniqueName("MAIN_LAYER"));
  EXPECT_EQ(a->getPosition(), Point(0, 0));
  EXPECT_EQ(a->getContentSize(), Size(0, 0));
  EXPECT_EQ(a->getBody(), nullptr);
  EXPECT_EQ(loader->spritesWithTag(3)->count(), 1u);
}

TEST_F(LevelTest, DamagedOrMissingLevelFilesAreLoggedAndGiveNoLoader) {
  struct Case {
    const char* text;
    const char* logged;
  } cases[] = {
      {R"({"layers": [ {"name": "MAIN_LAYER",)", "broken.plhs: not valid JSON"},
      {R"([1, 2, 3])", "broken.plhs: the file must hold one JSON object"},
      {R"({"layers": {"name": "MAIN_LAYER"}})", "broken.plhs: \"layers\" must be a list"},
      {R"({"paths": 7})", "broken.plhs: \"paths\" must be a list"},
      {"", "broken.plhs: not valid JSON"},
      {R"({"layers": []} {"layers": []})", "broken.plhs: not valid JSON"},  // two files run together
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so that a message from an earlier case cannot satisfy this
    // one.
    LogCapture log;
    EXPECT_EQ(LevelLoader::createFromString(c.text, "broken.plhs"), nullptr) << c.text;
    EXPECT_TRUE(log.contains(c.logged)) << c.text;
  }
  LogCapture log;
  EXPECT_EQ(LevelLoader::create("no_such_level.plhs"), nullptr);
  EXPECT_TRUE(log.contains("level file no_such_level.plhs: missing or unreadable"));
}

TEST_F(LevelTest, FaultyEntriesAreLoggedAndSkippedWhileTheRestLoads) {
  LogCapture log;
  // Of the six sprite entries three survive: ok, lost and badBody. The second ok, the nameless one
  // and the bare string are dropped.
  ASSERT_NE(load(R"({
    "paths": [{"name": "p"}, {"points": [[0, 0]]}],
    "layers": [
      {"name": "MAIN_LAYER", "sprites": [
        {"name": "ok", "position": "left", "opacity": 999, "scale": [1, 2, 3]},
        {"name": "ok"},
        {"tag": 4},
        "not a sprite",
        {"name": "lost", "frame": "no_such_frame", "size": [10, 10]},
        {"name": "badBody", "body": {"type": "wobbly", "fixtures": [{"shape": "box", "size": [0, 5]}]}}
      ]},
      {"sprites": []},
      {"name": "MAIN_LAYER"}
    ]})"),
            nullptr);
  // The messages are checked after loading and building, so they hold whichever of the two steps
  // logs them.
  loader->addObjectsToWorld(makeWorld(), scene.get());
  EXPECT_TRUE(log.contains("test.plhs: path p: needs \"points\""));
  // Entries without a name are reported by their zero-based place in the list, those with one by
  // name: paths[1] is the second path.
  EXPECT_TRUE(log.contains("test.plhs: paths[1]: a path must be an object with a \"name\""));
  EXPECT_TRUE(log.contains("sprite ok: \"position\" must be [x, y]"));
  EXPECT_TRUE(log.contains("\"scale\" must be a number or [sx, sy]"));
  EXPECT_TRUE(log.contains("unique name ok is used twice"));
  EXPECT_TRUE(log.contains("sprites[2]: a sprite must be an object with a \"name\""));
  EXPECT_TRUE(log.contains("sprites[3]: a sprite must be an object with a \"name\""));
  EXPECT_TRUE(log.contains("layers[1]: a layer must be an object with a \"name\""));
  EXPECT_TRUE(log.contains("layer name MAIN_LAYER is used twice"));
  EXPECT_TRUE(log.contains("sprite lost: frame no_such_frame not found"));
  EXPECT_TRUE(log.contains("type wobbly is not static, dynamic or kinematic"));
  EXPECT_TRUE(log.contains("a box needs a size of at least 1 x 1 points"));

  LevelSprite* ok = loader->spriteWithUniqueName("ok");
  ASSERT_NE(ok, nullptr);
  // A position that cannot be read falls back to the default, and the sprite is kept.
  EXPECT_EQ(ok->getPosition(), Point(0, 0));
  EXPECT_EQ(ok->getOpacity(), 255);  // clamped
  // The missing frame costs the sprite its picture but not the size given in the file.
  EXPECT_EQ(loader->spriteWithUniqueName("lost")->getContentSize(), Size(10, 10));
  ASSERT_NE(loader->spriteWithUniqueName("badBody")->getBody(), nullptr);
  // An unknown type falls back to static, and the refused box does not stop the body from being
  // made.
  EXPECT_EQ(loader->spriteWithUniqueName("badBody")->getBody()->GetType(), b2_staticBody);
  EXPECT_EQ(loader->allSprites()->count(), 3u);
  EXPECT_EQ(loader->pathWithUniqueName("p"), nullptr);
}

TEST_F(LevelTest, DamagedSheetsAreLoggedAndTheirSpritesDrawNothing) {
  struct Case {
    const char* text;
    const char* logged;
  } cases[] = {
      {R"({"frames": {}})", "bad.pshs: \"texture\" (the atlas image file) is missing"},
      {R"({"texture": "nothing.png"})", "bad.pshs: texture nothing.png cannot be loaded"},
      {R"({"texture": "tw.png", "frames": []})", "bad.pshs: \"frames\" must be an object"},
      {R"({"texture": "tw.png" "frames": {}})", "bad.pshs: not valid JSON"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(LevelSheet::loadFromString(c.text, "bad.pshs"), nullptr) << c.text;
    EXPECT_TRUE(log.contains(c.logged)) << c.text;
  }
  // Faulty frames and animations inside a sound sheet are left out one by one.
  LogCapture log;
  // Of the frames only good can be used: flat has no width and short has two numbers instead of
  // four.
  LevelSheet* sheet = LevelSheet::loadFromString(R"({"texture": "tw.png", "frames": {
      "good": {"rect": [0, 0, 8, 8]}, "flat": {"rect": [0, 0, 0, 8]}, "short": {"rect": [1, 2]}},
      "animations": {"a": {"frames": ["good", "gone"], "delay": -1}, "b": {"frames": ["gone"]}, "c": 5}})",
                                                 "odd.pshs");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->frameNames(), std::vector<std::string>{"good"});
  ASSERT_NE(sheet->animationNamed("a"), nullptr);
  // The animation keeps the frames that exist, and its negative delay gives way to 0.1 seconds.
  // Animation b loses its only frame and is left out altogether.
  EXPECT_EQ(sheet->animationNamed("a")->frames, std::vector<std::string>{"good"});
  EXPECT_FLOAT_EQ(sheet->animationNamed("a")->delay, 0.1f);
  EXPECT_EQ(sheet->animationNamed("b"), nullptr);
  EXPECT_TRUE(log.contains("odd.pshs: frame flat: \"rect\" must be [x, y, w, h]"));
  EXPECT_TRUE(log.contains("odd.pshs: animation a: frame gone is not a frame of this sheet"));

  // A level that names a missing sheet still loads; its sprite is empty.
  log.clear();
  // Cleared so that the message checked below must come from this level.
  ASSERT_NE(load(R"({"sprites": [{"name": "s", "sheet": "missing.pshs", "frame": "x"}]})"), nullptr);
  loader->addObjectsToWorld(nullptr, scene.get());
  EXPECT_TRUE(log.contains("sheet file missing.pshs: missing or unreadable"));
  ASSERT_NE(loader->spriteWithUniqueName("s"), nullptr);
  EXPECT_EQ(loader->spriteWithUniqueName("s")->getTexture(), nullptr);
}

TEST_F(LevelTest, AssetNamesThatLeaveTheAssetFolderAreRefused) {
  // An absolute path to the fixtures, used for the second of the two ways out of the asset folder.
  const std::string folder = std::string(ORVELLE_SOURCE_DIR) + "/tests/tilewright/fixtures/";
  struct Case {
    std::string image, sheet;  // both name files that exist, reached from outside the asset folder
  };
  // The first case climbs out with ".." and comes back in, the second starts at the root. As the
  // files exist, an empty result means a refusal and not a failed lookup.
  for (const Case& c :
       {Case{"../fixtures/tw.png", "../fixtures/tw.pshs"}, Case{folder + "tw.png", folder + "tw.pshs"}}) {
    LogCapture log;
    // The name is pasted into the JSON text without escaping, so the source folder's path must not
    // contain quotes or backslashes.
    EXPECT_EQ(LevelSheet::loadFromString(R"({"texture": ")" + c.image + R"(", "frames": {}})", "far.pshs"), nullptr);
    EXPECT_TRUE(log.contains("far.pshs: asset name " + c.image + " leaves the asset folder; refused"));
    ASSERT_NE(load(R"({"sprites": [{"name": "picture", "image": ")" + c.image + R"("},
                                    {"name": "framed", "sheet": ")" +
                   c.sheet + R"(", "frame": "tw_box"}]})"),
              nullptr);
    loader->addObjectsToWorld(nullptr, scene.get());
    EXPECT_TRUE(log.contains("sprite picture: asset name " + c.image + " leaves the asset folder; refused"));
    EXPECT_TRUE(log.contains("asset name " + c.sheet + " leaves the asset folder; refused"));
    // A refused name leaves the sprite in the level without a texture, so code that looks it up by
    // name still finds it.
    EXPECT_EQ(loader->spriteWithUniqueName("picture")->getTexture(), nullptr);
    EXPECT_EQ(loader->spriteWithUniqueName("framed")->getTexture(), nullptr);
    loader.reset();
  }
  // A name whose ".." parts stay inside is looked up as usual.
  ASSERT_NE(load(R"({"sprites": [{"name": "near", "image": "./tw.png"}]})"), nullptr);
  loader->addObjectsToWorld(nullptr, scene.get());
  EXPECT_NE(loader->spriteWithUniqueName("near")->getTexture(), nullptr);
}

TEST_F(LevelTest, NumbersThatBecomeSizesCountsOrDurationsAreRangeChecked) {
  LogCapture log;
  ASSERT_NE(load(R"({"designSize": [1e30, 1e30],
    "paths": [{"name": "p", "points": [[0, 0], [10, 0]], "duration": 2}],
    "sprites": [
      {"name": "negative", "size": [-5, 10]},
      {"name": "huge", "size": [1e30, 10]},
      {"name": "walker", "path": {"name": "p", "duration": -3, "start": false}},
      {"name": "spinner", "sheet": "tw.pshs", "frame": "tw_bulbOff", "animation": {"name": "blink", "repeat": -2}}
    ]})"),
            nullptr);
  loader->addObjectsToWorld(nullptr, scene.get());
  // Out of range, 1e30 is not cut down to the limit of 16384; the whole size is dropped for the
  // default.
  EXPECT_EQ(loader->designSize(), Size(320, 480));
  EXPECT_TRUE(log.contains("\"designSize\" must be positive and at most 16384 x 16384"));
  for (const char* name : {"negative", "huge"}) {
    // One bad number discards both: [-5, 10] gives 0 x 0 and not 0 x 10. Opacity behaves
    // differently, as 999 is clamped to 255.
    EXPECT_EQ(loader->spriteWithUniqueName(name)->getContentSize(), Size()) << name;
    EXPECT_TRUE(log.contains(std::string("sprite ") + name + ": \"size\" must be in 0 … 16384 points")) << name;
  }
  // The sprite's own -3 is refused, so the path's duration of 2 applies.
  EXPECT_FLOAT_EQ(loader->spriteWithUniqueName("walker")->getPathMovementDuration(), 2);
  EXPECT_TRUE(log.contains("path \"duration\" must not be negative"));
  EXPECT_TRUE(log.contains("sprite spinner: animation \"repeat\" must not be negative"));

  log.clear();
  LevelSheet* sheet = LevelSheet::loadFromString(
      R"({"texture": "tw.png", "frames": {"wide": {"rect": [0, 0, 1e30, 8]}, "ok": {"rect": [0, 0, 8, 8]}}})",
      "wide.pshs");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->frameNames(), std::vector<std::string>{"ok"});
  EXPECT_TRUE(log.contains("wide.pshs: frame wide: \"rect\" must be [x, y, w, h] with a size in 0 … 16384 points"));
}

TEST_F(LevelTest, TheGamesSheetsLoadCleanly) {
  int sheets = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ORVELLE_SOURCE_DIR) + "/assets/sheets")) {
    if (entry.path().extension() != ".pshs") continue;
    LogCapture log;
    // Loaded by bare file name, so the usual asset lookup has to find it, and held by a reference
    // while it is checked.
    RefPtr<LevelSheet> sheet(LevelSheet::load(entry.path().filename().string()));
    EXPECT_NE(sheet.get(), nullptr) << entry.path();
    // A sheet can load and still have dropped faulty frames or animations, which shows in the log
    // alone, so any line at all counts as a failure.
    EXPECT_TRUE(log.lines().empty()) << entry.path() << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    ++sheets;
  }
  // Without this, a folder with no sheets in it would pass, as the loop would check nothing.
  EXPECT_GT(sheets, 0);
}

TEST(PropertyDictionaryTest, ValuesReadAsTheWidgetsExpect) {
  Json::Value v;
  v["text"] = "0.5";
  v["number"] = 2.25;
  v["integer"] = 7;
  v["flag"] = true;
  v["word"] = "abc";
  // The leading digits are taken and the rest is ignored: 12 as a number, true as a flag, and
  // unchanged as text.
  v["lead"] = "12px";
  v["zero"] = "0";
  v["False"] = "False";
  v["empty"] = "";
  v["point"] = "{3,4}";
  // Indexing with numbers makes a JSON array, the second notation for a point beside the text
  // "{3,4}".
  v["pair"][0] = 5;
  v["pair"][1] = 6;
  v["nested"]["inner"] = "x";
  RefPtr<PropertyDictionary> d(PropertyDictionary::createWithJson(v));
  struct Case {
    const char* key;
    float number;
    bool flag;
    const char* text;
  } cases[] = {
      {"text", 0.5f, true, "0.5"}, {"number", 2.25f, true, "2.25"}, {"integer", 7, true, "7"},
      {"flag", 1, true, "true"},   {"word", 0, true, "abc"},        {"lead", 12, true, "12px"},
      {"zero", 0, false, "0"},     {"False", 0, false, "False"},    {"empty", 0, false, ""},
      {"absent", 0, false, ""},    {"nested", 0, false, ""},
  };
  // Every value is read in all three ways, since a widget may ask for a type other than the stored
  // one. Absent keys and nested objects give 0, false and an empty string.
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(d->floatForKey(c.key), c.number) << c.key;
    // As a flag, the text "abc" is true while "0", "False" and the empty text are false, so a word
    // is not judged by its numeric value of 0.
    EXPECT_EQ(d->boolForKey(c.key), c.flag) << c.key;
    EXPECT_EQ(d->stringForKey(c.key), c.text) << c.key;
  }
  // 2.25 loses its fraction.
  EXPECT_EQ(d->intForKey("number"), 2);
  EXPECT_EQ(d->pointForKey("point"), Point(3, 4));
  EXPECT_EQ(d->pointForKey("pair"), Point(5, 6));
  ASSERT_NE(d->dictionaryForKey("nested"), nullptr);
  EXPECT_EQ(d->dictionaryForKey("nested")->stringForKey("inner"), "x");
  // A value that is not an object gives null, not an empty dictionary, so callers have to check.
  EXPECT_EQ(d->dictionaryForKey("word"), nullptr);
  // No frame drains the pool in this engine-less test: give back its references (the test runs in
  // a process of its own under CTest, where a leak fails it).
  d.reset();
  AutoreleasePool::shared().drain();
}

TEST_F(LevelTest, StretchingArtScalesPositionsUnlessSwitchedOff) {
  // The level has no design size and so takes 320 x 480. Against a view of 320 x 568 the factors
  // are 320 / 320 = 1 across and 568 / 480 = 1.1833 up.
  Engine::get().view().setDesignResolutionSize(320, 568, ResolutionPolicy::ExactFit);
  const char* level = R"({"paths": [{"name": "p", "points": [[0, 240]]}],
                          "sprites": [{"name": "s", "position": [160, 240], "scale": 2}]})";
  // The switch belongs to the class and not to one loader, so it is set before the load it should
  // affect.
  LevelLoader::setStretchArt(true);
  ASSERT_NE(load(level), nullptr);
  loader->addObjectsToWorld(nullptr, scene.get());
  // 240 x 568 / 480 = 284.
  EXPECT_FLOAT_EQ(loader->spriteWithUniqueName("s")->getPositionY(), 284);
  // The file's scale is multiplied, not replaced: 2 x 1.1833 = 2.3667.
  EXPECT_FLOAT_EQ(loader->spriteWithUniqueName("s")->getScaleY(), 2 * 568.0f / 480);
  // Path points stretch by the same factor as positions, so a sprite that follows a path stays in
  // line with the stretched art.
  EXPECT_FLOAT_EQ(loader->pathWithUniqueName("p")->points[0].y, 284);

  LevelLoader::dontStretchArt();
  // The same text is loaded again, and the lookups below go to the new loader, so they do not find
  // the stretched sprite of the same name.
  ASSERT_NE(load(level), nullptr);
  loader->addObjectsToWorld(nullptr, scene.get());
  EXPECT_EQ(loader->spriteWithUniqueName("s")->getPosition(), Point(160, 240));
  EXPECT_FLOAT_EQ(loader->spriteWithUniqueName("s")->getScaleY(), 2);
}

}  // namespace
