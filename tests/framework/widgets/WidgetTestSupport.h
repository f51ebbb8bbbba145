#pragma once
// A fresh headless engine with the 320 × 480 design, the game's content scale factor (the
// 640 × 960 frame: two pixels per point), the fixture levels on the asset path, a seeded game
// random source and a running scene; a screen that loads a fixture level in the level layer's
// four steps and writes every widget callback into a journal; frames of 1/60 s.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../engine/QuietRenderer.h"
#include "AudioEngine.h"
#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GLView.h"
#include "HeadlessRunner.h"
#include "LayerNoAd.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "QZButton.h"
#include "QZMath.h"
#include "QZUtil.h"
#include "RefPtr.h"
#include "Scene.h"
#include "StringObject.h"

/// A renderer that keeps the scissor boxes pushed while drawing (and nothing else).
class ScissorRecorder final : public QuietRenderer {
 public:
  static ScissorRecorder& install() { return installRenderer<ScissorRecorder>(); }
  void beginFrame(Color4) override { boxes.clear(); }
  void pushScissor(const Rect& box) override { boxes.push_back(box); }
  std::vector<Rect> boxes;  ///< this frame's boxes, in design points
};

/// A level screen that records the widgets' callbacks.
class WidgetScreen : public LayerNoAd {
 public:
  static WidgetScreen* make() {
    auto* screen = new WidgetScreen();
    screen->init();
    screen->autorelease();
    return screen;
  }
  template <class T = LevelSprite>
  T* sprite(const std::string& name) const {
    return loader_ ? dynamic_cast<T*>(loader_->spriteWithUniqueName(name)) : nullptr;
  }

  void QZButtonClickedForUniqueName(std::string name) override { note("click " + name); }
  void QZSwitchButtonValueChanged(bool status, std::string name) override {
    note("switch " + name + (status ? " on" : " off"));
  }
  void QZScoreCounterValueChanged(long value, std::string name) override {
    note("score " + name + " " + std::to_string(value));
  }
  void QZItemCounterValueChanged(long value, std::string name) override {
    note("items " + name + " " + std::to_string(value));
  }
  void QZSlideBarValueChanged(float value, std::string name) override { note("slide " + name + " " + fixed(value)); }
  void QZProgressBarValueChanged(float value, std::string name) override { note("bar " + name + " " + fixed(value)); }
  void QZProgressTimerValueChanged(float value, std::string name) override {
    note("timer " + name + " " + fixed(value));
  }
  void QZProgressMeterValueChanged(float value, std::string name) override {
    note("meter " + name + " " + fixed(value));
  }
  void QZProgressRadialValueChanged(float value, std::string name) override {
    note("radial " + name + " " + fixed(value));
  }
  void QZTableViewButton(std::string sprite, int index, std::string cell, std::string table) override {
    note("table " + table + " " + std::to_string(index) + " " + sprite + " " + cell);
  }
  void QZTableViewMovementW(float x, float, float) override { movedX.push_back(x); }
  void QZTableViewMovementH(float y, float, float) override { movedY.push_back(y); }

  /// A dialog's callback: the closing button's name.
  void dialogClosed(RefCounted* name) {
    auto* text = dynamic_cast<StringObject*>(name);
    note("closed " + (text ? text->getString() : std::string("?")));
  }

  static std::string fixed(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
  }
  void note(const std::string& line) { journal.push_back(line); }
  /// The journal lines that start with the prefix.
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : journal)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  std::vector<std::string> journal;
  std::vector<float> movedX, movedY;

 protected:
  WidgetScreen() = default;
};

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    Engine::get().director().setContentScaleFactor(2.0f);
    Engine::get().files().addSearchPath(std::string(ORVELLE_SOURCE_DIR) + "/tests/framework/widgets/fixtures");
    QZUtil::sharedManager()->transformationInit();
    LevelLoader::setStretchArt(false);
    QZMath::setSeed(20240611);
    QZButton::resetClickLock();
    scene = Scene::create();
    Engine::get().director().runWithScene(scene.get());
    runner.step();
    if (RecordingAudioEngine* audio = runner.audio()) audio->clear();
  }
  void TearDown() override {
    if (screen && screen->getParent()) screen->removeFromParent();
    screen.reset();
    scene.reset();
    QZButton::resetClickLock();
    LevelLoader::setStretchArt(true);
    LevelLoader::setActiveWorld(nullptr);
    AutoreleasePool::shared().drain();
  }
  /// A screen on stage with the fixture level loaded, after one frame (the widgets' setup).
  WidgetScreen* loadScreen(const char* level) {
    screen.reset(WidgetScreen::make());
    scene->addChild(screen.get());
    screen->loadLevel(level);
    runner.step();
    return screen.get();
  }
  /// The sound effects played so far.
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    if (RecordingAudioEngine* audio = runner.audio())
      for (const auto& played : audio->effects()) out.push_back(played.file);
    return out;
  }
  /// The seconds of n frames.
  float seconds(int frames) const { return frames * runner.frameDelta(); }

  HeadlessRunner runner;  // first member: the engine outlives everything below
  RefPtr<Scene> scene;
  RefPtr<WidgetScreen> screen;
};
