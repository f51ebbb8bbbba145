// The browser player: the game's application object in the page's canvas (platform/web/shell),
// one frame per animation frame of the browser, with the page's lifecycle and the game's debug
// script commands reachable from JavaScript (and a --script run right after launch).
//
// storage.js mounts browser storage (IndexedDB) at the data folder and loads it before main
// runs; every flush of the store tells it to write the folder back (Module.orvelleSaved). Assets
// the game asks for while it runs (the pictures) are fetched by Module.orvelleFetchAsset.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "Engine.h"
#include "FileUtils.h"
#include "GameApplication.h"
#include "GameScriptCommands.h"
#include "KeyValueStore.h"
#include "Script.h"
#include "SdlPlayer.h"

namespace {

struct WebGame {
  explicit WebGame(PlayerOptions options) : player(std::move(options)) {}
  SdlPlayer player;
  std::unique_ptr<GameApplication> app;
  double lastFrameMs = 0;
};

// Lives for the whole page: the browser's main loop outlives main().
WebGame* game = nullptr;

void frame() {
  double now = emscripten_get_now();
  float dt = static_cast<float>((now - game->lastFrameMs) / 1000.0);
  game->lastFrameMs = now;
  game->player.frame(std::clamp(dt, 0.0f, SdlPlayer::kMaxDelta));
  if (game->player.finished()) {
    // The game ended itself (the back key on the main menu); it has saved. A page cannot quit.
    emscripten_cancel_main_loop();
    EM_ASM(Module.orvelleEnded());
  }
}

}  // namespace

extern "C" {

/// The page was hidden (visibilitychange, pagehide): the game goes to the background and saves.
EMSCRIPTEN_KEEPALIVE void orvelle_background() {
  if (game) game->player.host().enterBackground();
}

/// The page is shown again: the game comes back to the foreground.
EMSCRIPTEN_KEEPALIVE void orvelle_foreground() {
  if (!game) return;
  game->lastFrameMs = emscripten_get_now();
  game->player.host().enterForeground();
}

/// The browser's back gesture: the game's back key.
EMSCRIPTEN_KEEPALIVE void orvelle_back_key() {
  if (game) game->player.host().backKey();
}

/// Runs script commands (docs/player.md, with the game's debug commands) now, with the fixed
/// frame delta; returns the script's exit code (0, 1 for a failed assertion, 2 for a script that
/// cannot be parsed). Failures are printed on stderr, as by the desktop player.
EMSCRIPTEN_KEEPALIVE int orvelle_run_script(const char* text) {
  if (!game) return SdlPlayer::kExitError;
  Script script = Script::parse(text ? text : "", "page", gameScriptCommandNames());
  if (!script.ok()) {
    std::fprintf(stderr, "orvelle: %s\n", script.error().c_str());
    return SdlPlayer::kExitError;
  }
  int code = game->player.runScript(script);
  game->lastFrameMs = emscripten_get_now();
  return code;
}

}  // extern "C"

int main(int argc, char** argv) {
  PlayerOptions options = PlayerOptions::parse(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "orvelle: %s\n", options.error.c_str());
    return SdlPlayer::kExitError;
  }
  game = new WebGame(std::move(options));
  if (!game->player.open()) return SdlPlayer::kExitError;
  addGameScriptCommands(game->player);
  Engine::get().store().setFlushObserver([] { EM_ASM(Module.orvelleSaved()); });
  Engine::get().files().setAssetFetcher(
      [](const std::string& path) { EM_ASM({ Module.orvelleFetchAsset(UTF8ToString($0)); }, path.c_str()); });
  game->app = std::make_unique<GameApplication>();
  if (!game->player.launch(*game->app)) return SdlPlayer::kExitError;
  if (!game->player.options().script.empty()) {
    // --script: the commands run right after launch with the fixed frame delta, as in the desktop
    // player, so the same seed and script give the same game; the page hears the exit code.
    Script script = Script::load(game->player.options().script, gameScriptCommandNames());
    int code = SdlPlayer::kExitError;
    if (!script.ok())
      std::fprintf(stderr, "orvelle: %s\n", script.error().c_str());
    else
      code = game->player.runScript(script);
    EM_ASM({ Module.orvelleScriptDone($0); }, code);
  }
  game->lastFrameMs = emscripten_get_now();
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
