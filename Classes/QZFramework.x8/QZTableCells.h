#pragma once
// The data source of a table view: it owns the cell nodes and the buttons inside them, and
// reports taps on those buttons to the table view. Each screen subclasses it, fills `cells` in
// its own init (after the base init) and registers the buttons of its cells.
#include <string>

#include "Geometry.h"
#include "ObjectArray.h"
#include "RefCounted.h"
#include "RefPtr.h"

class LevelSprite;
class Node;
class TouchInfo;

/// What a table view offers its data source.
class QZTableCellsDelegate {
 public:
  /// A button in cell `cellIndex` was tapped; `always` clicks it even after a drag.
  virtual void QZTableCellsButton(std::string spriteUniqueName, int cellIndex, std::string cellName, bool always) = 0;
  /// The table's window in world coordinates (design points).
  virtual Rect QZTableViewBoundingBox() = 0;

 protected:
  ~QZTableCellsDelegate() = default;
};

class QZTableCells : public RefCounted {
 public:
  /// Made with one reference for its creator (a subclass's create autoreleases it).
  QZTableCells() = default;
  /// Drops the buttons' touch observers (the cells and the buttons go with their arrays).
  ~QZTableCells() override;

  /// Creates the two arrays; no delegate yet; true.
  virtual bool init();
  /// Registers btnTouchBegin and btnTouchEnded as the sprite's touch observers and keeps the
  /// sprite (retained) among the buttons.
  virtual void registerTableCellButtonObservers(LevelSprite* sprite);
  /// Logs the start of a tap on a button inside the table.
  virtual void btnTouchBegin(TouchInfo* info);
  /// A tap on a button inside the table ends: reported to the delegate, which clicks it after a
  /// clean tap, or always when the button swallows its touches.
  virtual void btnTouchEnded(TouchInfo* info);
  /// Makes every button with the unique name invisible and moves it by (−2000, −2000) (once).
  virtual void hideButton(const std::string& uniqueName);

  /// The number of cells.
  int noOfCells() const;
  /// The bounding-box size of cell 0; (0, 0) without cells.
  Size cellSize() const;
  /// Cell i, or null.
  Node* cellAtIndex(int index) const;
  /// True without a delegate; else whether the table's window holds the world point.
  bool isTouchedAtPoint(Point worldPoint);
  /// The index of a cell among the cells, or −1.
  int indexOfCell(const Node* cell) const;

  /// The table view (not retained; set by setDataSource).
  QZTableCellsDelegate* delegate = nullptr;
  /// The cell nodes in order (the screen's init fills it).
  RefPtr<ObjectArray> cells;
  /// The registered cell buttons.
  RefPtr<ObjectArray> buttons;
};
