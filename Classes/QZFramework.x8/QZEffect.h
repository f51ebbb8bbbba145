#pragma once
// The framework's library of ready-made effects: each operation builds short-lived sprites,
// labels and particle systems on a given node and runs action sequences on them. The temporary
// nodes are children of the given node (which retains them) and end their own lives with
// QZRemoveFromParentAndCleanUp or their level sprite's removeSelf at the end of their sequence.
//
// Positions are in the node's coordinates; "z 90" means a child of the node at z-order 90.
// Sprites "from sheet S of file F" are level sprites built by frame name from the sheet file.
#include <string>

#include "Geometry.h"
#include "RefCounted.h"

class LevelLoader;
class LevelSprite;
class Node;
class ObjectArray;

class QZEffect : public RefCounted {
 public:
  /// The tag of the shake action (a new shake replaces a running one).
  static constexpr int kShakeActionTag = 57352;

  /// The library, created on the first call and kept for the process.
  static QZEffect* sharedManager();

  // --- Scene transitions ---------------------------------------------------------------------
  /// Draws a green grid line by line over the target, darkens it within 2 s, then calls
  /// target->*selector (null: nothing); mask and lines stay 3 s more, then remove themselves.
  /// A null target is logged ("Target can't be NULL") and nothing is built.
  void sceneExitEffectWithTarget(Node* target, SelectorVoid selector);
  /// The reverse: an opaque mask and grid over the target fade away, then target->*selector.
  void sceneEnterEffectWithTarget(Node* target, SelectorVoid selector);

  // --- Other effects -------------------------------------------------------------------------
  /// Shakes the node around (0, 0) with moves of 0.05 s, ⌊duration / 0.05⌋ + 1 of them, after a
  /// delay; ends at (0, 0).
  void shakeScreen(Node* node, int amplitude, float duration, float delay);
  /// A bitmap-font score that rises, shrinks and fades at p (z 999).
  void showPopUpScore(Node* node, Point p, int score, float delay);
  /// The "tileDestory.plist" burst at p, yellow to transparent blue (z 90).
  void tileDestory(Node* node, Point p);
  /// The "explosion2.plist" burst at p (z 90).
  void bomb(Node* node, Point p);
  /// The "SUPER!" streak that flies from p to the right edge and flattens (z 90).
  void effectSuper(Node* node, Point p);
  /// A laser beam that grows from `from`, travels to `to` and shrinks into it (z 90).
  void shootLaserOnNode(Node* node, Point from, Point to, float delay, float duration);
  /// A lightning particle effect from → to (z 90).
  void lightning(Node* node, Point from, Point to, float delay, float duration);
  /// Glows that collapse into p and burst out of it, then twelve spinning bolts (z 90).
  void wormHole(Node* node, Point p, float delay);
  /// Drops the node in from 300 design units below with a bounce, after a delay.
  void easeBounceMove(Node* node, float delay);
  /// Grows the node from 0 to its scale with a small bounce, after a delay.
  void easeBounceScale(Node* node, float delay);
  /// Shrinks the node to 0 with a small bounce, hides it and restores its scale.
  void easeBounceScaleReverse(Node* node, float delay);
  /// Brings the node from far off-centre at 4 × its scale into its place in 0.2 s.
  void showAndScale(Node* node, float delay);
  /// Shows the node after a delay.
  void showWithDelay(Node* node, float delay);
  /// A gem-dust particle flight from → to over 1 s (z 90).
  void gemDust(Node* node, Point from, Point to);
  /// Calls node->*selector after a delay (a null node is logged).
  void callFuncWithDelay(Node* node, SelectorVoid selector, float delay);
  /// Moves each named level sprite up by `distance` design units, then back down with a back-out
  /// ease over `duration` after `delay`. Missing names are logged and skipped.
  void popDownLHSpritesWithAnimationLH(LevelLoader* loader, ObjectArray* uniqueNames, int distance, float duration,
                                       float delay);
  /// Moves each named level sprite down by `distance`, then back up with a sine-out ease.
  void slideVerticalLHSpritesWithAnimationLH(LevelLoader* loader, ObjectArray* uniqueNames, int distance,
                                             float duration, float delay);

  /// A new autoreleased level sprite showing frame `frame` of the sheet file, outside any level
  /// (its unique name is the frame name); null (logged) when the frame cannot be found.
  static LevelSprite* spriteFromSheet(const std::string& frame, const std::string& sheetName,
                                      const std::string& sheetFile);

 private:
  QZEffect() = default;
  void sceneTransition(Node* target, SelectorVoid selector, bool exit);
  void moveLevelSprites(LevelLoader* loader, ObjectArray* uniqueNames, int distance, float duration, float delay,
                        bool popDown);
};
