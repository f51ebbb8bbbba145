#pragma once
// A launched game without a window: a fresh data folder, a headless engine with a frame of the
// given pixels, fresh profile and achievement singletons, and the application object run.
#include <gtest/gtest.h>

#include <string>

#include "../framework/TempDataDir.h"
#include "Achievement.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "GameApplication.h"
#include "GameParams.h"
#include "HeadlessRunner.h"
#include "LevelSprite.h"
#include "Player.h"
#include "QZUtil.h"
#include "Scene.h"

class LaunchedGame {
 public:
  explicit LaunchedGame(Size framePixels = Size(640, 960)) : runner_(1.0f / 60.0f, framePixels) {
    Player::purgeSharedPlayer();
    Achievement::purgeSharedManager();
    srand48(7);
    app_.run();
  }
  ~LaunchedGame() {
    Player::purgeSharedPlayer();
    Achievement::purgeSharedManager();
    // Later tests in this process start on the ordinary design.
    Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    QZUtil::sharedManager()->transformationInit();
  }

  HeadlessRunner& runner() { return runner_; }
  GameApplication& app() { return app_; }
  const TempDataDir& dir() const { return dir_; }

  /// Replaces whatever runs with the scene and lets it enter.
  void show(Scene* scene) {
    Engine::get().director().replaceScene(scene);
    runner_.step();
  }
  /// The first layer of the running scene, as T (null when it is something else).
  template <class T>
  T* screen() const {
    Scene* scene = runner_.runningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
      if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
  }
  /// The level sprite of that unique name in the running scene.
  LevelSprite* sprite(const std::string& name) const {
    return dynamic_cast<LevelSprite*>(runner_.findNodeByName(name));
  }
  /// Where a level sprite is on the screen, in design points.
  Point onScreen(const std::string& name) const {
    LevelSprite* s = sprite(name);
    if (!s || !s->getParent()) return Point(-1, -1);
    return s->getParent()->convertToWorldSpace(s->getPosition());
  }

 private:
  TempDataDir dir_;
  HeadlessRunner runner_;
  GameApplication app_;
};
