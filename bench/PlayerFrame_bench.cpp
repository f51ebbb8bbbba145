// Frame cost of whole screens in the player: the application runs offscreen in a 640 × 960
// window; a script leads to each screen, then frames of 1/60 s are timed (the director's whole
// frame: actions, scheduler, drawing, present) with a one-pixel read-back so that the renderer's
// work is inside the time. The program runs itself once per renderer (opengl, then software);
// set SDL_RENDER_DRIVER to time only one. With --benchmark_out=FILE each renderer writes its own
// file, FILE with the renderer's name before the extension (frames.opengl.json, frames.software.json).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Application.h"
#include "PlayerFrame.h"
#include "Script.h"
#include "SdlPlayer.h"
#include "SdlRenderer.h"

namespace {

constexpr int kFrames = 240;

SdlPlayer* player = nullptr;
bool broken = false;

void timeScreen(benchmark::State& state, const BenchScreen& screen) {
  if (broken) {
    state.SkipWithError("an earlier screen failed");
    return;
  }
  Script script = Script::parse(screen.script, screen.name);
  if (!script.ok() || player->runScript(script) != SdlPlayer::kExitOk || player->finished()) {
    broken = true;
    state.SkipWithError("the script did not reach the screen");
    return;
  }
  SDL_Renderer* sdl = player->renderer()->sdlRenderer();
  for (auto _ : state) {
    player->frame(SdlPlayer::kFixedDelta);
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
  }
  state.counters["calls"] = player->renderer()->stats().geometryCalls;
  state.counters["triangles"] = static_cast<double>(player->renderer()->stats().triangles);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl, &info);
  state.SetLabel(info.name);
}

// The argument list for one renderer's run: --benchmark_out=FILE names that renderer's own file.
std::vector<std::string> argumentsFor(char** argv, const std::string& driver) {
  const std::string flag = "--benchmark_out=";
  std::vector<std::string> args;
  for (char** a = argv; *a; ++a) {
    std::string arg = *a;
    if (arg.rfind(flag, 0) == 0) {
      std::string file = arg.substr(flag.size());
      size_t dot = file.find_last_of('.');
      size_t slash = file.find_last_of('/');
      if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = file.size();
      arg = flag + file.substr(0, dot) + "." + driver + file.substr(dot);
    }
    args.push_back(arg);
  }
  return args;
}

int runEachRenderer(char** argv) {
  int worst = 0;
  for (const char* driver : {"opengl", "software"}) {
    std::vector<std::string> args = argumentsFor(argv, driver);
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
      std::vector<char*> childArgv;
      for (std::string& arg : args) childArgv.push_back(arg.data());
      childArgv.push_back(nullptr);
      setenv("SDL_RENDER_DRIVER", driver, 1);
      execv("/proc/self/exe", childArgv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) worst = 1;
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!std::getenv("SDL_RENDER_DRIVER")) return runEachRenderer(argv);

  benchmark::Initialize(&argc, argv);
  SdlPlayer sdlPlayer{PlayerOptions{}};
  if (!sdlPlayer.open()) return 1;
  player = &sdlPlayer;
  std::unique_ptr<Application> app = makeBenchApplication();
  if (!sdlPlayer.launch(*app)) return 1;
  for (const BenchScreen& screen : benchScreens()) {
    benchmark::RegisterBenchmark(("BM_Frame/" + screen.name).c_str(),
                                 [screen](benchmark::State& state) { timeScreen(state, screen); })
        ->Iterations(kFrames)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  app.reset();
  sdlPlayer.close();
  return 0;
}
