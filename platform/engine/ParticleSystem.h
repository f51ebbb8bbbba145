#pragma once
#include <string>
#include <vector>

#include "Node.h"
#include "RefPtr.h"
#include "Renderer.h"
#include "Texture.h"

/// A colour of four floats 0…1 (particle colours and their variances).
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color4F& o) const = default;
};

/// A point emitter of textured square particles.
///
/// Read from the property-list XML of the common 2-D particle editors (create), or made in code
/// (createWithTotalParticles and the setters). Angles are degrees counter-clockwise from +x for
/// emission and radius-mode travel, clockwise for the particles' own spin (like node rotation);
/// sizes, speeds and positions are in points; the file's source position becomes the node's
/// position and particles are born around the node's origin (± the position variance).
/// While on stage the system simulates in update (one frame at a time) and draws all living
/// particles as one batch of quads. Randomness comes from the engine's random source only.
/// The system retains its texture.
class ParticleSystem : public Node {
 public:
  enum class EmitterMode { Gravity, Radius };
  /// Free: particles stay where they were born in the world; Relative: they follow the parent;
  /// Grouped: they move with the system node.
  enum class PositionType { Free, Relative, Grouped };
  static constexpr float kDurationInfinity = -1;
  static constexpr float kStartSizeEqualToEndSize = -1;
  /// Most particles one system holds (a larger count, from a file or a caller, is cut to this).
  static constexpr int kMaxTotalParticles = 100000;

  /// A system from a particle file; null (logged) when the file is missing or not a property list.
  static ParticleSystem* create(const std::string& plistFile);
  /// An empty system for up to n particles (set its properties, then it emits).
  static ParticleSystem* createWithTotalParticles(int count);
  bool initWithFile(const std::string& plistFile);
  bool initWithTotalParticles(int count);
  ~ParticleSystem() override;

  // Running
  /// Kills every particle and starts emitting again from time 0.
  void resetSystem();
  /// Stops emitting; living particles finish their lives.
  void stopSystem();
  /// True while emitting.
  bool isActive() const { return active_; }
  bool isFull() const { return static_cast<int>(particles_.size()) >= totalParticles_; }
  int getParticleCount() const { return static_cast<int>(particles_.size()); }
  /// When on, the system removes itself from its parent (with clean-up) once it has stopped and
  /// its last particle has died.
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  /// Seconds emitted so far.
  float getElapsed() const { return elapsed_; }

  // Emitter
  void setDuration(float seconds) { duration_ = seconds; }
  float getDuration() const { return duration_; }
  /// Particles per second (a file gives max particles / life).
  void setEmissionRate(float rate) { emissionRate_ = rate; }
  float getEmissionRate() const { return emissionRate_; }
  void setTotalParticles(int count);
  int getTotalParticles() const { return totalParticles_; }
  void setEmitterMode(EmitterMode mode) { mode_ = mode; }
  EmitterMode getEmitterMode() const { return mode_; }
  void setPositionType(PositionType type) { positionType_ = type; }
  PositionType getPositionType() const { return positionType_; }
  void setPosVar(Point variance) { posVar_ = variance; }
  Point getPosVar() const { return posVar_; }
  void setAngle(float degrees) { angle_ = degrees; }
  float getAngle() const { return angle_; }
  void setAngleVar(float degrees) { angleVar_ = degrees; }
  float getAngleVar() const { return angleVar_; }

  // Particles
  void setLife(float seconds) { life_ = seconds; }
  float getLife() const { return life_; }
  void setLifeVar(float seconds) { lifeVar_ = seconds; }
  float getLifeVar() const { return lifeVar_; }
  void setStartSize(float size) { startSize_ = size; }
  float getStartSize() const { return startSize_; }
  void setStartSizeVar(float size) { startSizeVar_ = size; }
  float getStartSizeVar() const { return startSizeVar_; }
  /// kStartSizeEqualToEndSize keeps the start size.
  void setEndSize(float size) { endSize_ = size; }
  float getEndSize() const { return endSize_; }
  void setEndSizeVar(float size) { endSizeVar_ = size; }
  float getEndSizeVar() const { return endSizeVar_; }
  void setStartColor(const Color4F& color) { startColor_ = color; }
  const Color4F& getStartColor() const { return startColor_; }
  void setStartColorVar(const Color4F& color) { startColorVar_ = color; }
  const Color4F& getStartColorVar() const { return startColorVar_; }
  void setEndColor(const Color4F& color) { endColor_ = color; }
  const Color4F& getEndColor() const { return endColor_; }
  void setEndColorVar(const Color4F& color) { endColorVar_ = color; }
  const Color4F& getEndColorVar() const { return endColorVar_; }
  void setStartSpin(float degrees) { startSpin_ = degrees; }
  void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
  void setEndSpin(float degrees) { endSpin_ = degrees; }
  void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }

  // Gravity mode
  void setGravity(Point gravity) { gravity_ = gravity; }
  Point getGravity() const { return gravity_; }
  void setSpeed(float speed) { speed_ = speed; }
  float getSpeed() const { return speed_; }
  void setSpeedVar(float speed) { speedVar_ = speed; }
  float getSpeedVar() const { return speedVar_; }
  void setRadialAccel(float accel) { radialAccel_ = accel; }
  void setRadialAccelVar(float accel) { radialAccelVar_ = accel; }
  void setTangentialAccel(float accel) { tangentialAccel_ = accel; }
  void setTangentialAccelVar(float accel) { tangentialAccelVar_ = accel; }

  // Radius mode
  void setStartRadius(float radius) { startRadius_ = radius; }
  float getStartRadius() const { return startRadius_; }
  void setStartRadiusVar(float radius) { startRadiusVar_ = radius; }
  void setEndRadius(float radius) { endRadius_ = radius; }
  float getEndRadius() const { return endRadius_; }
  void setEndRadiusVar(float radius) { endRadiusVar_ = radius; }
  void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
  float getRotatePerSecond() const { return rotatePerSecond_; }
  void setRotatePerSecondVar(float degrees) { rotatePerSecondVar_ = degrees; }

  // Drawing
  /// The particles' image (retained); null draws plain coloured squares.
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }
  void setBlendAdditive(bool additive) { blend_ = additive ? BlendMode::Additive : BlendMode::Alpha; }
  bool isBlendAdditive() const { return blend_ == BlendMode::Additive; }
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

  struct Particle {
    Point pos;       ///< from the emitter origin, node space
    Point startPos;  ///< where the emitter was at birth (world for Free, parent space for Relative)
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // gravity mode
    Point dir;
    float radialAccel = 0, tangentialAccel = 0;
    // radius mode
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 protected:
  ParticleSystem() = default;
  void addParticle();
  void finishIfDone();

  std::vector<Particle> particles_;
  std::vector<Vertex> vertices_;
  int totalParticles_ = 0;
  bool active_ = true;
  bool autoRemove_ = false;
  bool removing_ = false;
  float elapsed_ = 0;
  float emitCounter_ = 0;

  float duration_ = kDurationInfinity;
  float emissionRate_ = 0;
  EmitterMode mode_ = EmitterMode::Gravity;
  PositionType positionType_ = PositionType::Free;
  Point posVar_;
  float angle_ = 0, angleVar_ = 0;
  float life_ = 1, lifeVar_ = 0;
  float startSize_ = 1, startSizeVar_ = 0, endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0;
  Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
  float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
  Point gravity_;
  float speed_ = 0, speedVar_ = 0;
  float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
  float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
  float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
  RefPtr<Texture> texture_;
  BlendMode blend_ = BlendMode::Alpha;
};
