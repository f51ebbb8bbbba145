// The SDL renderer drawing into a software surface: mapping, colours, blending, batching,
// clipping, texture uploads, screenshots and the images kept for cached nodes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Director.h"
#include "DrawList.h"
#include "E2eSupport.h"
#include "Engine.h"
#include "GLView.h"
#include "Log.h"
#include "RefPtr.h"
#include "SdlRenderer.h"
#include "Texture.h"

namespace {

/// A 64 × 64 pixel target over a 32 × 32 design (two pixels a point), cleared to black.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    Engine::get().director().setContentScaleFactor(2.0f);
    view.setFrameSize(64, 64);
    view.setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    renderer = std::make_unique<SdlRenderer>(sdl, view);
    renderer->setPresentEnabled(false);
    renderer->beginFrame(Color4{0, 0, 0, 255});
  }
  void TearDown() override {
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    Engine::reset();
  }

  /// Pixel (x, y) of the target, origin top left.
  Color3 pixel(int x, int y) {
    renderer->flush();
    const auto* row = static_cast<const uint8_t*>(target->pixels) + y * target->pitch;
    return Color3{row[4 * x], row[4 * x + 1], row[4 * x + 2]};
  }
  /// The quad of a design rectangle as two triangles.
  static std::vector<Vertex> quad(Rect r, Color4 c) {
    Vertex bl{r.minX(), r.minY(), c, 0, 1}, br{r.maxX(), r.minY(), c, 1, 1};
    Vertex tl{r.minX(), r.maxY(), c, 0, 0}, tr{r.maxX(), r.maxY(), c, 1, 0};
    return {bl, br, tl, tl, br, tr};
  }
  void fill(Rect r, Color4 c, const Texture* texture = nullptr, BlendMode blend = BlendMode::Alpha) {
    std::vector<Vertex> v = quad(r, c);
    renderer->drawTriangles(texture, v.data(), static_cast<int>(v.size()), blend);
  }
  static RefPtr<Texture> solid(Color4 c, int size = 4) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return RefPtr<Texture>(Texture::createFromSurface(s, "solid"));
  }

  GLView view;
  SDL_Surface* target = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
};

const Color3 kBlack{0, 0, 0};

TEST_F(RendererTest, DesignPointsMapToPixelsWithYUp) {
  fill(Rect(0, 0, 16, 8), Color4{255, 0, 0, 255});  // bottom-left quarter-wide strip
  EXPECT_EQ(pixel(1, 62), (Color3{255, 0, 0}));
  EXPECT_EQ(pixel(30, 49), (Color3{255, 0, 0}));
  EXPECT_EQ(pixel(1, 46), kBlack);   // above the strip
  EXPECT_EQ(pixel(33, 62), kBlack);  // right of it
  EXPECT_EQ(pixel(1, 1), kBlack);

  // Exact fit stretches: a frame twice as wide as high keeps the design rectangle filling it.
  view.setFrameSize(64, 32);
  renderer->beginFrame(Color4{0, 0, 0, 255});
  fill(Rect(16, 16, 16, 16), Color4{0, 255, 0, 255});  // the top-right design quarter
  EXPECT_EQ(pixel(40, 5), (Color3{0, 255, 0}));
  EXPECT_EQ(pixel(40, 20), kBlack);
  EXPECT_EQ(pixel(20, 5), kBlack);
}

TEST_F(RendererTest, TexturesAreTintedAndBlended) {
  RefPtr<Texture> white = solid(Color4{255, 255, 255, 255});
  fill(Rect(0, 0, 32, 32), Color4{0, 0, 255, 255});
  fill(Rect(0, 0, 16, 32), Color4{255, 255, 0, 255}, white.get());                     // tinted opaque yellow
  fill(Rect(16, 0, 8, 32), Color4{255, 0, 0, 128}, white.get());                       // half-transparent red
  fill(Rect(24, 0, 8, 32), Color4{0, 255, 0, 255}, white.get(), BlendMode::Additive);  // blue + green
  EXPECT_EQ(pixel(10, 10), (Color3{255, 255, 0}));
  Color3 half = pixel(40, 10);
  EXPECT_NEAR(half.r, 128, 3);
  EXPECT_EQ(half.g, 0);
  EXPECT_NEAR(half.b, 127, 3);
  EXPECT_EQ(pixel(56, 10), (Color3{0, 255, 255}));
  // A texture's own transparent pixels let the background through.
  RefPtr<Texture> clear = solid(Color4{255, 255, 255, 0});
  fill(Rect(0, 0, 32, 32), Color4{255, 255, 255, 255}, clear.get());
  EXPECT_EQ(pixel(56, 10), (Color3{0, 255, 255}));
}

