/*
 * Runs a physics level as a layer: it loads the level file, builds its sprites and widgets, steps
 * the Box2D world and copies body transforms to the sprites. The four lhStep methods must run in
 * number order, as loadLevel does, since each builds on the loader or world left by the one
 * before. A scheduled tick then drives step and the sprite update until teardownLevel, called on
 * reload, exit or destruction, releases everything. The table of widget classes is shared by all
 * layers, so a change to it affects levels loaded later.
 */
#include "QZLayerLHPhysic.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZUtil.h"
#include "SpriteFrameCache.h"
#include "StringObject.h"
#include "TextureCache.h"

#include "LHWidgetProperties.h"
#include "QZButton.h"
#include "QZItemCounter.h"
#include "QZLabelBMFont.h"
#include "QZLabelTTF.h"
#include "QZProgressBar.h"
#include "QZProgressMeter.h"
#include "QZProgressRadial.h"
#include "QZProgressTimer.h"
#include "QZScoreCounter.h"
#include "QZSlideBar.h"
#include "QZSwitchButton.h"
#include "QZTableView.h"

namespace {

// Longest single world step, apart from a small remainder folded into it.
constexpr float kSubStep = 1.0f / 60.0f;
constexpr float kFoldBelow = 1.0f / 600.0f;
// Caps one call at 25 sub-steps, about 0.42 seconds of simulated time.
constexpr int kMaxSubSteps = 25;
constexpr float kDegreesPerRadian = 57.29578f;

// The framework's widget classes. A widget class joins with one line, for example
//   qzWidgetClass<QZButton, QZButtonDelegate>(kQZTagButton),
//   qzWidgetClass<QZLabelTTF>(kQZTagLabelTTF),
// (W::setDelegate(D*) gives a widget its receiver link). Tags without a class here are built as
// plain level sprites.
std::vector<QZWidgetClass> frameworkWidgetClasses() {
  return {
      qzWidgetClass<QZButton, QZButtonDelegate>(kQZTagButton),
      qzWidgetClass<QZSwitchButton, QZSwitchButtonDelegate>(kQZTagSwitchButton),
      qzWidgetClass<QZSlideBar, QZSlideBarDelegate>(kQZTagSlideBar),
      qzWidgetClass<QZLabelBMFont>(kQZTagLabelBMFont),
      qzWidgetClass<QZLabelTTF>(kQZTagLabelTTF),
      qzWidgetClass<QZTableView, QZTableViewDelegate>(kQZTagTableView),
      qzWidgetClass<QZScoreCounter, QZScoreCounterDelegate>(kQZTagScoreCounter),
      qzWidgetClass<QZProgressBar, QZProgressBarDelegate>(kQZTagProgressBar),
      qzWidgetClass<QZProgressTimer, QZProgressTimerDelegate>(kQZTagProgressTimer),
      qzWidgetClass<QZProgressMeter, QZProgressMeterDelegate>(kQZTagProgressMeter),
      qzWidgetClass<QZProgressRadial, QZProgressRadialDelegate>(kQZTagProgressRadial),
      qzWidgetClass<QZItemCounter, QZItemCounterDelegate>(kQZTagItemCounter),
  };
}

std::vector<QZWidgetClass>& classes() {
  // Built on first use, so a class can be registered during static initialisation of another
  // source file.
  static std::vector<QZWidgetClass> all = frameworkWidgetClasses();
  return all;
}

const QZWidgetClass* classForTag(int tag) {
  // The result points into the vector. Registering a class for a new tag may move the elements, so
  // the pointer is for immediate use and not for keeping.
  for (const QZWidgetClass& c : classes())
    if (c.tag == tag) return &c;
  return nullptr;
}

}  // namespace

const std::vector<QZWidgetClass>& QZLayerLHPhysic::widgetClasses() { return classes(); }

void QZLayerLHPhysic::registerWidgetClass(QZWidgetClass widgetClass) {
  auto& all = classes();
  // Each tag has one entry. Registering a known tag replaces its class in place, so a game can
  // swap a framework widget for its own.
  auto it = std::find_if(all.begin(), all.end(), [&](const QZWidgetClass& c) { return c.tag == widgetClass.tag; });
  if (it != all.end())
    *it = std::move(widgetClass);
  else
    all.push_back(std::move(widgetClass));
}

void QZLayerLHPhysic::resetWidgetClasses() { classes() = frameworkWidgetClasses(); }

