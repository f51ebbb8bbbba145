#include "QZResizeTo.h"

#include "Log.h"
#include "Sprite.h"

Sprite* resizeTo(Sprite* sprite, Size size) {
  if (!sprite) {
    logLine("resizeTo: sprite cannot be NULL");
    return nullptr;
  }
  const Size& content = sprite->getContentSize();
  if (content.width != 0) sprite->setScaleX(size.width / content.width);
  else logLine("resizeTo: the sprite has no width; its x scale is left as it is");
  if (content.height != 0) sprite->setScaleY(size.height / content.height);
  else logLine("resizeTo: the sprite has no height; its y scale is left as it is");
  return sprite;
}
