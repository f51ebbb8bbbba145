// The interface in five languages: every text the screens show is a key of the strings table
// with a text in each language, the achievement titles are shown as players read them, and the
// texts stay inside the cards and plates they sit on.
#include <gtest/gtest.h>

#include <json/json.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "Achievement.h"
#include "AchievementScene.h"
#include "FileUtils.h"
#include "Gallery.h"
#include "GameSceneSupport.h"
#include "GameSettingsDialog.h"
#include "HelpScene.h"
#include "KeyValueStore.h"
#include "LabelTTF.h"
#include "LevelOverDialog.h"
#include "LocalizedString.h"
#include "MainMenu.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZCSVFileReader.h"
#include "QZLabelTTF.h"
#include "QZString.h"
#include "QZTableView.h"
#include "ScreenTestSupport.h"
#include "StringObject.h"
#include "Texture.h"
#include "YNDialog.h"

namespace {

const char* const kLanguages[] = {"en", "zh-Hant", "zh-Hans", "ja", "id"};

// Texts made by code from a key's text hold digits ("3/30", "Level 3"); plain keys have none.
bool isKey(const std::string& text) {
  bool letter = false;
  for (unsigned char c : text) {
    if (c >= '0' && c <= '9') return false;
    if (std::isalpha(c) || c >= 0x80) letter = true;
  }
  return letter;
}

void forEachNode(Node* node, const std::function<void(Node*)>& visit) {
  if (!node) return;
  visit(node);
  for (Node* child : node->getChildren()) forEachNode(child, visit);
}

Json::Value readJson(const std::string& name) {
  Json::Value root;
  auto text = Engine::get().files().readFile(name);
  if (!text) return root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  reader->parse(text->data(), text->data() + text->size(), &root, &errors);
  return root;
}

// The printf directives of a text, in order ("%d", "%s").
std::vector<std::string> directives(const std::string& text) {
  std::vector<std::string> found;
  static const std::regex directive("%[-+ #0-9.]*[a-z]");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), directive); it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}

// The DefaultText of every TTF label of a level file.
void labelTexts(const Json::Value& node, std::vector<std::string>& texts) {
  if (node.isObject()) {
    const Json::Value& cls = node["class"];
    if (cls.isObject() && cls["name"].asString() == "LHLabelTTF")
      texts.push_back(cls["properties"]["DefaultText"].asString());
    for (const std::string& key : node.getMemberNames()) labelTexts(node[key], texts);
  } else if (node.isArray()) {
    for (const Json::Value& child : node) labelTexts(child, texts);
  }
}

class Interface : public ::testing::Test {
 protected:
  ~Interface() override { MainMenu::useLanguage(1); }
  void unlockAll() {
    for (int row = 0; row < Achievement::kAchievementCount; ++row)
      Achievement::sharedManager()->recordStatusAndPopUpWithLayer(nullptr, row);
  }
  // Every TTF label of the running scene whose text is a key but has no text in the language.
  std::vector<std::string> missingTexts() {
    std::vector<std::string> missing;
    forEachNode(game.runner().runningScene(), [&](Node* node) {
      auto* label = dynamic_cast<QZLabelTTF*>(node);
      if (label && isKey(label->getString()) && !HasLocalizedString(label->getString()))
        missing.push_back(label->getString());
    });
    return missing;
  }
  LaunchedGame game;
};

// The table itself: each entry has a non-empty text in each language with the key's directives,
// and the texts of the level files and the title table are keys of it.
TEST_F(Interface, TheStringsTableCoversTheLevelsAndTitlesInEveryLanguage) {
  const Json::Value table = readJson("strings.json");
  ASSERT_TRUE(table["strings"].isObject());
  for (const std::string& key : table["strings"].getMemberNames()) {
    const Json::Value& entry = table["strings"][key];
    EXPECT_EQ(entry.size(), 5u) << key;
    for (const char* language : kLanguages) {
      ASSERT_TRUE(entry[language].isString()) << key << " has no " << language;
      const std::string text = entry[language].asString();
      EXPECT_FALSE(text.empty()) << key << " " << language;
      EXPECT_EQ(directives(text), directives(key)) << key << " " << language;
    }
  }
  std::vector<std::string> keys;
  const std::filesystem::path levels = std::filesystem::path(Engine::get().files().assetRoot()) / "levels";
  for (const auto& file : std::filesystem::directory_iterator(levels))
    if (file.path().extension() == ".plhs") labelTexts(readJson(file.path().filename().string()), keys);
  ASSERT_GT(keys.size(), 20u);
  if (const RefPtr<ObjectArray> titles = QZCSVFileReader::readFile("Titles", true)) {
    for (size_t row = 0; row < titles->count(); ++row)
      keys.push_back(titles->at<ObjectArray>(row)->at<StringObject>(0)->getString());
  }
  for (const char* language : kLanguages) {
    SetLocalizedStringLanguage(language);
    for (const std::string& key : keys)
      if (isKey(key)) EXPECT_TRUE(HasLocalizedString(key)) << language << ": " << key;
  }
}

