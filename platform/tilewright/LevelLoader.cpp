/*
 * Turns the JSON text of a level into descriptions, later builds layer, batch and sprite nodes
 * with Box2D bodies from them, and answers look-ups by name and tag. Parsing fills layers_, paths_
 * and sheets_ but makes no node; addObjectsToWorld then walks layers_ once. The loader holds
 * references to the sprites in sprites_, while byName_ has plain pointers that must go when the
 * sprite goes. Sprites, layers and batches point back to the loader, and the destructor clears
 * those pointers. A body let go while the world is stepping waits in pendingBodies_ until the
 * world is unlocked.
 */
#include "LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <set>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "JsonDocument.h"
#include "LevelBatch.h"
#include "LevelJson.h"
#include "LevelLayer.h"
#include "LevelSheet.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "PropertyDictionary.h"
#include "Scheduler.h"

namespace {
// Conversions to Box2D angles divide by this and also change the sign, because sprite rotation and
// body angles turn in opposite directions: 90 degrees becomes about -1.5708 radians.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr char kMainLayer[] = "MAIN_LAYER";

// parse reads this once to fix the loader's stretch factors, so a change affects levels parsed
// afterwards.
bool stretchArt = true;
// Not owned. It stands in wherever a loader is given a null world, so it has to be cleared or
// replaced before that world is deleted.
b2World* theActiveWorld = nullptr;
// Each loader's sprites default to one touch priority below those of the loader before it.
int nextTouchPriority = -1;
// Initialising this constant is what registers the function; its value is not used. The function
// puts the three variables above back to their starting values, so another variable of this kind
// needs a line here too.
[[maybe_unused]] const bool switchesReset = Engine::registerReset([] {
  stretchArt = true;
  theActiveWorld = nullptr;
  nextTouchPriority = -1;
});

// A warning of the level loader (printf-style, checked at compile time).
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 1023 characters is cut off by vsnprintf. The finished text is passed on as an
// argument of "%s", so a percent sign in a file or sprite name is not read as a format a second
// time.
void warn(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  logMessage(LogLevel::Warning, "tilewright", "%s", text);
}
}  // namespace

void LevelLoader::setStretchArt(bool on) { stretchArt = on; }
bool LevelLoader::isStretchingArt() { return stretchArt; }
void LevelLoader::setActiveWorld(b2World* world) { theActiveWorld = world; }
b2World* LevelLoader::activeWorld() { return theActiveWorld; }

LevelLoader* LevelLoader::create(const std::string& levelFile) {
  std::optional<std::string> text = Engine::get().files().readFile(levelFile);
  if (!text) {
    logMessage(LogLevel::Error, "tilewright", "level file %s: missing or unreadable", levelFile.c_str());
    return nullptr;
  }
  return createFromString(*text, levelFile);
}

LevelLoader* LevelLoader::createFromString(const std::string& text, const std::string& levelFile) {
  std::optional<Json::Value> root = parseJsonDocument(text, "tilewright", levelFile);
  if (!root) return nullptr;
  return initAutoreleased(new LevelLoader(), [&](auto& loader) {
    // Set before parse runs, because the warnings written there begin with the file name.
    loader.file_ = levelFile;
    return loader.parse(*root);
  });
}

namespace {
// Keeps a contact listener alive until the autorelease pool drains (the end of the frame).
struct ListenerKeeper : RefCounted {
  std::unique_ptr<LevelCollisions> listener;
};
}  // namespace

LevelLoader::~LevelLoader() {
  // Going away inside a step of the world (a collision callback let go of the last reference):
  // the world still calls the listener it took for this contact, and it can destroy no body now.
  const bool stepping = world_ && world_->IsLocked();
  // Has to follow the stepping test, since it sets world_ to null, and precede the clearing of
  // sprites_, since it finds the bodies through the sprites.
  removeAllPhysics();
  // During a step destroyBody has only queued the bodies, with their user pointers set to zero, so
  // those that stay in the world no longer lead to a sprite.
  if (stepping) {
    auto* keeper = new ListenerKeeper();
    keeper->listener = std::move(collisions_);
    keeper->autorelease();
    pendingBodies_.clear();  // left in the world without a sprite; the world destroys them
  }
  // Last, after removeAllPhysics, which may have asked for a later flush of the bodies.
  if (Engine::exists()) Engine::get().scheduler().unscheduleAllForTarget(this);
  // Sprites and nodes can outlive the loader, as the scene tree holds them too. Without this their
  // plain back pointers would dangle.
  for (const auto& sprite : sprites_) sprite->parentLoader_ = nullptr;
  sprites_.clear();
  for (auto& layer : layerNodes_) layer->parentLoader_ = nullptr;
  for (auto& batch : batchNodes_) batch->parentLoader_ = nullptr;
}

// ---- reading the file ----

