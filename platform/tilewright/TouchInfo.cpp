/*
 * Builds the record passed to touch observers, using the given point as the previous one when
 * there is no touch.
 */
#include "TouchInfo.h"

#include "Autoreleased.h"
#include "Touch.h"

TouchInfo* TouchInfo::create(Point point, LevelSprite* sprite, Touch* touch) {
  Point previous = touch ? touch->getPreviousLocation() : point;
  return autoreleased(new TouchInfo(point, previous, sprite, touch));
}
