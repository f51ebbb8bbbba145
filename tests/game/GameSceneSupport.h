#pragma once
// A headless engine with an empty store, a profile in puzzle mode at level 1 and the game scene
// running on the 320 × 480 (or 320 × 568) design; helpers to find and swipe words by touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../framework/TempDataDir.h"
#include "Achievement.h"
#include "AudioEngine.h"
#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "FSM.h"
#include "GLView.h"
#include "Gallery.h"
#include "GameBoard.h"
#include "GameParams.h"
#include "HeadlessRunner.h"
#include "LevelLoader.h"
#include "Log.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZMath.h"
#include "QZUtil.h"
#include "Scene.h"
#include "Selection.h"
#include "StringObject.h"

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { prepare(1, false); }
  void TearDown() override {
    Engine::get().director().replaceScene(Scene::create());
    runner.step(2);
    board = nullptr;
    GameBoard::mainMenuSceneFactory = savedFactory;
    GameParams::sharedManager()->init();
    Achievement::purgeSharedManager();
    Player::purgeSharedPlayer();
  }

  /// A fresh profile for the language and design (the scene is not started yet).
  void prepare(int language, bool tall, int seed = 7) {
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
    Player* p = Player::sharedPlayer();
    p->gameMode = Player::kPuzzleMode;
    p->subGameMode = language;
    p->setGameLevel(1);
    p->gameHints = 2;
    GameParams* params = GameParams::sharedManager();
    params->init();
    params->gameModeInitialized = 1;
    seed_ = seed;
    savedFactory = GameBoard::mainMenuSceneFactory;
    GameBoard::mainMenuSceneFactory = [] {
      Scene* menu = Scene::create();
      menu->setName("stubMainMenu");
      return menu;
    };
  }

  /// The shuffles and draws of a seed, from the same start whatever ran before.
  void seed() {
    QZMath::ShuffleMatrixStartXY(0, 0, 0, 0);
    QZMath::ShuffleSeriesStartAt(0, 0);
    QZMath::setSeed(seed_);
  }

  /// Runs a new game scene; returns its layer.
  GameBoard* start() {
    seed();
    Scene* scene = GameBoard::scene();
    Engine::get().director().replaceScene(scene);
    runner.step();
    board = dynamic_cast<GameBoard*>(scene->getChildren().empty() ? nullptr : scene->getChildren()[0]);
    return board;
  }

  /// Frames until the board waits for touches (false when it never does).
  bool playUntilWaiting(int frames = 240) {
    return runner.stepUntil([&] { return board && board->getFSM()->getCurrentStateName() == "fsmWaitForTouch"; },
                            frames);
  }

  /// Taps the level-over dialog's "next" button once it is there; true when the next level
  /// waits for touches.
  bool goToNextLevel() {
    for (int attempt = 0; attempt < 5 && state() != "fsmWaitForTouch"; ++attempt) {
      runner.stepSeconds(2.5f);
      if (Node* next = runner.findNodeByName("lo_btnNext")) {
        const Size size = next->getContentSize();
        runner.tap(next->convertToWorldSpace(Point(size.width / 2, size.height / 2)));
      }
      playUntilWaiting(300);
    }
    return state() == "fsmWaitForTouch";
  }

  std::string state() const { return board ? board->getFSM()->getCurrentStateName() : std::string(); }

  /// The words of the pictures on show.
  std::vector<std::string> shownWords() const { return board->getGallery()->shownWords(); }
  /// True when a picture of that word is on show.
  bool isShown(const std::string& word) const {
    const std::vector<std::string> words = shownWords();
    return std::find(words.begin(), words.end(), word) != words.end();
  }

  /// Swipes the word where the board holds it (its first occurrence); false when it is not there.
  bool swipeWord(const std::string& word, Point* start = nullptr, Point* end = nullptr) {
    Point a, b;
    if (!board->locateWord(word, &a, &b)) return false;
    if (start) *start = a;
    if (end) *end = b;
    runner.swipe(board->touchPointOfTile(a), board->touchPointOfTile(b));
    return true;
  }

  int effectsPlayed(const std::string& file) const {
    int n = 0;
    if (RecordingAudioEngine* audio = runner.audio())
      for (const auto& e : audio->effects()) n += e.file == file;
    return n;
  }

  TempDataDir dir_;       // first: the store's folder outlives the engine below
  HeadlessRunner runner;  // a fresh engine over that folder
  GameBoard* board = nullptr;
  int seed_ = 7;
  Scene* (*savedFactory)() = nullptr;
};