bool LevelLoader::parse(const Json::Value& root) {
  using namespace levelJson;
  const std::string& where = file_;
  Size design = sizeOr(root, "designSize", Size(320, 480), where);
  if (design.width > 0 && design.height > 0 && design.width <= kMaxSize && design.height <= kMaxSize)
    designSize_ = design;
  else
    warn("%s: \"designSize\" must be positive and at most 16384 x 16384; using 320 x 480", where.c_str());
  if (stretchArt) {
    Size win = Engine::get().director().getWinSize();
    // A 640 x 960 window over a 320 x 480 design gives (2, 2). The axes are independent: a 640 x
    // 480 window gives (2, 1), and the art is widened rather than kept in proportion. The size
    // check above keeps both divisors above zero.
    stretch_ = Point(win.width / designSize_.width, win.height / designSize_.height);
  }
  pointsPerMeter_ = floatOr(root, "pointsPerMeter", 32.0f, where);
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // pointsToMeters divides by this number.
  if (!(pointsPerMeter_ > 0)) {
    warn("%s: \"pointsPerMeter\" must be positive; using 32", where.c_str());
    pointsPerMeter_ = 32.0f;
  }
  // Taken over as Box2D units, with neither the stretch nor the points-per-meter conversion
  // applied.
  Point g = pointOr(root, "gravity", Point(), where);
  gravity_ = b2Vec2(g.x, g.y);
  const Json::Value& boundaries = root["boundaries"];
  if (boundaries.isBool()) {
    hasBoundaries_ = boundaries.asBool();
    boundaries_ = Rect(0, 0, designSize_.width, designSize_.height);
  } else if (std::optional<Rect> r = toRect(boundaries)) {
    hasBoundaries_ = true;
    boundaries_ = *r;
  } else if (!boundaries.isNull()) {
    warn("%s: \"boundaries\" must be true or [x, y, w, h]; no boundaries", where.c_str());
  }
  // Both forms are in design points up to here, so one multiplication serves them: (0, 0, 320,
  // 480) with a stretch of (2, 2) becomes (0, 0, 640, 960).
  boundaries_ = Rect(boundaries_.origin.x * stretch_.x, boundaries_.origin.y * stretch_.y,
                     boundaries_.size.width * stretch_.x, boundaries_.size.height * stretch_.y);
  // The shared counter moves only for a level without a value of its own: the first such loader
  // gets -1, the next one -2.
  if (root.isMember("touchPriority"))
    touchPriority_ = intOr(root, "touchPriority", -1, where);
  else
    touchPriority_ = nextTouchPriority--;

  // A wrong kind here fails the whole load, where slips further down are logged and passed over.
  // An absent key is fine, but an explicit null counts as wrong. The loops below can then treat
  // all four as lists or as nothing.
  for (const char* key : {"layers", "sprites", "paths", "sheets"}) {
    if (root.isMember(key) && !root[key].isArray()) {
      logMessage(LogLevel::Error, "tilewright", "%s: \"%s\" must be a list", where.c_str(), key);
      return false;
    }
  }
  // Comes after stretch_ is set, because path points are stretched while they are read.
  parsePaths(root["paths"]);

  std::set<std::string> layerNames;
  Json::ArrayIndex index = 0;
  for (const Json::Value& layer : root["layers"]) {
    std::string at = file_ + ": layers[" + std::to_string(index++) + "]";
    // Members can be read only from an object, so the kind is tested first; anything else gets an
    // empty name and is skipped below.
    std::string name = layer.isObject() ? stringOr(layer, "name", "", at) : std::string();
    if (name.empty()) {
      warn("%s: a layer must be an object with a \"name\"; skipped", at.c_str());
      continue;
    }
    // insert tells whether the name is new, so the first layer of a name is kept and a later one
    // is dropped together with its sprites and batches.
    if (!layerNames.insert(name).second) {
      warn("%s: layer name %s is used twice; skipped", at.c_str(), name.c_str());
      continue;
    }
    // From here on messages name the layer instead of giving its index.
    at = file_ + ": layer " + name;
    LayerDesc desc;
    desc.name = name;
    desc.z = intOr(layer, "z", 0, at);
    if (layer.isMember("sprites") && !layer["sprites"].isArray())
      warn("%s: \"sprites\" must be a list", at.c_str());
    else
      parseSprites(layer["sprites"], at, desc.sprites, "");
    const Json::Value& batches = layer["batches"];
    if (!batches.isNull() && !batches.isArray()) warn("%s: \"batches\" must be a list", at.c_str());
    Json::ArrayIndex b = 0;
    // A missing or wrong value becomes an empty list. The conditional yields a copy, which the
    // range-for keeps alive until the loop ends.
    for (const Json::Value& batch : batches.isArray() ? batches : Json::Value(Json::arrayValue)) {
      std::string bat = at + ": batches[" + std::to_string(b++) + "]";
      BatchDesc bd;
      // As with layers, an entry that is not an object ends up with empty strings and is skipped
      // for want of a sheet, before its other members are read.
      bd.name = batch.isObject() ? stringOr(batch, "name", "", bat) : std::string();
      bd.sheet = batch.isObject() ? stringOr(batch, "sheet", "", bat) : std::string();
      if (bd.sheet.empty()) {
        warn("%s: a batch needs a \"sheet\"; skipped", bat.c_str());
        continue;
      }
      if (bd.name.empty()) bd.name = name + "_" + LevelSheet::sheetNameOfFile(bd.sheet);
      bd.z = intOr(batch, "z", 0, bat);
      if (batch.isMember("sprites") && !batch["sprites"].isArray())
        warn("%s: \"sprites\" must be a list", bat.c_str());
      else
        parseSprites(batch["sprites"], file_ + ": batch " + bd.name, bd.sprites, bd.sheet);
      desc.batches.push_back(std::move(bd));
    }
    layers_.push_back(std::move(desc));
  }
  // Sprites listed at the top level belong to MAIN_LAYER.
  if (root["sprites"].size() > 0 || layers_.empty()) {
    // Also reached when there are no layers at all, so a level without any still gets a main
    // layer, even if it is empty.
    auto main = std::find_if(layers_.begin(), layers_.end(), [](const LayerDesc& l) { return l.name == kMainLayer; });
    if (main == layers_.end()) {
      // Adding an element invalidates the vector's iterators, so main is taken anew afterwards.
      layers_.push_back(LayerDesc{kMainLayer, 0, {}, {}});
      main = layers_.end() - 1;
    }
    // The output list lies inside layers_, which parseSprites also scans. That works because it
    // appends only after its scan for the current sprite and leaves layers_ itself alone.
    parseSprites(root["sprites"], file_, main->sprites, "");
  }
  if (std::none_of(layers_.begin(), layers_.end(), [](const LayerDesc& l) { return l.name == kMainLayer; }))
    warn("%s: no layer is named MAIN_LAYER", file_.c_str());

  // Read every sheet the level names, so that a broken one is reported at once.
  std::set<std::string> files;
  for (const Json::Value& sheet : root["sheets"]) {
    if (sheet.isString())
      files.insert(sheet.asString());
    else
      warn("%s: \"sheets\" must list file names", file_.c_str());
  }
  // A sprite can draw from one sheet and take its animation from another, so both names are
  // gathered.
  auto collect = [&](const std::vector<Json::Value>& sprites) {
    for (const Json::Value& s : sprites) {
      if (s["sheet"].isString()) files.insert(s["sheet"].asString());
      if (s["animation"].isObject() && s["animation"]["sheet"].isString())
        files.insert(s["animation"]["sheet"].asString());
    }
  };
  for (const LayerDesc& layer : layers_) {
    collect(layer.sprites);
    for (const BatchDesc& batch : layer.batches) {
      files.insert(batch.sheet);
      collect(batch.sprites);
    }
  }
  // The returned pointer is not needed; the call fills sheets_ and logs a broken file. A sheet
  // that fails does not fail the level, so parse still returns true.
  for (const std::string& file : files)
    if (!file.empty()) sheetForFile(file);
  return true;
}