TEST_F(RendererTest, ConsecutiveDrawsOfOneTextureAndBlendShareOneCall) {
  RefPtr<Texture> a = solid(Color4{255, 0, 0, 255});
  RefPtr<Texture> b = solid(Color4{0, 255, 0, 255});
  for (int i = 0; i < 100; ++i) fill(Rect(i % 30, 1, 1, 1), Color4{}, a.get());
  renderer->flush();
  EXPECT_EQ(renderer->stats().geometryCalls, 1);
  EXPECT_EQ(renderer->stats().triangles, 200);
  EXPECT_EQ(renderer->stats().uploads, 1);

  renderer->beginFrame(Color4{});
  for (int i = 0; i < 10; ++i) fill(Rect(1, 1, 1, 1), Color4{}, i % 2 ? a.get() : b.get());
  fill(Rect(1, 1, 1, 1), Color4{});                                // plain colour
  fill(Rect(1, 1, 1, 1), Color4{});                                // joins it
  fill(Rect(1, 1, 1, 1), Color4{}, a.get());                       // texture again
  fill(Rect(1, 1, 1, 1), Color4{}, a.get(), BlendMode::Additive);  // other blend
  renderer->endFrame();
  EXPECT_EQ(renderer->stats().geometryCalls, 13);
  EXPECT_EQ(renderer->stats().uploads, 1) << "only b is new; a stays uploaded from frame to frame";
}

TEST_F(RendererTest, ScissorBoxesNestAndIntersect) {
  renderer->pushScissor(Rect(0, 0, 16, 32));  // left half
  renderer->pushScissor(Rect(8, 8, 24, 24));  // with the top-right part: x 8…16, y 8…32
  fill(Rect(0, 0, 32, 32), Color4{255, 0, 0, 255});
  renderer->popScissor();
  EXPECT_EQ(pixel(20, 10), (Color3{255, 0, 0}));
  EXPECT_EQ(pixel(12, 10), kBlack);                  // left of the inner box
  EXPECT_EQ(pixel(40, 10), kBlack);                  // right of the outer box
  EXPECT_EQ(pixel(20, 50), kBlack);                  // below the inner box
  fill(Rect(0, 0, 32, 32), Color4{0, 255, 0, 255});  // only the outer box now
  EXPECT_EQ(pixel(12, 10), (Color3{0, 255, 0}));
  EXPECT_EQ(pixel(40, 10), kBlack);
  renderer->pushScissor(Rect(20, 0, 4, 4));  // outside the outer box: nothing at all
  fill(Rect(0, 0, 32, 32), Color4{0, 0, 255, 255});
  renderer->popScissor();
  renderer->popScissor();
  EXPECT_EQ(pixel(12, 10), (Color3{0, 255, 0}));
  fill(Rect(0, 0, 32, 32), Color4{255, 255, 255, 255});  // unclipped again
  EXPECT_EQ(pixel(60, 60), (Color3{255, 255, 255}));

  LogCapture log;
  renderer->popScissor();
  renderer->pushScissor(Rect(0, 0, 1, 1));
  renderer->endFrame();
  EXPECT_TRUE(log.contains("popScissor without a matching pushScissor"));
  EXPECT_TRUE(log.contains("still open at the end of the frame"));
}

