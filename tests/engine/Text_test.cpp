// TTF labels, the font cache and bitmap-font labels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "BitmapFont.h"
#include "CountingRenderer.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "FontCache.h"
#include "HeadlessRunner.h"
#include "LabelBMFont.h"
#include "LabelTTF.h"
#include "Log.h"
#include "Scene.h"
#include "Sprite.h"
#include "Texture.h"

namespace {
const char* kFixtures = ORVELLE_SOURCE_DIR "/tests/engine/fixtures";

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::get().director().setContentScaleFactor(2);
    Engine::get().files().addSearchPath(kFixtures);
  }
  Scene* runScene() {
    Scene* scene = Scene::create();
    Engine::get().director().runWithScene(scene);
    runner.step();
    return scene;
  }
  HeadlessRunner runner;
};

// The RGBA bytes of a texture pixel (x from the left, y from the top).
const uint8_t* pixel(const Texture* texture, int x, int y) {
  SDL_Surface* s = texture->surface();
  return static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4;
}

int countPixels(const Texture* texture, bool (*match)(const uint8_t*)) {
  int n = 0;
  for (int y = 0; y < texture->pixelsHigh(); ++y)
    for (int x = 0; x < texture->pixelsWide(); ++x)
      if (match(pixel(texture, x, y))) ++n;
  return n;
}
}  // namespace

TEST_F(TextTest, LabelSizesAreMeasuredHeadlessStableAndGrowWithText) {
  LabelTTF* hello = LabelTTF::create("Hello", "TestSans", 20);
  ASSERT_NE(hello, nullptr);
  Size a = hello->getContentSize();
  EXPECT_GT(a.width, 10);
  EXPECT_GT(a.height, 10);
  EXPECT_EQ(LabelTTF::create("Hello", "TestSans", 20)->getContentSize(), a);

  EXPECT_GT(LabelTTF::create("Hello world", "TestSans", 20)->getContentSize().width, a.width);
  Size big = LabelTTF::create("Hello", "TestSans", 40)->getContentSize();
  EXPECT_NEAR(big.width / a.width, 2.0, 0.15);

  // Sizes are design points: the same at content scale 1 and 2 (up to rounding of the raster).
  Engine::get().director().setContentScaleFactor(1);
  Size atOne = LabelTTF::create("Hello", "TestSans", 20)->getContentSize();
  EXPECT_NEAR(atOne.width, a.width, a.width * 0.08);
  EXPECT_NEAR(atOne.height, a.height, a.height * 0.08);
  Engine::get().director().setContentScaleFactor(2);

  // Lines: "\n" stacks lines; a box width wraps at spaces and fixes the width.
  LabelTTF* two = LabelTTF::create("Hello\nHello", "TestSans", 20);
  EXPECT_EQ(two->getLineCount(), 2u);
  EXPECT_FLOAT_EQ(two->getContentSize().height, 2 * a.height);
  EXPECT_FLOAT_EQ(two->getContentSize().width, a.width);
  LabelTTF* wrapped = LabelTTF::create("one two three four five six", "TestSans", 20, Size(70, 0), TextAlignment::Left);
  EXPECT_GE(wrapped->getLineCount(), 3u);
  EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 70);
  EXPECT_FLOAT_EQ(wrapped->getContentSize().height, wrapped->getLineCount() * a.height);
  // A word longer than the box is cut between characters rather than overflowing forever.
  LabelTTF* longWord = LabelTTF::create("abcdefghijklmnopqrstuvwxyz", "TestSans", 20, Size(40, 0), TextAlignment::Left);
  EXPECT_GE(longWord->getLineCount(), 3u);
  LabelTTF* boxed = LabelTTF::create("Hi", "TestSans", 20, Size(100, 50), TextAlignment::Right);
  EXPECT_EQ(boxed->getContentSize(), Size(100, 50));

  // Changing the text re-measures at once.
  hello->setString("Hello, wide world");
  EXPECT_GT(hello->getContentSize().width, a.width);
  hello->setFontSize(10);
  EXPECT_LT(hello->getContentSize().height, a.height);
}

