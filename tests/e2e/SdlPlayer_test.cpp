// The player in-process: window events, mouse and keys reach the engine the way a device's would.
#include <gtest/gtest.h>

#include <SDL.h>

#include "../engine/TouchLog.h"
#include "Application.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "HeadlessRunner.h"
#include "Layer.h"
#include "Scene.h"
#include "SdlPlayer.h"
#include "SdlRenderer.h"
#include "TouchDispatcher.h"

namespace {

/// Counts the lifecycle calls; launches into an empty scene of a 320 × 480 design.
class CountingApp : public Application {
 public:
  // Starts a scene at once, since the tests add their layers to the running scene. With the 640 x
  // 960 frame, the design size makes one unit two pixels.
  bool applicationDidFinishLaunching() override {
    Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    Engine::get().director().setContentScaleFactor(2.0f);
    Engine::get().director().runWithScene(Scene::create());
    return true;
  }
  void applicationDidEnterBackground() override {
    ++backgrounds;
    if (events) events->push_back("background");
  }
  void applicationWillEnterForeground() override {
    ++foregrounds;
    if (events) events->push_back("foreground");
  }
  int backgrounds = 0, foregrounds = 0;
  // Pointing this at the list of a TouchLog puts handlers and touches into one sequence, so their
  // order can be compared. The list is not owned and has to outlive its use.
  std::vector<std::string>* events = nullptr;  // where the handlers are written down too, when set
};

class BackKeyLayer : public Layer {
 public:
  // The layer is handed out autoreleased: callers add it to a scene and do not delete it.
  static BackKeyLayer* create() {
    auto* layer = new BackKeyLayer();
    layer->init();
    layer->autorelease();
    return layer;
  }
  void keyBackClicked() override {
    ++presses;
    if (events) events->push_back("back");
  }
  int presses = 0;
  std::vector<std::string>* events = nullptr;
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    player = std::make_unique<SdlPlayer>(PlayerOptions{});
    ASSERT_TRUE(player->open()) << "set SDL_VIDEODRIVER=offscreen";
    ASSERT_TRUE(player->launch(app));
    // The dispatcher is given the address of a member of this fixture, so TearDown takes it out
    // again before the fixture is gone.
    Engine::get().touch().addTargetedDelegate(&finger, 0, true);
    // One frame runs ahead of the test's events, so that they meet a scene that is already
    // running.
    player->frame(SdlPlayer::kFixedDelta);
  }
  void TearDown() override {
    Engine::get().touch().removeDelegate(&finger);
    // The player is closed before the engine it works on is reset; the fullscreen test keeps the
    // same order when it replaces its player.
    player.reset();
    Engine::reset();
  }
  // Queues one event and runs one frame, so its effect can be checked as soon as this returns. Two
  // pushes are therefore two frames.
  void push(SDL_Event event) {
    SDL_PushEvent(&event);
    player->frame(SdlPlayer::kFixedDelta);
  }
  // x and y are window coordinates with y growing downwards, while design y grows upwards; the
  // tests write 960 - 200 for a point 200 above the bottom edge. SDL_Event is a union, so just the
  // member that fits the type is filled.
  SDL_Event mouse(Uint32 type, int x, int y, bool pressed) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(player->window());
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = pressed ? SDL_BUTTON_LMASK : 0;
    } else {
      e.button.windowID = SDL_GetWindowID(player->window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(player->window());
    e.window.event = what;
    return e;
  }
  // repeat marks the events a held key goes on sending, which the player must not take for new
  // presses.
  SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(player->window());
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }

  CountingApp app;
  TouchLog finger;
  // Declared last and so destroyed first, before the application and the touch log it may still
  // refer to.
  std::unique_ptr<SdlPlayer> player;
};

