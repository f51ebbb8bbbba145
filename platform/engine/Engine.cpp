/*
 * Creates, hands out and tears down the single engine object that owns the services. Construction
 * fills the services in a fixed order with a silent renderer and a recording audio backend, which
 * can be replaced later. Teardown empties scenes, caches and registrations while the services
 * still exist, and the registered resets run last.
 */
#include "Engine.h"

#include <vector>

#include "ActionManager.h"
#include "AudioEngine.h"
#include "AutoreleasePool.h"
#include "Director.h"
#include "FileUtils.h"
#include "FontCache.h"
#include "GLView.h"
#include "KeyValueStore.h"
#include "KeypadDispatcher.h"
#include "NotificationCenter.h"
#include "Renderer.h"
#include "Scheduler.h"
#include "SpriteFrameCache.h"
#include "TextureCache.h"
#include "TouchDispatcher.h"

namespace {
Engine* instance = nullptr;

std::vector<void (*)()>& resets() {
  // A local static is built on first call, so initialisers in other source files can register
  // whatever order they run in.
  static std::vector<void (*)()> registered;
  return registered;
}
}  // namespace

Engine& Engine::get() {
  if (!instance) instance = new Engine();
  return *instance;
}

bool Engine::exists() { return instance != nullptr; }

void Engine::reset() {
  shutdown();
  get();
}

void Engine::shutdown() {
  // The pointer stays set while the destructor runs, so nodes being destroyed still reach their
  // services through get(). Clearing it first would make get() build a second engine.
  delete instance;
  instance = nullptr;
  for (void (*reset)() : resets()) reset();
}

bool Engine::registerReset(void (*reset)()) {
  resets().push_back(reset);
  return true;
}

Engine::Engine() {
  // The instance pointer must be set before members that call Engine::get() are built.
  instance = this;
  files_ = std::make_unique<FileUtils>();
  fonts_ = std::make_unique<FontCache>();
  view_ = std::make_unique<GLView>();
  scheduler_ = std::make_unique<Scheduler>();
  actions_ = std::make_unique<ActionManager>();
  touch_ = std::make_unique<TouchDispatcher>();
  keypad_ = std::make_unique<KeypadDispatcher>();
  notifications_ = std::make_unique<NotificationCenter>();
  renderer_ = std::make_unique<NullRenderer>();
  audio_ = std::make_unique<RecordingAudioEngine>();
  textures_ = std::make_unique<TextureCache>();
  frames_ = std::make_unique<SpriteFrameCache>();
  director_ = std::make_unique<Director>();
  director_->setOpenGLView(view_.get());
}

Engine::~Engine() {
  // Scenes go first: their nodes unregister from the services below while they are destroyed.
  // The running scene leaves through an ending frame while the director still exists, since its
  // nodes may ask the director for sizes on their way out.
  director_->end();
  // With the end requested, this call draws nothing: it lets the scene leave, finishes pending
  // writes and drains the pool.
  director_->mainLoop(0.0f);
  director_.reset();
  AutoreleasePool::shared().drain();
  actions_->removeAllActions();
  AutoreleasePool::shared().drain();
  frames_.reset();
  textures_.reset();
  AutoreleasePool::shared().drain();
  touch_->removeAllDelegates();
  scheduler_->unscheduleAll();
}

KeyValueStore& Engine::store() {
  if (!store_) {
    const std::string folder = files_->writablePath();
    // The lock is taken before the store is opened, and a refusal is set before loading. Since
    // dataLock_ is declared before store_, it is destroyed after it, and the folder stays locked
    // for the store's whole life.
    dataLock_ = std::make_unique<DataFolderLock>(folder);
    // The name is appended directly, so the folder path has to end with a separator.
    store_ = std::make_unique<KeyValueStore>(folder + "UserDefault.json");
    if (!dataLock_->held()) store_->refuseWrites(dataLock_->problem());
    store_->load();
  }
  return *store_;
}

void Engine::finishBackgroundWrites() {
  if (store_ && !store_->finishBackgroundWrites())
    notifications_->postNotification(KeyValueStore::kWriteFailedNotification);
}

void Engine::setRenderer(std::unique_ptr<Renderer> renderer) {
  // Null brings back the default, so renderer() has an object to return. The previous renderer is
  // destroyed here, and references to it become invalid.
  renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void Engine::setAudio(std::unique_ptr<AudioEngine> audio) {
  audio_ = audio ? std::move(audio) : std::make_unique<RecordingAudioEngine>();
}
