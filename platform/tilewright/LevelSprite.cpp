/*
 * Builds a sprite from a JSON dictionary and then drives its frame animation, its movement along a
 * path, its physics body and its touch observers. Animation and path each work in steps: prepare,
 * start, then a scheduled step function that does nothing while the loader is paused. Position and
 * rotation changes made on the sprite can be passed on to the body, while changes coming from the
 * body go straight to the node so they do not loop back. The touch dispatcher knows the sprite
 * only while it is running and has an observer. Callbacks may remove the sprite, so functions that
 * call out hold a reference to it meanwhile.
 */
#include "LevelSprite.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "AssetName.h"
#include "Engine.h"
#include "LevelBatch.h"
#include "LevelCustomClass.h"
#include "LevelJson.h"
#include "LevelLoader.h"
#include "LevelSheet.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "PropertyDictionary.h"
#include "SpriteFrame.h"
#include "SpriteFrameCache.h"
#include "Texture.h"
#include "TextureCache.h"
#include "TouchDispatcher.h"
#include "TouchInfo.h"

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
}

LevelSprite* LevelSprite::spriteWithDictionary(PropertyDictionary* dictionary) {
  return createWithDictionary<LevelSprite>(dictionary);
}

LevelSprite* LevelSprite::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  return createWithDictionary<LevelSprite>(dictionary, batch);
}

LevelSprite::LevelSprite() = default;

LevelSprite::~LevelSprite() {
  // The dispatcher must not be left with a pointer to a dead sprite; the engine is checked first
  // because a sprite can outlive it.
  if (registered_ && Engine::exists()) Engine::get().touch().removeDelegate(this);
}

bool LevelSprite::initWithDictionary(PropertyDictionary* dictionary) { return initFromDictionary(dictionary, nullptr); }

bool LevelSprite::initBatchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  if (!batch) logMessage(LogLevel::Warning, "tilewright", "batch sprite built without a batch");
  return initFromDictionary(dictionary, batch);
}