// Copies the usable descriptions of one list into out. They stay JSON until buildSprite, and each
// one kept is an object with a non-empty text name, on which the name scan and buildSprite rely.
void LevelLoader::parseSprites(const Json::Value& list, const std::string& where, std::vector<Json::Value>& out,
                               const std::string& defaultSheet) {
  // Unique names are checked across the whole level.
  Json::ArrayIndex index = 0;
  for (const Json::Value& sprite : list) {
    std::string at = where + ": sprites[" + std::to_string(index++) + "]";
    // The order matters: the member tests are reached only for an object, and asString only for a
    // text.
    if (!sprite.isObject() || !sprite["name"].isString() || sprite["name"].asString().empty()) {
      warn("%s: a sprite must be an object with a \"name\"; skipped", at.c_str());
      continue;
    }
    std::string name = sprite["name"].asString();
    bool taken = false;
    auto uses = [&](const std::vector<Json::Value>& v) {
      return std::any_of(v.begin(), v.end(), [&](const Json::Value& s) { return s["name"].asString() == name; });
    };
    for (const LayerDesc& layer : layers_) {
      taken = taken || uses(layer.sprites);
      for (const BatchDesc& batch : layer.batches) taken = taken || uses(batch.sprites);
    }
    if (taken || uses(out)) {
      warn("%s: unique name %s is used twice; skipped", at.c_str(), name.c_str());
      continue;
    }
    Json::Value copy = sprite;
    // The sprite's own "sheet" wins over the one of its batch. With "a.plist" as the batch's
    // sheet, a sprite without the member gets "a.plist".
    if (!defaultSheet.empty() && !copy.isMember("sheet")) copy["sheet"] = defaultSheet;
    out.push_back(std::move(copy));
  }
}