const std::vector<int>& QZLayerLHPhysic::registrationOrder() {
  static const std::vector<int> order{kQZTagProgressTimer, kQZTagProgressBar, kQZTagProgressMeter, kQZTagProgressRadial,
                                      kQZTagSlideBar,      kQZTagLabelBMFont, kQZTagScoreCounter,  kQZTagSwitchButton,
                                      kQZTagButton,        kQZTagTableView,   kQZTagLabelTTF,      kQZTagItemCounter};
  return order;
}

const std::vector<int>& QZLayerLHPhysic::bindingOrder() {
  // Step 3 connects the layer as delegate in this order. The two label classes are absent because
  // the class table gives them no delegate type.
  static const std::vector<int> order{
      kQZTagButton,      kQZTagScoreCounter,  kQZTagSlideBar,       kQZTagSwitchButton, kQZTagProgressTimer,
      kQZTagProgressBar, kQZTagProgressMeter, kQZTagProgressRadial, kQZTagTableView,    kQZTagItemCounter};
  return order;
}

QZLayerLHPhysic* QZLayerLHPhysic::create() {
  return initAutoreleased(new QZLayerLHPhysic(), [&](auto& layer) { return layer.init(); });
}

QZLayerLHPhysic::QZLayerLHPhysic() = default;

QZLayerLHPhysic::~QZLayerLHPhysic() {
  // A layer that never left the stage still holds its level.
  teardownLevel();
}

bool QZLayerLHPhysic::init() { return Layer::init(); }

void QZLayerLHPhysic::teardownLevel() {
  // The destructor can also run after the engine is gone, when there is no scheduler left to ask.
  if (Engine::exists()) unschedule(selector_float(QZLayerLHPhysic::tick));
  // The active world is shared, so it is cleared only when it is this layer's; another layer may
  // have set its own since.
  if (world_ && LevelLoader::activeWorld() == world_.get()) LevelLoader::setActiveWorld(nullptr);
  if (loader_) {
    // The autorelease pool may still hold the loader: its bodies leave the world now.
    loader_->removeAllPhysics();
    loader_.reset();
  }
  // The world goes last: its destructor frees all its bodies, and the loader must have let go of
  // them by then. With all members now null, a second call, such as onExit followed by the
  // destructor, finds nothing to release.
  world_.reset();
}

// ---- the four steps ----

void QZLayerLHPhysic::lhStep1LoadLevel(const char* levelName) {
  if (!levelName) levelName = "";
  if (loader_ || world_) {
    logMessage(LogLevel::Warning, "framework", "lhStep1LoadLevel: %s replaces level %s", levelName, levelName_.c_str());
    teardownLevel();
  }
  levelName_ = levelName;
  setTouchEnabled(true);
  guiEnabled_ = true;
  world_ = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
  world_->SetContinuousPhysics(true);
  char file[256];
  // 250 characters plus the five of ".plhs" and the closing zero fill the 256-byte buffer exactly.
  // A longer name leaves loader_ null, so steps 2 and 3 return early and tick steps an empty
  // world.
  if (std::strlen(levelName) > 250) {
    logMessage(LogLevel::Error, "framework", "lhStep1LoadLevel: level name longer than 250 characters: %.40s…",
               levelName);
  } else {
    std::snprintf(file, sizeof file, "%s.plhs", levelName);
    loader_ = LevelLoader::create(file);
  }
  schedule(selector_float(QZLayerLHPhysic::tick), kSubStep);
}

void QZLayerLHPhysic::lhStep2RegisterCustomSpriteClass() {
  // The widgets' property sets (LHButton …) are made by class name while the level builds.
  registerLHWidgetProperties();
  // Registration needs the loader from step 1 and has to be finished before step 3 adds the
  // objects, because the factories decide which class a tagged sprite becomes.
  if (!loader_) return;
  for (int tag : registrationOrder())
    if (const QZWidgetClass* c = classForTag(tag)) loader_->registerCustomSpriteClass(tag, c->factory, c->batchFactory);
  // Classes added for other tags follow in the order they were added.
  for (const QZWidgetClass& c : classes())
    if (std::find(registrationOrder().begin(), registrationOrder().end(), c.tag) == registrationOrder().end())
      loader_->registerCustomSpriteClass(c.tag, c.factory, c.batchFactory);
}

