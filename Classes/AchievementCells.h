#pragma once
// The rows of the achievements list: one row for each unlocked achievement, in table order,
// with its title and the pictures' words that won it.
#include "QZTableCells.h"

class LevelLoader;

class AchievementCells : public QZTableCells {
 public:
  /// A new autoreleased, initialised data source whose rows are sprites of the loader's level
  /// (the loader is not retained and must outlive this call).
  static AchievementCells* create(LevelLoader* loader);
  /// The base init, then setupRows; true.
  bool init() override;
  /// One "ac_line" sprite named "row%03d" for each unlocked achievement, with its two labels.
  void setupRows();

 private:
  explicit AchievementCells(LevelLoader* loader) : loader_(loader) {}
  LevelLoader* loader_;  // not retained; only used while the rows are made
};