TEST_F(Interface, EveryTextTheCodeShowsHasAllFiveLanguages) {
  std::vector<std::string> keys = {GameSettingsDialog::kResetMessage,
                                   AchievementScene::kNoneUnlockedText,
                                   "Start a new game in %s? The game in progress will be lost.",
                                   "Level %d",
                                   "Level %d Complete!",
                                   "Score %s",
                                   "Bonus +%d",
                                   "Awarded",
                                   "Taking pictures...",
                                   "Sorting photos...",
                                   "Checking\ndictionary...",
                                   "Please standby...",
                                   "One moment..."};
  for (int page = 0; page < HelpScene::kPageCount; ++page) keys.push_back(HelpScene::pageText(page));
  for (int language = 1; language <= 5; ++language) keys.push_back(MainMenu::languageName(language));
  for (int row = 0; row < Achievement::kAchievementCount; ++row) keys.push_back(Achievement::rowAt(row)->title);
  for (const char* language : kLanguages) {
    SetLocalizedStringLanguage(language);
    for (const std::string& key : keys) EXPECT_TRUE(HasLocalizedString(key)) << language << ": " << key;
  }
  // A language name reads the same in every language: its own.
  SetLocalizedStringLanguage("ja");
  EXPECT_EQ(LocalizedString("Bahasa Indonesia", ""), "Bahasa Indonesia");
  EXPECT_EQ(LocalizedString("繁體中文", ""), "繁體中文");
}

// A tour of every screen and dialog in each language: each label's text is in the table.
TEST_F(Interface, EveryLabelOfEveryScreenHasATextInEachLanguage) {
  unlockAll();
  for (int language = 1; language <= 5; ++language) {
    SCOPED_TRACE(kLanguages[language - 1]);
    Player::sharedPlayer()->subGameMode = language;
    MainMenu::useLanguage(language);
    game.show(MainMenu::scene());
    EXPECT_EQ(missingTexts(), std::vector<std::string>());
    MainMenu* menu = game.screen<MainMenu>();
    menu->QZButtonClickedForUniqueName("mm_btnSt");
    game.runner().stepSeconds(0.5f);
    EXPECT_EQ(missingTexts(), std::vector<std::string>());
    if (YNDialog* question = YNDialog::initWithTarget(menu, nullptr)) {
      menu->addChild(question, 300);
      question->setMessage(GameSettingsDialog::kResetMessage);
      EXPECT_EQ(missingTexts(), std::vector<std::string>());
    }
    for (int page = 0; page < HelpScene::kPageCount; ++page) {
      game.show(HelpScene::scene());
      EXPECT_EQ(missingTexts(), std::vector<std::string>());
    }
    game.show(AchievementScene::scene());
    EXPECT_EQ(missingTexts(), std::vector<std::string>());
    game.show(MainMenu::scene());
    Player* player = Player::sharedPlayer();
    player->gameMode = Player::kPuzzleMode;
    player->setGameLevel(4);
    player->levelCompleted();  // the dialog shows level 4
    if (LevelOverDialog* over = LevelOverDialog::initWithTarget(game.screen<MainMenu>(), nullptr)) {
      game.screen<MainMenu>()->addChild(over, 300);
      game.runner().stepSeconds(1);
      EXPECT_EQ(missingTexts(), std::vector<std::string>());
    }
  }
}

// The titles read as players expect; the stored flags keep their rows and the table its keys.
TEST_F(Interface, AchievementTitlesAreShownWithTheirSpellingCorrected) {
  const struct {
    int row;
    const char* key;
    const char* shown;
  } cases[] = {{14, "Happy Brithday", "Happy Birthday"},
               {31, "They looks pretty on you", "They look pretty on you"},
               {59, "Happy Holloween", "Happy Halloween"}};
  for (const auto& c : cases) Achievement::sharedManager()->recordStatusAndPopUpWithLayer(nullptr, c.row);
  game.show(AchievementScene::scene());
  for (const auto& c : cases) {
    EXPECT_STREQ(Achievement::rowAt(c.row)->title, c.key);
    EXPECT_TRUE(Engine::get().store().getBoolForKey(QZString::stringWithFormat("achievement%04d", c.row), false));
    Node* card = game.runner().findNodeByName(QZString::stringWithFormat("row%03d", c.row));
    ASSERT_NE(card, nullptr) << c.row;
    std::vector<std::string> texts;
    for (Node* child : card->getChildren())
      if (auto* label = dynamic_cast<LabelTTF*>(child)) texts.push_back(label->getString());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], c.shown);
  }
}

