#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <box2d/b2_math.h>
#include <json/value.h>

#include "CustomSpriteRegistry.h"
#include "Geometry.h"
#include "LevelCollisions.h"
#include "LevelPath.h"
#include "RefCounted.h"
#include "RefPtr.h"

class b2Body;
class b2World;
class LevelBatch;
class LevelLayer;
class LevelSheet;
class LevelSprite;
class Node;
class ObjectArray;

/// A loaded level file "NAME.plhs" (format: docs/formats.md).
///
/// create reads the file and its sheets; addObjectsToWorld builds the layers, batches, sprites,
/// animations, paths and bodies under a parent node. The loader retains every sprite it built or
/// created until the sprite removes itself or the loader goes away; sprites and layers point back
/// to it without retaining it. Going away, the loader destroys the bodies it made (so the world
/// must outlive the loader, or removeAllPhysics must run first) and leaves its sprites without a
/// loader. A loader that goes away inside a step of its world (from a collision callback) leaves
/// its bodies to the world and keeps its contact listener until the end of the frame.
class LevelLoader : public RefCounted {
 public:
  /// The level of a file found through the asset search paths (autoreleased); null (logged with
  /// the file name and what is wrong) when the file is missing or damaged.
  static LevelLoader* create(const std::string& levelFile);
  /// The same from the text of a level file (tests and tools).
  static LevelLoader* createFromString(const std::string& text, const std::string& levelFile);
  ~LevelLoader() override;

  // Process-wide switches
  /// Keeps positions and scales as written, whatever the screen size (the game sets this at launch).
  static void dontStretchArt() { setStretchArt(false); }
  /// When on (the default), a level made for another design size is stretched to the window.
  static void setStretchArt(bool on);
  static bool isStretchingArt();
  /// The physics world of the level layer in front (not owned); addObjectsToWorld falls back to it.
  static void setActiveWorld(b2World* world);
  static b2World* activeWorld();

  /// The file name given to create.
  const std::string& levelFile() const { return file_; }
  /// The design size the file was made for (320 × 480 unless it says otherwise).
  Size designSize() const { return designSize_; }

  // Building
  /// The custom sprite classes by tag used by addObjectsToWorld and createSpriteWithName's callers.
  CustomSpriteRegistry& customSpriteRegistry() { return registry_; }
  /// Shortcut for customSpriteRegistry().registerCustomSpriteClass.
  void registerCustomSpriteClass(int tag, CustomSpriteFactory factory, CustomBatchSpriteFactory batchFactory);
  /// Builds every layer, batch and sprite of the level under the parent (layers at its origin) and
  /// their bodies in the world (null: the active world); animations and paths marked to start,
  /// start. Done once; a second call is logged and ignored.
  void addObjectsToWorld(b2World* world, Node* parent);
  bool hasAddedObjects() const { return built_; }

  // Physics
  /// Installs the loader's contact listener on its world (see collisions()).
  void useLevelCollisionHandling();
  /// The collision callbacks by tag pair.
  LevelCollisions& collisions() { return *collisions_; }
  /// True when the file defines "boundaries".
  bool hasPhysicBoundaries() const { return hasBoundaries_; }
  /// The boundary rectangle in points.
  Rect physicBoundariesRect() const { return boundaries_; }
  /// Puts four static edges along the boundary rectangle into the world (once).
  void createPhysicBoundaries(b2World* world);
  void removePhysicBoundaries();
  /// True unless the file gives a non-zero "gravity".
  bool isGravityZero() const { return gravity_.x == 0 && gravity_.y == 0; }
  /// The file's gravity in m/s².
  b2Vec2 gravity() const { return gravity_; }
  /// Sets the world's gravity to the file's.
  void createGravity(b2World* world);
  /// Destroys every body the loader made (sprites keep their places) and its contact listener.
  void removeAllPhysics();
  /// The world the bodies are in (null before addObjectsToWorld or after removeAllPhysics).
  b2World* world() const { return world_; }
  float pointsPerMeter() const { return pointsPerMeter_; }
  Point metersToPoints(const b2Vec2& meters) const;
  b2Vec2 pointsToMeters(Point points) const;

