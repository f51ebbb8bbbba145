#pragma once
#include "KeypadDispatcher.h"
#include "Node.h"
#include "Touch.h"

/// A full-screen node that can receive targeted touches and the back key while it is on stage.
class Layer : public Node, public TouchDelegate {
 public:
  /// A new autoreleased layer of the design size.
  static Layer* create();
  bool init() override;
  ~Layer() override;

  /// When on, the layer registers with the touch dispatcher while on stage.
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  /// The priority and swallow flag used by the default registration.
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
  /// Registers this layer as a targeted receiver (override to choose priority and swallowing).
  virtual void registerWithTouchDispatcher();
  /// When on, keyBackClicked() is called on the back key while on stage.
  virtual void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const { return keypadEnabled_; }
  /// The back key (Escape or Backspace on a desktop).
  virtual void keyBackClicked() {}
  /// A navigation key while the keypad is enabled; true when the layer took it (the layers
  /// beneath do not see it then).
  virtual bool keyPressed(NavigationKey) { return false; }

  void onEnter() override;
  void onExit() override;

 protected:
  Layer() = default;
  bool touchEnabled_ = false;
  bool keypadEnabled_ = false;
  int touchPriority_ = 0;
  bool swallowsTouches_ = false;
};

/// A layer filled with one colour.
class LayerColor : public Layer {
 public:
  /// A new autoreleased layer of the colour and opacity (0…255) over the design size.
  static LayerColor* create(const Color4& color);
  static LayerColor* create(const Color4& color, float width, float height);
  void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

 protected:
  LayerColor() = default;
};
