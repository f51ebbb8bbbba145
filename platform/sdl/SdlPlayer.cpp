/*
 * Runs the game in an SDL window: it opens the window and the backends, feeds events and frames to
 * the host, and shuts everything down again. `main` goes through open, the caller's configure
 * step, run and close; `run` parses the script, launches the application, drives frames by script,
 * by count or by the real clock, and ends in `finish`. Two flags steer the loops: `quitRequested_`
 * asks the player to stop, `finished_` says the game ended itself. Scripted and fixed-count runs
 * use a constant time step, so their timing does not depend on the machine.
 */
#include "SdlPlayer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Application.h"
#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Log.h"
#include "Scene.h"
#include "SceneQuery.h"
#include "Script.h"
#include "SdlAudioEngine.h"
#include "SdlRenderer.h"

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr int kTallHeight = 1136;

/// The player whose game is saved when the X server goes away (one window per process).
SdlPlayer* playerOfTheDisplay = nullptr;

/// Xlib calls this when the connection to the X server is lost (the server closed the display or
/// died) and ends the process when it returns; the game is saved first, as when the window closes.
int xConnectionLost(void*) {
  std::fputs("orvelle: the X server closed the display; the game is saved and the player quits\n", stderr);
  if (playerOfTheDisplay) playerOfTheDisplay->host().enterBackground();
  // _Exit runs no destructors or exit handlers, which could call into the lost display, so open
  // streams such as the frame trace are flushed by hand.
  std::fflush(nullptr);
  std::_Exit(SdlPlayer::kExitError);
}

/// Installs xConnectionLost in the Xlib that SDL loaded (nothing on other video drivers).
void watchTheXConnection(SdlPlayer* player) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // RTLD_NOLOAD gives a handle only when the library is already in the process, so the handler
  // lands in the copy SDL uses and Xlib is never loaded for its own sake.
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  using Handler = int (*)(void*);
  if (auto setHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler"))) {
    setHandler(xConnectionLost);
    playerOfTheDisplay = player;
  }
  // Only drops the reference taken above; SDL's own keeps the library, and so the handler, in
  // place.
  dlclose(xlib);
}

/// True when the file reads back as a picture at least as large as the frame: the writer's own
/// result misses errors that come when the file is closed (a full disk leaves a truncated PNG).
bool isWholePng(const std::string& path, const SDL_Rect& frame) {
  SDL_Surface* written = IMG_Load(path.c_str());
  // `frame` may be smaller than the picture, because the picture includes the letterbox bars;
  // hence at least as large, not equal.
  bool whole = written && written->w >= frame.w && written->h >= frame.h;
  if (!whole) logMessage(LogLevel::Error, "player", "the screenshot %s did not reach the disk whole", path.c_str());
  if (written) SDL_FreeSurface(written);
  return whole;
}

/// One line of text: newlines and tabs written as escapes.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}
}  // namespace

SdlPlayer::SdlPlayer(PlayerOptions options) : options_(std::move(options)) {}

SdlPlayer::~SdlPlayer() { close(); }

// The options are settled first, so `--help` and `--version` work without a display. An error in
// the arguments wins over both.
int SdlPlayer::main(int argc, char** argv, const std::function<std::unique_ptr<Application>()>& makeApplication,
                    const std::function<void(SdlPlayer&)>& configure) {
  PlayerOptions options = PlayerOptions::parse(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "orvelle: %s (see --help)\n", options.error.c_str());
    return kExitError;
  }
  if (options.help) {
    std::fputs(PlayerOptions::usage().c_str(), stdout);
    return kExitOk;
  }
  if (options.version) {
    std::fputs(PlayerOptions::versionText().c_str(), stdout);
    return kExitOk;
  }
  SdlPlayer player(std::move(options));
  if (!player.open()) return kExitError;
  // Runs after open and before run, because run reads the registered script commands before it
  // parses the script.
  if (configure) configure(player);
  std::unique_ptr<Application> app = makeApplication();
  if (!app) {
    std::fprintf(stderr, "orvelle: no application object was made\n");
    return kExitError;
  }
  int code = player.run(*app);
  // The application is destroyed while the window and the renderer still exist; only then are they
  // closed.
  app.reset();
  player.close();
  return code;
}