// Fails only without a dictionary or a name. Other faults are logged and replaced by a default, so
// one bad field does not lose the sprite.
bool LevelSprite::initFromDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  using namespace levelJson;
  if (!dictionary) {
    logMessage(LogLevel::Error, "tilewright", "a level sprite needs a dictionary");
    return false;
  }
  const Json::Value& d = dictionary->json();
  uniqueName_ = stringOr(d, "name", "", "sprite");
  if (uniqueName_.empty()) {
    logMessage(LogLevel::Error, "tilewright", "a level sprite needs a \"name\" (its unique name)");
    return false;
  }
  const std::string where = "sprite " + uniqueName_;
  dictionary_.reset(dictionary);
  batch_ = batch;
  // The sprite's own "sheet" wins; the batch's sheet file is only the fallback.
  sheetFile_ = stringOr(d, "sheet", batch ? batch->getSheetFile() : std::string(), where);
  sheetName_ =
      stringOr(d, "sheetName", sheetFile_.empty() ? std::string() : LevelSheet::sheetNameOfFile(sheetFile_), where);
  imageName_ = stringOr(d, "frame", "", where);
  std::string image = stringOr(d, "image", "", where);

  bool shown = false;
  if (!imageName_.empty()) {
    // The frame cache is asked first, so the sheet file is loaded only when the name is not cached
    // yet.
    SpriteFrame* frame = Engine::get().frames().spriteFrameByName(imageName_);
    if (!frame && !sheetFile_.empty()) {
      if (LevelSheet* sheet = LevelSheet::load(sheetFile_)) frame = sheet->frameNamed(imageName_);
    }
    if (frame) {
      shown = initWithSpriteFrame(frame);
      if (batch && batch->getTexture() && frame->getTexture() != batch->getTexture())
        logMessage(LogLevel::Warning, "tilewright", "%s: frame %s is not on the texture of batch %s", where.c_str(),
                   imageName_.c_str(), batch->getUniqueName().c_str());
    } else {
      logMessage(LogLevel::Warning, "tilewright", "%s: frame %s not found%s%s; the sprite draws nothing", where.c_str(),
                 imageName_.c_str(), sheetFile_.empty() ? "" : " in ", sheetFile_.c_str());
    }
  } else if (!image.empty() && isConfinedAssetName(image, where)) {
    imageName_ = image;
    if (Texture* texture = Engine::get().textures().addImage(image))
      shown = initWithTexture(texture, Rect());
    else
      logMessage(LogLevel::Warning, "tilewright", "%s: image %s not found; the sprite draws nothing", where.c_str(),
                 image.c_str());
  }
  // A sprite without a picture still takes "size", which gives isTouchedAtPoint a rectangle to
  // test. With a picture, the size changes only when the field is present.
  if (!shown || d.isMember("size")) {
    const Size size = sizeOr(d, "size", getContentSize(), where);
    if (size.width >= 0 && size.height >= 0 && size.width <= kMaxSize && size.height <= kMaxSize)
      setContentSize(size);
    else
      logMessage(LogLevel::Warning, "tilewright", "%s: \"size\" must be in 0 … 16384 points; %s", where.c_str(),
                 shown ? "the image's size is used" : "the sprite has no size");
  }

  levelTag_ = intOr(d, "tag", 0, where);
  setTag(levelTag_);
  setName(uniqueName_);
  setAnchorPoint(pointOr(d, "anchor", Point(0.5f, 0.5f), where));
  Point scale = scaleOr(d, "scale", Point(1, 1), where);
  setScaleX(scale.x);
  setScaleY(scale.y);
  // The Node versions are called directly because the overrides exist to move a body, and none is
  // attached yet.
  Node::setRotation(floatOr(d, "rotation", 0, where));
  Node::setPosition(pointOr(d, "position", Point(), where));
  setColor(colorOr(d, "color", Color3(255, 255, 255), where));
  // Clamped before the cast, which would otherwise wrap: 300 becomes 255 here, not 44.
  setOpacity(static_cast<uint8_t>(std::clamp(intOr(d, "opacity", 255, where), 0, 255)));
  setVisible(boolOr(d, "visible", true, where));
  setFlipX(boolOr(d, "flipX", false, where));
  setFlipY(boolOr(d, "flipY", false, where));
  touchPriority_ = intOr(d, "touchPriority", kDefaultTouchPriority, where);
  swallowTouches_ = boolOr(d, "swallowTouches", false, where);

  const Json::Value& klass = d["class"];
  if (klass.isString() && !klass.asString().empty()) {
    setUserInfo(LevelCustomClass::createForClassName(klass.asString(), nullptr));
  } else if (klass.isObject()) {
    std::string className = stringOr(klass, "name", "", where);
    if (className.empty()) {
      logMessage(LogLevel::Warning, "tilewright", "%s: \"class\" needs a \"name\"; no class assigned", where.c_str());
    } else {
      const Json::Value& properties = klass["properties"];
      if (!properties.isNull() && !properties.isObject())
        logMessage(LogLevel::Warning, "tilewright", "%s: class \"properties\" must be an object", where.c_str());
      setUserInfo(LevelCustomClass::createForClassName(className, PropertyDictionary::createWithJson(properties)));
    }
  } else if (!klass.isNull()) {
    logMessage(LogLevel::Warning, "tilewright", "%s: \"class\" must be {\"name\": …, \"properties\": {…}}",
               where.c_str());
  }

  const Json::Value& animation = d["animation"];
  if (animation.isObject()) {
    std::string name = stringOr(animation, "name", "", where);
    std::string file = stringOr(animation, "sheet", sheetFile_, where);
    if (name.empty()) {
      logMessage(LogLevel::Warning, "tilewright", "%s: \"animation\" needs a \"name\"", where.c_str());
    } else if (prepareAnimationNamed(name, file)) {
      // Comes after preparing, which sets the sheet's delay and would overwrite this one.
      if (animation.isMember("delay")) setAnimationDelay(floatOr(animation, "delay", animDelay_, where));
      const int repeat = intOr(animation, "repeat", 0, where);
      if (repeat < 0)
        logMessage(LogLevel::Warning, "tilewright", "%s: animation \"repeat\" must not be negative; it repeats forever",
                   where.c_str());
      // Zero means forever, so negative counts are brought to the same value.
      setAnimationRepetitions(std::max(repeat, 0));
      int first = intOr(animation, "frame", 0, where);
      // Needs the prepared frames for its range check. playAnimation keeps the current frame, so
      // playing starts from this one.
      if (first != 0) setAnimationFrame(first);
      if (boolOr(animation, "play", true, where)) playAnimation();
    }
  } else if (!animation.isNull()) {
    logMessage(LogLevel::Warning, "tilewright", "%s: \"animation\" must be an object", where.c_str());
  }
  return true;
}

void LevelSprite::setUniqueName(const std::string& name) {
  if (name == uniqueName_) return;
  std::string old = uniqueName_;
  uniqueName_ = name;
  setName(name);
  // The new name is already in place here, so the loader needs the old one passed along to find
  // its entry.
  if (parentLoader_) parentLoader_->spriteRenamed(this, old);
}

