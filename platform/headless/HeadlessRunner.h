#pragma once
// Drives the engine without a window: fixed-step frames, touches at design points, the back key
// and the lifecycle events (all through an EngineHost, under the desktop player's rules), plus
// look-ups in the running scene's node tree.
#include <functional>
#include <string>

#include "EngineHost.h"
#include "Geometry.h"

class Node;
class Scene;
class RecordingAudioEngine;

class HeadlessRunner {
 public:
  /// Starts from a fresh engine with a frame of the given pixels (design size not set).
  explicit HeadlessRunner(float frameDelta = 1.0f / 60.0f, Size framePixels = Size(640, 960));
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  float frameDelta() const { return delta_; }
  /// Runs frames of the fixed delta.
  void step(int frames = 1);
  /// Runs as many frames as cover the seconds (rounded to the nearest frame).
  void stepSeconds(float seconds);
  /// Runs frames until the predicate holds or the frame budget is spent; true when it held.
  bool stepUntil(const std::function<bool()>& done, int maxFrames = 6000);

  /// Finger `id` goes down / moves / lifts at a design point (origin bottom left); while one
  /// finger is held, another id is ignored (EngineHost.h).
  void touchDown(Point design, int id = 0);
  void touchMove(Point design, int id = 0);
  void touchUp(Point design, int id = 0);
  void touchCancel(int id = 0);
  /// Down and up at the point, one frame apart.
  void tap(Point design);
  /// Down at `from`, `moves` even moves to `to` one frame apart, up at `to`.
  void swipe(Point from, Point to, int moves = 8);
  /// The back key.
  void backKey();
  /// The lifecycle events of the launched application object: the background cancels a held
  /// touch; a repeated background, or a foreground without a background, is ignored.
  void enterBackground();
  void enterForeground();

  Scene* runningScene() const;
  /// The first node (depth first, drawing order) of the running scene that the predicate accepts.
  Node* findNode(const std::function<bool(Node*)>& accept) const;
  /// The first node of the running scene with this name.
  Node* findNodeByName(const std::string& name) const;
  /// The recording audio backend (null when another backend is installed).
  RecordingAudioEngine* audio() const;

 private:
  float delta_;
  EngineHost host_;
};
