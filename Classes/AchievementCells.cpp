#include "AchievementCells.h"

#include <algorithm>
#include <cstdio>

#include "Achievement.h"
#include "Autoreleased.h"
#include "LabelTTF.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "LocalizedString.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZUtil.h"

namespace {
constexpr char kFont[] = "ArialRoundedMTBold";
// The texts of a row stay between the card's two ♦ marks (x 24 … 256 of its 280 points) and
// inside its 52-point face: the title in the upper band, the pictures' words below it.
constexpr float kTextWidth = 232;
constexpr float kTitleHeight = 0.73f, kObjectsHeight = 0.33f;  // of the card's height
constexpr float kObjectsBand = 28;                             // points

// A label of the text centred by its ink at `at`, scaled down to fit a box of `fit` points.
LabelTTF* rowLabel(const std::string& text, float size, Color3 fill, Point at, Size fit) {
  QZUtil* util = QZUtil::sharedManager();
  LabelTTF* label = LabelTTF::create(text, kFont, util->_QZFontSizeTTF(size));
  if (!label) return nullptr;
  label->enableShadow(Point(1, -1), 1.0f, 2.0f);
  label->setFontFillColor(fill);
  label->setHorizontalAlignment(TextAlignment::Center);
  label->setInkCentred(true);
  const Size box = label->getContentSize();
  float scale = 1;
  if (box.width > fit.width) scale = fit.width / box.width;
  if (box.height > fit.height) scale = std::min(scale, fit.height / box.height);
  label->setScale(scale);
  label->setPosition(at);
  return label;
}
}  // namespace

AchievementCells* AchievementCells::create(LevelLoader* loader) {
  return initAutoreleased(new AchievementCells(loader), [](auto& cells) { return cells.init(); });
}

bool AchievementCells::init() {
  if (!QZTableCells::init()) return false;
  setupRows();
  return true;
}

void AchievementCells::setupRows() {
  Achievement* achievements = Achievement::sharedManager();
  if (!achievements || !loader_) {
    logMessage(LogLevel::Error, "AchievementCells",
               "AchievementCells: no achievements or no level to make the rows from");
    return;
  }
  QZUtil* util = QZUtil::sharedManager();
  for (int row = 0; row < Achievement::kAchievementCount; ++row) {
    const std::string title = achievements->unlockedAchievementTitle(row);
    if (title.empty()) continue;
    LevelSprite* line = loader_->createSpriteWithName("ac_line", "ac", "ac.pshs");
    if (!line) continue;
    char name[16];
    std::snprintf(name, sizeof name, "row%03d", row);
    line->setUniqueName(name);
    line->setScale(util->_QZscaleChild(1));
    const Size size = line->getContentSize();
    // The title as players read it (the key keeps its old spelling).
    if (LabelTTF* label =
            rowLabel(LocalizedString(title, "achievement title"), 15, Color3(255, 147, 0),
                     Point(size.width * 0.5f, size.height * kTitleHeight), Size(kTextWidth, size.height * 0.4f)))
      line->addChild(label);
    if (LabelTTF* label =
            rowLabel(LocalizedString(achievements->unlockedAchievementObjects(row), ""), 12, Color3(255, 207, 80),
                     Point(size.width * 0.5f, size.height * kObjectsHeight), Size(kTextWidth, kObjectsBand)))
      line->addChild(label);
    cells->addObject(line);
  }
}
