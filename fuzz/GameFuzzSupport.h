#pragma once
// The game targets' world: a headless engine on the 320 × 480 design with a running scene, the
// profile in the scratch data folder and the level parameters of a chosen language.
#include "Director.h"
#include "Engine.h"
#include "FuzzSupport.h"
#include "GLView.h"
#include "GameParams.h"
#include "HeadlessRunner.h"
#include "QZUtil.h"
#include "Scene.h"

namespace fuzz {

/// Once per process: the engine, the design and a running scene (kept for the process).
inline HeadlessRunner& gameRunner() {
  static HeadlessRunner* runner = [] {
    setUpOnce();
    auto* made = new HeadlessRunner();
    Engine::get().director().setContentScaleFactor(2.0f);
    Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    QZUtil::sharedManager()->transformationInit();
    Engine::get().director().runWithScene(Scene::create());
    made->step();
    return made;
  }();
  return *runner;
}

/// The level parameters for a language 1 … 5.
inline GameParams* paramsForLanguage(int language) {
  GameParams* params = GameParams::sharedManager();
  params->gameModeInitialized = 1;
  params->language = language;
  return params;
}

}  // namespace fuzz
