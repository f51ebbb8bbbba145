/*
 * Sets up screen-sized scenes and layers, connects layers to touch and key input, and hands key
 * presses to the registered layers. A layer's flags record what it wants, while its registrations
 * follow whether it is running: onEnter makes them, onExit drops them, and the setters change them
 * at once only in between. The key dispatcher holds plain pointers, so the layer's destructor has
 * to remove them.
 */
#include <algorithm>
#include <cmath>

#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "KeypadDispatcher.h"
#include "Layer.h"
#include "Renderer.h"
#include "Scene.h"
#include "TouchDispatcher.h"

Scene* Scene::create() {
  return initAutoreleased(new Scene(), [&](auto& scene) { return scene.init(); });
}

bool Scene::init() {
  if (!Node::init()) return false;
  ignoreAnchor_ = true;
  anchor_ = {0.5f, 0.5f};
  setContentSize(Engine::get().director().getWinSize());
  return true;
}

Layer* Layer::create() {
  return initAutoreleased(new Layer(), [&](auto& layer) { return layer.init(); });
}

bool Layer::init() {
  if (!Node::init()) return false;
  // As in Scene, the layer is placed by its corner although its anchor is the centre.
  ignoreAnchor_ = true;
  anchor_ = {0.5f, 0.5f};
  setContentSize(Engine::get().director().getWinSize());
  return true;
}

Layer::~Layer() {
  // A layer may be destroyed when no engine exists; there is then no dispatcher to leave.
  if (Engine::exists()) {
    Engine::get().touch().removeDelegate(this);
    Engine::get().keypad().removeDelegate(this);
  }
}

void Layer::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  // Outside the running state the flag is enough, as onEnter registers from it.
  if (!running_) return;
  if (enabled)
    registerWithTouchDispatcher();
  else
    Engine::get().touch().removeDelegate(this);
}

void Layer::setTouchPriority(int priority) {
  touchPriority_ = priority;
  // An unregistered layer just keeps the number, which registerWithTouchDispatcher passes on
  // later.
  if (touchEnabled_ && running_) Engine::get().touch().setPriority(priority, this);
}

void Layer::registerWithTouchDispatcher() {
  Engine::get().touch().addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::setKeypadEnabled(bool enabled) {
  if (enabled == keypadEnabled_) return;
  keypadEnabled_ = enabled;
  if (!running_) return;
  if (enabled)
    Engine::get().keypad().addDelegate(this);
  else
    Engine::get().keypad().removeDelegate(this);
}

void Layer::onEnter() {
  if (touchEnabled_) registerWithTouchDispatcher();
  Node::onEnter();
  if (keypadEnabled_) Engine::get().keypad().addDelegate(this);
}

void Layer::onExit() {
  if (touchEnabled_) Engine::get().touch().removeDelegate(this);
  if (keypadEnabled_) Engine::get().keypad().removeDelegate(this);
  Node::onExit();
}

LayerColor* LayerColor::create(const Color4& color) {
  Size size = Engine::get().director().getWinSize();
  return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4& color, float width, float height) {
  return initAutoreleased(new LayerColor(), [&](auto& layer) {
    if (!layer.init()) return false;
    // Must follow init(), which sets the size to that of the window.
    layer.setContentSize(Size(width, height));
    layer.setColor(Color3(color.r, color.g, color.b));
    layer.setOpacity(color.a);
    return true;
  });
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
  // Own opacity (0…255) times the inherited factor: 200 at 0.5 draws with alpha 100.
  Color4 c{color_.r, color_.g, color_.b, static_cast<uint8_t>(std::lround(opacity_ * opacity))};
  if (c.a == 0) return;
  float w = contentSize_.width, h = contentSize_.height;
  Point bl = toWorld.apply(Point{0, 0}), br = toWorld.apply(Point{w, 0});
  Point tl = toWorld.apply(Point{0, h}), tr = toWorld.apply(Point{w, h});
  // Two triangles share the diagonal from bottom right to top left; texture coordinates stay 0
  // because no texture is used.
  Vertex quad[6] = {{bl.x, bl.y, c, 0, 0}, {br.x, br.y, c, 0, 0}, {tl.x, tl.y, c, 0, 0},
                    {tl.x, tl.y, c, 0, 0}, {br.x, br.y, c, 0, 0}, {tr.x, tr.y, c, 0, 0}};
  renderer.drawTriangles(nullptr, quad, 6, BlendMode::Alpha);
}

void KeypadDispatcher::addDelegate(Layer* layer) {
  // Adding a layer twice has no effect, so one key press cannot reach it twice.
  if (layer && std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) layers_.push_back(layer);
}

void KeypadDispatcher::removeDelegate(Layer* layer) {
  layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
}

// Asks the most recently added layer first and stops at the first that returns true.
bool KeypadDispatcher::dispatchKey(NavigationKey key) {
  auto snapshot = layers_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    // A handler may remove or destroy other layers; the snapshot still lists them, so membership
    // is checked before the pointer is used.
    if (std::find(layers_.begin(), layers_.end(), *it) == layers_.end()) continue;
    if ((*it)->keyPressed(key)) return true;
  }
  return false;
}

// Unlike dispatchKey, this goes in registration order and no layer can stop it.
void KeypadDispatcher::dispatchBackKey() {
  auto snapshot = layers_;
  for (Layer* layer : snapshot) {
    if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) continue;
    layer->keyBackClicked();
  }
}
