/*
 * Plays the engine frame by frame from code: input goes to an EngineHost, and frames run only
 * through step(), each with the same delta. Gestures are built from those two parts, with a frame
 * after every touch event so that the scene meets each event separately. The engine is the
 * process-wide one and is reset when a runner is made and again when it goes, so runners should
 * not overlap in time.
 */
#include "HeadlessRunner.h"

#include <cmath>

#include "AudioEngine.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "Scene.h"

HeadlessRunner::HeadlessRunner(float frameDelta, Size framePixels) : delta_(frameDelta) {
  // The reset comes first, so that the frame size lands on the view of the fresh engine.
  Engine::reset();
  Engine::get().view().setFrameSize(framePixels.width, framePixels.height);
}

HeadlessRunner::~HeadlessRunner() { Engine::reset(); }

void HeadlessRunner::step(int frames) {
  for (int i = 0; i < frames; ++i) host_.frame(delta_);
}

// At 1/60, 0.5 s gives 30 frames and 0.01 s gives lround(0.6) = 1; less than half a frame runs
// none.
void HeadlessRunner::stepSeconds(float seconds) { step(static_cast<int>(std::lround(seconds / delta_))); }

bool HeadlessRunner::stepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    step();
  }
  // The loop asks before each frame, so this last call judges the result of the final one. With a
  // budget of 0 it is the only question asked.
  return done();
}

void HeadlessRunner::touchDown(Point design, int id) { host_.touchBegan(design, id); }

void HeadlessRunner::touchMove(Point design, int id) { host_.touchMoved(design, id); }

void HeadlessRunner::touchUp(Point design, int id) { host_.touchEnded(design, id); }

void HeadlessRunner::touchCancel(int id) { host_.touchCancelled(id); }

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
    // With moves = 4, t is 0.25, 0.5, 0.75 and 1, so the last move reaches `to` before the lift.
    float t = static_cast<float>(i) / static_cast<float>(moves);
    touchMove(from + (to - from) * t);
    step();
  }
  touchUp(to);
  step();
}

void HeadlessRunner::backKey() { host_.backKey(); }

void HeadlessRunner::enterBackground() { host_.enterBackground(); }

void HeadlessRunner::enterForeground() { host_.enterForeground(); }

Scene* HeadlessRunner::runningScene() const { return Engine::get().director().getRunningScene(); }

namespace {
Node* search(Node* node, const std::function<bool(Node*)>& accept) {
  // Also covers a director without a running scene: the look-ups then give null.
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