void LevelSprite::setUserInfo(LevelCustomClass* info) { userInfo_.reset(info); }

// A sprite without a loader is never paused this way.
bool LevelSprite::levelPaused() const { return parentLoader_ && parentLoader_->isPaused(); }

// ---- animation ----

bool LevelSprite::prepareAnimationNamed(const std::string& animation, const std::string& sheetFile) {
  const std::string& file = sheetFile.empty() ? sheetFile_ : sheetFile;
  LevelSheet* sheet = file.empty() ? nullptr : LevelSheet::load(file);
  const LevelAnimation* found = sheet ? sheet->animationNamed(animation) : nullptr;
  if (!found) {
    logMessage(LogLevel::Warning, "tilewright", "sprite %s: no animation %s in sheet %s", uniqueName_.c_str(),
               animation.c_str(), file.empty() ? "(none)" : file.c_str());
    return false;
  }
  // Only reached once the animation is found, so a failed call leaves a running animation
  // untouched. After a successful one, playAnimation must be called again.
  stopAnimation();
  animName_ = animation;
  animFrames_.clear();
  // The frames are looked up once here, so stepping needs neither the sheet nor its names.
  for (const std::string& frame : found->frames) animFrames_.emplace_back(sheet->frameNamed(frame));
  animDelay_ = found->delay;
  animFrame_ = 0;
  animRunsDone_ = 0;
  // front() relies on the sheet having dropped animations without frames.
  setDisplayFrame(animFrames_.front().get());
  return true;
}

void LevelSprite::setAnimationDelay(float seconds) {
  if (seconds > 0)
    animDelay_ = seconds;
  else
    logMessage(LogLevel::Warning, "tilewright", "sprite %s: animation delay must be positive", uniqueName_.c_str());
}

void LevelSprite::setAnimationFrame(int index) {
  if (index < 0 || index >= numberOfAnimationFrames()) {
    logMessage(LogLevel::Warning, "tilewright", "sprite %s: animation frame %d out of range (%d frames)",
               uniqueName_.c_str(), index, numberOfAnimationFrames());
    // An index out of range keeps the frame now showing.
    return;
  }
  animFrame_ = index;
  setDisplayFrame(animFrames_[index].get());
}

// Restarts the time and the run count but not the frame index, so playback goes on from the frame
// now set; call setAnimationFrame(0) first to play from the start.
void LevelSprite::playAnimation() {
  if (animFrames_.empty()) {
    logMessage(LogLevel::Warning, "tilewright", "sprite %s: no animation prepared to play", uniqueName_.c_str());
    return;
  }
  animPlaying_ = true;
  animElapsed_ = 0;
  animRunsDone_ = 0;
  schedule(selector_float(LevelSprite::stepAnimation));
}

// Leaves the current frame on screen.
void LevelSprite::stopAnimation() {
  if (!animPlaying_) return;
  animPlaying_ = false;
  unschedule(selector_float(LevelSprite::stepAnimation));
}

// One long tick can pass several frames: with a delay of 0.1 and dt 0.25, frame 0 moves on to
// frame 2 and about 0.05 s stays for the next tick.
void LevelSprite::stepAnimation(float dt) {
  if (!animPlaying_ || levelPaused()) return;
  animElapsed_ += dt;
  // A small tolerance keeps a frame of exactly `delay` from slipping to the next tick.
  while (animPlaying_ && animElapsed_ + 1e-6f >= animDelay_) {
    // Subtracting instead of zeroing keeps the remainder, so uneven ticks do not slow the
    // animation down.
    animElapsed_ -= animDelay_;
    int next = animFrame_ + 1;
    if (next >= numberOfAnimationFrames()) {
      // A run counts as done when the last frame has had its full delay. With three frames and two
      // repetitions, the second pass beyond index 2 stops the animation, with that last frame
      // still showing.
      ++animRunsDone_;
      if (animRepetitions_ > 0 && animRunsDone_ >= animRepetitions_) {
        stopAnimation();
        return;
      }
      next = 0;
    }
    setAnimationFrame(next);
  }
}

// ---- path movement ----

bool LevelSprite::prepareMovementOnPathWithUniqueName(const std::string& pathName) {
  const LevelPath* path = parentLoader_ ? parentLoader_->pathWithUniqueName(pathName) : nullptr;
  if (!path) {
    logMessage(LogLevel::Warning, "tilewright", "sprite %s: no path %s%s", uniqueName_.c_str(), pathName.c_str(),
               parentLoader_ ? " in its level" : " (the sprite has no level)");
    return false;
  }
  stopPathMovement();
  // The sprite moves along its own copy, so it no longer depends on the loader's path once
  // prepared.
  path_ = *path;
  pathDuration_ = path->duration;
  pathPrepared_ = true;
  return true;
}