void LevelLoader::parsePaths(const Json::Value& paths) {
  using namespace levelJson;
  Json::ArrayIndex index = 0;
  for (const Json::Value& path : paths) {
    std::string at = file_ + ": paths[" + std::to_string(index++) + "]";
    std::string name = path.isObject() ? stringOr(path, "name", "", at) : std::string();
    if (name.empty()) {
      warn("%s: a path must be an object with a \"name\"; skipped", at.c_str());
      continue;
    }
    at = file_ + ": path " + name;
    LevelPath p;
    p.name = name;
    // Missing "points" make this loop run zero times, and the path is then dropped by the empty
    // test below. A single bad point costs only that point.
    for (const Json::Value& point : path["points"]) {
      if (std::optional<Point> q = toPoint(point))
        p.points.push_back(stretch(*q));
      else
        warn("%s: a point must be [x, y]; left out", at.c_str());
    }
    if (p.points.empty()) {
      warn("%s: needs \"points\" (a list of [x, y]); skipped", at.c_str());
      continue;
    }
    p.duration = floatOr(path, "duration", 1.0f, at);
    // Zero is accepted; only a negative duration falls back to 1.
    if (p.duration < 0) {
      warn("%s: \"duration\" must not be negative; using 1", at.c_str());
      p.duration = 1.0f;
    }
    p.closed = boolOr(path, "closed", false, at);
    // The message uses the text built earlier and not p, which may have been moved from even when
    // nothing is inserted.
    if (!paths_.emplace(name, std::move(p)).second) warn("%s: path name used twice; the first one is kept", at.c_str());
  }
}

// Loads a sheet on first use and then answers from sheets_, which holds the reference. An entry
// with a null pointer marks a file that failed before, so it is neither read nor reported again.
// Callers have to cope with null.
LevelSheet* LevelLoader::sheetForFile(const std::string& file) {
  auto it = sheets_.find(file);
  if (it != sheets_.end()) return it->second.get();
  LevelSheet* sheet = LevelSheet::load(file);
  if (!sheet) {
    warn("%s: sheet %s cannot be used; its sprites draw nothing", file_.c_str(), file.c_str());
    sheets_[file] = RefPtr<LevelSheet>();  // reported once
    return nullptr;
  }
  sheets_[file] = RefPtr<LevelSheet>(sheet);
  return sheet;
}

// ---- building ----

void LevelLoader::registerCustomSpriteClass(int tag, CustomSpriteFactory factory,
                                            CustomBatchSpriteFactory batchFactory) {
  // buildSprite asks the registry by tag, so a class registered after addObjectsToWorld comes too
  // late for the sprites of the level.
  registry_.registerCustomSpriteClass(tag, std::move(factory), std::move(batchFactory));
}

// Builds the nodes of the whole level under parent, layer by layer, with a layer's own sprites
// added before its batches. It works once per loader; a second call is logged and changes nothing.
void LevelLoader::addObjectsToWorld(b2World* world, Node* parent) {
  if (built_) {
    warn("%s: objects already added; ignored", file_.c_str());
    return;
  }
  if (!parent) {
    warn("%s: addObjectsToWorld needs a parent node", file_.c_str());
    return;
  }
  // Set only after the parent test, so a call refused for a null parent can be repeated with a
  // proper one.
  built_ = true;
  // This may still be null. The sprites are then built all the same, and buildBody logs each body
  // it has to leave out.
  world_ = world ? world : theActiveWorld;
  for (const LayerDesc& desc : layers_) {
    RefPtr<LevelLayer> layer(LevelLayer::create(desc.name));
    layer->parentLoader_ = this;
    parent->addChild(layer.get(), desc.z);
    layerNodes_.push_back(layer);
    for (const Json::Value& sprite : desc.sprites) buildSprite(sprite, layer.get(), nullptr);
    for (const BatchDesc& bd : desc.batches) {
      // A sheet that could not be loaded costs the whole batch with its sprites. Its layer and the
      // other batches are built as usual.
      LevelBatch* batch = LevelBatch::create(bd.name, sheetForFile(bd.sheet));
      if (!batch) {
        warn("%s: batch %s has no usable sheet; its sprites are skipped", file_.c_str(), bd.name.c_str());
        continue;
      }
      batch->parentLoader_ = this;
      layer->addChild(batch, bd.z);
      batchNodes_.emplace_back(batch);
      for (const Json::Value& sprite : bd.sprites) buildSprite(sprite, batch, batch);
    }
  }
}

