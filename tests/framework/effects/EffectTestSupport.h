#pragma once
// A fresh headless engine with the 320 × 480 design, the game's content scale factor, a seeded
// game random source and a running scene; frames of 1/60 s.
#include <gtest/gtest.h>

#include <string>

#include "AudioEngine.h"
#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GLView.h"
#include "HeadlessRunner.h"
#include "LevelLoader.h"
#include "QZMath.h"
#include "QZUtil.h"
#include "RefPtr.h"
#include "Scene.h"

class EffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    Engine::get().director().setContentScaleFactor(2.0f);
    Engine::get().files().addSearchPath(std::string(ORVELLE_SOURCE_DIR) + "/tests/framework/effects/fixtures");
    QZUtil::sharedManager()->transformationInit();
    LevelLoader::setStretchArt(false);
    QZMath::setSeed(20240611);
    scene = Scene::create();
    Engine::get().director().runWithScene(scene.get());
    runner.step();
    if (RecordingAudioEngine* audio = runner.audio()) audio->clear();
  }
  void TearDown() override {
    scene.reset();
    LevelLoader::setStretchArt(true);
    AutoreleasePool::shared().drain();
  }
  /// The seconds of n frames.
  float seconds(int frames) const { return frames * runner.frameDelta(); }

  HeadlessRunner runner;  // first member: the engine outlives everything below
  RefPtr<Scene> scene;
};
