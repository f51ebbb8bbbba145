/*
 * Builds a two-screen application whose picture and stored counters can be checked from outside.
 * applicationDidFinishLaunching() sets up the view and design size, then runs the first scene,
 * whose init() lays out squares, a clipped square, a dot and labels at the places named in the
 * header. Touches move the finger square and write to the engine's key-value store, as the
 * background and foreground handlers do, so the store is the state they share. The back key
 * replaces the first scene with the second, and there it ends the director.
 */
#include "TestApp.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "AudioEngine.h"
#include "Director.h"
#include "DrawNode.h"
#include "Engine.h"
#include "GLView.h"
#include "KeyValueStore.h"
#include "LabelTTF.h"
#include "Layer.h"
#include "Renderer.h"
#include "Scene.h"
#include "ScissorNode.h"
#include "Sprite.h"
#include "Texture.h"

using namespace testapp;

namespace {
Texture* solid(Color3 color, int size, const char* key) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, 255));
  return Texture::createFromSurface(surface, key);
}

Sprite* square(Color3 color, float points, Point at) {
  // Two pixels a point, matching the content scale factor of 2 set at launch: a 40-point square
  // gets an 80 × 80 texture.
  Sprite* sprite = Sprite::createWithTexture(solid(color, static_cast<int>(points * 2), "solid"));
  sprite->setPosition(at);
  return sprite;
}

// Returns null when no label could be created, so callers test the result before addChild().
Node* makeLabel(const std::string& text, Point at) {
  LabelTTF* label = LabelTTF::create(text, "Helvetica", 16);
  if (label) label->setPosition(at);
  return label;
}

// A null label is harmless: dynamic_cast of null gives null and nothing is set.
void setLabel(Node* label, const std::string& text) {
  if (auto* ttf = dynamic_cast<LabelTTF*>(label)) ttf->setString(text);
}

}  // namespace

/// The second screen: a plain colour; the back key ends the run.
class SecondLayer : public Layer {
 public:
  static Scene* scene() {
    Scene* scene = Scene::create();
    auto* layer = new SecondLayer();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    return scene;
  }
  bool init() override {
    if (!Layer::init()) return false;
    Size size = Engine::get().director().getWinSize();
    addChild(LayerColor::create(Color4{kSecondBackground.r, kSecondBackground.g, kSecondBackground.b, 255}, size.width,
                                size.height),
             -1);
    if (Node* label = makeLabel("second", Point{size.width / 2, size.height / 2})) addChild(label);
    setKeypadEnabled(true);
    return true;
  }
  void keyBackClicked() override { Engine::get().director().end(); }
};

