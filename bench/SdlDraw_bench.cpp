// Frame cost of the SDL renderer on a 640 × 960 offscreen window: 2 000 sprites of one 32 × 32
// pixel texture (axis-aligned and rotated) and the menus' particle systems, with the software and
// the opengl renderers.
//
// "Quads" hands the renderer precomputed vertices (the renderer alone); "Scene" draws the same
// sprites as Sprite nodes of a scene (the engine's visit and transforms too). Each frame ends
// with a one-pixel read-back so that the GPU work (llvmpipe threads) is inside the measured time.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "ParticleSystem.h"
#include "Scene.h"
#include "SdlRenderer.h"
#include "Sprite.h"
#include "Texture.h"

namespace {

constexpr int kSprites = 2000;
const char* const kRenderers[] = {"software", "opengl"};

/// An offscreen window with the named SDL renderer, installed in a fresh engine.
struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  SdlRenderer* renderer = nullptr;  // owned by the engine
  Texture* texture = nullptr;       // retained here

  explicit Screen(const char* driver) {
    Engine::reset();
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, driver, SDL_HINT_OVERRIDE);
    window = SDL_CreateWindow("bench", 0, 0, 640, 960, 0);
    if (window) sdl = SDL_CreateRenderer(window, -1, 0);
    if (!sdl) return;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    if (std::string(info.name) != driver) {  // asked for one, got another
      SDL_DestroyRenderer(sdl);
      sdl = nullptr;
      return;
    }
    Engine& engine = Engine::get();
    engine.view().setFrameSize(640, 960);
    engine.view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    engine.director().setContentScaleFactor(2.0f);
    auto owned = std::make_unique<SdlRenderer>(sdl, engine.view());
    renderer = owned.get();
    engine.setRenderer(std::move(owned));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 240, 200, 40, 255));
    SDL_Rect inner{4, 4, 24, 24};
    SDL_FillRect(surface, &inner, SDL_MapRGBA(surface->format, 40, 120, 240, 200));
    texture = Texture::createFromSurface(surface, "bench");
    texture->retain();
  }
  ~Screen() {
    if (texture) texture->release();
    Engine::reset();  // drops the SdlRenderer and its textures first
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
  }
  bool ok() const { return renderer != nullptr; }
  void sync() {
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
  }
};

struct Placement {
  float x, y, degrees;
};

std::vector<Placement> placements(bool rotated) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(8, 312), y(8, 472), angle(0, 360);
  std::vector<Placement> out;
  for (int i = 0; i < kSprites; ++i) out.push_back({x(random), y(random), rotated ? angle(random) : 0.0f});
  return out;
}

void report(benchmark::State& state, Screen& screen) {
  state.counters["calls"] = screen.renderer->stats().geometryCalls;
  state.counters["triangles"] = static_cast<double>(screen.renderer->stats().triangles);
  state.SetLabel(kRenderers[state.range(0)]);
}

void BM_Quads(benchmark::State& state) {
  Screen screen(kRenderers[state.range(0)]);
  if (!screen.ok()) {
    state.SkipWithError("renderer not available");
    return;
  }
  // Sprites of 16 × 16 points (the 32-pixel texture at scale 2), turned about their centres.
  std::vector<Vertex> vertices;
  for (const Placement& p : placements(state.range(1) != 0)) {
    AffineTransform t = AffineTransform::translation(p.x, p.y).after(AffineTransform::rotationClockwise(p.degrees));
    Color4 c{};
    Point bl = t.apply({-8, -8}), br = t.apply({8, -8}), tl = t.apply({-8, 8}), tr = t.apply({8, 8});
    Vertex quad[6] = {{bl.x, bl.y, c, 0, 1}, {br.x, br.y, c, 1, 1}, {tl.x, tl.y, c, 0, 0},
                      {tl.x, tl.y, c, 0, 0}, {br.x, br.y, c, 1, 1}, {tr.x, tr.y, c, 1, 0}};
    vertices.insert(vertices.end(), quad, quad + 6);
  }
  for (auto _ : state) {
    screen.renderer->beginFrame(Color4{0, 0, 0, 255});
    for (int i = 0; i < kSprites; ++i)
      screen.renderer->drawTriangles(screen.texture, vertices.data() + 6 * i, 6, BlendMode::Alpha);
    screen.renderer->flush();
    screen.sync();
    screen.renderer->endFrame();
  }
  report(state, screen);
}

void BM_Scene(benchmark::State& state) {
  Screen screen(kRenderers[state.range(0)]);
  if (!screen.ok()) {
    state.SkipWithError("renderer not available");
    return;
  }
  Scene* scene = Scene::create();
  scene->retain();
  for (const Placement& p : placements(state.range(1) != 0)) {
    Sprite* sprite = Sprite::createWithTexture(screen.texture);
    sprite->setPosition(p.x, p.y);
    sprite->setRotation(p.degrees);
    scene->addChild(sprite);
  }
  AutoreleasePool::shared().drain();
  for (auto _ : state) {
    screen.renderer->beginFrame(Color4{0, 0, 0, 255});
    scene->visit(DrawContext{*screen.renderer, AffineTransform::identity(), 1.0f});
    screen.renderer->flush();
    screen.sync();
    screen.renderer->endFrame();
  }
  report(state, screen);
  scene->release();
}

// Particle systems as the menus run them: the menu's background rings and, for a busier screen,
// firework tails and smoke around it, all emitting forever; whole director frames (simulation,
// drawing, present) after two seconds of warm-up.
void BM_Particles(benchmark::State& state) {
  Screen screen(kRenderers[state.range(0)]);
  if (!screen.ok()) {
    state.SkipWithError("renderer not available");
    return;
  }
  Scene* scene = Scene::create();
  const char* files[] = {"whiteRing.plist", "fireworkTail.plist", "fireworkTail.plist", "smoke.plist"};
  int systems = state.range(1) ? 4 : 1;
  for (int i = 0; i < systems; ++i) {
    ParticleSystem* system = ParticleSystem::create(files[i]);
    if (!system) {
      state.SkipWithError("particle file missing");
      return;
    }
    system->setDuration(ParticleSystem::kDurationInfinity);
    if (i > 0) system->setPosition(80.0f * i, 240);
    scene->addChild(system);
  }
  Director& director = Engine::get().director();
  director.runWithScene(scene);
  for (int i = 0; i < 120; ++i) director.mainLoop(1.0f / 60);
  long particles = 0;
  for (Node* child : scene->getChildren())
    if (auto* system = dynamic_cast<ParticleSystem*>(child)) particles += system->getParticleCount();
  for (auto _ : state) {
    director.mainLoop(1.0f / 60);
    screen.sync();
  }
  report(state, screen);
  state.counters["particles"] = static_cast<double>(particles);
}

// Arguments: renderer (0 software, 1 opengl), rotated (0 axis-aligned, 1 rotated).
BENCHMARK(BM_Quads)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"gl", "rotated"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Scene)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"gl", "rotated"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Arguments: renderer, busy (0: the menu's rings alone, 1: with fireworks and smoke).
BENCHMARK(BM_Particles)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"gl", "busy"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start SDL video: %s\n", SDL_GetError());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