// Builds one sprite: stretches its description, creates it, adds it to parent, adopts it, then
// gives it its body and path. Null comes back only if no sprite could be made; a faulty body or
// path is logged and the sprite stays. batch is null for a sprite that sits directly in a layer.
LevelSprite* LevelLoader::buildSprite(const Json::Value& description, Node* parent, LevelBatch* batch) {
  using namespace levelJson;
  const std::string name = description["name"].asString();
  const std::string where = file_ + ": sprite " + name;
  Json::Value d = description;
  // Position and scale are both rewritten in the copy: with a stretch of (2, 2), position [10, 20]
  // and no scale become [20, 40] and [2, 2]. The sprite and the body made from it therefore start
  // out in stretched points.
  if (stretch_.x != 1 || stretch_.y != 1) {
    Point p = pointOr(d, "position", Point(), where);
    Point s = scaleOr(d, "scale", Point(1, 1), where);
    d["position"] = Json::Value(Json::arrayValue);
    d["position"].append(p.x * stretch_.x);
    d["position"].append(p.y * stretch_.y);
    d["scale"] = Json::Value(Json::arrayValue);
    d["scale"].append(s.x * stretch_.x);
    d["scale"].append(s.y * stretch_.y);
  }
  // Put into the description before the dictionary is made, so custom classes see the level's
  // priority as well.
  if (!d.isMember("touchPriority")) d["touchPriority"] = touchPriority_;
  PropertyDictionary* dictionary = PropertyDictionary::createWithJson(d);
  int tag = intOr(d, "tag", 0, where);

  LevelSprite* sprite = nullptr;
  // A tag with a registered class goes to that class first. If it returns null, the sprite is
  // still built as a plain one, so it is not missing from the level.
  if (registry_.hasClassForTag(tag)) {
    sprite = registry_.createSprite(tag, dictionary, batch);
    if (!sprite)
      warn("%s: the custom class of tag %s failed; built as a plain sprite", where.c_str(),
           std::to_string(tag).c_str());
  }
  if (!sprite)
    sprite = batch ? LevelSprite::batchSpriteWithDictionary(dictionary, batch)
                   : LevelSprite::spriteWithDictionary(dictionary);
  if (!sprite) {
    warn("%s: cannot be built; skipped", where.c_str());
    return nullptr;
  }
  // Runs before the sprite has a parent node and before adopt, body and path, so code in postInit
  // cannot count on any of them.
  sprite->postInit();
  parent->addChild(sprite, intOr(d, "z", 0, where), tag);
  adopt(sprite);

  const Json::Value& body = d["body"];
  if (body.isObject())
    buildBody(sprite, body);
  else if (!body.isNull())
    warn("%s: \"body\" must be an object", where.c_str());

  const Json::Value& path = d["path"];
  // A plain name starts the path at once with its own settings. The object form can change
  // duration and loop, and can hold back the start.
  if (path.isString()) {
    if (sprite->prepareMovementOnPathWithUniqueName(path.asString())) sprite->startPathMovement();
  } else if (path.isObject()) {
    // The settings go between preparing and starting, so the movement begins with them. "start":
    // false leaves the sprite prepared, and startAllPaths can set it going later.
    if (sprite->prepareMovementOnPathWithUniqueName(stringOr(path, "name", "", where))) {
      const float duration = floatOr(path, "duration", sprite->getPathMovementDuration(), where);
      if (duration >= 0)
        sprite->setPathMovementDuration(duration);
      else
        warn("%s: path \"duration\" must not be negative; the path's own is used", where.c_str());
      sprite->setPathMovementLoop(boolOr(path, "loop", false, where));
      if (boolOr(path, "start", true, where)) sprite->startPathMovement();
    }
  } else if (!path.isNull()) {
    warn("%s: \"path\" must be a path name or an object", where.c_str());
  }
  return sprite;
}