/// The first screen: counts taps (which also switch the background colour) and finger moves; a
/// small white square follows the finger; the back key goes to the second screen.
class FirstLayer : public Layer {
 public:
  static Scene* scene() {
    Scene* scene = Scene::create();
    auto* layer = new FirstLayer();
    layer->init();
    layer->autorelease();
    scene->addChild(layer);
    return scene;
  }
  // The layout depends on getWinSize(), so the design resolution must be set before the scene is
  // created.
  bool init() override {
    if (!Layer::init()) return false;
    Size size = Engine::get().director().getWinSize();
    background_ = LayerColor::create(Color4{kBackground.r, kBackground.g, kBackground.b, 255}, size.width, size.height);
    addChild(background_, -1);
    addChild(square(kRed, 40, kRedAt));
    Sprite* turned = square(kGreen, 40, kGreenAt);
    turned->setRotation(45);
    addChild(turned);
    addChild(square(kRed, 40, kAdditiveAt));
    // Added after the red square at the same place so that its blue is summed onto the red: (230,
    // 20, 20) + (0, 0, 255) gives 275 in blue, capped at 255, which is kAdditiveResult.
    Sprite* additive = square(Color3{0, 0, 255}, 40, kAdditiveAt);
    additive->setBlendMode(BlendMode::Additive);
    addChild(additive);
    ScissorNode* clip = ScissorNode::create(Rect(0, 0, kClipBox.size.width, kClipBox.size.height));
    clip->setPosition(kClipBox.origin);
    // Children of the clip node use its coordinates, so the box's origin is subtracted: (70, 230)
    // − (20, 200) = (50, 30), the middle of the 100 × 60 box.
    Sprite* big = square(kYellow, 200, Point{kYellowAt.x - kClipBox.origin.x, kYellowAt.y - kClipBox.origin.y});
    clip->addChild(big);
    addChild(clip);
    DrawNode* dot = DrawNode::create();
    dot->drawDot(kDotAt, 15, Color4{kOrange.r, kOrange.g, kOrange.b, 255});
    addChild(dot);
    finger_ = square(Color3{255, 255, 255}, 16, Point{0, 0});
    finger_->setVisible(false);
    addChild(finger_, 10);
    taps_ = makeLabel("taps 0", Point{size.width / 2, 100});
    if (taps_) addChild(taps_);
    random_ = makeLabel("rand", Point{size.width / 2, 60});
    if (random_) addChild(random_);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
  }
  // The remainder keeps the number between 0 and 99999.
  void onEnter() override {
    Layer::onEnter();
    // Runs on the first frame, after the player has seeded the game's random source.
    setLabel(random_, "rand " + std::to_string(lrand48() % 100000));
  }
  bool touchBegan(Touch* touch) override {
    finger_->setVisible(true);
    finger_->setPosition(touch->getLocation());
    return true;
  }
  void touchMoved(Touch* touch) override {
    finger_->setPosition(touch->getLocation());
    KeyValueStore& store = Engine::get().store();
    store.setIntegerForKey("moves", store.getIntegerForKey("moves") + 1);
  }
  void touchEnded(Touch* touch) override {
    finger_->setPosition(touch->getLocation());
    KeyValueStore& store = Engine::get().store();
    store.setStringForKey("lastUp", pointToIntString(touch->getLocation()));
    // lastUp is already stored for a drag too; only a release within 5 points of the start counts
    // as a tap. A shift of (3, 4) is exactly 5 and still counts.
    if (touch->getLocation().distance(touch->getStartLocation()) > 5) return;
    int taps = store.getIntegerForKey("taps") + 1;
    store.setIntegerForKey("taps", taps);
    setLabel(taps_, "taps " + std::to_string(taps));
    // The colour follows the stored count, not a flag in the layer: odd counts show the tapped
    // colour, even ones the first.
    Color3 c = taps % 2 ? kBackgroundTapped : kBackground;
    background_->setColor(c);
  }
  void touchCancelled(Touch*) override {
    KeyValueStore& store = Engine::get().store();
    store.setIntegerForKey("cancels", store.getIntegerForKey("cancels") + 1);
  }
  void keyBackClicked() override { Engine::get().director().replaceScene(SecondLayer::scene()); }

 private:
  // Plain pointers to children added in init(), not released here. The two labels may be null.
  LayerColor* background_ = nullptr;
  Sprite* finger_ = nullptr;
  Node* taps_ = nullptr;
  Node* random_ = nullptr;
};

bool TestApplication::applicationDidFinishLaunching() {
  Director& director = Engine::get().director();
  director.setOpenGLView(&Engine::get().view());
  Size frame = Engine::get().view().getFrameSize();
  float ratio = frame.height / frame.width;
  // Tall frames get the 568-point design: 640 × 1136 has a ratio of 1.775, while 640 × 960 has 1.5
  // and gets 480. ExactFit then stretches the design over the frame.
  Engine::get().view().setDesignResolutionSize(320, static_cast<double>(ratio) >= 1.6 ? 568 : 480,
                                               ResolutionPolicy::ExactFit);
  director.setContentScaleFactor(2.0f);
  director.setAnimationInterval(1.0 / 60);
  // Comes last because creating the scene runs init(), which reads the window size settled above.
  director.runWithScene(FirstLayer::scene());
  return true;
}

void TestApplication::applicationDidEnterBackground() {
  Engine::get().director().stopAnimation();
  Engine::get().audio().pauseBackgroundMusic();
  Engine::get().audio().pauseAllEffects();
  KeyValueStore& store = Engine::get().store();
  store.setIntegerForKey("backgrounds", store.getIntegerForKey("backgrounds") + 1);
  // Flushed after the increment, so what is written includes this count.
  store.flush();
}

// Undoes the pauses of applicationDidEnterBackground() in the same order, but leaves its count
// unflushed.
void TestApplication::applicationWillEnterForeground() {
  Engine::get().director().startAnimation();
  Engine::get().audio().resumeBackgroundMusic();
  Engine::get().audio().resumeAllEffects();
  KeyValueStore& store = Engine::get().store();
  store.setIntegerForKey("foregrounds", store.getIntegerForKey("foregrounds") + 1);
}
