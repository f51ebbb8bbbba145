#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Autoreleased.h"
#include "LevelPath.h"
#include "RefPtr.h"
#include "Sprite.h"
#include "TargetSelector.h"
#include "Touch.h"

class b2Body;
class LevelBatch;
class LevelCustomClass;
class LevelLoader;
class PropertyDictionary;
class SpriteFrame;
class TouchInfo;

/// The notification a level sprite posts, with itself as the object, when it reaches the end of
/// a path movement (a looping movement never ends and never posts it).
inline constexpr char kLevelSpritePathMovementEnded[] = "LevelSpritePathMovementEndedNotification";

/// A sprite of a level file: unique name, level tag, frame of a sheet (or an image file),
/// optional custom-class property set (userInfo), animation, path movement, physics body and
/// touch observers.
///
/// Ownership: the parent node retains the sprite like any node; the loader that built it (its
/// parent loader, not retained by the sprite) also retains it until the sprite removes itself or
/// the loader goes away. The sprite retains its dictionary, its property set and its animation
/// frames. Its physics body belongs to the loader's world.
///
/// Touches: once any touch observer is registered, the sprite takes touches from the engine's
/// dispatcher while it is on stage, at its own priority and swallow flag, and claims every touch
/// that begins inside its rectangle, whether it is visible or not.
///
/// A custom sprite class (a widget) derives from it, adds the two factories
/// `spriteWithDictionary(PropertyDictionary*)` and `batchSpriteWithDictionary(PropertyDictionary*,
/// LevelBatch*)` (createWithDictionary below builds them) and overrides postInit.
class LevelSprite : public Sprite, public TouchDelegate {
 public:
  using TouchObserver = std::function<void(TouchInfo*)>;

