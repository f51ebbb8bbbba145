#pragma once
// A headless engine with an empty store, the 320 × 480 design (or 320 × 568), art not stretched,
// fresh profile and achievement singletons, and a running scene with one host screen that
// records the names its dialogs close with. Touches go to level sprites by their place on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/TempDataDir.h"
#include "Achievement.h"
#include "AudioEngine.h"
#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "HeadlessRunner.h"
#include "LayerNoAd.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Player.h"
#include "QZCSVFileReader.h"
#include "QZUtil.h"
#include "Scene.h"
#include "StringObject.h"

/// The screen beneath a dialog: it records the names its dialogs close with.
class DialogHost : public LayerNoAd {
 public:
  static DialogHost* make() {
    auto* host = new DialogHost();
    host->init();
    host->autorelease();
    return host;
  }
  void dialogClosed(RefCounted* name) {
    auto* text = dynamic_cast<StringObject*>(name);
    closedWith.push_back(text ? text->getString() : std::string("?"));
  }
  std::vector<std::string> closedWith;

 protected:
  DialogHost() = default;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRateRequest_ = QZUtil::rateAppRequest;
    prepare(false);
  }
  void TearDown() override {
    Engine::get().director().replaceScene(Scene::create());
    runner.step(2);
    Achievement::purgeSharedManager();
    Player::purgeSharedPlayer();
    QZUtil::rateAppRequest = savedRateRequest_;
    if (tall_) {
      Engine::get().view().setFrameSize(640, 960);
      Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
      QZUtil::sharedManager()->transformationInit();
    }
  }

  void prepare(bool tall) {
    tall_ = tall;
    Engine::get().director().setContentScaleFactor(2.0f);
    if (tall) {
      Engine::get().view().setFrameSize(640, 1136);
      Engine::get().view().setDesignResolutionSize(320, 568, ResolutionPolicy::ExactFit);
    } else {
      Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    }
    QZUtil::sharedManager()->transformationInit();
    LevelLoader::dontStretchArt();
    Player::purgeSharedPlayer();
    Achievement::purgeSharedManager();
    Player::sharedPlayer()->gameMode = Player::kPuzzleMode;
    QZUtil::rateAppRequest = [] { ++rateRequests; };
    rateRequests = 0;
    Scene* scene = Scene::create();
    host = DialogHost::make();
    scene->addChild(host);
    Engine::get().director().replaceScene(scene);
    runner.step();
  }

  /// The level sprite of that unique name anywhere in the running scene.
  LevelSprite* sprite(const std::string& name) const { return dynamic_cast<LevelSprite*>(runner.findNodeByName(name)); }
  /// Where a level sprite is on the screen, in design points.
  Point onScreen(const std::string& name) const {
    LevelSprite* s = sprite(name);
    if (!s || !s->getParent()) return Point(-1, -1);
    return s->getParent()->convertToWorldSpace(s->getPosition());
  }
  /// A tap on the middle of a level sprite; false when there is no such sprite.
  bool tapSprite(const std::string& name) {
    if (!sprite(name)) return false;
    runner.tap(onScreen(name));
    return true;
  }
  /// The dialogs of class D on the host.
  template <class D>
  std::vector<D*> dialogsOnHost() const {
    std::vector<D*> found;
    for (Node* child : host->getChildren())
      if (auto* d = dynamic_cast<D*>(child)) found.push_back(d);
    return found;
  }
  RecordingAudioEngine* audio() const { return runner.audio(); }

  inline static int rateRequests = 0;

  TempDataDir dir_;       // first: the store's folder outlives the engine below
  HeadlessRunner runner;  // a fresh engine over that folder
  DialogHost* host = nullptr;
  bool tall_ = false;
  void (*savedRateRequest_)() = nullptr;
};
