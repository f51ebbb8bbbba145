#pragma once
// The application object of the framework's demo programs: the game's launch set-up (design size
// by frame ratio, content scale 2, 1/60 s, unstretched art), then a scene holding one `Screen`.
#include <memory>
#include <string>

#include "Application.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GLView.h"
#include "LevelLoader.h"
#include "QZUtil.h"
#include "Scene.h"
#include "SdlPlayer.h"

template <class Screen>
class DemoApplication : public Application {
 public:
  /// `extraSearchPath` (may be empty) is searched for assets before the game's own.
  explicit DemoApplication(std::string extraSearchPath = "") : searchPath_(std::move(extraSearchPath)) {}

  bool applicationDidFinishLaunching() override {
    Director& director = Engine::get().director();
    director.setOpenGLView(&Engine::get().view());
    Size frame = Engine::get().view().getFrameSize();
    Engine::get().view().setDesignResolutionSize(320, frame.height / frame.width >= 1.6f ? 568 : 480,
                                                 ResolutionPolicy::ExactFit);
    director.setContentScaleFactor(2.0f);
    director.setAnimationInterval(1.0 / 60);
    if (!searchPath_.empty()) Engine::get().files().addSearchPath(searchPath_);
    QZUtil::sharedManager()->transformationInit();
    LevelLoader::dontStretchArt();
    Scene* scene = Scene::create();
    scene->addChild(Screen::create());
    director.runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { Engine::get().director().stopAnimation(); }
  void applicationWillEnterForeground() override { Engine::get().director().startAnimation(); }

 private:
  std::string searchPath_;
};

/// Runs the player around a DemoApplication<Screen>.
template <class Screen>
int runDemo(int argc, char** argv, const std::string& extraSearchPath = "") {
  return SdlPlayer::main(argc, argv,
                         [extraSearchPath] { return std::make_unique<DemoApplication<Screen>>(extraSearchPath); });
}
