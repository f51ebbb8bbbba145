#include "QZColorFlash.h"

#include "Autoreleased.h"
#include "Node.h"
#include "QZMath.h"

QZColorFlash* QZColorFlash::actionWithDuration(float seconds) {
  return initAutoreleased(new QZColorFlash(), [&](auto& action) { return action.initWithDuration(seconds); });
}

bool QZColorFlash::initWithDuration(float seconds) {
  ActionInterval::initWithDuration(seconds);
  return true;
}

void QZColorFlash::update(float /*t*/) {
  if (!target_) return;
  // Drawn one by one: the order red, green, blue is part of the result for a seed.
  int red = QZMath::RandomIntStartAtendAt(0, 255);
  int green = QZMath::RandomIntStartAtendAt(0, 255);
  int blue = QZMath::RandomIntStartAtendAt(0, 255);
  target_->setColor(Color3(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)));
}

QZColorFlash* QZColorFlash::copy() const { return actionWithDuration(duration_); }