TEST_F(TextTest, FaceChoiceFollowsTableFallbacksAndCjkHint) {
  FontCache& fonts = Engine::get().fonts();
  EXPECT_EQ(fonts.faceFor("TestSans", "abc").file, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  {
    LogCapture log;
    FontFace lost = fonts.faceFor("LostFile", "abc");
    EXPECT_NE(lost.file.find("DejaVuSans-Bold"), std::string::npos) << lost.file;
    EXPECT_TRUE(log.contains("no-such-font-file.ttf"));
  }
  // A name outside the table still gets a face that opens.
  FontFace unknown = fonts.faceFor("NoSuchFontAnywhere", "abc");
  EXPECT_FALSE(unknown.file.empty());
  EXPECT_NE(fonts.open(unknown, 20), nullptr);

  EXPECT_FALSE(FontCache::needsCjkFace("Hello, world! \xC3\xA9"));  // é stays latin
  const std::string kanji = "\xE6\xBC\xA2\xE5\xAD\x97";             // 漢字
  const std::string kana = "\xE3\x81\x8B\xE3\x81\xAA";              // かな
  const std::string fullWidthA = "\xEF\xBC\xA1";                    // Ａ
  for (const std::string& text : {kanji, kana, fullWidthA, "abc" + kana}) {
    EXPECT_TRUE(FontCache::needsCjkFace(text)) << text;
    EXPECT_NE(fonts.faceFor("TestSans", text).file.find("NotoSansCJK"), std::string::npos);
  }
  struct Case {
    const char* hint;
    long index;
  } cases[] = {{"ja", 0}, {"zh-Hans", 2}, {"zh-Hant", 3}, {"en", 0}, {"id", 0}};
  for (const Case& c : cases) {
    fonts.setLanguageHint(c.hint);
    EXPECT_EQ(fonts.faceFor("ArialRoundedMTBold", kanji).index, c.index) << c.hint;
  }
  fonts.setLanguageHint("zh-Hant");
  LabelTTF* label = LabelTTF::create(kanji, "ArialRoundedMTBold", 20);
  EXPECT_GT(label->getContentSize().width, 20);
  EXPECT_GT(label->getContentSize().height, 10);
}

TEST_F(TextTest, PixelsAreRenderedOnlyWhenDrawnAndOnlyAfterAChange) {
  Scene* scene = runScene();
  LabelTTF* label = LabelTTF::create("Go", "TestSans", 20);
  label->setPosition(100, 100);
  scene->addChild(label);
  runner.step(3);  // the null renderer shows nothing: no pixels are made
  EXPECT_TRUE(label->needsRender());
  EXPECT_EQ(label->getTexture(), nullptr);

  CountingRenderer& renderer = CountingRenderer::install();
  runner.step();
  ASSERT_NE(label->getTexture(), nullptr);
  EXPECT_FALSE(label->needsRender());
  ASSERT_EQ(renderer.batches.size(), 1u);
  EXPECT_EQ(renderer.batches[0].texture, label->getTexture());
  const Texture* image = label->getTexture();
  // The image covers the content box: width and height × content scale.
  EXPECT_EQ(label->getTexture()->pixelsWide(), std::lround(label->getContentSize().width * 2));
  EXPECT_EQ(label->getTexture()->pixelsHigh(), std::lround(label->getContentSize().height * 2));

  runner.step(2);
  EXPECT_EQ(label->getTexture(), image);
  label->setColor(Color3(10, 20, 30));  // a tint: same pixels, other vertex colour
  label->setString("Go");               // same text: nothing to do
  runner.step();
  EXPECT_EQ(label->getTexture(), image);
  EXPECT_EQ(renderer.batches[0].vertices[0].color, (Color4{10, 20, 30, 255}));

  label->setFontFillColor(Color3(255, 0, 0));
  EXPECT_TRUE(label->needsRender());
  runner.step();
  EXPECT_NE(label->getTexture(), image);
  EXPECT_GT(countPixels(label->getTexture(), [](const uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[3] == 255; }),
            20);
}

// A board shows 121 letters: labels of the same text and look render one image between them,
// and a change of one label's look renders a new image for that label alone.
TEST_F(TextTest, LabelsOfTheSameTextAndLookShareOneImage) {
  auto label = [](const char* text, Color3 fill) {
    LabelTTF* made = LabelTTF::create(text, "TestSans", 20);
    made->setFontFillColor(fill);
    made->renderIfNeeded();
    return made;
  };
  const Color3 white(255, 255, 255), red(255, 0, 0);
  LabelTTF* first = label("W", white);
  LabelTTF* second = label("W", white);
  ASSERT_NE(first->getTexture(), nullptr);
  EXPECT_EQ(first->getTexture(), second->getTexture());
  EXPECT_NE(label("W", red)->getTexture(), first->getTexture());
  EXPECT_NE(label("O", white)->getTexture(), first->getTexture());
  LabelTTF* bigger = LabelTTF::create("W", "TestSans", 30);
  bigger->renderIfNeeded();
  EXPECT_NE(bigger->getTexture(), first->getTexture());

  first->setFontFillColor(red);
  first->renderIfNeeded();
  EXPECT_NE(first->getTexture(), second->getTexture());
  auto isRed = [](const uint8_t* p) { return p[0] == 255 && p[1] == 0 && p[3] == 255; };
  auto isWhite = [](const uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255; };
  EXPECT_GT(countPixels(first->getTexture(), isRed), 20);
  EXPECT_EQ(countPixels(second->getTexture(), isRed), 0) << "the other label keeps its pixels";
  EXPECT_GT(countPixels(second->getTexture(), isWhite), 20);
}

TEST_F(TextTest, ShadowIsDrawnOffsetBelowTheText) {
  CountingRenderer::install();
  LabelTTF* label = LabelTTF::create("I", "TestSans", 20);
  label->setFontFillColor(Color3(255, 255, 255));
  label->enableShadow(Point(3, -3), 1.0f, 0.0f);
  label->renderIfNeeded();
  const Texture* texture = label->getTexture();
  ASSERT_NE(texture, nullptr);
  // The image grows by margins for the offset (3 points = 6 pixels on each side).
  EXPECT_EQ(texture->pixelsWide(), std::lround(label->getContentSize().width * 2) + 12);
  auto opaqueBlack = [](const uint8_t* p) { return p[3] == 255 && p[0] == 0 && p[1] == 0 && p[2] == 0; };
  auto opaqueWhite = [](const uint8_t* p) { return p[3] == 255 && p[0] == 255 && p[1] == 255 && p[2] == 255; };
  EXPECT_GT(countPixels(texture, opaqueBlack), 10);
  EXPECT_GT(countPixels(texture, opaqueWhite), 10);
  // Right of and below every white pixel's column lies shadow: the lowest black row is below the lowest white row.
  int lowestWhite = -1, lowestBlack = -1;
  for (int y = 0; y < texture->pixelsHigh(); ++y)
    for (int x = 0; x < texture->pixelsWide(); ++x) {
      if (opaqueWhite(pixel(texture, x, y))) lowestWhite = y;
      if (opaqueBlack(pixel(texture, x, y))) lowestBlack = y;
    }
  EXPECT_EQ(lowestBlack, lowestWhite + 6);

  // A blurred shadow has soft (partly transparent) pixels; switching it off renders again without them.
  label->enableShadow(Point(3, -3), 1.0f, 2.0f);
  label->renderIfNeeded();
  EXPECT_GT(countPixels(label->getTexture(), [](const uint8_t* p) { return p[3] > 0 && p[3] < 200 && p[0] == 0; }), 10);
  label->disableShadow();
  label->renderIfNeeded();
  EXPECT_EQ(label->getTexture()->pixelsWide(), std::lround(label->getContentSize().width * 2));
  EXPECT_EQ(countPixels(label->getTexture(), opaqueBlack), 0);
}

TEST_F(TextTest, BitmapFontParsesTheFixture) {
  auto font = Engine::get().fonts().bitmapFont("tinyfont.fnt");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->face, "Tiny");
  EXPECT_EQ(font->lineHeight, 10);
  EXPECT_EQ(font->base, 8);
  EXPECT_EQ(font->glyphs.size(), 3u);
  ASSERT_NE(font->glyph('B'), nullptr);
  EXPECT_EQ(font->glyph('B')->rect, Rect(7, 0, 5, 8));
  EXPECT_EQ(font->glyph('B')->xoffset, 1);
  EXPECT_EQ(font->kerningAmount('A', 'B'), -2);
  EXPECT_EQ(font->kerningAmount('B', 'A'), 0);
  EXPECT_EQ(font->pages.at(0), std::string(kFixtures) + "/tinyfont.png");
  EXPECT_EQ(Engine::get().fonts().bitmapFont("tinyfont.fnt"), font);  // parsed once

  LogCapture log;
  EXPECT_EQ(BitmapFont::parse("just some text\n", "", "junk.fnt"), nullptr);
  EXPECT_TRUE(log.contains("junk.fnt"));
  EXPECT_EQ(LabelBMFont::create("A", "missing.fnt"), nullptr);
  EXPECT_TRUE(log.contains("missing.fnt"));
}