// Begins at the first point each time, even in mid-run, and puts the sprite there at once instead
// of at the next tick.
void LevelSprite::startPathMovement() {
  if (!pathPrepared_) {
    logMessage(LogLevel::Warning, "tilewright", "sprite %s: no path prepared to move along", uniqueName_.c_str());
    return;
  }
  pathElapsed_ = 0;
  pathMoving_ = true;
  placeOnPath(path_.pointAtFraction(0));
  schedule(selector_float(LevelSprite::stepPath));
}

void LevelSprite::stopPathMovement() {
  if (!pathMoving_) return;
  pathMoving_ = false;
  unschedule(selector_float(LevelSprite::stepPath));
}

// Moves an attached body whatever bodyFollows_ says, unlike setPosition, so that a path carries
// the body along.
void LevelSprite::placeOnPath(Point point) {
  Node::setPosition(point);
  if (body_) moveBodyToSprite();
}

void LevelSprite::stepPath(float dt) {
  if (!pathMoving_ || levelPaused()) return;
  pathElapsed_ += dt;
  float duration = pathDuration_ > 0 ? pathDuration_ : 0.0f;
  if (pathLoop_ && duration > 0) {
    // With a duration of 2 s, an elapsed time of 2.5 s wraps to 0.5 s, a quarter of the path. On
    // an open path the sprite jumps from the end to the first point.
    pathElapsed_ = std::fmod(pathElapsed_, duration);
    placeOnPath(path_.pointAtFraction(pathElapsed_ / duration));
    return;
  }
  // A duration of zero fails this test and the loop test above, so such a path ends on its first
  // step even when looping. The tolerance absorbs rounding in the summed ticks.
  if (duration > 0 && pathElapsed_ + 1e-6f < duration) {
    placeOnPath(path_.pointAtFraction(pathElapsed_ / duration));
    return;
  }
  placeOnPath(path_.pointAtFraction(1.0f));
  // Stopped before the notification, so that an observer can prepare or start another movement
  // without it being cancelled here.
  stopPathMovement();
  // An observer may remove the sprite while the notification is still being delivered.
  RefPtr<LevelSprite> keep(this);
  Engine::get().notifications().postNotification(kLevelSpritePathMovementEnded, this);
}

// ---- level ----

void LevelSprite::removeSelf() {
  // The loader and the parent may hold the last references, and both are given up below while the
  // function still uses the sprite.
  RefPtr<LevelSprite> keep(this);
  stopPathMovement();
  stopAnimation();
  removeTouchObserver();
  // The loader is told while the sprite is still in the tree, after its movement and observers
  // have been stopped.
  if (parentLoader_) parentLoader_->removeSprite(this);
  removeFromParentAndCleanup(true);
}

// ---- physics ----

void LevelSprite::attachBody(b2Body* body, float pointsPerMeter) {
  body_ = body;
  // The ratio is later a divisor, so anything not positive is replaced.
  pointsPerMeter_ = pointsPerMeter > 0 ? pointsPerMeter : 32.0f;
}

void LevelSprite::moveBodyToSprite() {
  if (!body_) return;
  // Points become metres: (320, 160) at 32 points per metre gives (10, 5).
  b2Vec2 at(position_.x / pointsPerMeter_, position_.y / pointsPerMeter_);
  // Box2D takes radians counted counterclockwise, hence the changed sign: a rotation of 90 degrees
  // gives about −1.571.
  body_->SetTransform(at, -rotation_ / kDegreesPerRadian);
}

void LevelSprite::setPosition(Point position) {
  Node::setPosition(position);
  // Without bodyFollows_ only the node moves, and the body keeps its own place.
  if (body_ && bodyFollows_) moveBodyToSprite();
}

void LevelSprite::setRotation(float degrees) {
  Node::setRotation(degrees);
  if (body_ && bodyFollows_) moveBodyToSprite();
}

// Takes the body's place over to the sprite. The Node versions are used because the overrides
// could write the values straight back into the body.
void LevelSprite::setTransformFromBody(Point position, float degrees) {
  Node::setPosition(position);
  Node::setRotation(degrees);
}

// ---- touches ----