TEST_F(PlayerTest, TheFrameKeepsTheDesignAspectInAResizedWindow) {
  EXPECT_EQ(Engine::get().view().getFrameSize(), Size(640, 960));
  // Opening the player must have put its own renderer into the engine.
  EXPECT_NE(dynamic_cast<SdlRenderer*>(&Engine::get().renderer()), nullptr);
  struct Case {
    int width, height;
    Size frame;
    int barX, barY;  // the viewport's origin: the width of the left bar, the height of the top one
  };
  // The 640 x 960 shape is fitted into the window and centred. For 320 x 400 the height decides:
  // 640 * 400 / 960 is 267 rounded, and the 53 pixels left over make a left bar of 26. At 1000
  // wide the bars are (1000 - 640) / 2 = 180, at 1200 high (1200 - 960) / 2 = 120.
  for (const Case& c : {Case{320, 400, Size(267, 400), 26, 0}, Case{1000, 960, Size(640, 960), 180, 0},
                        Case{640, 1200, Size(640, 960), 0, 120}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    SDL_SetWindowSize(player->window(), c.width, c.height);
    // The new size takes effect within a frame, so one has to run before the view and the viewport
    // are read.
    player->frame(SdlPlayer::kFixedDelta);
    EXPECT_EQ(Engine::get().view().getFrameSize(), c.frame);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(player->renderer()->sdlRenderer(), &viewport);
    EXPECT_EQ(viewport.x, c.barX);
    EXPECT_EQ(viewport.y, c.barY);
    // The window's centre is the design's centre; a corner of the design is where the bars end.
    finger.events.clear();
    push(mouse(SDL_MOUSEBUTTONDOWN, c.width / 2, c.height / 2, true));
    // The release is at the lower left end of the bars: window y is measured from the top, so
    // c.height - c.barY is the bottom of the frame, which is design y 0.
    push(mouse(SDL_MOUSEBUTTONUP, c.barX, c.height - c.barY, false));
    EXPECT_EQ(finger.events, (std::vector<std::string>{"began {160,240}", "ended {0,0}"}));
  }
  // Resizing changes the frame, never the design size the game lays itself out in.
  EXPECT_EQ(Engine::get().view().getDesignResolutionSize(), Size(320, 480));
}

TEST_F(PlayerTest, F11SwitchesFullscreenOnAndOffAndTheOptionStartsThere) {
  // Asks for the window on each call, so it also works for the second player below. The mask
  // covers the plain fullscreen flag too, so either kind counts.
  auto fullscreen = [&] { return (SDL_GetWindowFlags(player->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  EXPECT_FALSE(fullscreen());
  push(key(SDLK_F11));
  EXPECT_TRUE(fullscreen());
  push(key(SDLK_F11, true));  // a held key does not switch back
  EXPECT_TRUE(fullscreen());
  push(key(SDLK_F11));
  EXPECT_FALSE(fullscreen());

  // --fullscreen starts there.
  player.reset();
  Engine::reset();
  PlayerOptions options;
  options.fullscreen = true;
  player = std::make_unique<SdlPlayer>(options);
  // There is no launch here: opening the window is enough for the option to take effect.
  ASSERT_TRUE(player->open());
  EXPECT_TRUE(fullscreen());
  Engine::get().touch().addTargetedDelegate(&finger, 0, true);  // as SetUp left it for TearDown
}

TEST_F(PlayerTest, TheMouseIsOneFinger) {
  push(mouse(SDL_MOUSEMOTION, 10, 10, false));  // hovering is no touch
  // Pixels are halved: x 100 becomes 50, and 200 pixels above the bottom become 100. The release
  // at 140 and 220 becomes {70,110} in the same way.
  push(mouse(SDL_MOUSEBUTTONDOWN, 100, 960 - 200, true));
  push(mouse(SDL_MOUSEMOTION, 120, 960 - 200, true));
  push(mouse(SDL_MOUSEBUTTONUP, 140, 960 - 220, false));
  // The button is up again, so this motion must add nothing to the list.
  push(mouse(SDL_MOUSEMOTION, 150, 960 - 200, false));
  EXPECT_EQ(finger.events, (std::vector<std::string>{"began {50,100}", "moved {60,100}", "ended {70,110}"}));

  // On a stretched window the pixel is mapped through the current frame.
  SDL_SetWindowSize(player->window(), 320, 480);
  player->frame(SdlPlayer::kFixedDelta);
  finger.events.clear();
  push(mouse(SDL_MOUSEBUTTONDOWN, 160, 240, true));
  push(mouse(SDL_MOUSEBUTTONUP, 160, 240, false));
  EXPECT_EQ(finger.events, (std::vector<std::string>{"began {160,240}", "ended {160,240}"}));
}

TEST_F(PlayerTest, EscapeAndBackspaceAreTheBackKey) {
  BackKeyLayer* layer = BackKeyLayer::create();
  layer->setKeypadEnabled(true);
  Engine::get().director().getRunningScene()->addChild(layer);
  push(key(SDLK_ESCAPE));
  push(key(SDLK_BACKSPACE));
  push(key(SDLK_BACKSPACE, true));  // auto-repeat is not another press
  push(key(SDLK_a));
  // Four key events were sent and two count: Escape and the first Backspace.
  EXPECT_EQ(layer->presses, 2);
}

TEST_F(PlayerTest, MinimisingGoesToTheBackgroundAndRestoringComesBack) {
  // Leaves a finger down, so that the minimise has a touch to cancel.
  push(mouse(SDL_MOUSEBUTTONDOWN, 100, 100, true));
  push(window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_TRUE(player->host().inBackground());
  EXPECT_EQ(finger.events.back(), "cancelled") << "a finger down when the app leaves is cancelled";
  push(window(SDL_WINDOWEVENT_MINIMIZED));
  push(window(SDL_WINDOWEVENT_RESTORED));
  push(window(SDL_WINDOWEVENT_RESTORED));  // a restore that follows no minimise changes nothing
  EXPECT_EQ(app.backgrounds, 1);
  EXPECT_EQ(app.foregrounds, 1);
  EXPECT_FALSE(player->host().inBackground());
}

TEST_F(PlayerTest, TheHeadlessRunnerGivesThePlayersOutcomeForTheSameEvents) {
  // A finger held across the back key and a repeated background, a lift after the background, a
  // repeated foreground, then a tap: the window's events here, the runner's calls below.
  const std::vector<std::string> outcome = {"began {50,100}", "moved {60,100}", "back",           "cancelled",
                                            "background",     "foreground",     "began {50,100}", "ended {50,100}"};
  // Sends the back key and the lifecycle calls to the list that also gets the touches, which gives
  // one order to compare. It needs a running scene to add the layer to.
  auto stage = [&](std::vector<std::string>* events) {
    BackKeyLayer* layer = BackKeyLayer::create();
    layer->events = events;
    layer->setKeypadEnabled(true);
    Engine::get().director().getRunningScene()->addChild(layer);
    app.events = events;
  };
  // A reference, not a copy: the layer and the application append to the same vector the touch log
  // fills.
  std::vector<std::string>& played = finger.events;
  stage(&played);
  push(mouse(SDL_MOUSEBUTTONDOWN, 100, 960 - 200, true));
  push(mouse(SDL_MOUSEMOTION, 120, 960 - 200, true));
  push(key(SDLK_ESCAPE));
  push(window(SDL_WINDOWEVENT_MINIMIZED));
  push(window(SDL_WINDOWEVENT_MINIMIZED));
  // The background has already cancelled this finger, so the lift leaves no "ended" in the
  // outcome.
  push(mouse(SDL_MOUSEBUTTONUP, 140, 960 - 220, false));
  push(window(SDL_WINDOWEVENT_RESTORED));
  push(window(SDL_WINDOWEVENT_RESTORED));
  push(mouse(SDL_MOUSEBUTTONDOWN, 100, 960 - 200, true));
  push(mouse(SDL_MOUSEBUTTONUP, 100, 960 - 200, false));
  EXPECT_EQ(played, outcome);

  // The player and the runner both work on the one engine that Engine::get() returns, so the
  // player has to be gone first.
  player.reset();
  HeadlessRunner runner;  // a fresh engine; the same launched application
  TouchLog headless;
  Engine::get().touch().addTargetedDelegate(&headless, 0, true);
  Engine::get().director().runWithScene(Scene::create());
  // Makes the new scene the running one, which stage() then asks the director for.
  runner.step();
  stage(&headless.events);
  runner.step();
  // The runner takes design points, with no pixels to convert: (50,100) is the player's click at
  // 100 and 960 - 200.
  runner.touchDown(Point(50, 100));
  runner.touchMove(Point(60, 100));
  runner.backKey();
  runner.enterBackground();
  runner.enterBackground();
  runner.touchUp(Point(70, 110));
  runner.enterForeground();
  runner.enterForeground();
  runner.tap(Point(50, 100));
  EXPECT_EQ(headless.events, outcome);
  // headless is declared after runner and so is destroyed before it. The application and the
  // dispatcher have to let go of it here, while it still exists.
  app.events = nullptr;
  Engine::get().touch().removeDelegate(&headless);
}

TEST_F(PlayerTest, ClosingTheWindowRunsTheBackgroundHandlerAndQuits) {
  SDL_Event close = window(SDL_WINDOWEVENT_CLOSE);
  // Queued without push(), which would run a frame: run() itself has to find the event.
  SDL_PushEvent(&close);
  EXPECT_EQ(player->run(app), SdlPlayer::kExitOk);  // the real-clock loop
  EXPECT_EQ(app.backgrounds, 1);
  // The close is handled before a first frame is counted, and the frame that SetUp ran is not
  // included.
  EXPECT_EQ(player->framesRun(), 0);
}

TEST_F(PlayerTest, TheDirectorEndingQuits) {
  Engine::get().director().end();
  EXPECT_EQ(player->run(app), SdlPlayer::kExitOk);
  EXPECT_EQ(app.backgrounds, 0);
  // Unlike the window's close, the end of the director takes effect after one frame, and the
  // background handler is not called.
  EXPECT_EQ(player->framesRun(), 1);
}

}  // namespace
