#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../engine/QuietRenderer.h"
#include "AudioEngine.h"
#include "Engine.h"
#include "Loading.h"
#include "MainMenu.h"
#include "QZCSVFileReader.h"
#include "QZProgressBar.h"
#include "ScreenTestSupport.h"
#include "Texture.h"
#include "TextureCache.h"

namespace {

class LoadingScene : public ::testing::Test {
 protected:
  void SetUp() override {
    QZCSVFileReader::sharedManager()->purgeCache();
    game.runner().step();  // the loading scene enters
    loading = game.screen<Loading>();
    ASSERT_NE(loading, nullptr);
  }
  // Runs frames until the loading scene has run `stages` stages.
  void runStages(int stages) {
    ASSERT_TRUE(game.runner().stepUntil([&] { return loading->getStage() >= stages; }, 200));
  }

  LaunchedGame game;
  Loading* loading = nullptr;
};

TEST_F(LoadingScene, OneStageAFramePreloadsTheSoundsAndCachesTheTables) {
  // The frame in which the scene entered ran stage 0.
  const std::vector<std::string> sounds = {"UIClick.mp3", "yes.mp3", "no.mp3", "LevelCompleted.mp3"};
  for (int stage = 1; stage <= 4; ++stage) {
    EXPECT_EQ(loading->getStage(), stage);
    EXPECT_EQ(game.runner().audio()->preloaded(), std::vector<std::string>(sounds.begin(), sounds.begin() + stage));
    game.runner().step();
  }
  EXPECT_TRUE(QZCSVFileReader::sharedManager()->isCached("gallery"));
  EXPECT_FALSE(QZCSVFileReader::sharedManager()->isCached("Titles"));
  game.runner().step();
  EXPECT_TRUE(QZCSVFileReader::sharedManager()->isCached("Titles"));
  EXPECT_EQ(loading->getStage(), 6);
  EXPECT_EQ(game.runner().audio()->preloaded().size(), 4u);
}

// The sheets of the screens after the loading scene are decoded before their first frame and
// outlast the purge of unused textures that each new screen runs.
TEST_F(LoadingScene, TheSheetsOfTheScreensToComeAreReadyBeforeTheirFirstFrame) {
  TextureCache& textures = Engine::get().textures();
  EXPECT_EQ(textures.textureForKey("gp.png"), nullptr);
  runStages(7);
  EXPECT_GT(textures.pendingPreloads(), 0u);
  ASSERT_TRUE(game.runner().stepUntil([&] { return game.screen<MainMenu>() != nullptr; }, 200));
  game.runner().step(2);
  for (const char* sheet : {"gp.png", "gpbg.png", "hp.png", "ac.png", "lo.png", "st.png", "yn.png"}) {
    Texture* texture = textures.addImage(sheet);
    ASSERT_NE(texture, nullptr) << sheet;
    EXPECT_GT(texture->pixelsWide(), 0) << sheet;
  }
  textures.removeUnusedTextures();
  EXPECT_NE(textures.textureForKey("gp.png"), nullptr) << "preloaded sheets stay";
  EXPECT_EQ(textures.textureForKey("gp.png")->pixelsWide(), 1024);
}

// Keeps, frame by frame, the textures handed over ahead of their first draw.
class PreparingRenderer final : public QuietRenderer {
 public:
  void beginFrame(Color4) override { ++frame; }
  void prepareTexture(const Texture* texture) override { prepared.emplace_back(texture->key(), frame); }

  int frame = 0;
  std::vector<std::pair<std::string, int>> prepared;  // key, frame
};

// Uploading a sheet of 2048 × 1140 pixels takes several milliseconds: the sheets of the screens
// to come reach the renderer during the loading scene, one a frame as their decoding ends, instead
// of on the first frame of their screen.
TEST_F(LoadingScene, TheDecodedSheetsReachTheRendererOneAFrameBeforeTheMenu) {
  auto owned = std::make_unique<PreparingRenderer>();
  PreparingRenderer& renderer = *owned;
  Engine::get().setRenderer(std::move(owned));
  struct Restore {
    ~Restore() { Engine::get().setRenderer(nullptr); }
  } restore;
  const std::vector<std::string> sheets = {"mm.png", "ui.png",   "st.png", "yn.png", "hp.png",
                                           "gp.png", "gpbg.png", "lo.png", "ac.png"};
  runStages(7);  // decoding has started
  // Headless frames take no time: let the workers finish before the scene goes on.
  TextureCache& textures = Engine::get().textures();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (const std::string& sheet : sheets)
    while (!textures.isReady(sheet) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(game.runner().stepUntil([&] { return game.screen<MainMenu>() != nullptr; }, 200));
  std::map<std::string, int> frames;
  std::map<int, int> perFrame;
  for (const auto& [key, frame] : renderer.prepared) {
    frames[key] = frame;
    ++perFrame[frame];
  }
  EXPECT_EQ(frames.size(), renderer.prepared.size()) << "each sheet once";
  for (const std::string& sheet : sheets) EXPECT_EQ(frames.count(sheet), 1u) << sheet;
  for (const auto& [frame, count] : perFrame) EXPECT_EQ(count, 1) << "frame " << frame;
  ASSERT_FALSE(renderer.prepared.empty());
  EXPECT_EQ(renderer.prepared.front().first, "mm.png") << "the menu's sheet first";
}

TEST_F(LoadingScene, TheBarIsFullAfterStageNineAndStaysFull) {
  QZProgressBar* bar = loading->getProgressBar();
  ASSERT_NE(bar, nullptr);
  runStages(9);
  EXPECT_LT(bar->getTargetValue(), 0.95f);
  runStages(10);  // stage 9 done
  EXPECT_NEAR(bar->getTargetValue(), 1.0f, 1e-6);
  runStages(13);
  EXPECT_FLOAT_EQ(bar->getTargetValue(), 1.0f);
}

TEST_F(LoadingScene, TheMenuComesSixTenthsOfASecondAfterStageTen) {
  runStages(11);  // stage 10 has just run: the curtain starts to fall
  LevelSprite* curtain = game.sprite("fadeOut");
  ASSERT_NE(curtain, nullptr);
  EXPECT_TRUE(curtain->isVisible());
  EXPECT_EQ(curtain->getOpacity(), 0);
  int frames = 0;
  while (game.screen<MainMenu>() == nullptr && frames < 120) {
    game.runner().step();
    ++frames;
    if (game.screen<Loading>()) EXPECT_GE(loading->getStage(), 11 + frames - 1);  // the ticks go on
  }
  ASSERT_NE(game.screen<MainMenu>(), nullptr);
  const float seconds = frames * game.runner().frameDelta();
  EXPECT_GE(seconds, 0.6f);
  EXPECT_LE(seconds, 0.6f + 3 * game.runner().frameDelta());
}

TEST_F(LoadingScene, TheCurtainCoversTheScreenInBothDesigns) {
  runStages(11);
  game.runner().step(20);
  const Point centre = game.onScreen("fadeOut");
  EXPECT_EQ(centre, QZUtil::sharedManager()->_QZccp(160, 240));
  LevelSprite* curtain = game.sprite("fadeOut");
  EXPECT_GE(curtain->getContentSize().height * curtain->getScaleY(), 568 + 2 * 44);
}

TEST(TallLoading, TheCurtainIsCentredOnTheTallScreen) {
  LaunchedGame game(Size(640, 1136));
  game.runner().step();
  ASSERT_TRUE(game.runner().stepUntil([&] { return game.screen<Loading>()->getStage() >= 11; }, 200));
  EXPECT_EQ(game.onScreen("fadeOut"), Point(160, 284));
}

}  // namespace
