#include "QZTableView.h"

#include <algorithm>
#include <cmath>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "LHWidgetProperties.h"
#include "Layer.h"
#include "Log.h"
#include "QZScissor.h"
#include "RefPtr.h"
#include "Renderer.h"
#include "TouchInfo.h"
#include "WidgetPropertySet.h"

namespace {
constexpr int kContainerZ = 999;
}

QZTableView* QZTableView::spriteWithDictionary(PropertyDictionary* dictionary) {
  registerLHWidgetProperties();
  return createWithDictionary<QZTableView>(dictionary);
}

QZTableView* QZTableView::batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch) {
  registerLHWidgetProperties();
  return createWithDictionary<QZTableView>(dictionary, batch);
}

QZTableView::~QZTableView() {
  if (dataSource_) dataSource_->delegate = nullptr;
}

void QZTableView::newContainer() {
  container_ = Layer::create();
  container_->setContentSize(Size());
  container_->setPosition(Point());
  addChild(container_, kContainerZ);
}

void QZTableView::postInit() {
  auto* info = widgetPropertySet<LHTableView>(*this, "QZTableView", "LHTableView", MissingPropertySet::Assert);
  dataSource_ = nullptr;
  fromBottom_ = false;
  direction_ = 0;
  if (info) {
    const int d = static_cast<int>(info->direction);
    if (d >= 0 && d <= 2)
      direction_ = d;
    else if (d == 3)
      fromBottom_ = true;
  }
  if (getScaleX() != 1 || getScaleY() != 1) {
    // The window is the scaled rectangle; its cells are drawn at their own size.
    const Size& own = Node::getContentSize();
    setContentSize(Size(own.width * std::fabs(getScaleX()), own.height * std::fabs(getScaleY())));
    setScaleX(1);
    setScaleY(1);
  }
  viewSize_ = boundingBox().size;
  setOpacity(0);
  newContainer();
  computeInsets();
  bounceable_ = true;
  touching_ = moved_ = menuMode_ = clippingOff_ = false;
  receiver_ = nullptr;
  ready_ = true;
  calculateClipRegion();
  schedule(selector_float(QZTableView::setupButton));
}

void QZTableView::setupButton(float) {
  if (!getParentLoader()) return;
  unschedule(selector_float(QZTableView::setupButton));
  registerTouchBeganObserver(this, &QZTableView::tableTouchBegin);
  registerTouchMovedObserver(this, &QZTableView::tableTouchMoved);
  registerTouchEndedObserver(this, &QZTableView::tableTouchEnded);
}

void QZTableView::setPosition(Point position) {
  LevelSprite::setPosition(position);
  if (ready_) calculateClipRegion();
}

void QZTableView::calculateClipRegion() { clip_ = qzPixelClipRegion(this); }

void QZTableView::visit(const DrawContext& context) {
  if (clippingOff_) {
    LevelSprite::visit(context);
    return;
  }
  if (!isVisible()) return;
  clip_ = qzVisitPixelClipRegion(this, context.parentToWorld);
  qzPushPixelScissor(context.renderer, getClipRegion());
  LevelSprite::visit(context);
  context.renderer.popScissor();
}

// ---- data ----

void QZTableView::setDataSource(QZTableCells* cells) {
  if (cells == dataSource_.get()) return;
  if (dataSource_) {
    if (container_) container_->removeFromParentAndCleanup(true);
    newContainer();
    dataSource_->delegate = nullptr;
  }
  dataSource_ = cells;
  if (cells) cells->delegate = this;
}

void QZTableView::updateContentSize() {
  if (!dataSource_ || !container_) return;
  const Size cell = dataSource_->cellSize();
  const int n = dataSource_->noOfCells();
  if (direction_ == 1)
    container_->setContentSize(Size(n * cell.width, cell.height));
  else
    container_->setContentSize(Size(cell.width, n * cell.height));
  computeInsets();
}

void QZTableView::reloadData() {
  if (!dataSource_) {
    ENGINE_ASSERT(false, "Datasource not defined!");
    return;
  }
  updateContentSize();
  const Size cell = dataSource_->cellSize();
  const float containerHeight = container_->getContentSize().height;
  for (int i = 0; i < dataSource_->noOfCells(); ++i) {
    Node* node = dataSource_->cellAtIndex(i);
    if (!node) continue;
    node->setIgnoreAnchorPointForPosition(false);
    node->setAnchorPoint(Point(0, 0));
    node->setScale(1.0f);
    if (direction_ == 1)
      node->setPosition(Point(i * cell.width, 0));
    else if (fromBottom_)
      node->setPosition(Point(0, i * cell.height));
    else
      node->setPosition(Point(0, containerHeight - (i + 1) * cell.height));
    if (node->getParent() != container_) {
      if (node->getParent()) node->removeFromParentAndCleanup(false);
      container_->addChild(node);
    }
  }
  if (direction_ == 0 && !fromBottom_) setContentOffset(Point(0, -(containerHeight - Node::getContentSize().height)));
}

