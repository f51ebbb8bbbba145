/*
 * Builds a debug list with one cell per usable row of the gallery table, showing the row's first
 * five columns as text and its picture beside them. create runs init, which sets up the base class
 * first and then calls setup to read the table and fill the inherited cells array. The loader
 * passed to create makes each cell from a level template, so without it no rows are built.
 * Problems with single rows or pictures are logged and the loop carries on.
 */
#include "DebugCells.h"

#include <cstdio>
#include <cstdlib>

#include "Autoreleased.h"
#include "Gallery.h"
#include "LabelTTF.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZCSVFileReader.h"
#include "QZString.h"
#include "QZUtil.h"
#include "StringObject.h"

namespace {
constexpr char kFont[] = "Helvetica";
constexpr int kColumns = 7;
// Columns 0 to 4 are read below, so five is the least a row can have. A row of 6 is logged but
// still shown; a row of 4 is logged and skipped.
constexpr int kFewestColumns = 5;
const Color3 kBlue(0, 0, 255);
// The picture number sits on the row's pale plate: drawn dark so that it can be read.
const Color3 kNumber(60, 70, 90);

// A null entry becomes an empty string, so callers need no check of their own.
std::string field(ObjectArray* row, size_t column) {
  auto* text = row->at<StringObject>(column);
  return text ? text->getString() : std::string();
}
}  // namespace

DebugCells* DebugCells::create(LevelLoader* loader) {
  return initAutoreleased(new DebugCells(loader), [](auto& cells) { return cells.init(); });
}

// Only a failing base class makes this false; when setup finds no table or loader, the result is
// still true and the list stays empty.
bool DebugCells::init() {
  if (!QZTableCells::init()) return false;
  setup();
  return true;
}

void DebugCells::setup() {
  const RefPtr<ObjectArray> table = QZCSVFileReader::readFile("gallery", true);
  if (!table || !loader_) {
    logMessage(LogLevel::Error, "DebugCells", "DebugCells: no gallery table or no level to make the rows from");
    return;
  }
  QZUtil* util = QZUtil::sharedManager();
  for (size_t i = 0; i < table->count(); ++i) {
    auto* row = table->at<ObjectArray>(i);
    const size_t columns = row ? row->count() : 0;
    if (columns != kColumns)
      logMessage(LogLevel::Error, "DebugCells", "!!! gallery.csv: problem on row %d detected !!!", static_cast<int>(i));
    if (columns < kFewestColumns) continue;  // too short to show: logged above and left out
    LevelSprite* cell = loader_->createSpriteWithName("db_item", "debug", "debug.pshs");
    if (!cell) continue;
    char name[16];
    // The number is the row's index in the table, not the count of cells, so skipped rows leave
    // gaps: index 12 gives row0012.
    std::snprintf(name, sizeof name, "row%04d", static_cast<int>(i));
    cell->setUniqueName(name);
    cell->setScale(util->_QZscaleChild(1));
    const Size size = cell->getContentSize();
    const float w = size.width, h = size.height;

    struct Text {
      size_t column;
      float fontSize;
      Point at;
      bool blue;
    };
    // Positions are fractions of the cell's content size: in a 400 by 100 cell, column 0 sits at
    // (40, 50).
    const Text texts[] = {{0, 24, Point(0.1f * w, 0.5f * h), false},
                          {1, 16, Point(0.6f * w, 0.65f * h), true},
                          {4, 16, Point(0.6f * w, 0.35f * h), true},
                          {2, 16, Point(0.25f * w, 0.65f * h), true},
                          {3, 16, Point(0.25f * w, 0.35f * h), true}};
    for (const Text& t : texts) {
      LabelTTF* label = LabelTTF::create(field(row, t.column), kFont, util->_QZFontSizeTTF(t.fontSize));
      if (!label) continue;
      label->setPosition(t.at);
      if (t.blue) {
        label->setColor(kBlue);
      } else {
        label->setColor(kNumber);
        label->setScale(util->_QZFontScaleBM(0.75f));
      }
      cell->addChild(label);
    }

    // Text that does not start with a number gives 0, hence pic0000.png; 7 gives pic0007.png.
    const int picture = std::atoi(field(row, 0).c_str());
    char file[32];
    std::snprintf(file, sizeof file, "pic%04d.png", picture);
    if (Sprite* image = Sprite::create(file)) {
      // Brings images of different sizes to one width, keeping their proportions.
      image->setScale(Gallery::kPictureWidth / image->getContentSize().width);
      image->setPosition(Point(0.9f * w, 0.5f * h));
      cell->addChild(image);
    } else {
      logMessage(LogLevel::Error, "DebugCells", "picture %d not found!", picture);
    }

    const std::string japanese = field(row, 4);
    logMessage(LogLevel::Debug, "DebugCells", "T Chinese %s Real Length = %d First Character %s Second Character %s",
               japanese.c_str(), QZString::lengthOf(japanese), QZString::characterAtIndex(japanese, 0).c_str(),
               QZString::characterAtIndex(japanese, 1).c_str());
    cells->addObject(cell);
  }
}