bool LevelSprite::isTouchedAtPoint(Point worldPoint) const {
  // Testing in the sprite's own space takes its rotation and scale into account. The whole content
  // rectangle counts, transparent pixels included.
  Point local = convertToNodeSpace(worldPoint);
  return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

bool LevelSprite::hasTouchObserver() const { return began_ || moved_ || ended_; }

// There is one slot for each kind of event, so a new observer replaces the earlier one.
void LevelSprite::registerTouchBeganObserver(RefCounted* target, TouchObserver observer) {
  began_ = Observer{target, std::move(observer)};
  updateTouchRegistration();
}

void LevelSprite::registerTouchMovedObserver(RefCounted* target, TouchObserver observer) {
  moved_ = Observer{target, std::move(observer)};
  updateTouchRegistration();
}

void LevelSprite::registerTouchEndedObserver(RefCounted* target, TouchObserver observer) {
  ended_ = Observer{target, std::move(observer)};
  updateTouchRegistration();
}

void LevelSprite::registerTouchBeganObserver(const TargetSelector& selector) {
  // An empty selector is ignored and leaves the present observer in place; use removeTouchObserver
  // to clear it.
  if (!selector) return;
  registerTouchBeganObserver(selector.target, [selector](TouchInfo* info) { selector(info); });
}

void LevelSprite::registerTouchMovedObserver(const TargetSelector& selector) {
  if (!selector) return;
  registerTouchMovedObserver(selector.target, [selector](TouchInfo* info) { selector(info); });
}

void LevelSprite::registerTouchEndedObserver(const TargetSelector& selector) {
  if (!selector) return;
  registerTouchEndedObserver(selector.target, [selector](TouchInfo* info) { selector(info); });
}

void LevelSprite::removeTouchObserver() {
  began_ = moved_ = ended_ = Observer{};
  updateTouchRegistration();
}

void LevelSprite::setTouchPriority(int priority) {
  touchPriority_ = priority;
  // When not registered, the stored value is used at the next registration.
  if (registered_) Engine::get().touch().setPriority(priority, this);
}

void LevelSprite::setSwallowTouches(bool swallow) {
  if (swallow == swallowTouches_) return;
  swallowTouches_ = swallow;
  if (registered_) {
    // The dispatcher takes the flag at registration.
    Engine::get().touch().removeDelegate(this);
    Engine::get().touch().addTargetedDelegate(this, touchPriority_, swallowTouches_);
  }
}

// Brings the dispatcher in line with the sprite's state. registered_ remembers what was last told
// to it, so a second observer adds no second registration and repeated calls do nothing.
void LevelSprite::updateTouchRegistration() {
  bool wanted = running_ && hasTouchObserver();
  if (wanted == registered_) return;
  registered_ = wanted;
  if (wanted)
    Engine::get().touch().addTargetedDelegate(this, touchPriority_, swallowTouches_);
  else
    Engine::get().touch().removeDelegate(this);
}

void LevelSprite::onEnter() {
  Sprite::onEnter();
  // Follows the base call because the registration depends on running_.
  updateTouchRegistration();
}

void LevelSprite::onExit() {
  Sprite::onExit();
  updateTouchRegistration();
}

void LevelSprite::cleanup() {
  Sprite::cleanup();
  // The flags are cleared directly, so a late step returns at once. The prepared animation and
  // path stay and can be started again.
  animPlaying_ = false;
  pathMoving_ = false;
}

void LevelSprite::notify(const Observer& observer, Touch* touch) {
  if (!observer) return;
  TouchObserver call = observer.call;  // the observer may replace itself while it runs
  RefPtr<TouchInfo> info(TouchInfo::create(touch->getLocation(), this, touch));
  call(info.get());
}

// Returns true for a touch inside the sprite even when there is no began observer; claiming it
// this way is what brings the later moved and ended calls.
bool LevelSprite::touchBegan(Touch* touch) {
  if (!touch || !hasTouchObserver() || !isTouchedAtPoint(touch->getLocation())) return false;
  // The observer may call removeSelf, which could otherwise destroy the sprite during the call.
  RefPtr<LevelSprite> keep(this);
  notify(began_, touch);
  return true;
}

// The position is not tested again, so a drag that leaves the sprite is still reported.
void LevelSprite::touchMoved(Touch* touch) {
  RefPtr<LevelSprite> keep(this);
  notify(moved_, touch);
}

// The release may lie outside the sprite too; an observer that wants only releases inside must ask
// isTouchedAtPoint.
void LevelSprite::touchEnded(Touch* touch) {
  RefPtr<LevelSprite> keep(this);
  notify(ended_, touch);
}

// A cancelled touch is no release: no observer hears of it.
void LevelSprite::touchCancelled(Touch* /*touch*/) {}
