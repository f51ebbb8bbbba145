#pragma once
// The rows of the debug browser: one row for every row of the picture table "gallery", with its
// words and its picture; malformed rows and missing pictures are logged.
#include "QZTableCells.h"

class LevelLoader;

class DebugCells : public QZTableCells {
 public:
  /// A new autoreleased, initialised data source whose rows are sprites of the loader's level
  /// (the loader is not retained and must outlive this call).
  static DebugCells* create(LevelLoader* loader);
  /// The base init, then setup; true.
  bool init() override;
  /// One "db_item" sprite named "row%04d" for each table row.
  void setup();

 private:
  explicit DebugCells(LevelLoader* loader) : loader_(loader) {}
  LevelLoader* loader_;  // not retained; only used while the rows are made
};
