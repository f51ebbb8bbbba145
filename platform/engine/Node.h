#pragma once
// The scene-graph node: transform, children, actions, scheduled callbacks and drawing.
#include <cstdint>
#include <string>
#include <vector>

#include "AffineTransform.h"
#include "Color.h"
#include "Geometry.h"
#include "RefCounted.h"
#include "RefPtr.h"

class Action;
class Renderer;
class Touch;

/// What a parent hands down while drawing: the node-to-world transform and the inherited opacity.
struct DrawContext {
  Renderer& renderer;
  AffineTransform parentToWorld;
  float parentOpacity = 1.0f;  ///< 0…1, multiplied in by nodes with cascading opacity
};

/// A node of the scene graph. A parent retains its children; removal releases them.
/// Positions are in the parent's space; rotation is in degrees, clockwise.
class Node : public RefCounted {
 public:
  static constexpr int kInvalidTag = -1;

  /// A new autoreleased node.
  static Node* create();
  ~Node() override;
  /// Second-phase initialisation; subclasses call the base first.
  virtual bool init() { return true; }

  // Transform
  virtual void setPosition(Point p) { position_ = p; }
  void setPosition(float x, float y) { setPosition(Point{x, y}); }
  Point getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Point{x, position_.y}); }
  void setPositionY(float y) { setPosition(Point{position_.x, y}); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  /// The anchor in 0…1 of the content size; position places this point.
  virtual void setAnchorPoint(Point anchor) { anchor_ = anchor; }
  Point getAnchorPoint() const { return anchor_; }
  Point getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
  /// When set, position places the bottom-left corner (layers and scenes).
  void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  virtual void setRotation(float degrees) { rotation_ = degrees; }
  float getRotation() const { return rotation_; }
  virtual void setScale(float s) { scaleX_ = scaleY_ = s; }
  /// The x scale (the y scale may differ).
  float getScale() const { return scaleX_; }
  virtual void setScaleX(float s) { scaleX_ = s; }
  virtual void setScaleY(float s) { scaleY_ = s; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  virtual void setContentSize(const Size& size) { contentSize_ = size; }
  const Size& getContentSize() const { return contentSize_; }
  /// The content rectangle in the parent's space (axis-aligned around the transformed box).
  Rect boundingBox() const;

  // Appearance
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(const Color3& color) { color_ = color; }
  const Color3& getColor() const { return color_; }
  /// When on, children are drawn with this node's opacity multiplied into theirs.
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

  // Identity
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }
  /// Keeps an object with the node (retained; released on replacement or destruction).
  void setUserObject(RefCounted* object);
  RefCounted* getUserObject() const { return userObject_.get(); }

  // Children
  virtual void addChild(Node* child, int zOrder, int tag);
  void addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }
  void addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }
  /// The first child with the tag, or null.
  Node* getChildByTag(int tag) const;
  /// The first child with the name, or null.
  Node* getChildByName(const std::string& name) const;
  /// Children in drawing order (z ascending, equal z in the order they were added).
  const std::vector<Node*>& getChildren() const;
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  /// Removes the child; with clean-up its actions and scheduled callbacks stop too.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  /// Moves a child to another z-order (it goes last among equals).
  virtual void reorderChild(Node* child, int zOrder);
  void setZOrder(int z);
  int getZOrder() const { return zOrder_; }

  // Life on stage
  /// Called when the node (or an ancestor) joins the running scene; resumes actions and callbacks.
  virtual void onEnter();
  /// Called when the node leaves the running scene; pauses its actions and callbacks.
  virtual void onExit();
  bool isRunning() const { return running_; }
  /// Stops every action and scheduled callback of this node and of its children.
  virtual void cleanup();

  // Space conversions
  AffineTransform nodeToParentTransform() const;
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  Point convertToNodeSpace(Point world) const { return worldToNodeTransform().apply(world); }
  Point convertToWorldSpace(Point local) const { return nodeToWorldTransform().apply(local); }
  /// Node space relative to the anchor point.
  Point convertToNodeSpaceAR(Point world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
  Point convertToWorldSpaceAR(Point local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
  /// The touch's design location in node space.
  Point convertTouchToNodeSpace(const Touch* touch) const;

  // Actions (run by the engine's action manager; the manager retains the action and this node
  // while the action runs)
  /// Starts the action on this node; returns it.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  unsigned numberOfRunningActions() const;

  // Scheduled callbacks (run by the engine's scheduler; the node is not retained and its
  // callbacks are removed by cleanup() and by its destructor)
  /// Calls update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  /// Calls the member function every frame.
  void schedule(SelectorFloat selector) { schedule(selector, 0.0f); }
  /// Calls the member function every `interval` seconds (0: every frame).
  void schedule(SelectorFloat selector, float interval);
  /// Calls the member function once, after `delay` seconds.
  void scheduleOnce(SelectorFloat selector, float delay);
  void unschedule(SelectorFloat selector);
  void unscheduleAllSelectors();
  /// Pauses or resumes this node's actions and callbacks.
  void pauseSchedulerAndActions();
  void resumeSchedulerAndActions();
  /// The per-frame update for scheduleUpdate().
  virtual void update(float /*dt*/) {}

  // Drawing
  /// Draws the subtree: children below z 0, this node, the rest.
  virtual void visit(const DrawContext& context);
  /// Draws this node alone with its node-to-world transform and effective opacity (0…1).
  virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*toWorld*/, float /*opacity*/) {}

 protected:
  Node() = default;
  void sortChildrenIfNeeded() const;
  void detachChild(Node* child, bool cleanup);

  Point position_;
  Point anchor_{0, 0};
  bool ignoreAnchor_ = false;
  float rotation_ = 0;
  float scaleX_ = 1, scaleY_ = 1;
  Size contentSize_;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3 color_;
  bool cascadeOpacity_ = false;
  int tag_ = kInvalidTag;
  std::string name_;
  void* userData_ = nullptr;
  RefPtr<RefCounted> userObject_;
  int zOrder_ = 0;
  unsigned long arrival_ = 0;
  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;
  mutable bool childrenDirty_ = false;
  bool running_ = false;
};