// The textures of these tests are drawn at their size (2 × 2 points, 4 × 4 pixels): stretched far
// they would be drawn as plain colour, below.
TEST_F(RendererTest, NewPixelsAreUploadedAgainAndReleasedTexturesForgotten) {
  RefPtr<Texture> texture = solid(Color4{255, 0, 0, 255});
  fill(Rect(0, 0, 2, 2), Color4{}, texture.get());
  EXPECT_EQ(pixel(1, 62), (Color3{255, 0, 0}));
  EXPECT_EQ(renderer->uploadedTextures(), 1u);

  SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(blue, nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
  // Texture::replaceSurface tells the installed renderer; this one is not installed, so the
  // version check is what notices.
  texture->replaceSurface(blue);
  fill(Rect(0, 0, 2, 2), Color4{}, texture.get());
  EXPECT_EQ(pixel(1, 62), (Color3{0, 0, 255}));
  EXPECT_EQ(renderer->stats().uploads, 2);

  renderer->textureReleased(texture.get());
  EXPECT_EQ(renderer->uploadedTextures(), 0u);
  fill(Rect(0, 0, 2, 2), Color4{}, texture.get());
  renderer->reloadAllTextures();
  EXPECT_EQ(renderer->uploadedTextures(), 0u);
  fill(Rect(0, 0, 32, 32), Color4{0, 255, 0, 255});
  EXPECT_EQ(pixel(5, 5), (Color3{0, 255, 0}));
}

TEST_F(RendererTest, ReleasingTheTextureOfTheOpenBatchDrawsItFirst) {
  RefPtr<Texture> texture = solid(Color4{255, 0, 0, 255});
  fill(Rect(0, 0, 2, 2), Color4{}, texture.get());
  renderer->textureReleased(texture.get());
  EXPECT_EQ(renderer->stats().geometryCalls, 1);
  EXPECT_EQ(pixel(1, 62), (Color3{255, 0, 0}));
}

// A dim or a curtain is a patch of one colour of a sheet stretched over the screen: the software
// renderer draws it as a rectangle of that colour (times the tint), without the texture; a
// stretched patch of several colours, or one drawn near its size, keeps the texture.
TEST_F(RendererTest, AStretchedPatchOfOneColourIsDrawnAsARectangleOfIt) {
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect left{0, 0, 4, 4}, right{4, 0, 4, 4};
  SDL_FillRect(sheet, &left, SDL_MapRGBA(sheet->format, 0, 0, 0, 255));
  SDL_FillRect(sheet, &right, SDL_MapRGBA(sheet->format, 255, 0, 0, 255));
  RefPtr<Texture> texture(Texture::createFromSurface(sheet, "sheet"));
  auto stretch = [&](Rect box, Color4 tint, float u1) {
    std::vector<Vertex> v = quad(box, tint);
    for (Vertex& corner : v) corner.u *= u1;
    renderer->drawTriangles(texture.get(), v.data(), static_cast<int>(v.size()), BlendMode::Alpha);
  };
  fill(Rect(0, 0, 32, 32), Color4{0, 0, 255, 255});
  stretch(Rect(0, 0, 32, 32), Color4{255, 255, 255, 128}, 0.5f);  // the black half, half transparent
  EXPECT_EQ(pixel(5, 5), (Color3{0, 0, 127}));
  EXPECT_EQ(pixel(63, 30), (Color3{0, 0, 127})) << "no red from beside the patch";
  EXPECT_EQ(renderer->stats().uploads, 0);

  stretch(Rect(0, 0, 32, 32), Color4{255, 255, 255, 255}, 1.0f);  // black and red
  EXPECT_EQ(renderer->stats().uploads, 1);
  EXPECT_EQ(pixel(60, 30).r, 255);
  renderer->beginFrame(Color4{0, 0, 0, 255});
  stretch(Rect(0, 0, 4, 4), Color4{255, 255, 255, 255}, 0.5f);  // 4 × 4 pixels shown as 8 × 8
  renderer->flush();
  EXPECT_EQ(renderer->stats().uploads, 0) << "uploaded already";
  EXPECT_EQ(renderer->stats().geometryCalls, 1);
  EXPECT_EQ(renderer->stats().triangles, 2);
}

TEST_F(RendererTest, ScreenshotWritesTheFrameDrawnSoFar) {
  fill(Rect(0, 16, 32, 16), Color4{255, 0, 0, 128});  // top half, half transparent
  fill(Rect(0, 0, 32, 16), Color4{0, 200, 0, 255});
  e2e::ScratchDir dir;
  ASSERT_TRUE(renderer->savePng(dir.file("shot.png")));
  e2e::Image image(dir.file("shot.png"));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.width(), 64);
  EXPECT_EQ(image.pixel(5, 60), (Color3{0, 200, 0}));
  EXPECT_NEAR(image.pixel(5, 5).r, 128, 3);
  LogCapture log;
  EXPECT_FALSE(renderer->savePng("/nonexistent/folder/shot.png"));
  EXPECT_TRUE(log.contains("cannot write"));
}

TEST_F(RendererTest, IgnoresDegenerateInput) {
  Vertex v[2] = {};
  renderer->drawTriangles(nullptr, v, 2, BlendMode::Alpha);
  renderer->drawTriangles(nullptr, nullptr, 6, BlendMode::Alpha);
  std::vector<Vertex> seven = quad(Rect(0, 0, 32, 32), Color4{255, 0, 0, 255});
  seven.push_back(seven[0]);
  renderer->drawTriangles(nullptr, seven.data(), 7, BlendMode::Alpha);  // the stray vertex is dropped
  renderer->flush();
  EXPECT_EQ(renderer->stats().triangles, 2);
  EXPECT_EQ(pixel(5, 5), (Color3{255, 0, 0}));
}

}  // namespace

