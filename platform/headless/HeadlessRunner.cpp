#include "HeadlessRunner.h"

#include <cmath>

#include "Application.h"
#include "AudioEngine.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "KeypadDispatcher.h"
#include "Scene.h"
#include "TouchDispatcher.h"

HeadlessRunner::HeadlessRunner(float frameDelta, Size framePixels) : delta_(frameDelta) {
  Engine::reset();
  Engine::get().view().setFrameSize(framePixels.width, framePixels.height);
}

HeadlessRunner::~HeadlessRunner() {
  touches_.clear();
  Engine::reset();
}

void HeadlessRunner::step(int frames) {
  for (int i = 0; i < frames; ++i) Engine::get().director().mainLoop(delta_);
}

void HeadlessRunner::stepSeconds(float seconds) { step(static_cast<int>(std::lround(seconds / delta_))); }

bool HeadlessRunner::stepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    step();
  }
  return done();
}

void HeadlessRunner::touchDown(Point design, int id) {
  RefPtr<Touch> touch(Touch::create(id, design));
  touches_[id] = touch;
  Engine::get().touch().touchBegan(touch.get());
}

void HeadlessRunner::touchMove(Point design, int id) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  it->second->moveTo(design);
  Engine::get().touch().touchMoved(it->second.get());
}

void HeadlessRunner::touchUp(Point design, int id) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  RefPtr<Touch> touch = it->second;
  touches_.erase(it);
  touch->moveTo(design);
  Engine::get().touch().touchEnded(touch.get());
}

void HeadlessRunner::touchCancel(int id) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  RefPtr<Touch> touch = it->second;
  touches_.erase(it);
  Engine::get().touch().touchCancelled(touch.get());
}

void HeadlessRunner::tap(Point design) {
  touchDown(design);
  step();
  touchUp(design);
  step();
}

void HeadlessRunner::swipe(Point from, Point to, int moves) {
  touchDown(from);
  step();
  for (int i = 1; i <= moves; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(moves);
    touchMove(from + (to - from) * t);
    step();
  }
  touchUp(to);
  step();
}

void HeadlessRunner::backKey() { Engine::get().keypad().dispatchBackKey(); }

void HeadlessRunner::enterBackground() {
  if (Application* app = Application::sharedApplication()) app->applicationDidEnterBackground();
}

void HeadlessRunner::enterForeground() {
  if (Application* app = Application::sharedApplication()) app->applicationWillEnterForeground();
}

Scene* HeadlessRunner::runningScene() const { return Engine::get().director().getRunningScene(); }

namespace {
Node* search(Node* node, const std::function<bool(Node*)>& accept) {
  if (!node) return nullptr;
  if (accept(node)) return node;
  for (Node* child : node->getChildren())
    if (Node* found = search(child, accept)) return found;
  return nullptr;
}
}  // namespace

Node* HeadlessRunner::findNode(const std::function<bool(Node*)>& accept) const {
  return search(runningScene(), accept);
}

Node* HeadlessRunner::findNodeByName(const std::string& name) const {
  return findNode([&](Node* n) { return n->getName() == name; });
}

RecordingAudioEngine* HeadlessRunner::audio() const {
  return dynamic_cast<RecordingAudioEngine*>(&Engine::get().audio());
}
