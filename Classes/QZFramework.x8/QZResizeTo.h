#pragma once
// Sizing a sprite by its scale.
#include "Geometry.h"

class Sprite;

/// Scales the sprite so that its content size shows as `size` (scale x = width ÷ content width,
/// scale y = height ÷ content height); returns the sprite. A null sprite, or an axis whose content
/// size is 0, is logged and left unscaled.
Sprite* resizeTo(Sprite* sprite, Size size);
