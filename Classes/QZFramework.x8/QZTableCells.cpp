#include "QZTableCells.h"

#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "TouchInfo.h"

QZTableCells::~QZTableCells() {
  if (!buttons) return;
  for (size_t i = 0; i < buttons->count(); ++i)
    if (auto* button = buttons->at<LevelSprite>(i)) button->removeTouchObserver();
}

bool QZTableCells::init() {
  if (!cells) cells = ObjectArray::create();
  if (!buttons) buttons = ObjectArray::create();
  delegate = nullptr;
  return true;
}

void QZTableCells::registerTableCellButtonObservers(LevelSprite* sprite) {
  if (!sprite || !buttons) return;
  sprite->registerTouchBeganObserver(this, [this](TouchInfo* info) { btnTouchBegin(info); });
  sprite->registerTouchEndedObserver(this, [this](TouchInfo* info) { btnTouchEnded(info); });
  buttons->addObject(sprite);
}

int QZTableCells::noOfCells() const { return cells ? static_cast<int>(cells->count()) : 0; }

Size QZTableCells::cellSize() const {
  Node* cell = cellAtIndex(0);
  return cell ? cell->boundingBox().size : Size();
}

Node* QZTableCells::cellAtIndex(int index) const {
  if (!cells || index < 0 || index >= noOfCells()) return nullptr;
  return cells->at<Node>(static_cast<size_t>(index));
}

int QZTableCells::indexOfCell(const Node* cell) const {
  for (int i = 0; i < noOfCells(); ++i)
    if (cellAtIndex(i) == cell) return i;
  return -1;
}

bool QZTableCells::isTouchedAtPoint(Point worldPoint) {
  if (!delegate) return true;
  return delegate->QZTableViewBoundingBox().containsPoint(worldPoint);
}

void QZTableCells::btnTouchBegin(TouchInfo* info) {
  if (!info || !isTouchedAtPoint(info->getPoint())) return;
  LevelSprite* sprite = info->getSprite();
  Node* cell = sprite ? sprite->getParent() : nullptr;
  logMessage(LogLevel::Debug, "QZTableCells", "Cell Click Begin index %d sprite %s cell %s", indexOfCell(cell),
             sprite ? sprite->getUniqueName().c_str() : "", cell ? cell->getName().c_str() : "");
}

void QZTableCells::btnTouchEnded(TouchInfo* info) {
  if (!info || !isTouchedAtPoint(info->getPoint())) return;
  LevelSprite* sprite = info->getSprite();
  Node* cell = sprite ? sprite->getParent() : nullptr;
  const int index = indexOfCell(cell);
  const std::string spriteName = sprite ? sprite->getUniqueName() : "";
  const std::string cellName = cell ? cell->getName() : "";
  logMessage(LogLevel::Debug, "QZTableCells", "Cell Click Ended index %d sprite %s cell %s", index, spriteName.c_str(),
             cellName.c_str());
  if (delegate) delegate->QZTableCellsButton(spriteName, index, cellName, sprite && sprite->isSwallowTouches());
}

void QZTableCells::hideButton(const std::string& uniqueName) {
  if (!buttons) return;
  for (size_t i = 0; i < buttons->count(); ++i) {
    auto* button = buttons->at<LevelSprite>(i);
    if (!button || button->getUniqueName() != uniqueName) continue;
    button->setVisible(false);
    const Point p = button->getPosition();
    if (p.x >= -1000 && p.y >= -1000) button->setPosition(Point(p.x - 2000, p.y - 2000));
  }
}
