#pragma once
// Scissor boxes of the clipped widgets (bars, timer, slide bar, table view, clipped node). The
// widgets keep their clip regions in window pixels (design points × frame size / design size);
// the renderer takes design points, so a box in pixels is divided back before it is pushed.
#include "AffineTransform.h"
#include "Geometry.h"

class Node;
class Renderer;

/// Window pixels per design point along x and y (frame size / design resolution size).
Point qzPixelRatio();
/// The node's content rectangle in world space (design points) under a node-to-world transform.
Rect qzWorldContentBox(const Node* node, const AffineTransform& toWorld);
/// The node-to-world transform a visit with the context's parent transform draws the node with.
AffineTransform qzVisitTransform(const Node* node, const AffineTransform& parentToWorld);
/// The clip region of a widget in window pixels: its world origin and the size of its bounding box.
Rect qzPixelClipRegion(const Node* node);
/// The clip region in window pixels of a node drawn by a visit with the given parent transform:
/// its content box in world space, wherever its parents have moved it since the last frame.
Rect qzVisitPixelClipRegion(const Node* node, const AffineTransform& parentToWorld);
/// Pushes a box given in window pixels (converted to design points) to the renderer.
void qzPushPixelScissor(Renderer& renderer, const Rect& pixels);