void QZLayerLHPhysic::lhStep3LoadObjects() {
  if (!loader_) return;
  loader_->addObjectsToWorld(world_.get(), this);
  // Moves sprites that addObjectsToWorld has already made, so it cannot come earlier.
  centreLevelOnTallDesign();
  loader_->useLevelCollisionHandling();
  if (loader_->hasPhysicBoundaries()) loader_->createPhysicBoundaries(world_.get());
  if (!loader_->isGravityZero()) loader_->createGravity(world_.get());
  // Widgets exist only now, after the objects were added. Classes without a bind function are
  // passed over.
  for (int tag : bindingOrder()) {
    const QZWidgetClass* c = classForTag(tag);
    if (!c || !c->bind) continue;
    ObjectArray* sprites = loader_->spritesWithTag(tag);
    for (size_t i = 0; i < sprites->count(); ++i)
      if (auto* sprite = sprites->at<LevelSprite>(i)) c->bind(sprite, this);
  }
}

void QZLayerLHPhysic::lhStep4SetupCollisionsAndEvents() {
  // Runs after the level is built, when its own images are in use and those of an earlier level
  // may not be. Frames go before textures so that a texture held just by a dropped frame can be
  // released as well.
  Engine::get().frames().removeUnusedSpriteFrames();
  Engine::get().textures().removeUnusedTextures();
  Engine::get().director().purgeCachedData();
}

void QZLayerLHPhysic::loadLevel(const char* levelName) {
  lhStep1LoadLevel(levelName);
  lhStep2RegisterCustomSpriteClass();
  lhStep3LoadObjects();
  lhStep4SetupCollisionsAndEvents();
}

// ---- pause and GUI ----

void QZLayerLHPhysic::gameWillPause() { guiEnabled_ = false; }

void QZLayerLHPhysic::gameWillResume() {
  // Another level may have made its world the active one during the pause. Pausing touches just
  // the GUI flag; tick goes by the loader's own pause state.
  LevelLoader::setActiveWorld(world_.get());
  guiEnabled_ = true;
}

void QZLayerLHPhysic::QZguiEnable() { guiEnabled_ = true; }

void QZLayerLHPhysic::QZguiDisable() { guiEnabled_ = false; }

// ---- physics ----

void QZLayerLHPhysic::step(float dt) {
  if (!world_) return;
  float rest = dt;
  int count = 0;
  // Splits the frame time into steps of at most 1/60 second. A dt of 0.04 gives two full steps and
  // one of about 0.0067. A dt of 1 second stops after 25 steps and drops the remaining 0.58
  // seconds, so the game slows down instead of spending ever longer catching up.
  while (count < kMaxSubSteps && rest > 0) {
    float h = std::min(rest, kSubStep);
    rest -= h;
    // Avoids a tiny extra step: with dt = 0.034 the second step would leave about 0.0007, so it
    // becomes 0.0173 long and the loop ends.
    if (rest < kFoldBelow) {
      h += rest;
      rest = 0;
    }
    world_->Step(h, 8, 8);
    // Called once per sub-step, outside the world's own Step, when bodies may be created or
    // destroyed. It must leave world_ in place, because the loop and ClearForces go on using it.
    afterStep();
    ++count;
  }
  world_->ClearForces();
}

void QZLayerLHPhysic::tick(float dt) {
  // A paused loader stops both the simulation and the copying of transforms.
  if (loader_ && loader_->isPaused()) return;
  step(dt);
  if (!world_) return;
  for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
    // The cast is unchecked: a body's user data must be zero or point to a LevelSprite. Bodies
    // with zero have no image to move.
    auto* sprite = reinterpret_cast<LevelSprite*>(body->GetUserData().pointer);
    if (!sprite) continue;
    b2Vec2 at = body->GetPosition();
    // Without a loader the scale is 32 points per metre, so (2, 3) becomes (64, 96).
    Point position = loader_ ? loader_->metersToPoints(at) : Point(at.x * 32.0f, at.y * 32.0f);
    // Box2D angles are radians and grow counter-clockwise, while sprite rotation is in degrees and
    // grows clockwise: a quarter turn of 1.5708 becomes -90.
    sprite->setTransformFromBody(position, -(body->GetAngle() * kDegreesPerRadian));
  }
}

// ---- show, hide, move ----

