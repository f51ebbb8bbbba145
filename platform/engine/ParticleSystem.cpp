/*
 * Loads particle settings from a property list, simulates the particles frame by frame and draws
 * them as one triangle batch. Loading flattens the XML into a string map, which initWithFile
 * copies into the emitter fields, using fallbacks for absent keys. While the node is on stage,
 * update emits through addParticle, ages and moves the living particles, and finally lets
 * finishIfDone detach a finished system. Births turn start and end values into per-second rates,
 * so update only has to add them. What draw does with a particle's recorded birth position depends
 * on the position type.
 */
#include "ParticleSystem.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "AssetName.h"
#include "Autoreleased.h"
#include "Engine.h"
#include "FileUtils.h"
#include "Log.h"
#include "Texture.h"
#include "TextureCache.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The values of a property list's top dictionary: numbers and strings as text, booleans as flags.
struct PlistValue {
  std::string text;
  bool isFlag = false;
  bool flag = false;
};
using PlistDict = std::map<std::string, PlistValue>;

// Walks the dictionary's children as key and value siblings, stepping over each value once it is
// consumed. Returns false with a message in error when the XML does not parse or has no dict; a
// dict directly at the root is accepted too. A repeated key keeps its last value.
bool readPlist(const std::string& xml, PlistDict& out, std::string& error) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    error = doc.ErrorStr() ? doc.ErrorStr() : "XML error";
    return false;
  }
  const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
  const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : doc.FirstChildElement("dict");
  if (!dict) {
    error = "no <plist><dict>";
    return false;
  }
  for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (std::string(e->Name()) != "key") continue;
    std::string key = e->GetText() ? e->GetText() : "";
    const tinyxml2::XMLElement* value = e->NextSiblingElement();
    if (!value) break;
    std::string kind = value->Name();
    PlistValue v;
    if (kind == "true" || kind == "false") {
      v.isFlag = true;
      v.flag = kind == "true";
    } else if (kind == "real" || kind == "integer" || kind == "string") {
      v.text = value->GetText() ? value->GetText() : "";
    } else {
      e = value;  // nested dictionaries, arrays and data are not particle properties
      continue;
    }
    out[key] = v;
    e = value;
  }
  return true;
}

// Reads a value leniently: flags become 1 or 0, and text is parsed up to the first character that
// does not fit, so "12abc" gives 12. A missing key, text without a leading number, or a non-finite
// number gives the fallback.
float number(const PlistDict& d, const char* key, float fallback = 0) {
  auto it = d.find(key);
  if (it == d.end()) return fallback;
  if (it->second.isFlag) return it->second.flag ? 1.0f : 0.0f;
  const char* text = it->second.text.c_str();
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text || !std::isfinite(value)) return fallback;
  return static_cast<float>(value);
}

std::string text(const PlistDict& d, const char* key) {
  auto it = d.find(key);
  return it == d.end() ? std::string() : it->second.text;
}