void QZTableView::setMenuMode() {
  menuMode_ = true;
  computeInsets();  // also when the data is already laid out
}

void QZTableView::setShowingItem(int index) {
  if (!dataSource_ || !container_) return;
  const int n = dataSource_->noOfCells();
  if (n <= 0) return;
  const Size size = container_->getContentSize();
  const float tableHeight = Node::getContentSize().height;
  if (direction_ == 1) {
    setContentOffset(Point(-index * size.width / n, 0));
  } else if (direction_ == 0 && fromBottom_) {
    const float y = -index * size.height / n + tableHeight * 0.5f;
    setContentOffset(Point(0, std::min(y, 0.0f)));
  } else if (direction_ == 0) {
    setContentOffset(Point(0, -(size.height - tableHeight * 0.5f - index * size.height / n)));
  }
}

void QZTableView::setMenuShowingItem(int index) {
  if (!dataSource_ || !container_ || direction_ != 0) return;
  const int n = dataSource_->noOfCells();
  if (n <= 0) return;
  const Size size = container_->getContentSize();
  setContentOffset(Point(0, -(size.height - Node::getContentSize().height - index * size.height / n)));
}

// ---- offsets ----

Point QZTableView::contentOffset() const { return container_ ? container_->getPosition() : Point(); }

Point QZTableView::maxContainerOffset() const { return Point(0, 0); }

Point QZTableView::minContainerOffset() const {
  if (!container_) return Point();
  const Size& table = Node::getContentSize();
  const Size& inner = container_->getContentSize();
  return Point(table.width - inner.width * container_->getScaleX(),
               table.height - inner.height * container_->getScaleY());
}

void QZTableView::computeInsets() {
  maxInset_ = maxContainerOffset();
  minInset_ = minContainerOffset();
  if (!menuMode_) {
    const Point margin(kElasticMargin * viewSize_.width, kElasticMargin * viewSize_.height);
    maxInset_ = maxInset_ + margin;
    minInset_ = minInset_ - margin;
  }
}

Point QZTableView::clampToInsets(Point p) const {
  // The lower limit wins when the content is smaller than the window.
  return Point(std::max(minInset_.x, std::min(p.x, maxInset_.x)), std::max(minInset_.y, std::min(p.y, maxInset_.y)));
}

void QZTableView::setContentOffset(Point offset) { setContentOffset(offset, false); }

void QZTableView::setContentOffset(Point offset, bool animated) {
  if (!container_) return;
  if (animated) {
    setContentOffset(offset, kAnimationSeconds);
    return;
  }
  if (!bounceable_) {
    const Point lo = minContainerOffset(), hi = maxContainerOffset();
    offset = Point(std::max(lo.x, std::min(offset.x, hi.x)), std::max(lo.y, std::min(offset.y, hi.y)));
  }
  container_->setPosition(offset);
  reportMovement();
}

void QZTableView::setContentOffset(Point offset, float duration) {
  if (!container_) return;
  container_->runAction(
      Sequence::create({MoveTo::create(duration, offset),
                        CallFuncN::create(this, selector_object(QZTableView::stoppedAnimatedScroll))}));
  schedule(selector_float(QZTableView::performedAnimatedScroll));
}

void QZTableView::performedAnimatedScroll(float) {
  RefPtr<QZTableView> keep(this);  // the movement report may take the table down
  if (touching_) {
    unschedule(selector_float(QZTableView::performedAnimatedScroll));
    return;
  }
  reportMovement();
}

void QZTableView::stoppedAnimatedScroll(RefCounted*) {
  RefPtr<QZTableView> keep(this);  // the movement report may take the table down
  unschedule(selector_float(QZTableView::performedAnimatedScroll));
  // The last step of the move is reported too.
  reportMovement();
}

void QZTableView::reportMovement() {
  if (!receiver_ || !container_) return;
  RefPtr<QZTableView> keep(this);  // the receiver may take the table down when it hears of the move
  const Point p = container_->getPosition();
  const Size& inner = container_->getContentSize();
  const Size& table = Node::getContentSize();
  receiver_->QZTableViewMovementW(p.x, inner.width, table.width);
  receiver_->QZTableViewMovementH(p.y, inner.height, table.height);
}

