#pragma once
// A fresh headless engine with the fixture folder on the asset path and a running scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <box2d/b2_world.h>

#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "HeadlessRunner.h"
#include "LevelCustomClass.h"
#include "LevelLoader.h"
#include "RefPtr.h"
#include "Scene.h"

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().director().setContentScaleFactor(2.0f);
    Engine::get().files().addSearchPath(std::string(ORVELLE_SOURCE_DIR) + "/tests/tilewright/fixtures");
    LevelLoader::setStretchArt(false);
    LevelCustomClass::unregisterAllClasses();
    scene = Scene::create();
    Engine::get().director().runWithScene(scene.get());
    runner.step();
  }
  void TearDown() override {
    // The pool may still hold the loader: take its bodies out while the world exists.
    if (loader) loader->removeAllPhysics();
    loader.reset();
    LevelLoader::setStretchArt(true);
    LevelLoader::setActiveWorld(nullptr);
    LevelCustomClass::unregisterAllClasses();
  }
  /// A loader over level text (kept until the test ends).
  LevelLoader* load(const std::string& text, const std::string& name = "test.plhs") {
    loader.reset(LevelLoader::createFromString(text, name));
    return loader.get();
  }

  /// A world with the level layer's gravity, kept until the loader is gone.
  b2World* makeWorld() {
    world = std::make_unique<b2World>(b2Vec2(0, -10));
    return world.get();
  }

  HeadlessRunner runner;  // first member: the engine outlives everything below
  RefPtr<Scene> scene;
  std::unique_ptr<b2World> world;  // outlives the loader, which destroys its bodies in it
  RefPtr<LevelLoader> loader;
};