namespace {

/// The same drawing on every renderer the offscreen driver offers: a window of 64 × 64 pixels
/// over a 32 × 32 design, read back from the target.
class EveryRenderer : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    Engine::reset();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    view.setFrameSize(64, 64);
    view.setDesignResolutionSize(32, 32, ResolutionPolicy::ExactFit);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, GetParam(), SDL_HINT_OVERRIDE);  // over the environment
    window = SDL_CreateWindow("t", 0, 0, 64, 64, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl = SDL_CreateRenderer(window, -1, 0);
    SDL_RendererInfo info{};
    if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0 || std::string(info.name) != GetParam())
      GTEST_SKIP() << GetParam() << " is not available here";
    renderer = std::make_unique<SdlRenderer>(sdl, view);
  }
  void TearDown() override {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    Engine::reset();
  }
  Color3 pixel(int x, int y) {
    renderer->flush();
    uint8_t rgba[4] = {};
    SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    return Color3{rgba[0], rgba[1], rgba[2]};
  }
  void fill(Rect r, Color4 c, const Texture* texture = nullptr, BlendMode blend = BlendMode::Alpha) {
    Vertex bl{r.minX(), r.minY(), c, 0, 1}, br{r.maxX(), r.minY(), c, 1, 1};
    Vertex tl{r.minX(), r.maxY(), c, 0, 0}, tr{r.maxX(), r.maxY(), c, 1, 0};
    Vertex v[6] = {bl, br, tl, tl, br, tr};
    renderer->drawTriangles(texture, v, 6, blend);
  }

  GLView view;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_P(EveryRenderer, DrawsTheSamePicture) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  RefPtr<Texture> white(Texture::createFromSurface(s, "white"));

  renderer->beginFrame(Color4{0, 0, 0, 255});
  fill(Rect(0, 0, 16, 8), Color4{255, 0, 0, 255}, white.get());  // bottom left
  renderer->pushScissor(Rect(16, 16, 16, 16));                   // top-right quarter only
  fill(Rect(0, 0, 32, 32), Color4{0, 255, 0, 255});
  renderer->popScissor();
  fill(Rect(0, 16, 8, 8), Color4{0, 0, 255, 255});
  fill(Rect(0, 16, 8, 8), Color4{128, 0, 0, 128}, white.get(), BlendMode::Premultiplied);
  fill(Rect(16, 0, 16, 8), Color4{0, 0, 200, 255});
  fill(Rect(16, 0, 16, 8), Color4{200, 0, 0, 255}, white.get(), BlendMode::Additive);

  EXPECT_EQ(pixel(4, 60), (Color3{255, 0, 0}));
  EXPECT_EQ(pixel(4, 44), (Color3{0, 0, 0}));
  EXPECT_EQ(pixel(40, 10), (Color3{0, 255, 0}));
  EXPECT_EQ(pixel(20, 10), (Color3{0, 0, 0})) << "clipped";
  EXPECT_EQ(pixel(40, 40), (Color3{0, 0, 0})) << "clipped";
  EXPECT_EQ(pixel(40, 60), (Color3{200, 0, 200}));
  // Premultiplied: red 128 over blue × (1 − 0.5). The software renderer has no such blending and
  // falls back to plain alpha (red 64).
  Color3 over = pixel(4, 20);
  EXPECT_NEAR(over.r, std::string(GetParam()) == "software" ? 64 : 128, 3);
  EXPECT_NEAR(over.b, 127, 3);
}

