#pragma once
// The engine's whole state hangs off one object, so that a test can start from a fresh engine.
#include <cstdint>
#include <memory>
#include <random>

class ActionManager;
class AudioEngine;
class DataFolderLock;
class Director;
class FileUtils;
class FontCache;
class GLView;
class KeyValueStore;
class KeypadDispatcher;
class NotificationCenter;
class Renderer;
class Scheduler;
class SpriteFrameCache;
class TextureCache;
class TouchDispatcher;

/// The engine's own random source (particles and other per-frame randomness); separate from the
/// game's, so that the game's draws do not depend on what the engine drew.
class EngineRandom {
 public:
  void seed(uint32_t value) { generator_.seed(value); }
  /// Uniform in [0, 1).
  float next01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator_); }
  /// Uniform in [-1, 1).
  float nextMinus1To1() { return next01() * 2.0f - 1.0f; }

 private:
  std::mt19937 generator_{5489u};
};

class Engine {
 public:
  /// The engine, created on first use.
  static Engine& get();
  /// True while an engine exists (destructors of nodes ask before touching it).
  static bool exists();
  /// Destroys the engine (scenes, caches, registrations) and creates a fresh one.
  static void reset();
  /// Destroys the engine (at exit), then runs every registered reset.
  static void shutdown();
  /// Registers how process-wide state kept outside the engine (a pool, a cache, a counter, a lock,
  /// a registry) returns to its state at start-up; shutdown() runs every registered reset once the
  /// engine is gone, so that the next engine starts as in a fresh process. Owners register once,
  /// from a namespace-scope initialiser; the result is true.
  static bool registerReset(void (*reset)());

  Director& director() { return *director_; }
  GLView& view() { return *view_; }
  Scheduler& scheduler() { return *scheduler_; }
  ActionManager& actions() { return *actions_; }
  TouchDispatcher& touch() { return *touch_; }
  KeypadDispatcher& keypad() { return *keypad_; }
  NotificationCenter& notifications() { return *notifications_; }
  TextureCache& textures() { return *textures_; }
  SpriteFrameCache& frames() { return *frames_; }
  FileUtils& files() { return *files_; }
  /// TrueType faces and open fonts, bitmap fonts, the language hint for CJK text.
  FontCache& fonts() { return *fonts_; }
  /// The key-value store over "UserDefault.json" in the writable directory, read on first use.
  /// Its first use also takes the data folder's lock; while another process holds it, the store
  /// refuses to flush (this instance runs without saving).
  KeyValueStore& store();
  /// Waits for the store's background writes (when the store is open) and posts
  /// KeyValueStore::kWriteFailedNotification when one of them failed. The director calls it at
  /// the end of every frame, so what a frame saved is on the device before the next frame.
  void finishBackgroundWrites();
  AudioEngine& audio() { return *audio_; }
  Renderer& renderer() { return *renderer_; }
  EngineRandom& random() { return random_; }

  /// Installs a renderer (the engine owns it). The default draws nothing.
  void setRenderer(std::unique_ptr<Renderer> renderer);
  /// Installs an audio backend (the engine owns it). The default records calls.
  void setAudio(std::unique_ptr<AudioEngine> audio);

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

 private:
  Engine();
  std::unique_ptr<FileUtils> files_;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<GLView> view_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actions_;
  std::unique_ptr<TouchDispatcher> touch_;
  std::unique_ptr<KeypadDispatcher> keypad_;
  std::unique_ptr<NotificationCenter> notifications_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<AudioEngine> audio_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SpriteFrameCache> frames_;
  std::unique_ptr<DataFolderLock> dataLock_;  ///< taken with the store: one instance saves per folder
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<Director> director_;
  EngineRandom random_;
};