// Titles and lists of words stay on the card's face (2 … 54 points up) and between its ♦ marks
// (x 24 … 256), in every language.
TEST_F(Interface, AchievementTextsStayInsideTheirCards) {
  unlockAll();
  for (int language = 1; language <= 5; ++language) {
    SCOPED_TRACE(kLanguages[language - 1]);
    Player::sharedPlayer()->subGameMode = language;
    MainMenu::useLanguage(language);
    game.show(AchievementScene::scene());
    auto* table = dynamic_cast<QZTableView*>(game.sprite("ac_itemList"));
    ASSERT_TRUE(table && table->getDataSource());
    ASSERT_EQ(table->getDataSource()->noOfCells(), Achievement::kAchievementCount);
    for (int i = 0; i < table->getDataSource()->noOfCells(); ++i) {
      Node* card = table->getDataSource()->cellAtIndex(i);
      for (Node* child : card->getChildren()) {
        auto* label = dynamic_cast<LabelTTF*>(child);
        if (!label) continue;
        const Size size = label->getContentSize();
        const float w = size.width * label->getScaleX(), h = size.height * label->getScaleY();
        const float middle = label->getPositionY() + label->getInkShift() * label->getScaleY();
        EXPECT_GE(label->getPositionX() - w / 2, 24 - 0.5f) << label->getString();
        EXPECT_LE(label->getPositionX() + w / 2, 256 + 0.5f) << label->getString();
        EXPECT_GE(middle - h / 2, 2 - 0.5f) << label->getString();
        EXPECT_LE(middle + h / 2, 54 + 0.5f) << label->getString();
      }
    }
  }
}

// A pixel check: the menu's language names (and Play) have the middle of their ink on the middle
// of their plate; the CJK face's tall line box once put the glyphs on the plate's bottom edge.
TEST_F(Interface, MenuTextsSitInTheMiddleOfTheirPlatesByTheirInk) {
  for (int language = 1; language <= 5; ++language) {
    Player::sharedPlayer()->subGameMode = language;
    game.show(MainMenu::scene());
    for (const char* name : {"languages", "mm_lblPlay"}) {
      auto* caption = dynamic_cast<QZLabelTTF*>(game.sprite(name));
      ASSERT_TRUE(caption && caption->getLabel()) << name;
      LabelTTF* label = caption->getLabel();
      // The ink is centred from the tallest glyph's top to the baseline; the pixels cannot tell
      // the baseline from a descender's foot, so texts with descenders ("Play") are left out.
      if (label->getString().find_first_of("gjpqy") != std::string::npos) continue;
      label->renderIfNeeded();
      SDL_Surface* pixels = label->getTexture() ? label->getTexture()->surface() : nullptr;
      ASSERT_NE(pixels, nullptr);
      int top = -1, bottom = -1;
      for (int y = 0; y < pixels->h; ++y)
        for (int x = 0; x < pixels->w; ++x) {
          const uint8_t* p = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch + x * 4;
          if (p[3] > 128 && p[0] + p[1] + p[2] > 600) {  // the white glyphs, not their shadow
            if (top < 0) top = y;
            bottom = y;
          }
        }
      ASSERT_GE(top, 0) << name;
      // From the image's middle row (the content box's middle, drawn inkShift higher) to the
      // ink's middle row, in points (2 pixels a point), plus the anchor's place in the box.
      const float inkBelowMiddle = ((top + bottom) / 2.0f - pixels->h / 2.0f) / 2;
      const float fromAnchor =
          -inkBelowMiddle + label->getInkShift() + (0.5f - label->getAnchorPoint().y) * label->getContentSize().height;
      EXPECT_NEAR(fromAnchor, 0, 1.5f) << name << " in language " << language << ": " << label->getString();
    }
  }
}

// The enlarged picture's hint badge stays on the screen for every slot, the rightmost too, in
// both designs.
class HintBadge : public GameSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HintBadge, StaysOnTheScreenWhenItsPictureIsEnlarged) {
  prepare(1, GetParam());
  start();
  ASSERT_TRUE(playUntilWaiting());
  Player::sharedPlayer()->gameHints = 2;
  Gallery* gallery = board->getGallery();
  ASSERT_EQ(gallery->shownCount(), 6);
  const float width = QZUtil::sharedManager()->screenSize.width;
  runner.stepSeconds(0.6f);  // the pictures fly in
  for (int slot = 0; slot < gallery->shownCount(); ++slot) {
    LevelSprite* frame = gallery->shownAt(slot).frame.get();
    runner.tap(gallery->positionOfPicAt(slot) - Point(0, 20));
    runner.stepSeconds(0.5f);
    Node* badge = frame->getChildByTag(Gallery::kTagHintBadge);
    ASSERT_NE(badge, nullptr) << slot;
    const Size size = badge->getContentSize();
    const Point left = badge->convertToWorldSpace(Point(0, 0)),
                right = badge->convertToWorldSpace(Point(size.width, size.height));
    EXPECT_GE(std::min(left.x, right.x), 0) << "slot " << slot;
    EXPECT_LE(std::max(left.x, right.x), width) << "slot " << slot;
    runner.stepSeconds(4.0f);  // the picture shrinks back
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, HintBadge, ::testing::Bool());

}  // namespace