  // Running
  /// While paused, the level layer steps no physics and level sprites advance no animation or path.
  void setPaused(bool paused) { paused_ = paused; }
  bool isPaused() const { return paused_; }
  /// Starts the path movement of every sprite that has a path and is not moving.
  void startAllPaths();

  // Look-ups
  /// The sprite with the unique name, or null.
  LevelSprite* spriteWithUniqueName(const std::string& name) const;
  /// The sprites with the level tag, in building order (a new autoreleased array, maybe empty).
  ObjectArray* spritesWithTag(int tag) const;
  /// Every sprite of the loader (a new autoreleased array).
  ObjectArray* allSprites() const;
  /// The layer with the unique name, or null.
  LevelLayer* layerWithUniqueName(const std::string& name) const;
  /// The sprites of a layer (a new autoreleased array; empty when there is no such layer).
  ObjectArray* spritesInLayerWithUniqueName(const std::string& name) const;
  LevelBatch* batchWithUniqueName(const std::string& name) const;
  /// The named path (points already in this screen's points), or null.
  const LevelPath* pathWithUniqueName(const std::string& name) const;
  /// The sheet of a file, read once and kept by the loader; null (logged) when missing or damaged.
  LevelSheet* sheetForFile(const std::string& file);
  /// The touch priority the level's sprites get unless they give their own: the file's
  /// "touchPriority", else one below that of the loader created before (−1, −2, …), so the
  /// sprites of a dialog are ahead of those of the screen beneath.
  int defaultTouchPriority() const { return touchPriority_; }

  /// A new autoreleased plain sprite showing the frame `name` of the sheet file, known to the
  /// loader under the unique name `name` (or `name_2`, `name_3`, … when taken); the caller adds
  /// it to a parent. Null (logged) when the sheet cannot be read.
  LevelSprite* createSpriteWithName(const std::string& name, const std::string& sheetName,
                                    const std::string& sheetFile);

 private:
  friend class LevelSprite;
  struct BatchDesc {
    std::string name;
    std::string sheet;
    int z = 0;
    std::vector<Json::Value> sprites;
  };
  struct LayerDesc {
    std::string name;
    int z = 0;
    std::vector<Json::Value> sprites;
    std::vector<BatchDesc> batches;
  };

  LevelLoader() = default;
  bool parse(const Json::Value& root);
  void parseSprites(const Json::Value& list, const std::string& where, std::vector<Json::Value>& out,
                    const std::string& defaultSheet);
  void parsePaths(const Json::Value& paths);
  LevelSprite* buildSprite(const Json::Value& description, Node* parent, LevelBatch* batch);
  void buildBody(LevelSprite* sprite, const Json::Value& body);
  void adopt(LevelSprite* sprite);
  void spriteRenamed(LevelSprite* sprite, const std::string& oldName);
  void removeSprite(LevelSprite* sprite);
  void destroyBody(b2Body* body);
  void flushPendingBodies(float);
  Point stretch(Point p) const { return Point(p.x * stretch_.x, p.y * stretch_.y); }

  std::string file_;
  Size designSize_{320, 480};
  Point stretch_{1, 1};
  float pointsPerMeter_ = 32.0f;
  b2Vec2 gravity_{0, 0};
  bool hasBoundaries_ = false;
  Rect boundaries_;
  int touchPriority_ = -1;
  bool paused_ = false;
  bool built_ = false;

  std::vector<LayerDesc> layers_;
  std::map<std::string, LevelPath> paths_;
  std::map<std::string, RefPtr<LevelSheet>> sheets_;
  CustomSpriteRegistry registry_;

  b2World* world_ = nullptr;
  b2Body* boundaryBody_ = nullptr;
  std::unique_ptr<LevelCollisions> collisions_ = std::make_unique<LevelCollisions>();
  bool listening_ = false;
  std::vector<b2Body*> pendingBodies_;

  std::vector<RefPtr<LevelSprite>> sprites_;  // in building order
  std::map<std::string, LevelSprite*> byName_;
  std::vector<RefPtr<LevelLayer>> layerNodes_;
  std::vector<RefPtr<LevelBatch>> batchNodes_;
};
