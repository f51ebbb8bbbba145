#pragma once
// An interval action that gives its target a new random colour on every update.
#include "ActionInterval.h"

/// Each update (whatever the progress) draws red, green and blue in 0…255 from the game's random
/// source (QZMath) and sets that colour; the last colour stays after the action ends.
class QZColorFlash : public ActionInterval {
 public:
  /// A new autoreleased colour action of the duration.
  static QZColorFlash* actionWithDuration(float seconds);
  /// Sets the duration; true.
  bool initWithDuration(float seconds);
  void update(float t) override;
  /// A colour action of the same duration.
  QZColorFlash* copy() const override;

 protected:
  QZColorFlash() = default;
};