void QZTableView::relocateContainer(bool animated) {
  if (!container_) return;
  const Point old = container_->getPosition();
  Point p = old;
  const Point lo = minContainerOffset(), hi = maxContainerOffset();
  if (direction_ == 1 || direction_ == 2) p.x = std::max(lo.x, std::min(p.x, hi.x));
  if (direction_ == 0 || direction_ == 2) p.y = std::max(lo.y, std::min(p.y, hi.y));
  if (p.x == old.x && p.y == old.y) return;
  setContentOffset(p, animated);
}

// ---- touches ----

void QZTableView::tableTouchBegin(TouchInfo* info) {
  if (!info) return;
  const Point p = convertToNodeSpace(info->getPoint());
  touchStartPoint_ = lastTouchPoint_ = p;
  moved_ = false;
  clickable_ = scrollDistance_.x * scrollDistance_.x + scrollDistance_.y * scrollDistance_.y <= 1;
  touching_ = true;
  scrollDistance_ = Point();
}

void QZTableView::tableTouchMoved(TouchInfo* info) {
  if (!info || !touching_ || !container_) return;
  const Point p = convertToNodeSpace(info->getPoint());
  if (!moved_ && std::fabs(p.x - touchStartPoint_.x) < kDeadZone && std::fabs(p.y - touchStartPoint_.y) < kDeadZone)
    return;
  moved_ = true;
  clickable_ = false;
  Point delta = p - lastTouchPoint_;
  lastTouchPoint_ = p;
  if (direction_ == 0)
    delta.x = 0;
  else if (direction_ == 1)
    delta.y = 0;
  const Point moved = container_->getPosition() + delta;
  container_->setPosition(moved);
  const Point clamped = clampToInsets(moved);
  scrollDistance_ = delta - (clamped - moved);
  setContentOffset(clamped);
}

void QZTableView::tableTouchEnded(TouchInfo*) {
  if (moved_) schedule(selector_float(QZTableView::deaccelerateScrolling));
  touching_ = false;
  moved_ = false;
}

void QZTableView::deaccelerateScrolling(float) {
  RefPtr<QZTableView> keep(this);  // the movement report may take the table down
  if (touching_ || !container_) {
    unschedule(selector_float(QZTableView::deaccelerateScrolling));
    return;
  }
  const Point moved = container_->getPosition() + scrollDistance_;
  container_->setPosition(moved);
  Point lo = minInset_, hi = maxInset_;
  if (!bounceable_) {
    lo = minContainerOffset();
    hi = maxContainerOffset();
  }
  const Point clamped(std::max(lo.x, std::min(moved.x, hi.x)), std::max(lo.y, std::min(moved.y, hi.y)));
  scrollDistance_ = (scrollDistance_ - (clamped - moved)) * kDeceleration;
  setContentOffset(clamped);
  if (!isRunning()) return;  // taken off the stage by the report: no more scrolling

  bool atEdge = false;
  if (direction_ == 1)
    atEdge = clamped.x == hi.x || clamped.x == lo.x;
  else if (direction_ == 0)
    atEdge = clamped.y == hi.y || clamped.y == lo.y;
  else
    atEdge = clamped.x == hi.x || clamped.x == lo.x || clamped.y == hi.y || clamped.y == lo.y;

  const int n = dataSource_ ? dataSource_->noOfCells() : 0;
  if (menuMode_ && n > 0) {
    const Size& inner = container_->getContentSize();
    if (direction_ == 1) {
      const float cell = inner.width / n;
      const float index = cell > 0 ? std::floor(-clamped.x / cell + 0.5f) : 0;
      setContentOffset(Point(-index * cell, clamped.y), true);
    } else {
      const float cell = inner.height / n;
      const float index = cell > 0 ? std::floor(-clamped.y / cell + 0.5f) : 0;
      setContentOffset(Point(clamped.x, -index * cell), true);
    }
    atEdge = true;
  }

  if (scrollDistance_.x * scrollDistance_.x + scrollDistance_.y * scrollDistance_.y <= 1 || atEdge) {
    unschedule(selector_float(QZTableView::deaccelerateScrolling));
    relocateContainer(true);
    scrollDistance_ = Point();
  }
}

// ---- the data source's side ----

void QZTableView::QZTableCellsButton(std::string spriteUniqueName, int cellIndex, std::string cellName, bool always) {
  const bool click = always || clickable_;
  logMessage(LogLevel::Debug, "QZTableView", "Table Clicked index %d sprite %s cell %s table %s Click->%d()", cellIndex,
             spriteUniqueName.c_str(), cellName.c_str(), getUniqueName().c_str(), click ? 1 : 0);
  if (receiver_ && click) receiver_->QZTableViewButton(spriteUniqueName, cellIndex, cellName, getUniqueName());
}

Rect QZTableView::QZTableViewBoundingBox() { return qzWorldContentBox(this, nodeToWorldTransform()); }
