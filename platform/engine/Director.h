#pragma once
#include <cstdint>

#include "Color.h"
#include "Geometry.h"
#include "RefPtr.h"
#include "Scene.h"

class GLView;

enum class TexturePixelFormat { RGBA8888, RGB565, RGBA4444 };

/// Runs the scenes and the frame. One frame (mainLoop): apply a pending scene change, tick the
/// scheduler (actions first), draw the running scene through the renderer, drain the autorelease
/// pool. The director retains the running scene and a pending one.
class Director {
 public:
  Director() = default;
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;
  ~Director();

  /// The engine's director (Engine::get().director()).
  static Director* sharedDirector();

  void setOpenGLView(GLView* view) { view_ = view; }
  GLView* getOpenGLView() const { return view_; }
  /// The design size (the frame size when no design resolution is set).
  Size getWinSize() const;
  Size getVisibleSize() const { return getWinSize(); }
  Point getVisibleOrigin() const { return {}; }
  /// The window size in pixels.
  Size getWinSizeInPixels() const;
  void setContentScaleFactor(float scale) { contentScale_ = scale; }
  float getContentScaleFactor() const { return contentScale_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  /// The colour each frame starts from (black unless set); it also fills the window's letterbox bars.
  void setClearColor(Color4 colour) { clear_ = colour; }
  Color4 getClearColor() const { return clear_; }
  void setDefaultTexturePixelFormat(TexturePixelFormat format) { pixelFormat_ = format; }
  TexturePixelFormat getDefaultTexturePixelFormat() const { return pixelFormat_; }

  /// Makes the scene the first one (it enters on the next frame).
  void runWithScene(Scene* scene);
  /// Replaces the running scene, without transition, on the next frame.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return running_.get(); }
  /// Ends the run: the running scene leaves on the next frame and the loop stops.
  void end() { endRequested_ = true; }
  bool isEnded() const { return ended_; }
  /// Stops frames (mainLoop does nothing but drain the pool) until startAnimation.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  /// Freezes the scheduler while frames still draw.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }

  /// One frame with an injected delta in seconds.
  void mainLoop(float dt);
  /// Frames run so far.
  uint64_t getTotalFrames() const { return frames_; }

  /// A touch point in frame pixels (origin top left) to design points (origin bottom left).
  Point convertToGL(Point viewPoint) const;
  /// A design point to frame pixels.
  Point convertToUI(Point glPoint) const;
  /// Drops cached textures and frames that nothing uses.
  void purgeCachedData();

 private:
  void applyPendingScene();
  void leaveRunningScene();

  GLView* view_ = nullptr;
  float contentScale_ = 1.0f;
  bool displayStats_ = false;
  double interval_ = 1.0 / 60;
  TexturePixelFormat pixelFormat_ = TexturePixelFormat::RGBA8888;
  Color4 clear_{0, 0, 0, 255};
  RefPtr<Scene> running_;
  RefPtr<Scene> next_;
  bool endRequested_ = false;
  bool ended_ = false;
  bool animating_ = true;
  bool paused_ = false;
  uint64_t frames_ = 0;
};