void QZLayerLHPhysic::centreLevelOnTallDesign() {
  QZUtil* util = QZUtil::sharedManager();
  if (!loader_ || !util || !util->isTallDesign) return;
  // A level drawn for the tall screen itself ("designSize": [320, 568]) stays as written.
  if (loader_->designSize().height >= util->actualScreenOffset.y * 2 + 480.0f) return;
  // The level files are drawn for 320 x 480; on the tall design that frame sits 44 points up,
  // where _QZccp puts the nodes that code places.
  const Point offset = util->actualScreenOffset;
  ObjectArray* sprites = loader_->allSprites();
  for (size_t i = 0; i < sprites->count(); ++i) {
    auto* sprite = sprites->at<LevelSprite>(i);
    if (!sprite) continue;
    bool follows = sprite->bodyFollowsTransform();
    // The body has to move along, or the next tick would put the sprite back at the body's old
    // place. The setting is switched on just for this move and then restored.
    if (sprite->getBody() && !follows) sprite->setBodyFollowsTransform(true);
    sprite->setPosition(sprite->getPosition() + offset);
    if (sprite->getBody() && !follows) sprite->setBodyFollowsTransform(false);
  }
}

void QZLayerLHPhysic::showOrHide(const char* name, bool show) {
  LevelSprite* sprite = loader_ ? loader_->spriteWithUniqueName(name) : nullptr;
  if (!sprite) {
    logMessage(LogLevel::Error, "QZLayerLHPhysic",
               show ? "QZShowUIElements: uniqueName %s not found" : "QZHideUIElements: uniqueName %s not found", name);
    return;
  }
  // Hiding works by position, not by the visible flag, which both directions switch on. A sprite
  // at (100, 200) is parked at (-3900, -3800) and comes back by adding 4000.
  sprite->setVisible(true);
  Point p = sprite->getPosition();
  // The -2000 threshold tells parked sprites from placed ones, so repeating a call does not shift
  // twice. It relies on normal coordinates lying from -2000 up to, but not including, 2000.
  if (show && p.x < -2000 && p.y < -2000) sprite->setPosition(Point(p.x + 4000, p.y + 4000));
  if (!show && p.x >= -2000 && p.y >= -2000) sprite->setPosition(Point(p.x - 4000, p.y - 4000));
}

void QZLayerLHPhysic::QZShowUIElements(const char* name, ...) {
  va_list names;
  va_start(names, name);
  // The arguments must be C strings ended by a null pointer; without it va_arg would read past the
  // list. A null first name does nothing.
  for (const char* n = name; n; n = va_arg(names, const char*)) showOrHide(n, true);
  va_end(names);
}

void QZLayerLHPhysic::QZShowUIElement(const char* name) { QZShowUIElements(name, nullptr); }

void QZLayerLHPhysic::QZHideUIElements(const char* name, ...) {
  va_list names;
  va_start(names, name);
  for (const char* n = name; n; n = va_arg(names, const char*)) showOrHide(n, false);
  va_end(names);
}

void QZLayerLHPhysic::QZHideUIElement(const char* name) { QZHideUIElements(name, nullptr); }

void QZLayerLHPhysic::moveLHSpritesVerticalForAspectSixteenNine(ObjectArray* uniqueNames, float factor) {
  QZUtil* util = QZUtil::sharedManager();
  if (!util || !util->isTallDesign || !uniqueNames) return;
  // The factor is a share of the tall screen's vertical offset: with an offset of 44, a factor of
  // -0.5 moves the sprites 22 points down.
  const float dy = factor * util->actualScreenOffset.y;
  for (size_t i = 0; i < uniqueNames->count(); ++i) {
    auto* name = uniqueNames->at<StringObject>(i);
    // An entry that is not a string ends the whole run, whereas an unknown name is logged and
    // skipped.
    if (!name) break;
    LevelSprite* sprite = loader_ ? loader_->spriteWithUniqueName(name->getString()) : nullptr;
    if (!sprite) {
      logMessage(LogLevel::Error, "QZLayerLHPhysic", "moveUpLHSpritesForAspectSixteenNine: uniqueName %s not found",
                 name->c_str());
      continue;
    }
    bool follows = sprite->bodyFollowsTransform();
    // As in centreLevelOnTallDesign, the body must take the new position too, or tick would undo
    // the move.
    if (sprite->getBody() && !follows) sprite->setBodyFollowsTransform(true);
    sprite->setPosition(Point(sprite->getPositionX(), sprite->getPositionY() + dy));
    if (sprite->getBody() && !follows) sprite->setBodyFollowsTransform(false);
  }
}

// ---- stage ----

void QZLayerLHPhysic::onEnter() { Layer::onEnter(); }

void QZLayerLHPhysic::onExit() {
  unscheduleUpdate();
  // Leaving the stage discards the level, so a layer that enters again has to load it anew. The
  // tick is unscheduled in here, separately from the update above.
  teardownLevel();
  Layer::onExit();
}