TEST_F(TextTest, ABitmapFontPageThatLeavesTheAssetFolderIsRefused) {
  const std::string folder = std::string(kFixtures) + "/";
  for (const std::string& page : {std::string("../fixtures/tinyfont.png"), folder + "tinyfont.png"}) {
    LogCapture log;
    auto font = BitmapFont::parse("common lineHeight=10 base=8 pages=1\npage id=0 file=\"" + page +
                                      "\"\nchar id=65 x=0 y=0 width=6 height=8 xadvance=7 page=0\n",
                                  folder, "far.fnt");
    ASSERT_NE(font, nullptr) << page;
    EXPECT_TRUE(font->pages.empty()) << page;
    EXPECT_TRUE(log.contains("far.fnt: asset name " + page + " leaves the asset folder; refused")) << page;
  }
}

TEST_F(TextTest, BitmapLabelLaysOutGlyphsWithKerningLinesAndAlignment) {
  LabelBMFont* label = LabelBMFont::create("AB", "tinyfont.fnt");
  ASSERT_NE(label, nullptr);
  // Advance 7 + kerning −2 + 6 = 11 pixels; one line of 10 pixels; halved by the content scale.
  EXPECT_EQ(label->getContentSize(), Size(5.5f, 5.0f));
  ASSERT_EQ(label->getChildrenCount(), 2u);
  Sprite* a = dynamic_cast<Sprite*>(label->getChildByTag(0));
  Sprite* b = dynamic_cast<Sprite*>(label->getChildByTag(1));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getTextureRect(), Rect(0, 0, 6, 8));
  // A's centre: x 0 + 0 + 3 = 3 px, y from the top 1 + 4 = 5 px → (1.5, (10 − 5) / 2).
  EXPECT_EQ(a->getPosition(), Point(1.5f, 2.5f));
  // B starts at 7 − 2 = 5 px, offset 1, half width 2.5 → 8.5 px.
  EXPECT_EQ(b->getPosition(), Point(4.25f, 2.5f));

  label->setString("A B\nB");
  EXPECT_EQ(label->getChildrenCount(), 3u);  // the space has no image
  EXPECT_FLOAT_EQ(label->getContentSize().height, 10.0f);
  EXPECT_FLOAT_EQ(label->getContentSize().width, (7 + 4 + 6) / 2.0f);

  // Wrapping to 10 points (20 px): "AB A" would be 22 px, so "AB AB AB" breaks at each space.
  LabelBMFont* wrapped = LabelBMFont::create("AB AB AB", "tinyfont.fnt", 10, TextAlignment::Right);
  EXPECT_EQ(wrapped->getContentSize(), Size(10, 15));
  // Right alignment: "AB" (11 px) starts at 9 px; A's centre is 12 px.
  EXPECT_FLOAT_EQ(wrapped->getChildByTag(0)->getPositionX(), 6.0f);
  wrapped->setWidth(0);
  EXPECT_EQ(wrapped->getContentSize(), Size((11 + 4 + 11 + 4 + 11) / 2.0f, 5));
  LabelBMFont* centred = LabelBMFont::create("A\nAB", "tinyfont.fnt", 0, TextAlignment::Center);
  // Line 1 "A" (7 px) is centred in 11 px: starts at 2 px, centre 2 + 3 = 5 px.
  EXPECT_FLOAT_EQ(centred->getChildByTag(0)->getPositionX(), 2.5f);

  label->setColor(Color3(1, 2, 3));
  label->setOpacity(128);
  for (Node* letter : label->getChildren()) {
    EXPECT_EQ(letter->getColor(), Color3(1, 2, 3));
    EXPECT_EQ(letter->getOpacity(), 128);
  }
}
