/*
 * Fits a sprite to a size through its scale, one axis at a time, so an axis without extent does
 * not hold up the other.
 */
#include "QZResizeTo.h"

#include "Log.h"
#include "Sprite.h"

Sprite* resizeTo(Sprite* sprite, Size size) {
  if (!sprite) {
    logMessage(LogLevel::Error, "QZResizeTo", "resizeTo: sprite cannot be NULL");
    return nullptr;
  }
  const Size& content = sprite->getContentSize();
  // A content width of 50 and a wanted width of 100 give scale 2.
  if (content.width != 0)
    sprite->setScaleX(size.width / content.width);
  else
    logMessage(LogLevel::Warning, "QZResizeTo", "resizeTo: the sprite has no width; its x scale is left as it is");
  if (content.height != 0)
    sprite->setScaleY(size.height / content.height);
  else
    logMessage(LogLevel::Warning, "QZResizeTo", "resizeTo: the sprite has no height; its y scale is left as it is");
  return sprite;
}
