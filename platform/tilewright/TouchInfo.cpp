#include "TouchInfo.h"

#include "Touch.h"

TouchInfo* TouchInfo::create(Point point, LevelSprite* sprite, Touch* touch) {
  Point previous = touch ? touch->getPreviousLocation() : point;
  auto* info = new TouchInfo(point, previous, sprite, touch);
  info->autorelease();
  return info;
}