// Translucent quads crossing, textured and plain, over a background of two colours: shown
// through an image of the software renderer, they give the pixels they give drawn directly, also
// when the list grows, in a letterboxed frame, under a scissor box and after the context is lost.
// The OpenGL renderers keep no images.
TEST_P(EveryRenderer, AnImageShowsWhatItsListWouldDraw) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 200));
  RefPtr<Texture> pale(Texture::createFromSurface(s, "pale"));
  DrawList list;
  auto add = [&](Rect r, Color4 c, const Texture* texture) {
    Vertex bl{r.minX(), r.minY(), c, 0, 1}, br{r.maxX(), r.minY(), c, 1, 1};
    Vertex tl{r.minX(), r.maxY(), c, 0, 0}, tr{r.maxX(), r.maxY(), c, 1, 0};
    const Vertex v[6] = {bl, br, tl, tl, br, tr};
    list.add(texture, v, 6, BlendMode::Alpha);
  };
  // No edge on a pixel's centre: OpenGL breaks such ties one way in the window and the other in a
  // texture (its rows run the other way), a row's difference.
  add(Rect(3.3f, 6.1f, 20, 10), Color4{20, 36, 100, 150}, pale.get());
  add(Rect(10.1f, 2.6f, 8, 25), Color4{255, 255, 255, 90}, nullptr);
  const int owner = 0;
  if (std::string(GetParam()) != "software") {
    EXPECT_FALSE(renderer->drawImage(&owner, list));
    EXPECT_EQ(renderer->keptImages(), 0u);
    return;
  }
  // The frame's pixels (the viewport's) with the list drawn directly or through the image (or
  // directly when the renderer shows none, as a cached node does).
  bool shown = false;
  auto frame = [&](bool image) {
    renderer->beginFrame(Color4{0, 0, 0, 255});
    fill(Rect(0, 0, 32, 16), Color4{230, 240, 250, 255});
    fill(Rect(0, 16, 32, 16), Color4{30, 20, 60, 255});
    shown = image && renderer->drawImage(&owner, list);
    if (!shown) list.drawWith(*renderer);
    renderer->flush();
    SDL_Rect box{};
    SDL_RenderGetViewport(sdl, &box);
    std::vector<uint8_t> pixels(static_cast<size_t>(4 * box.w * box.h));
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), 4 * box.w);
    return pixels;
  };
  auto largestDifference = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int most = a.size() == b.size() ? 0 : 255;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
  };
  // A frame through the image: the triangles drawn into it, -1 when it was not shown.
  auto drawnInto = [&] {
    const std::vector<uint8_t> pixels = frame(true);
    const long triangles = shown ? renderer->stats().imageTriangles : -1;
    EXPECT_LE(largestDifference(pixels, frame(false)), 2);
    return triangles;
  };

  EXPECT_EQ(drawnInto(), -1) << "a new list is drawn directly until it stands still";
  EXPECT_EQ(drawnInto(), 4);
  EXPECT_EQ(drawnInto(), 0) << "kept";
  add(Rect(4.2f, 20.3f, 18, 6), Color4{200, 30, 30, 120}, pale.get());
  EXPECT_EQ(drawnInto(), 2) << "only the new quad, over what the image showed";
  std::vector<Vertex> shifted = list.vertices();
  shifted[0].x += 0.5f;
  list.clear();
  list.add(pale.get(), shifted.data(), 6, BlendMode::Alpha);
  list.add(nullptr, shifted.data() + 6, 6, BlendMode::Alpha);
  list.add(pale.get(), shifted.data() + 12, 6, BlendMode::Alpha);
  EXPECT_EQ(drawnInto(), -1) << "a vertex moved";
  EXPECT_EQ(drawnInto(), 6) << "all of it again once still";
  list.clear();
  list.add(nullptr, shifted.data() + 6, 6, BlendMode::Alpha);
  list.add(pale.get(), shifted.data() + 12, 6, BlendMode::Alpha);
  EXPECT_EQ(drawnInto(), -1);
  EXPECT_EQ(drawnInto(), 4) << "the widest quad gone, none of it left in the image";
  // A letterboxed frame of another size: the image is drawn again for its pixels.
  SDL_Rect letterbox{8, 4, 48, 56};
  SDL_RenderSetViewport(sdl, &letterbox);
  view.setFrameSize(48, 56);
  EXPECT_EQ(drawnInto(), -1);
  EXPECT_EQ(drawnInto(), 4);
  EXPECT_EQ(drawnInto(), 0);
  renderer->reloadAllTextures();
  EXPECT_EQ(renderer->keptImages(), 0u);
  EXPECT_EQ(drawnInto(), -1);
  EXPECT_EQ(drawnInto(), 4) << "drawn again after the context was lost";
  // A scissor box of the frame clips the image where it is shown.
  renderer->beginFrame(Color4{0, 0, 0, 255});
  renderer->pushScissor(Rect(0, 0, 16, 32));
  EXPECT_TRUE(renderer->drawImage(&owner, list));
  renderer->popScissor();
  EXPECT_EQ(pixel(34, 35), (Color3{0, 0, 0})) << "clipped";  // the window's pixels, not the viewport's
  EXPECT_NE(pixel(28, 35), (Color3{0, 0, 0}));
  // The image goes with its owner, or with a texture it was drawn from.
  renderer->imageReleased(&owner);
  EXPECT_EQ(renderer->keptImages(), 0u);
  frame(true);
  frame(true);
  EXPECT_EQ(renderer->keptImages(), 1u);
  renderer->textureReleased(pale.get());
  EXPECT_EQ(renderer->keptImages(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Offscreen, EveryRenderer, ::testing::Values("software", "opengl", "opengles2"));

}  // namespace