// Fills the body definition, checks it, creates the body, adds the fixtures and attaches the
// result to the sprite. Position, angle and default fixture sizes are read from the sprite, so it
// must already have its final position, rotation and scale.
void LevelLoader::buildBody(LevelSprite* sprite, const Json::Value& body) {
  using namespace levelJson;
  const std::string where = file_ + ": body of " + sprite->getUniqueName();
  if (!world_) {
    warn("%s: no physics world; the body is not made", where.c_str());
    return;
  }
  b2BodyDef def;
  std::string type = stringOr(body, "type", "static", where);
  if (type == "dynamic")
    def.type = b2_dynamicBody;
  else if (type == "kinematic")
    def.type = b2_kinematicBody;
  else if (type == "static")
    def.type = b2_staticBody;
  else
    warn("%s: type %s is not static, dynamic or kinematic; using static", where.c_str(), type.c_str());
  // With 32 points per meter, a sprite at (64, 32) gets a body at (2, 1).
  def.position = pointsToMeters(sprite->getPosition());
  def.angle = -sprite->getRotation() / kDegreesPerRadian;
  def.fixedRotation = boolOr(body, "fixedRotation", false, where);
  def.bullet = boolOr(body, "bullet", false, where);
  def.gravityScale = floatOr(body, "gravityScale", 1.0f, where);
  def.linearDamping = floatOr(body, "linearDamping", 0.0f, where);
  def.angularDamping = floatOr(body, "angularDamping", 0.0f, where);
  def.linearVelocity = pointsToMeters(pointOr(body, "velocity", Point(), where));
  def.angularVelocity = -floatOr(body, "angularVelocity", 0.0f, where) / kDegreesPerRadian;
  def.awake = boolOr(body, "awake", true, where);
  // Lets code that is handed the body find its sprite. destroyBody sets it back to zero, so a body
  // waiting to be destroyed no longer leads there.
  def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
  // Box2D stops the process on a non-finite state or a negative damping.
  def.linearDamping = std::max(0.0f, def.linearDamping);
  // Zero comes first on purpose: std::max then returns 0 for NaN too, since 0 < NaN is false. With
  // the arguments swapped the NaN would get through.
  def.angularDamping = std::max(0.0f, def.angularDamping);
  if (!def.position.IsValid() || !std::isfinite(def.angle) || !def.linearVelocity.IsValid() ||
      !std::isfinite(def.angularVelocity) || !std::isfinite(def.gravityScale)) {
    warn("%s: position, angle or velocity out of range; the body is not made", where.c_str());
    return;
  }
  b2Body* made = world_->CreateBody(&def);
  if (!made) {
    warn("%s: the world is busy stepping; the body is not made", where.c_str());
    return;
  }

  const Size size = sprite->getContentSize();
  // A mirrored sprite has a negative scale; the absolute value keeps the default box size
  // positive.
  const float w = size.width * std::fabs(sprite->getScaleX());
  const float h = size.height * std::fabs(sprite->getScaleY());
  const Point anchor = sprite->getAnchorPoint();
  // The body's origin lies at the sprite's anchor point, so the middle of the art is offset from
  // it. For art of 64 x 32 points, anchor (0, 0) gives (32, 16) and anchor (0.5, 0.5) gives (0,
  // 0).
  const Point centre((0.5f - anchor.x) * w, (0.5f - anchor.y) * h);
  Json::Value fixtures = body["fixtures"];
  // No "fixtures" member means one empty object, which the defaults below turn into a box the size
  // of the sprite. An empty list stays empty and leads to the warning after the loop.
  if (fixtures.isNull()) {
    fixtures = Json::Value(Json::arrayValue);
    fixtures.append(Json::Value(Json::objectValue));
  } else if (!fixtures.isArray()) {
    warn("%s: \"fixtures\" must be a list; using one box", where.c_str());
    fixtures = Json::Value(Json::arrayValue);
    fixtures.append(Json::Value(Json::objectValue));
  }
  int made_fixtures = 0;
  for (const Json::Value& fixture : fixtures) {
    if (!fixture.isObject()) {
      warn("%s: a fixture must be an object; skipped", where.c_str());
      continue;
    }
    std::string shape = stringOr(fixture, "shape", "box", where);
    Point at = pointOr(fixture, "center", centre, where);
    // Both shapes are declared outside the branches because fd.shape points at one of them until
    // CreateFixture has made its own copy.
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (shape == "circle") {
      // The default circle fits inside the art: 64 x 32 points give a radius of 16.
      float radius = floatOr(fixture, "radius", std::min(w, h) / 2, where);
      // The negated comparison refuses NaN as well as a radius that is too small.
      if (!(radius >= 0.5f)) {
        warn("%s: a circle needs a radius of at least half a point; skipped", where.c_str());
        continue;
      }
      circle.m_radius = radius / pointsPerMeter_;
      circle.m_p = pointsToMeters(at);
      if (!std::isfinite(circle.m_radius) || !circle.m_p.IsValid()) {
        warn("%s: a circle out of range; skipped", where.c_str());
        continue;
      }
      fd.shape = &circle;
    } else {
      if (shape != "box") warn("%s: shape %s is not box or circle; using box", where.c_str(), shape.c_str());
      Size s = sizeOr(fixture, "size", Size(w, h), where);
      if (!(s.width >= 1 && s.height >= 1)) {
        warn("%s: a box needs a size of at least 1 x 1 points; skipped", where.c_str());
        continue;
      }
      float angle = -floatOr(fixture, "angle", 0.0f, where) / kDegreesPerRadian;
      // SetAsBox takes half sizes: 64 points at 32 per meter are 2 meters, so hx is 1.
      const float hx = s.width / 2 / pointsPerMeter_, hy = s.height / 2 / pointsPerMeter_;
      // The product is tested as well, because two finite halves can still span a huge area: 1e7
      // by 1e7 gives 1e14 and is refused.
      if (!std::isfinite(hx) || !std::isfinite(hy) || !pointsToMeters(at).IsValid() || hx * hy > 1e12f) {
        warn("%s: a box out of range; skipped", where.c_str());
        continue;
      }
      box.SetAsBox(hx, hy, pointsToMeters(at), angle);
      fd.shape = &box;
    }
    // The fixture's value comes first, then the body's, then the built-in one: a body density of 2
    // applies to each fixture without its own, and with neither it is 1. The body's value is read
    // for each fixture, so a wrong kind there is logged each time.
    fd.density = std::max(0.0f, floatOr(fixture, "density", floatOr(body, "density", 1.0f, where), where));
    fd.friction = floatOr(fixture, "friction", floatOr(body, "friction", 0.2f, where), where);
    fd.restitution = floatOr(fixture, "restitution", floatOr(body, "restitution", 0.0f, where), where);
    fd.isSensor = boolOr(fixture, "sensor", boolOr(body, "sensor", false, where), where);
    // The casts keep the low 16 bits: a mask of -1 becomes 0xFFFF, which accepts all categories,
    // and 0x10001 becomes 1.
    fd.filter.categoryBits = static_cast<uint16_t>(intOr(fixture, "category", 0x0001, where));
    fd.filter.maskBits = static_cast<uint16_t>(intOr(fixture, "mask", 0xFFFF, where));
    fd.filter.groupIndex = static_cast<int16_t>(intOr(fixture, "group", 0, where));
    made->CreateFixture(&fd);
    ++made_fixtures;
  }
  if (made_fixtures == 0) warn("%s: the body has no fixture and collides with nothing", where.c_str());
  sprite->attachBody(made, pointsPerMeter_);
}