// Safe to call again once the window exists. Failures after SDL_Init go through `close`, which
// undoes just the parts that were made.
bool SdlPlayer::open() {
  if (window_) return true;
  if (!options_.dataDir.empty()) setenv("ORVELLE_DATA_DIR", options_.dataDir.c_str(), 1);
  if (options_.developer) setenv("ORVELLE_DEVELOPER", "1", 1);
  // A click that brings the window to the front also reaches the game as a press.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr,
                 "orvelle: cannot open a window (%s); to run without a display set SDL_VIDEODRIVER=offscreen "
                 "(and SDL_AUDIODRIVER=dummy)\n",
                 SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  // Without a display SDL falls back to a driver that shows nothing; only run that way on request.
  const char* driver = SDL_GetCurrentVideoDriver();
  // The hint also reflects the environment variable SDL_VIDEODRIVER. It may be a list, hence the
  // substring search: `x11,offscreen` counts as asking for offscreen.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strstr(asked, driver))) {
    std::fprintf(stderr,
                 "orvelle: no display found; to run without a display set SDL_VIDEODRIVER=offscreen "
                 "(and SDL_AUDIODRIVER=dummy)\n");
    close();
    return false;
  }
  int height = options_.tall ? kTallHeight : kHeight;
#ifdef __EMSCRIPTEN__
  // In a page the canvas takes the size the page gives it, in device pixels.
  const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
  const Uint32 windowFlags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (options_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
  window_ = SDL_CreateWindow("Orvelle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, height, windowFlags);
  if (!window_) {
    std::fprintf(stderr,
                 "orvelle: cannot open a window (%s); to run without a display set SDL_VIDEODRIVER=offscreen "
                 "(and SDL_AUDIODRIVER=dummy)\n",
                 SDL_GetError());
    close();
    return false;
  }
  // The software renderer draws into the window's framebuffer. Offscreen, SDL would otherwise show
  // that framebuffer through an OpenGL texture (Mesa's software OpenGL): an upload and a draw of the
  // whole window each frame, for a window nobody sees.
  if (driver && std::strcmp(driver, "offscreen") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Takes SDL's first suitable renderer; the software one is the fallback when none can be made.
  sdlRenderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdlRenderer_) {
    std::fprintf(stderr, "orvelle: cannot create a renderer for the window (%s)\n", SDL_GetError());
    close();
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0)
    logMessage(LogLevel::Info, "sdl", "renderer %s, video driver %s", info.name, SDL_GetCurrentVideoDriver());

  Engine& engine = Engine::get();
  if (!options_.dataDir.empty()) engine.files().setWritablePath(options_.dataDir);
  if (!options_.assets.empty()) engine.files().setAssetRoot(options_.assets);
  logMessage(LogLevel::Info, "player", "assets %s", engine.files().assetRoot().c_str());
  setWindowIcon();
  watchTheXConnection(this);
  // The engine owns the renderer, and `renderer_` is only a borrowed pointer. `close` resets it
  // when it takes the renderer away from the engine.
  auto renderer = std::make_unique<SdlRenderer>(sdlRenderer_, engine.view());
  renderer_ = renderer.get();
  engine.setRenderer(std::move(renderer));
  // No application is set yet, so this makes the whole window the frame.
  updateFrameSize();
  // A missing audio device is no failure: the engine simply keeps the audio it had.
  if (auto audio = SdlAudioEngine::open()) engine.setAudio(std::move(audio));
  return true;
}

// Each handle is tested and then cleared, so calling this twice, as `main` and the destructor do,
// is harmless. The order matters: pooled objects go first, then the engine's backends, then the
// SDL renderer and window they use, and SDL itself last.
void SdlPlayer::close() {
  if (frameTrace_) std::fclose(frameTrace_);
  frameTrace_ = nullptr;
  if (playerOfTheDisplay == this) playerOfTheDisplay = nullptr;
  // Objects made since the last frame (all of them when no frame ran) are released now.
  if (Engine::exists()) AutoreleasePool::shared().drain();
  if (renderer_ && Engine::exists()) {
    // The engine lives on (services may still hold nodes); only the backends that need SDL go.
    Engine::get().setRenderer(nullptr);
    Engine::get().setAudio(nullptr);
  }
  renderer_ = nullptr;
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  sdlRenderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
  app_ = nullptr;
}

// A second hook under the same name replaces the first. Register before `run`, which hands the
// names to the script parser.
void SdlPlayer::addScriptCommand(const std::string& name, ScriptHook hook) { hooks_[name] = std::move(hook); }

void SdlPlayer::setWindowIcon() {
  std::string path = Engine::get().files().fullPathForFilename(kIconFile);
  SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str());
  if (!icon) {
    logMessage(LogLevel::Warning, "player", "the window has no icon: %s not loaded", kIconFile);
    return;
  }
  // SDL copies the picture, so the surface can be freed at once.
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

// Recomputes the viewport and the frame size the game sees. It has to run after each change of the
// window's size and after the application has set its design size.
void SdlPlayer::updateFrameSize() {
  int width = 0, height = 0;
  // With no usable size, the last viewport and frame stay in force.
  if (SDL_GetRendererOutputSize(sdlRenderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
  // The largest rectangle of the design's aspect, centred; the rest of the window shows the
  // clear colour (SDL_RenderClear ignores the viewport).
  GLView& view = Engine::get().view();
  const Size design = view.getDesignResolutionSize();
  SDL_Rect box{0, 0, width, height};
  // Before launch the whole window is the frame: the application picks its design from it.
  if (app_ && design.width > 0 && design.height > 0) {
    // The smaller ratio makes the whole design fit. A 320 × 568 design in a 640 × 960 output gives
    // min(2, 1.690), so the box is 541 × 960 with x at (640 - 541) / 2 = 49 and y at 0.
    const float scale = std::min(static_cast<float>(width) / design.width, static_cast<float>(height) / design.height);
    // The clamp keeps a tiny window from rounding the box down to nothing.
    box.w = std::clamp(static_cast<int>(std::lround(design.width * scale)), 1, width);
    box.h = std::clamp(static_cast<int>(std::lround(design.height * scale)), 1, height);
    box.x = (width - box.w) / 2;
    box.y = (height - box.h) / 2;
  }
  SDL_RenderSetViewport(sdlRenderer_, &box);
  view.setFrameSize(static_cast<float>(box.w), static_cast<float>(box.h));
}

void SdlPlayer::toggleFullscreen() {
  // The desktop fullscreen flag contains the plain fullscreen bit, so this is true in either mode.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    logMessage(LogLevel::Warning, "player", "cannot switch fullscreen: %s", SDL_GetError());
  // Done at once, so the next drawing does not depend on the size event having arrived.
  updateFrameSize();
}

// Goes from window points to output pixels, then to the letterboxed box, and leaves the last step
// to the director. On a display with two pixels per point, a mouse at (100, 50) is pixel (200,
// 100), less the box's corner. Points on the bars fall outside the frame and are passed on all the
// same.
Point SdlPlayer::mouseToDesign(int x, int y) const {
  int windowW = 0, windowH = 0, pixelsW = 0, pixelsH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  SDL_GetRendererOutputSize(sdlRenderer_, &pixelsW, &pixelsH);
  float px = windowW > 0 ? static_cast<float>(x) * static_cast<float>(pixelsW) / static_cast<float>(windowW) : x;
  float py = windowH > 0 ? static_cast<float>(y) * static_cast<float>(pixelsH) / static_cast<float>(windowH) : y;
  SDL_Rect box{};
  SDL_RenderGetViewport(sdlRenderer_, &box);
  return Engine::get().director().convertToGL(Point{px - static_cast<float>(box.x), py - static_cast<float>(box.y)});
}

void SdlPlayer::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: requestQuit(); break;
    case SDL_WINDOWEVENT:
      // Events of other windows are ignored.
      if (window_ && event.window.windowID != SDL_GetWindowID(window_)) break;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: updateFrameSize(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized_ = true;
          host_.enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          // These events also arrive without a minimise before them, for instance when the window
          // is first shown. The flag makes sure the game returns to the foreground only after it
          // was sent to the background.
          if (minimized_) {
            minimized_ = false;
            host_.enterForeground();
          }
          break;
        case SDL_WINDOWEVENT_CLOSE: requestQuit(); break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = true;
        host_.touchBegan(mouseToDesign(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      // `mouseDown_` keeps the mouse from steering a touch that a script began, and `touchHeld`
      // covers a touch that ended while the button was still down.
      if (mouseDown_ && host_.touchHeld() && (event.motion.state & SDL_BUTTON_LMASK))
        host_.touchMoved(mouseToDesign(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        // Cleared even when the touch is gone already, so the next press starts fresh.
        mouseDown_ = false;
        if (host_.touchHeld()) host_.touchEnded(mouseToDesign(event.button.x, event.button.y));
      }
      break;
    case SDL_KEYDOWN:
      // Auto-repeat is ignored here and for the back keys; otherwise holding F11 would keep
      // flipping the window.
      if (!event.key.repeat && event.key.keysym.sym == SDLK_F11) toggleFullscreen();
      if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                                event.key.keysym.sym == SDLK_AC_BACK))
        host_.backKey();
      // Arrows and Tab accept auto-repeat, so holding one keeps moving on, while the enter keys
      // act once per press.
      switch (event.key.keysym.sym) {
        case SDLK_UP: host_.navigationKey(NavigationKey::Up); break;
        case SDLK_DOWN: host_.navigationKey(NavigationKey::Down); break;
        case SDLK_LEFT: host_.navigationKey(NavigationKey::Left); break;
        case SDLK_RIGHT: host_.navigationKey(NavigationKey::Right); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
          if (!event.key.repeat) host_.navigationKey(NavigationKey::Enter);
          break;
        case SDLK_TAB:
          host_.navigationKey((event.key.keysym.mod & KMOD_SHIFT) ? NavigationKey::Previous : NavigationKey::Next);
          break;
        default: break;
      }
      break;
    // The graphics driver has dropped texture contents, so they have to be uploaded again.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (renderer_) renderer_->reloadAllTextures();
      break;
    default: break;
  }
}

// Draws the running scene afresh instead of reading what was last shown, because the back buffer
// is undefined after it has been presented. No game time passes.
bool SdlPlayer::screenshot(const std::string& path) {
  if (!renderer_) return false;
  Director& director = Engine::get().director();
  renderer_->beginFrame(director.getClearColor());
  if (Scene* scene = director.getRunningScene())
    scene->visit(DrawContext{*renderer_, AffineTransform::identity(), 1.0f});
  // The whole window, letterbox bars included.
  renderer_->flush();
  SDL_Rect box{};
  SDL_RenderGetViewport(sdlRenderer_, &box);
  // A null viewport means the whole output. Pending drawing was flushed first, while the game's
  // box still applied, and the box is put back before the frame ends because later frames draw
  // inside it.
  SDL_RenderSetViewport(sdlRenderer_, nullptr);
  bool ok = renderer_->savePng(path) && isWholePng(path, box);
  SDL_RenderSetViewport(sdlRenderer_, &box);
  renderer_->endFrame();
  if (ok) logMessage(LogLevel::Info, "player", "screenshot %s", path.c_str());
  return ok;
}

// Only raises a flag, which makes it callable from event handling and script hooks; the loops see
// it before their next frame.
void SdlPlayer::requestQuit() { quitRequested_ = true; }

// Handles waiting events before the game's frame, so input counts in the same frame. When an event
// asks to quit, the frame is neither run nor counted.
void SdlPlayer::frame(float dt) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
  if (quitRequested_) return;
  Director& director = Engine::get().director();
  const uint64_t start = frameTrace_ ? SDL_GetPerformanceCounter() : 0;
  host_.frame(dt);
  if (frameTrace_) {
    // Covers the host's frame alone, without event handling or the wait between frames.
    const double ms = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    std::fprintf(frameTrace_, "%.3f\n", ms);
  }
  ++framesRun_;
  if (director.isEnded()) finished_ = true;
  // The limit holds in scripted runs too: with `--frames 100` a script is cut off once 100 frames
  // have run.
  if (options_.frames && framesRun_ >= *options_.frames) quitRequested_ = true;
}

void SdlPlayer::runFrames(int count) {
  // Stops early on either flag, so a long wait in a script does not delay quitting.
  for (int i = 0; i < count && !quitRequested_ && !finished_; ++i) frame(kFixedDelta);
}

void SdlPlayer::runRealClock() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t last = SDL_GetPerformanceCounter();
  Director& director = Engine::get().director();
  while (!quitRequested_ && !finished_) {
    uint64_t start = SDL_GetPerformanceCounter();
    // Measured from the start of one frame to the start of the next, so it includes the sleep in
    // between.
    float dt = static_cast<float>(static_cast<double>(start - last) / frequency);
    last = start;
    // After a long stall the game advances by at most kMaxDelta instead of jumping.
    frame(std::min(dt, kMaxDelta));
    // The null event pointer below leaves the event in the queue, where the next frame picks it
    // up. The timeout of 100 ms keeps the loop checking its flags.
    if (!director.isAnimating()) {
      // In the background nothing draws: sleep until something happens.
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }
    double interval = director.getAnimationInterval() > 0 ? director.getAnimationInterval() : 1.0 / 60;
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    // The cast drops fractions of a millisecond: with an interval of 16.67 ms and 5 ms spent, the
    // delay is 11 ms. A frame that overran is not followed by any delay.
    if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000.0));
  }
}