  /// A new autoreleased sprite built from its level-file description; null (logged) on failure.
  static LevelSprite* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch (the caller adds it to the batch).
  static LevelSprite* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);
  /// Builds a T (a subclass with a default constructor it lets LevelSprite call) from a dictionary:
  /// new, initWithDictionary, autorelease; null after deleting it when the initialisation fails.
  template <class T>
  static T* createWithDictionary(PropertyDictionary* dictionary) {
    return initAutoreleased(new T(), [&](auto& sprite) { return sprite.initWithDictionary(dictionary); });
  }
  /// The same through initBatchSpriteWithDictionary.
  template <class T>
  static T* createWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
    return initAutoreleased(new T(),
                            [&](auto& sprite) { return sprite.initBatchSpriteWithDictionary(dictionary, batch); });
  }

  ~LevelSprite() override;

  /// Reads frame, transform, colour, class, animation and touch settings from the description.
  virtual bool initWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite of a batch (its frame should come from the batch's sheet).
  virtual bool initBatchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);
  /// Called by the loader right after a sprite is built from its description, before it is placed.
  virtual void postInit() {}

  // Identity
  const std::string& getUniqueName() const { return uniqueName_; }
  /// Renames the sprite (its node name too; its loader finds it under the new name).
  void setUniqueName(const std::string& name);
  /// The tag the level file gives (the node tag starts equal to it).
  int getLevelTag() const { return levelTag_; }
  /// The frame name (or image file) the sprite shows.
  const std::string& getImageName() const { return imageName_; }
  /// The sheet's name ("gp") and its file ("gp.pshs"); empty for image sprites.
  const std::string& getSheetName() const { return sheetName_; }
  const std::string& getSheetFile() const { return sheetFile_; }
  /// The loader that built or adopted it (not retained); null until placed.
  LevelLoader* getParentLoader() const { return parentLoader_; }
  /// The batch that draws it (not retained), or null.
  LevelBatch* getBatch() const { return batch_; }
  /// The custom class's property set, or null when the file assigns none.
  LevelCustomClass* userInfo() const { return userInfo_.get(); }
  /// Replaces the property set (retained).
  void setUserInfo(LevelCustomClass* info);
  /// The description the sprite was built from (null for sprites made otherwise).
  PropertyDictionary* getDictionary() const { return dictionary_.get(); }

  // Animation (frames of a sheet's named animation)
  /// Takes the named animation of a sheet file (empty file: the sprite's own sheet) and shows its
  /// first frame; false (logged) when sheet or animation is missing.
  bool prepareAnimationNamed(const std::string& animation, const std::string& sheetFile);
  /// Plays the prepared animation from the shown frame on, frame by frame, every frame's delay.
  void playAnimation();
  void stopAnimation();
  bool isAnimationPlaying() const { return animPlaying_; }
  /// Shows frame `index` of the prepared animation (out of range: logged and ignored).
  void setAnimationFrame(int index);
  int getAnimationFrame() const { return animFrame_; }
  int numberOfAnimationFrames() const { return static_cast<int>(animFrames_.size()); }
  const std::string& getAnimationName() const { return animName_; }
  /// How many runs through the frames a play makes; 0 (the default) repeats without end.
  void setAnimationRepetitions(int times) { animRepetitions_ = times < 0 ? 0 : times; }
  /// Seconds per frame (the sheet's delay once prepared).
  void setAnimationDelay(float seconds);
  float getAnimationDelay() const { return animDelay_; }

  // Path movement (a named path of the parent loader)
  /// Takes the path for the next startPathMovement; false (logged) without a loader or path.
  bool prepareMovementOnPathWithUniqueName(const std::string& pathName);
  /// Seconds for one run (the path's duration once prepared).
  void setPathMovementDuration(float seconds) { pathDuration_ = seconds; }
  float getPathMovementDuration() const { return pathDuration_; }
  /// A looping movement starts over at the end and never ends.
  void setPathMovementLoop(bool loop) { pathLoop_ = loop; }
  /// Puts the sprite on the path's first point and moves it along the path at constant speed;
  /// at the end it posts kLevelSpritePathMovementEnded once.
  void startPathMovement();
  void stopPathMovement();
  bool isPathMoving() const { return pathMoving_; }
  const std::string& getPathName() const { return path_.name; }

  // Level
  /// Leaves the level: stops its movement and animation, drops its touch observers and body,
  /// leaves its loader and its parent (with clean-up).
  void removeSelf();

  // Physics
  /// The body in the loader's world, or null.
  b2Body* getBody() const { return body_; }
  /// When on, setting the position or rotation moves the body too; off by default (the level
  /// layer then moves the sprite after its body).
  void setBodyFollowsTransform(bool on) { bodyFollows_ = on; }
  bool bodyFollowsTransform() const { return bodyFollows_; }
  using Sprite::setPosition;
  void setPosition(Point position) override;
  void setRotation(float degrees) override;
  /// Places the sprite where its body is, without moving the body (the physics update).
  void setTransformFromBody(Point position, float degrees);

  // Touches
  /// True when the world point lies inside the sprite's rectangle (visible or not).
  bool isTouchedAtPoint(Point worldPoint) const;
  /// Observers: the target is not retained; it removes its observers before it goes away.
  void registerTouchBeganObserver(RefCounted* target, TouchObserver observer);
  void registerTouchMovedObserver(RefCounted* target, TouchObserver observer);
  void registerTouchEndedObserver(RefCounted* target, TouchObserver observer);
  /// The same with a member function of the target taking a TouchInfo.
  template <class T>
  void registerTouchBeganObserver(T* target, void (T::*method)(TouchInfo*)) {
    registerTouchBeganObserver(target, [target, method](TouchInfo* info) { (target->*method)(info); });
  }
  template <class T>
  void registerTouchMovedObserver(T* target, void (T::*method)(TouchInfo*)) {
    registerTouchMovedObserver(target, [target, method](TouchInfo* info) { (target->*method)(info); });
  }
  template <class T>
  void registerTouchEndedObserver(T* target, void (T::*method)(TouchInfo*)) {
    registerTouchEndedObserver(target, [target, method](TouchInfo* info) { (target->*method)(info); });
  }
  /// The same with a TargetSelector (selector_object), called with the TouchInfo.
  void registerTouchBeganObserver(const TargetSelector& selector);
  void registerTouchMovedObserver(const TargetSelector& selector);
  void registerTouchEndedObserver(const TargetSelector& selector);
  /// Drops all three observers; the sprite stops taking touches.
  void removeTouchObserver();
  bool hasTouchObserver() const;
  /// Lower priorities get touches first; equal priorities in registration order.
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  /// A swallowing sprite keeps the touches it claims from every receiver after it.
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallowTouches_; }

  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  void touchCancelled(Touch* touch) override;

  void onEnter() override;
  void onExit() override;
  /// Also ends the animation and the path movement (their steps are unscheduled).
  void cleanup() override;

  /// The priority of sprites built without a loader.
  static constexpr int kDefaultTouchPriority = -1;

 protected:
  LevelSprite();
  bool initFromDictionary(PropertyDictionary* dictionary, LevelBatch* batch);

 private:
  friend class LevelLoader;
  struct Observer {
    RefCounted* target = nullptr;
    TouchObserver call;
    explicit operator bool() const { return static_cast<bool>(call); }
  };
  void stepAnimation(float dt);
  void stepPath(float dt);
  void placeOnPath(Point point);
  void updateTouchRegistration();
  void notify(const Observer& observer, Touch* touch);
  bool levelPaused() const;
  void attachBody(b2Body* body, float pointsPerMeter);
  void moveBodyToSprite();

  std::string uniqueName_;
  int levelTag_ = 0;
  std::string imageName_;
  std::string sheetName_;
  std::string sheetFile_;
  LevelLoader* parentLoader_ = nullptr;
  LevelBatch* batch_ = nullptr;
  RefPtr<LevelCustomClass> userInfo_;
  RefPtr<PropertyDictionary> dictionary_;

  std::string animName_;
  std::vector<RefPtr<SpriteFrame>> animFrames_;
  float animDelay_ = 0.1f;
  int animFrame_ = 0;
  int animRepetitions_ = 0;
  int animRunsDone_ = 0;
  float animElapsed_ = 0;
  bool animPlaying_ = false;

  LevelPath path_;
  bool pathPrepared_ = false;
  bool pathMoving_ = false;
  bool pathLoop_ = false;
  float pathDuration_ = 1.0f;
  float pathElapsed_ = 0;

  b2Body* body_ = nullptr;
  float pointsPerMeter_ = 32.0f;
  bool bodyFollows_ = false;

  Observer began_, moved_, ended_;
  int touchPriority_ = kDefaultTouchPriority;
  bool swallowTouches_ = false;
  bool registered_ = false;
};