// Takes a reference to the sprite and enters its name. emplace leaves an existing entry alone, so
// a sprite whose name is taken is still held and listed by allSprites and spritesWithTag, but not
// found by that name.
void LevelLoader::adopt(LevelSprite* sprite) {
  sprites_.emplace_back(sprite);
  sprite->parentLoader_ = this;
  if (!byName_.emplace(sprite->getUniqueName(), sprite).second)
    warn("%s: unique name %s is taken; look-ups find the first sprite", file_.c_str(), sprite->getUniqueName().c_str());
}

// Makes a sprite while the game runs, with name as the frame to draw. The loader holds it, but it
// gets no parent node, no body and no stretch; the caller adds it to a node.
LevelSprite* LevelLoader::createSpriteWithName(const std::string& name, const std::string& sheetName,
                                               const std::string& sheetFile) {
  LevelSheet* sheet = sheetForFile(sheetFile);
  if (!sheet) {
    warn("%s: no sprite %s made: sheet %s cannot be read", file_.c_str(), name.c_str(), sheetFile.c_str());
    return nullptr;
  }
  std::string unique = name;
  // Counts up from 2 until a name is free: if "coin" and "coin_2" exist, the new sprite is
  // "coin_3". The frame keeps the plain name.
  for (int n = 2; byName_.count(unique); ++n) unique = name + "_" + std::to_string(n);
  Json::Value d(Json::objectValue);
  d["name"] = unique;
  d["frame"] = name;
  d["sheet"] = sheetFile;
  d["sheetName"] = sheetName.empty() ? sheet->sheetName() : sheetName;
  d["touchPriority"] = touchPriority_;
  LevelSprite* sprite = LevelSprite::spriteWithDictionary(PropertyDictionary::createWithJson(d));
  if (!sprite) return nullptr;
  adopt(sprite);
  return sprite;
}

// ---- physics ----

Point LevelLoader::metersToPoints(const b2Vec2& meters) const {
  return Point(meters.x * pointsPerMeter_, meters.y * pointsPerMeter_);
}

// parse keeps pointsPerMeter_ above zero, so the division is defined. metersToPoints is the
// inverse, and neither applies the stretch.
b2Vec2 LevelLoader::pointsToMeters(Point points) const {
  return b2Vec2(points.x / pointsPerMeter_, points.y / pointsPerMeter_);
}

// Needs world_, which addObjectsToWorld sets, so it has to be called after that.
void LevelLoader::useLevelCollisionHandling() {
  if (!world_) {
    warn("%s: no physics world for the collision handling", file_.c_str());
    return;
  }
  // A Box2D world has a single listener and keeps only a plain pointer to it. listening_ records
  // that removeAllPhysics has to take it out again.
  world_->SetContactListener(collisions_.get());
  listening_ = true;
}

void LevelLoader::createPhysicBoundaries(b2World* world) {
  // Does nothing for a level without boundaries, or while the boundary body exists, so repeated
  // calls do not stack up walls.
  if (!hasBoundaries_ || boundaryBody_) return;
  if (!world) world = world_ ? world_ : theActiveWorld;
  if (!world) {
    warn("%s: no physics world for the boundaries", file_.c_str());
    return;
  }
  // A default definition is a static body at the origin, so the corners below can be given in
  // world coordinates.
  b2BodyDef def;
  boundaryBody_ = world->CreateBody(&def);
  if (!boundaryBody_) return;
  b2Vec2 bl = pointsToMeters(boundaries_.origin);
  b2Vec2 tr = pointsToMeters(Point(boundaries_.maxX(), boundaries_.maxY()));
  // The corners run from bottom left around to top left. For (0, 0, 640, 960) at 32 points per
  // meter they are (0, 0), (20, 0), (20, 30) and (0, 30); the modulo below joins the last one to
  // the first and closes the frame.
  b2Vec2 corners[4] = {bl, b2Vec2(tr.x, bl.y), tr, b2Vec2(bl.x, tr.y)};
  for (int i = 0; i < 4; ++i) {
    b2EdgeShape edge;
    edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
    boundaryBody_->CreateFixture(&edge, 0.0f);
  }
}

void LevelLoader::removePhysicBoundaries() {
  if (!boundaryBody_) return;
  // The pointer is cleared right after this, even if the body has to wait for the end of a step.
  destroyBody(boundaryBody_);
  boundaryBody_ = nullptr;
}

void LevelLoader::createGravity(b2World* world) {
  if (!world) world = world_ ? world_ : theActiveWorld;
  // Without any world this does nothing and logs nothing.
  if (world) world->SetGravity(gravity_);
}

// The one way this loader lets go of a body. It cannot reset the caller's pointer, so each caller
// sets its own to null afterwards.
void LevelLoader::destroyBody(b2Body* body) {
  if (!body) return;
  // Cleared before the body is destroyed, because DestroyBody ends the body's contacts and the
  // listener may be called for them; it then finds no sprite behind this body.
  body->GetUserData().pointer = 0;
  b2World* world = body->GetWorld();
  if (world->IsLocked()) {
    // Inside a step (a collision callback): the body goes on the next frame.
    pendingBodies_.push_back(body);
    Engine::get().scheduler().scheduleSelector(selector_float(LevelLoader::flushPendingBodies), this, 0, 0);
    return;
  }
  world->DestroyBody(body);
}