int SdlPlayer::run(Application& app) {
  if (!window_ && !open()) return kExitError;
  std::set<std::string> extra;
  // Lets the parser accept the registered commands as verbs.
  for (auto& hook : hooks_) extra.insert(hook.first);
  Script script;
  if (!options_.script.empty()) {
    // Parsed before the launch, so a typing error in the script is reported without the game
    // having started.
    script = Script::load(options_.script, extra);
    if (!script.ok()) {
      std::fprintf(stderr, "orvelle: %s\n", script.error().c_str());
      return kExitError;
    }
  }
  if (!launch(app)) return kExitError;
  int code = kExitOk;
  if (!options_.script.empty())
    code = runScript(script);
  else if (options_.frames)
    runFrames(*options_.frames);
  else
    runRealClock();
  // Runs after a failed script as well, so the game is saved and the screenshot still written. Its
  // own failure only counts when there is no earlier code to report.
  if (!finish() && code == kExitOk) code = kExitError;
  return code;
}

bool SdlPlayer::launch(Application& app) {
  // From here on updateFrameSize fits the frame to the design, as it takes a set application as
  // its sign.
  app_ = &app;
  // State from an earlier run is reset, so the same player can run again.
  minimized_ = false;
  quitRequested_ = finished_ = false;
  framesRun_ = 0;
  if (!options_.frameTrace.empty() && !frameTrace_) {
    frameTrace_ = std::fopen(options_.frameTrace.c_str(), "w");
    if (!frameTrace_) {
      std::fprintf(stderr, "orvelle: cannot write the frame trace %s\n", options_.frameTrace.c_str());
      return false;
    }
  }
  if (app.run() != 0) {
    std::fprintf(stderr, "orvelle: the application did not launch\n");
    return false;
  }
  updateFrameSize();  // the application has set its design size
  // Seeding follows the launch, so random numbers drawn during it do not shift the sequence that
  // comes after.
  if (options_.seed) {
    if (gameSeeder_)
      gameSeeder_(*options_.seed);
    else
      srand48(*options_.seed);
    // Only the low 32 bits reach the engine: -1 becomes 4294967295, and seeds that differ by a
    // multiple of 2^32 are the same here.
    Engine::get().random().seed(static_cast<uint32_t>(*options_.seed));
  }
  return true;
}

