#pragma once
// Captions: the label sprites of a level that belong on a button or a plate. A caption becomes a
// child of the sprite it sits on, so that it scales, moves, fades and hides with it, and its text
// is centred by its ink (a CJK face's tall line box would otherwise push it to the bottom edge).
#include <string>

#include "Geometry.h"

class LevelLoader;
class QZLabelTTF;

/// Makes the label sprite `label` a child of the sprite `holder`, at the same place on the screen,
/// and centres it by ink. A missing or non-label sprite is logged and nothing changes.
void QZAttachCaption(LevelLoader* loader, const std::string& label, const std::string& holder);
/// Centres the label's text by its ink on the label sprite's position (horizontal alignment kept).
void QZCentreOnInk(QZLabelTTF* label);
/// Scales the label's text down (never up) so that it fits a box of `box` design points; a text
/// that fits keeps its size. Called again after each change of text.
void QZFitLabel(QZLabelTTF* label, Size box);
/// Looks every TTF label of the level up again (after the interface language changed).
void QZRelocaliseLabels(LevelLoader* loader);