void LevelLoader::flushPendingBodies(float) {
  std::vector<b2Body*> bodies;
  // The list is emptied first, so that bodies queued during the loop, by a still locked world or
  // by a callback, go into a fresh list and do not disturb the iteration.
  bodies.swap(pendingBodies_);
  for (b2Body* body : bodies) {
    if (body->GetWorld()->IsLocked())
      pendingBodies_.push_back(body);
    else
      body->GetWorld()->DestroyBody(body);
  }
  if (!pendingBodies_.empty())
    Engine::get().scheduler().scheduleSelector(selector_float(LevelLoader::flushPendingBodies), this, 0, 0);
}

// Takes the bodies, the boundaries and the listener out of the world and forgets the world; the
// sprites stay. The bodies' world must still exist at this point, so call it before deleting the
// world if the loader lives longer.
void LevelLoader::removeAllPhysics() {
  for (const auto& sprite : sprites_) {
    if (!sprite->body_) continue;
    destroyBody(sprite->body_);
    sprite->body_ = nullptr;
  }
  removePhysicBoundaries();
  // Bodies from an earlier step may be free to go by now. If the world is still locked, they
  // return to the queue.
  if (!pendingBodies_.empty()) flushPendingBodies(0);
  // Only a loader that installed its listener removes it, so one that never did leaves a listener
  // set by others in place.
  if (listening_ && world_) world_->SetContactListener(nullptr);
  listening_ = false;
  world_ = nullptr;
}

// ---- running and look-ups ----

void LevelLoader::startAllPaths() {
  // The copy holds a reference to each sprite, so the loop stays valid even if starting a path
  // leads to sprites being added or removed.
  const std::vector<RefPtr<LevelSprite>> sprites = sprites_;
  for (const auto& sprite : sprites)
    if (sprite->pathPrepared_ && !sprite->pathMoving_) sprite->startPathMovement();
}

LevelSprite* LevelLoader::spriteWithUniqueName(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

ObjectArray* LevelLoader::spritesWithTag(int tag) const {
  ObjectArray* sprites = ObjectArray::create();
  for (const auto& sprite : sprites_)
    if (sprite->getLevelTag() == tag) sprites->addObject(sprite.get());
  return sprites;
}

ObjectArray* LevelLoader::allSprites() const {
  ObjectArray* sprites = ObjectArray::create();
  for (const auto& sprite : sprites_) sprites->addObject(sprite.get());
  return sprites;
}

LevelLayer* LevelLoader::layerWithUniqueName(const std::string& name) const {
  for (const auto& layer : layerNodes_)
    if (layer->getUniqueName() == name) return layer.get();
  return nullptr;
}

ObjectArray* LevelLoader::spritesInLayerWithUniqueName(const std::string& name) const {
  LevelLayer* layer = layerWithUniqueName(name);
  // An unknown layer gives an empty array, not null, so the result can be looped over without a
  // test.
  return layer ? layer->allSprites() : ObjectArray::create();
}

LevelBatch* LevelLoader::batchWithUniqueName(const std::string& name) const {
  for (const auto& batch : batchNodes_)
    if (batch->getUniqueName() == name) return batch.get();
  return nullptr;
}

// The pointer refers to the loader's own entry and must not be used after the loader is gone.
const LevelPath* LevelLoader::pathWithUniqueName(const std::string& name) const {
  auto it = paths_.find(name);
  return it == paths_.end() ? nullptr : &it->second;
}

// Expects the sprite to carry its new name already.
void LevelLoader::spriteRenamed(LevelSprite* sprite, const std::string& oldName) {
  auto it = byName_.find(oldName);
  // The old entry is erased only if it belongs to this sprite; under a shared name it may belong
  // to another one, which must stay findable.
  if (it != byName_.end() && it->second == sprite) byName_.erase(it);
  if (!byName_.emplace(sprite->getUniqueName(), sprite).second)
    warn("%s: unique name %s is taken; look-ups find the first sprite", file_.c_str(), sprite->getUniqueName().c_str());
}

// Lets go of one sprite with its body and name entry. The node is not taken out of its parent
// here, and a sprite the loader does not hold is ignored.
void LevelLoader::removeSprite(LevelSprite* sprite) {
  auto it = std::find_if(sprites_.begin(), sprites_.end(), [sprite](const auto& held) { return held.get() == sprite; });
  if (it == sprites_.end()) return;
  if (sprite->body_) {
    destroyBody(sprite->body_);
    sprite->body_ = nullptr;
  }
  const RefPtr<LevelSprite> leaving = std::move(*it);  // released when this call returns
  // The reference moved out above keeps the sprite alive past this erase; the lines below still
  // read its name and write to it.
  sprites_.erase(it);
  auto named = byName_.find(sprite->getUniqueName());
  if (named != byName_.end() && named->second == sprite) byName_.erase(named);
  sprite->parentLoader_ = nullptr;
}