bool SdlPlayer::finish() {
  bool ok = true;
  // Taken before the background handler runs, so the picture shows the game as the run left it.
  if (!options_.screenshot.empty() && !screenshot(options_.screenshot)) {
    std::fprintf(stderr, "orvelle: cannot write the screenshot %s\n", options_.screenshot.c_str());
    ok = false;
  }
  // Quitting (window closed, script or frames done) goes through the background handler so that
  // the game is saved; a game that ended itself has already done what it wanted.
  if (!finished_) host_.enterBackground();
  // Stops the frame loops, and keeps a second call from saving again.
  finished_ = true;
  // Trace lines are buffered, so a full disk may show up only when the file is closed.
  if (frameTrace_ && std::fclose(frameTrace_) != 0) {
    std::fprintf(stderr, "orvelle: cannot write the frame trace %s\n", options_.frameTrace.c_str());
    ok = false;
  }
  frameTrace_ = nullptr;
  return ok;
}

// Stops at the first command that fails and returns its code. When the run is quitting or the game
// has ended, the remaining commands are skipped and the result is still kExitOk.
int SdlPlayer::runScript(const Script& script) {
  for (const ScriptCommand& command : script.commands()) {
    if (quitRequested_ || finished_) break;
    int code = runCommand(script, command);
    if (code != kExitOk) return code;
  }
  return kExitOk;
}

