#pragma once
// A scrolling list bound to a level sprite of tag 6; the LHTableView property set gives its
// direction (0 vertical, 1 horizontal, 2 both, 3 vertical with the cells stacked from the
// bottom). The sprite's rectangle is the window; a plain layer inside it, the container, holds
// the cells of a data source (QZTableCells). Dragging moves the container after a dead zone of
// 15 points, up to 10 % of the window beyond the ends; on release it decelerates (each frame by
// 0.95 of the previous step) and springs back inside the ends in 0.2 s. In menu mode it snaps to
// whole cells. Taps on buttons in the cells reach the receiver as QZTableViewButton; every
// movement of the content is reported as QZTableViewMovementW and QZTableViewMovementH.
//
// The window should be an unscaled sprite (a frame of its size, or "size" without art); a scaled
// sprite has its scale folded into its content size when it is set up.
#include <string>

#include "LevelSprite.h"
#include "QZTableCells.h"
#include "QZWidgetDelegates.h"

class Layer;
class TouchInfo;

class QZTableView : public LevelSprite, public QZTableCellsDelegate {
 public:
  /// The dead zone of a drag, in points along each axis.
  static constexpr float kDeadZone = 15.0f;
  /// The elastic margin beyond the ends, as a part of the window size.
  static constexpr float kElasticMargin = 0.1f;
  /// The velocity kept from one frame to the next while decelerating.
  static constexpr float kDeceleration = 0.95f;
  /// The duration of animated offsets (spring back, snap).
  static constexpr float kAnimationSeconds = 0.2f;

  /// A new autoreleased table view built from its level description; null on failure.
  static QZTableView* spriteWithDictionary(PropertyDictionary* dictionary);
  /// The same for a sprite drawn by a batch.
  static QZTableView* batchSpriteWithDictionary(PropertyDictionary* dictionary, LevelBatch* batch);
  /// Releases the data source.
  ~QZTableView() override;

  /// Reads the property set (logged and asserted without one), makes the container and
  /// schedules the setup step.
  void postInit() override;
  /// Also recomputes the clip region.
  using LevelSprite::setPosition;
  void setPosition(Point position) override;
  /// Draws the cells through the window's scissor box (unless clipping is off).
  void visit(const DrawContext& context) override;

  /// Retains the data source (released when replaced or with the table) and becomes its delegate.
  void setDataSource(QZTableCells* cells);
  QZTableCells* getDataSource() const { return dataSource_.get(); }
  /// Lays the cells out in the container (asserted without a data source); a top-down vertical
  /// table then shows its first cell at the top.
  void reloadData();
  /// The container's size from the cells, and the insets.
  void updateContentSize();
  /// Snap to whole cells (no elastic margin).
  void setMenuMode();
  bool isMenuMode() const { return menuMode_; }
  /// Brings item i to the middle of the window.
  void setShowingItem(int index);
  /// Brings item i to the top of the window (vertical tables).
  void setMenuShowingItem(int index);

  /// The container's position.
  Point contentOffset() const;
  void setContentOffset(Point offset);
  /// Animated: moves there in 0.2 s, reporting every frame.
  void setContentOffset(Point offset, bool animated);
  void setContentOffset(Point offset, float duration);
  /// (0, 0).
  Point maxContainerOffset() const;
  /// The table's size less the container's scaled size.
  Point minContainerOffset() const;
  /// The insets: the offsets, widened by the elastic margin unless in menu mode.
  void computeInsets();
  /// Moves the content back inside the offsets when it lies beyond them.
  void relocateContainer(bool animated);
  /// One frame of deceleration after a drag.
  void deaccelerateScrolling(float dt);
  /// Every frame of an animated offset: reports the movement (stops while touching).
  void performedAnimatedScroll(float dt);
  /// The end of an animated offset.
  void stoppedAnimatedScroll(RefCounted* node);
  /// QZTableViewMovementW then QZTableViewMovementH to the receiver.
  void reportMovement();
  /// The window in window pixels from the current world position and bounding box.
  void calculateClipRegion();
  /// The setup step (every frame until the sprite has a loader): the table's touch observers.
  void setupButton(float dt);
  void tableTouchBegin(TouchInfo* info);
  void tableTouchMoved(TouchInfo* info);
  void tableTouchEnded(TouchInfo* info);

  void QZTableCellsButton(std::string spriteUniqueName, int cellIndex, std::string cellName, bool always) override;
  Rect QZTableViewBoundingBox() override;

  /// The receiver (not retained; the level layer sets it in its step 3).
  void setDelegate(QZTableViewDelegate* receiver) { receiver_ = receiver; }
  QZTableViewDelegate* getDelegate() const { return receiver_; }
  /// The container (a child of the table at z-order 999).
  Layer* getContainer() const { return container_; }
  int getDirection() const { return direction_; }
  bool isFromBottom() const { return fromBottom_; }
  /// When on, the cells are drawn without the scissor box.
  void setClippingOff(bool off) { clippingOff_ = off; }
  bool isClippingOff() const { return clippingOff_; }
  /// When off, offsets set by code are kept within the ends and deceleration stops at them.
  void setBounceable(bool on) { bounceable_ = on; }
  bool isBounceable() const { return bounceable_; }
  bool isTouching() const { return touching_; }
  bool isClickable() const { return clickable_; }
  Point getScrollDistance() const { return scrollDistance_; }
  Point getMinInset() const { return minInset_; }
  Point getMaxInset() const { return maxInset_; }
  Size getViewSize() const { return viewSize_; }
  /// The window in window pixels.
  Rect getClipRegion() const { return clip_; }

 protected:
  QZTableView() = default;
  friend class LevelSprite;
  void newContainer();
  Point clampToInsets(Point p) const;

  QZTableViewDelegate* receiver_ = nullptr;
  Rect clip_;  // window pixels
  bool moved_ = false;
  Size viewSize_;
  Layer* container_ = nullptr;  // a child
  Point maxInset_, minInset_;
  bool bounceable_ = false;
  int direction_ = 0;
  Point scrollDistance_;
  Point lastTouchPoint_;
  bool fromBottom_ = false;
  bool menuMode_ = false;
  bool clickable_ = false;
  Point touchStartPoint_;
  bool touching_ = false;
  RefPtr<QZTableCells> dataSource_;
  bool clippingOff_ = false;
  bool ready_ = false;
};
