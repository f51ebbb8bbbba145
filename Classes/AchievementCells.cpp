#include "AchievementCells.h"

#include <cstdio>

#include "Achievement.h"
#include "LabelTTF.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZUtil.h"

namespace {
constexpr char kFont[] = "ArialRoundedMTBold";

LabelTTF* rowLabel(const std::string& text, float size, Color3 fill, Point at) {
  QZUtil* util = QZUtil::sharedManager();
  LabelTTF* label = LabelTTF::create(text, kFont, util->_QZFontSizeTTF(size));
  if (!label) return nullptr;
  label->enableShadow(Point(1, -1), 1.0f, 2.0f);
  label->setFontFillColor(fill);
  label->setHorizontalAlignment(TextAlignment::Center);
  label->setPosition(at);
  return label;
}
}  // namespace

AchievementCells* AchievementCells::alloc(LevelLoader* loader) { return new AchievementCells(loader); }

bool AchievementCells::init() {
  if (!QZTableCells::init()) return false;
  setupRows();
  return true;
}

void AchievementCells::setupRows() {
  Achievement* achievements = Achievement::sharedManager();
  if (!achievements || !loader_) {
    logLine("AchievementCells: no achievements or no level to make the rows from");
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
    if (LabelTTF* label = rowLabel(title, 15, Color3(255, 147, 0), Point(size.width * 0.5f, size.height * 0.87f)))
      line->addChild(label);
    if (LabelTTF* label = rowLabel(achievements->unlockedAchievementObjects(row), 12, Color3(255, 207, 80),
                                   Point(size.width * 0.5f, size.height * 0.4f)))
      line->addChild(label);
    cells->addObject(line);
  }
}