int SdlPlayer::runCommand(const Script& script, const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  auto where = [&]() { return script.name() + ":" + std::to_string(command.line) + ": "; };
  switch (command.kind) {
    case Kind::Wait:
      // Negative `frames` marks a wait in seconds, which is divided by the fixed step and rounded
      // to the nearest whole frame.
      runFrames(command.frames >= 0 ? command.frames : static_cast<int>(std::lround(command.seconds / kFixedDelta)));
      break;
    case Kind::Tap:
      // The frame between press and release lets the game see the touch held once; the one after
      // lets it react before the next command.
      host_.touchBegan(command.from);
      runFrames(1);
      host_.touchEnded(command.from);
      runFrames(1);
      break;
    case Kind::Swipe: {
      host_.touchBegan(command.from);
      runFrames(1);
      for (int i = 1; i <= command.frames; ++i) {
        // With 10 moves, t runs 0.1, 0.2 and so on up to 1, so the last move lands on the end
        // point. The whole swipe takes 12 frames: one for the press, ten for the moves, one for
        // the release.
        float t = static_cast<float>(i) / static_cast<float>(command.frames);
        host_.touchMoved(command.from + (command.to - command.from) * t);
        runFrames(1);
      }
      host_.touchEnded(command.to);
      runFrames(1);
      break;
    }
    // These three run no frame themselves, so a script puts `wait` between them when the game
    // should see the steps apart.
    case Kind::Down: host_.touchBegan(command.from); break;
    case Kind::Move: host_.touchMoved(command.from); break;
    case Kind::Up: host_.touchEnded(command.from); break;
    case Kind::BackKey: host_.backKey(); break;
    case Kind::Key: {
      static const std::map<std::string, NavigationKey> kKeys = {{"up", NavigationKey::Up},
                                                                 {"down", NavigationKey::Down},
                                                                 {"left", NavigationKey::Left},
                                                                 {"right", NavigationKey::Right},
                                                                 {"enter", NavigationKey::Enter},
                                                                 {"tab", NavigationKey::Next},
                                                                 {"shift-tab", NavigationKey::Previous}};
      // `at` would throw on an unknown name. The parser admits only the names in this table, so a
      // key added there needs an entry here.
      host_.navigationKey(kKeys.at(command.text));
      break;
    }
    case Kind::Background: host_.enterBackground(); break;
    case Kind::Foreground: host_.enterForeground(); break;
    case Kind::Window:
      SDL_SetWindowSize(window_, static_cast<int>(command.from.x), static_cast<int>(command.from.y));
      // The size event would be handled only in the next frame, and the following command may
      // already depend on the new frame.
      updateFrameSize();
      break;
    case Kind::Screenshot:
      if (!screenshot(command.text)) {
        std::fprintf(stderr, "orvelle: %scannot write the screenshot %s\n", where().c_str(), command.text.c_str());
        return kExitError;
      }
      break;
    case Kind::AssertScene: {
      std::string shown = runningSceneClassName();
      // The full class name must match, including any namespace the demangled name carries.
      if (shown != command.text) {
        std::fprintf(stderr, "orvelle: %sassert scene %s failed: the running scene shows %s\n", where().c_str(),
                     command.text.c_str(), shown.empty() ? "nothing" : shown.c_str());
        return kExitAssertFailed;
      }
      break;
    }
    case Kind::AssertLabel: {
      std::vector<std::string> texts = visibleLabelTexts(Engine::get().director().getRunningScene());
      // One visible label with exactly this text is enough; part of a text does not match.
      for (const std::string& text : texts)
        if (text == command.text) return kExitOk;
      std::string seen;
      // At most 12 texts are listed, quoted and separated by commas, and `...` follows when there
      // are more.
      for (size_t i = 0; i < texts.size() && i < 12; ++i) seen += (i ? ", \"" : "\"") + oneLine(texts[i]) + "\"";
      if (texts.size() > 12) seen += ", ...";
      std::fprintf(stderr, "orvelle: %sassert label \"%s\" failed: visible labels: %s\n", where().c_str(),
                   oneLine(command.text).c_str(), seen.empty() ? "none" : seen.c_str());
      return kExitAssertFailed;
    }
    case Kind::Quit: requestQuit(); break;
    case Kind::Extra: {
      auto it = hooks_.find(command.words.empty() ? "" : command.words[0]);
      if (it == hooks_.end()) break;
      // A hook reports success with an empty string; any other text is printed as the reason and
      // ends the script as a failed assertion.
      std::string failure = it->second(*this, command.words);
      if (!failure.empty()) {
        std::fprintf(stderr, "orvelle: %s%s\n", where().c_str(), oneLine(failure).c_str());
        return kExitAssertFailed;
      }
      break;
    }
  }
  return kExitOk;
}
