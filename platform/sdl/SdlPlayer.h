#pragma once
// The desktop player: one window, the event loop, mouse as a finger, and the script runner.
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineHost.h"
#include "Geometry.h"
#include "PlayerOptions.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
class Application;
class Script;
struct ScriptCommand;
class SdlRenderer;

/// Runs an application in an SDL window. open() creates the window (640 × 960, or 640 × 1136
/// tall; resizable, the design's aspect kept with bars of the clear colour; at the screen's pixel
/// density; the icon assets/icon.png), the renderer and the audio, and installs them in the
/// engine; run()
/// launches the application and drives its frames until the window closes, the director ends,
/// the script ends or the frame budget is spent. The player does not own the application.
class SdlPlayer {
 public:
  /// Exit codes of run() and main().
  static constexpr int kExitOk = 0;
  static constexpr int kExitAssertFailed = 1;
  static constexpr int kExitError = 2;
  /// The frame delta of scripted and --frames runs.
  static constexpr float kFixedDelta = 1.0f / 60.0f;
  /// The longest frame delta handed to the director with the real clock.
  static constexpr float kMaxDelta = 0.1f;
  /// The window's icon, an asset.
  static constexpr const char* kIconFile = "icon.png";

  /// A program-defined script command: gets the command's words; returns "" or a failure message
  /// (the run then exits with kExitAssertFailed).
  using ScriptHook = std::function<std::string(SdlPlayer& player, const std::vector<std::string>& words)>;

  explicit SdlPlayer(PlayerOptions options);
  ~SdlPlayer();
  SdlPlayer(const SdlPlayer&) = delete;
  SdlPlayer& operator=(const SdlPlayer&) = delete;

  /// The whole program: reads the command line, opens the window, makes the application with
  /// `makeApplication` and runs it. Returns the process exit code.
  /// `configure` (optional) runs after the window opens, before the application is made.
  static int main(int argc, char** argv, const std::function<std::unique_ptr<Application>()>& makeApplication,
                  const std::function<void(SdlPlayer&)>& configure = {});

  /// Applies the data and asset folders and opens window, renderer and audio; false (one line on
  /// stderr saying how to run without a display) when no window can be opened.
  bool open();
  /// Launches the application and runs it to the end; returns an exit code.
  int run(Application& app);
  /// Launches the application (its launch handler) and seeds the random sources when asked;
  /// false (one line on stderr) when the launch handler refused. run() starts with this.
  bool launch(Application& app);
  /// Destroys the engine, then the renderer and the window (also done by the destructor).
  void close();

  /// Runs a parsed script's commands now (after launch); stops at the first failure and returns
  /// its exit code. run() does this for --script; benchmarks use it to reach a screen.
  int runScript(const Script& script);
  /// Registers a script command (before run); its words come to the hook when it runs.
  void addScriptCommand(const std::string& name, ScriptHook hook);

  // The steps a script is made of; public for programs' hooks and tests.
  /// Handles pending window events, then runs one frame of the director.
  void frame(float dt);
  /// Runs frames of the fixed delta (stops early when the run ends).
  void runFrames(int count);
  /// The engine host that the window's events reach: the mouse is finger 0 (at design points,
  /// origin bottom left), Escape and Backspace the back key, minimising the background; scripts
  /// and programs' hooks drive it too.
  EngineHost& host() { return host_; }
  /// Draws the current state again (no time passes) and writes it to a PNG file.
  bool screenshot(const std::string& path);
  /// Asks the run to end after this frame; the background handler runs first (as when the window closes).
  void requestQuit();
  bool finished() const { return finished_; }
  long framesRun() const { return framesRun_; }

  SDL_Window* window() const { return window_; }
  SdlRenderer* renderer() const { return renderer_; }
  const PlayerOptions& options() const { return options_; }
  /// Seeds the game's own random source after launch with --seed (the game owns that generator,
  /// so only it can seed it without being re-seeded from the clock later); srand48 when unset.
  void setGameSeeder(std::function<void(long)> seeder) { gameSeeder_ = std::move(seeder); }

 private:
  void handleEvent(const SDL_Event& event);
  void setWindowIcon();
  /// Fits the design's aspect into the window (letterbox) and sets the view's frame to it.
  void updateFrameSize();
  /// F11: fullscreen on the desktop's resolution, or back to the window.
  void toggleFullscreen();
  Point mouseToDesign(int x, int y) const;
  int runCommand(const Script& script, const ScriptCommand& command);
  void runRealClock();
  bool finish();

  PlayerOptions options_;
  std::function<void(long)> gameSeeder_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  SdlRenderer* renderer_ = nullptr;  // owned by the engine
  Application* app_ = nullptr;
  EngineHost host_;
  bool mouseDown_ = false;
  bool minimized_ = false;
  bool quitRequested_ = false;
  bool finished_ = false;
  bool sdlStarted_ = false;
  long framesRun_ = 0;
  std::FILE* frameTrace_ = nullptr;  // --frame-trace: open from launch to finish
  std::map<std::string, ScriptHook> hooks_;
};