// Each channel falls back on its own, so a file that names only the red key still gets the other
// three from the fallback.
Color4F color(const PlistDict& d, const std::string& prefix, const Color4F& fallback) {
  return Color4F{number(d, (prefix + "Red").c_str(), fallback.r), number(d, (prefix + "Green").c_str(), fallback.g),
                 number(d, (prefix + "Blue").c_str(), fallback.b), number(d, (prefix + "Alpha").c_str(), fallback.a)};
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

std::string baseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  return initAutoreleased(new ParticleSystem(), [&](auto& system) { return system.initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
  return initAutoreleased(new ParticleSystem(), [&](auto& system) { return system.initWithTotalParticles(count); });
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithTotalParticles(int count) {
  if (!Node::init()) return false;
  setTotalParticles(count);
  return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  FileUtils& files = Engine::get().files();
  std::string path = files.fullPathForFilename(plistFile);
  if (path.empty()) {
    logMessage(LogLevel::Warning, "particles", "particle file not found: %s", plistFile.c_str());
    return false;
  }
  auto xml = files.readFile(path);
  if (!xml) return false;
  PlistDict d;
  std::string error;
  if (!readPlist(*xml, d, error)) {
    logMessage(LogLevel::Error, "particles", "%s is not a property list: %s", plistFile.c_str(), error.c_str());
    return false;
  }
  // Compared as a float: a count beyond the int range (or NaN) is not converted.
  const float maxParticles = number(d, "maxParticles");
  // Out-of-range counts are only warned about here; the conversion below does the limiting. For
  // example 250000 becomes 100000, -5 becomes 0, and an accepted 12.7 is cut to 12.
  if (!(maxParticles >= 0 && maxParticles <= kMaxTotalParticles)) {
    logMessage(LogLevel::Warning, "particles", "%s: maxParticles %g out of range; using %d", plistFile.c_str(),
               static_cast<double>(maxParticles), maxParticles > 0 ? kMaxTotalParticles : 0);
  }
  const int total = maxParticles > kMaxTotalParticles ? kMaxTotalParticles
                    : maxParticles >= 0               ? static_cast<int>(maxParticles)
                                                      : 0;
  if (!initWithTotalParticles(total)) return false;

  // A file without a duration gets the infinite marker, so it emits until stopSystem is called. An
  // explicit 0 is a finite duration and ends during the first update with a positive time step.
  duration_ = number(d, "duration", kDurationInfinity);
  mode_ = number(d, "emitterType") == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
  if (d.count("positionType")) {
    const float type = std::trunc(number(d, "positionType"));  // compared as a float: any number is safe
    positionType_ = type == 1 ? PositionType::Relative : type == 2 ? PositionType::Grouped : PositionType::Free;
  }
  angle_ = number(d, "angle");
  angleVar_ = number(d, "angleVariance");
  life_ = number(d, "particleLifespan");
  lifeVar_ = number(d, "particleLifespanVariance");
  startSize_ = number(d, "startParticleSize");
  startSizeVar_ = number(d, "startParticleSizeVariance");
  endSize_ = number(d, "finishParticleSize", kStartSizeEqualToEndSize);
  endSizeVar_ = number(d, "finishParticleSizeVariance");
  setPosition(number(d, "sourcePositionx"), number(d, "sourcePositiony"));
  posVar_ = Point(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
  startColor_ = color(d, "startColor", Color4F{});
  startColorVar_ = color(d, "startColorVariance", Color4F{0, 0, 0, 0});
  endColor_ = color(d, "finishColor", Color4F{});
  endColorVar_ = color(d, "finishColorVariance", Color4F{0, 0, 0, 0});
  startSpin_ = number(d, "rotationStart");
  startSpinVar_ = number(d, "rotationStartVariance");
  endSpin_ = number(d, "rotationEnd");
  endSpinVar_ = number(d, "rotationEndVariance");
  gravity_ = Point(number(d, "gravityx"), number(d, "gravityy"));
  speed_ = number(d, "speed");
  speedVar_ = number(d, "speedVariance");
  radialAccel_ = number(d, "radialAcceleration");
  radialAccelVar_ = number(d, "radialAccelVariance");
  tangentialAccel_ = number(d, "tangentialAcceleration");
  tangentialAccelVar_ = number(d, "tangentialAccelVariance");
  startRadius_ = number(d, "maxRadius");
  startRadiusVar_ = number(d, "maxRadiusVariance");
  endRadius_ = number(d, "minRadius");
  endRadiusVar_ = number(d, "minRadiusVariance");
  rotatePerSecond_ = number(d, "rotatePerSecond");
  rotatePerSecondVar_ = number(d, "rotatePerSecondVariance");

  const float destination = number(d, "blendFuncDestination", 771);
  // Destination GL_ONE adds light; anything else blends by the particles' alpha (the images are
  // not premultiplied, so source GL_ONE with GL_ONE_MINUS_SRC_ALPHA is drawn as plain alpha too).
  blend_ = std::trunc(destination) == 1 ? BlendMode::Additive : BlendMode::Alpha;

  // Without an explicit rate, births are paced to replace deaths: 100 particles living 2 seconds
  // give 50 per second. This needs the particle total and life_ to be set already. A life of zero
  // or less gives rate 0, which emits nothing.
  if (d.count("emissionRate"))
    emissionRate_ = number(d, "emissionRate");
  else
    emissionRate_ = life_ > 0 ? totalParticles_ / life_ : 0;

  std::string image = text(d, "textureFileName");
  if (!image.empty()) {
    // The image lies beside the particle file, else anywhere in the search paths; a name that
    // leaves the asset folder is refused and the particles are drawn without a texture.
    if (!isConfinedAssetName(image, plistFile)) return true;
    // When the path has no slash, rfind returns npos and adding 1 wraps to 0, so the folder is the
    // empty string and the candidates are bare names.
    std::string folder = path.substr(0, path.rfind('/') + 1);
    TextureCache& cache = Engine::get().textures();
    Texture* texture = nullptr;
    // Tries the name as written first, then only its last component, both in the particle file's
    // folder. The existence check comes first, so the cache is asked only for files that are
    // there.
    for (const std::string& candidate : {folder + image, folder + baseName(image)}) {
      if (files.isFileExist(candidate)) {
        texture = cache.addImage(candidate);
        if (texture) break;
      }
    }
    if (!texture) texture = cache.addImage(baseName(image));
    if (!texture)
      logMessage(LogLevel::Warning, "particles", "%s: texture %s not found", plistFile.c_str(), image.c_str());
    setTexture(texture);
  } else if (d.count("textureImageData")) {
    logMessage(LogLevel::Warning, "particles", "%s: embedded texture data is not supported; use textureFileName",
               plistFile.c_str());
  }
  return true;
}

// Shrinking drops the particles at the tail at once. Reserving the full amount up front means
// addParticle, which stops at the total, does not reallocate the array while emitting.
void ParticleSystem::setTotalParticles(int count) {
  totalParticles_ = std::clamp(count, 0, kMaxTotalParticles);
  if (static_cast<int>(particles_.size()) > totalParticles_) particles_.resize(static_cast<size_t>(totalParticles_));
  particles_.reserve(static_cast<size_t>(totalParticles_));
}

void ParticleSystem::setTexture(Texture* texture) {
  if (texture == texture_.get()) return;
  texture_ = texture;
}

// Clearing removing_ as well lets a system that has already removed itself simulate again, since
// update returns at once while that flag is set.
void ParticleSystem::resetSystem() {
  active_ = true;
  removing_ = false;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

void ParticleSystem::stopSystem() {
  active_ = false;
  // A finite duration pins the elapsed time to its exact end, so a 5 second system stopped at 5.02
  // reports 5, as does one stopped early at 3. With an infinite duration the time reached is kept.
  elapsed_ = duration_ >= 0 ? duration_ : elapsed_;
  emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // Updates are tied to being on stage: onExit undoes this, so an off-stage system stands still
  // with its particles and timers intact.
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

// Builds one particle by adding a random share of the variance to each base value. Each call of
// var takes a number from the engine's shared random source, so adding or removing a draw changes
// the values that later particles receive.
void ParticleSystem::addParticle() {
  if (isFull()) return;
  EngineRandom& random = Engine::get().random();
  auto var = [&random]() { return random.nextMinus1To1(); };
  Particle p;
  p.timeToLive = std::max(0.0f, life_ + lifeVar_ * var());
  p.pos = Point(posVar_.x * var(), posVar_.y * var());
  // Grouped records no birth position because draw adds no shift for it.
  if (positionType_ == PositionType::Free)
    p.startPos = convertToWorldSpace(Point(0, 0));
  else if (positionType_ == PositionType::Relative)
    p.startPos = position_;
  // Turns a total change into a rate: over a 2 second life, growing from 10 to 30 gives 20 * 0.5 =
  // 10 per second. A zero life gets rate 0 instead of a division by zero, and update drops the
  // particle in its next pass.
  float perSecond = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;

  Color4F start{clamp01(startColor_.r + startColorVar_.r * var()), clamp01(startColor_.g + startColorVar_.g * var()),
                clamp01(startColor_.b + startColorVar_.b * var()), clamp01(startColor_.a + startColorVar_.a * var())};
  Color4F end{clamp01(endColor_.r + endColorVar_.r * var()), clamp01(endColor_.g + endColorVar_.g * var()),
              clamp01(endColor_.b + endColorVar_.b * var()), clamp01(endColor_.a + endColorVar_.a * var())};
  p.color = start;
  p.deltaColor = Color4F{(end.r - start.r) * perSecond, (end.g - start.g) * perSecond, (end.b - start.b) * perSecond,
                         (end.a - start.a) * perSecond};

  float startSize = std::max(0.0f, startSize_ + startSizeVar_ * var());
  p.size = startSize;
  // The marker is compared exactly; when it is set, deltaSize stays 0 and the particle keeps its
  // start size.
  if (endSize_ != kStartSizeEqualToEndSize) {
    float endSize = std::max(0.0f, endSize_ + endSizeVar_ * var());
    p.deltaSize = (endSize - startSize) * perSecond;
  }
  float startSpin = startSpin_ + startSpinVar_ * var();
  float endSpin = endSpin_ + endSpinVar_ * var();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) * perSecond;

  float angle = (angle_ + angleVar_ * var()) * kDegToRad;
  if (mode_ == EmitterMode::Gravity) {
    float speed = speed_ + speedVar_ * var();
    p.dir = Point(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = radialAccel_ + radialAccelVar_ * var();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * var();
  } else {
    float startRadius = startRadius_ + startRadiusVar_ * var();
    float endRadius = endRadius_ + endRadiusVar_ * var();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) * perSecond;
    p.angle = angle;
    // The value is converted here, so the field holds radians per second, matching p.angle, which
    // update advances directly.
    p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * var()) * kDegToRad;
    // Replaces the position chosen from the variance above: in radius mode the place follows from
    // angle and radius alone.
    p.pos = Point(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
  }
  particles_.push_back(p);
}

// Emits first, then ages every particle, so one born in this call already loses dt of its life and
// moves by one step. Slots freed by deaths can be refilled in the next call at the earliest.
void ParticleSystem::update(float dt) {
  if (removing_) return;
  if (active_ && emissionRate_ > 0) {
    float interval = 1.0f / emissionRate_;
    if (!isFull()) emitCounter_ += dt;
    // Emits one particle per whole interval and carries the rest over. At 50 per second the
    // interval is 0.02, so a step of 0.05 from zero emits two and keeps 0.01. The small tolerance
    // stops float rounding from delaying a birth by a frame.
    while (!isFull() && emitCounter_ + 1e-6f >= interval) {
      addParticle();
      emitCounter_ -= interval;
    }
    // Time spent full is not saved up; otherwise a burst would follow as soon as slots came free.
    if (isFull()) emitCounter_ = 0;
    elapsed_ += dt;
    if (duration_ >= 0 && elapsed_ > duration_ + 1e-6f) stopSystem();
  } else if (active_) {
    // With no emission rate the clock still runs, so a finite duration ends and automatic removal
    // can happen.
    elapsed_ += dt;
    if (duration_ >= 0 && elapsed_ > duration_ + 1e-6f) stopSystem();
  }

  // A dead particle is overwritten by the last one and the array shortened, which avoids shifting
  // the rest but changes the draw order. The index stays put in that case, because the particle
  // moved into the slot has not been updated yet.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (mode_ == EmitterMode::Gravity) {
      Point radial;
      // A particle exactly at the emitter origin has no outward direction, so the radial vector
      // keeps its default and the division by zero is avoided.
      float length = p.pos.length();
      if (length > 0) radial = p.pos * (1.0f / length);
      // The outward direction turned a quarter counter-clockwise: (1, 0) gives (0, 1), so positive
      // tangential acceleration pushes that way around the origin.
      Point tangential(-radial.y, radial.x);
      Point accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
      // Velocity is advanced before position, so this frame's acceleration already affects this
      // frame's movement.
      p.dir = p.dir + accel * dt;
      p.pos = p.pos + p.dir * dt;
    } else {
      p.angle += p.degreesPerSecond * dt;
      p.radius += p.deltaRadius * dt;
      p.pos = Point(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
  finishIfDone();
}

// Runs at the end of each full update and acts only once emission has stopped, the last particle
// is gone, automatic removal is on and the node has a parent. Setting removing_ first makes later
// updates return early.
void ParticleSystem::finishIfDone() {
  if (active_ || !particles_.empty() || !autoRemove_ || !parent_ || removing_) return;
  removing_ = true;
  // The scheduler is calling us: keep this object alive until the frame ends.
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
  if (particles_.empty()) return;
  float alpha = opacity_ / 255.0f * opacity;
  if (alpha <= 0) return;
  Point origin = toWorld.apply(Point(0, 0));
  // toWorld includes this node's own transform; applying its inverse first leaves the parent's
  // transform, the space in which Relative birth positions were recorded.
  AffineTransform parentToWorld = toWorld.after(nodeToParentTransform().inverse());
  // Leaves out the translation, because it is applied to the difference of two points, which only
  // rotates and scales.
  auto linear = [](const AffineTransform& t, Point p) { return Point(t.a * p.x + t.c * p.y, t.b * p.x + t.d * p.y); };
  vertices_.clear();
  vertices_.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    if (p.size <= 0) continue;
    // Cancels the emitter's movement since birth. A Free particle born with the emitter at world x
    // 100 gets a shift of -30 once the emitter is at 130, so it stays behind. Relative does the
    // same in parent space and still follows the parent; Grouped keeps the default shift and moves
    // with the node.
    Point shift;
    if (positionType_ == PositionType::Free)
      shift = p.startPos - origin;
    else if (positionType_ == PositionType::Relative)
      shift = linear(parentToWorld, p.startPos - position_);
    float half = p.size / 2;
    float c = std::cos(p.rotation * kDegToRad), s = std::sin(p.rotation * kDegToRad);
    // Corners turned clockwise by the particle's rotation.
    auto corner = [&](float x, float y) {
      Point q = p.pos + Point(x * c + y * s, -x * s + y * c);
      return toWorld.apply(q) + shift;
    };
    // Tints by the node colour in integer steps, so 128 * 128 / 255 gives 64. The alpha is
    // multiplied by the combined opacity before toByte clamps it.
    Color4 col{static_cast<uint8_t>(toByte(p.color.r) * color_.r / 255),
               static_cast<uint8_t>(toByte(p.color.g) * color_.g / 255),
               static_cast<uint8_t>(toByte(p.color.b) * color_.b / 255), toByte(p.color.a * alpha)};
    Point bl = corner(-half, -half), br = corner(half, -half), tl = corner(-half, half), tr = corner(half, half);
    // Two triangles per square, sharing the diagonal from bottom right to top left. The texture's
    // v runs from 0 at the top edge to 1 at the bottom.
    vertices_.push_back({bl.x, bl.y, col, 0, 1});
    vertices_.push_back({br.x, br.y, col, 1, 1});
    vertices_.push_back({tl.x, tl.y, col, 0, 0});
    vertices_.push_back({tl.x, tl.y, col, 0, 0});
    vertices_.push_back({br.x, br.y, col, 1, 1});
    vertices_.push_back({tr.x, tr.y, col, 1, 0});
  }
  // Reached with no vertices when every living particle has shrunk to size 0.
  if (vertices_.empty()) return;
  renderer.drawTriangles(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()), blend_);
}
