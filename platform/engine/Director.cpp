/*
 * Drives the frame and the change of scenes. A requested scene waits in next_ until a frame
 * begins; the old one then leaves completely before the new one enters, so code running inside a
 * scene never has it swapped out by its own request. GLView's conversions between pixels and
 * design points are here too.
 */
#include "Director.h"

#include "ActionManager.h"
#include "AutoreleasePool.h"
#include "Engine.h"
#include "GLView.h"
#include "Renderer.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SpriteFrameCache.h"
#include "TextureCache.h"

Director* Director::sharedDirector() { return &Engine::get().director(); }

Director::~Director() {
  // The pending scene has not entered, so it is dropped without onExit.
  next_.reset();
  leaveRunningScene();
}

Size Director::getWinSize() const {
  if (!view_) return {};
  Size design = view_->getDesignResolutionSize();
  return design.width > 0 ? design : view_->getFrameSize();
}

Size Director::getWinSizeInPixels() const { return view_ ? view_->getFrameSize() : Size{}; }

void Director::runWithScene(Scene* scene) {
  if (running_ || next_) {
    replaceScene(scene);
    return;
  }
  ended_ = false;
  endRequested_ = false;
  replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  // A second request before the next frame overwrites the first, whose scene then never enters.
  next_ = scene;
}

void Director::leaveRunningScene() {
  if (!running_) return;
  // The local reference keeps the scene alive until both calls have returned.
  const RefPtr<Scene> old = std::move(running_);
  old->onExit();
  old->cleanup();
}

void Director::applyPendingScene() {
  if (!next_) return;
  RefPtr<Scene> scene = std::move(next_);
  leaveRunningScene();
  running_ = std::move(scene);
  running_->onEnter();
}

void Director::mainLoop(float dt) {
  // Ending comes before the pending change, so a scene still waiting is discarded rather than
  // entered.
  if (endRequested_) {
    endRequested_ = false;
    next_.reset();
    leaveRunningScene();
    ended_ = true;
  }
  if (!ended_ && animating_) {
    applyPendingScene();
    if (!paused_) {
      Engine& engine = Engine::get();
      engine.actions().update(dt);
      engine.scheduler().update(dt);
    }
    if (running_) {
      Renderer& renderer = Engine::get().renderer();
      renderer.beginFrame(clear_);
      running_->visit(DrawContext{renderer, AffineTransform::identity(), 1.0f});
      renderer.endFrame();
    }
    ++frames_;
  }
  // Also reached when the director has ended or animation is stopped, so writes and autoreleased
  // objects do not pile up.
  Engine::get().finishBackgroundWrites();
  AutoreleasePool::shared().drain();
}

Point Director::convertToGL(Point viewPoint) const { return view_ ? view_->viewToDesign(viewPoint) : viewPoint; }

Point Director::convertToUI(Point glPoint) const { return view_ ? view_->designToView(glPoint) : glPoint; }

void Director::purgeCachedData() {
  Engine::get().frames().removeUnusedSpriteFrames();
  Engine::get().textures().removeUnusedTextures();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) { design_ = Size(width, height); }

// The y axis flips. With a frame 640 pixels high and both scales 2, pixel (100, 40) becomes (50,
// 300), and designToView turns that back.
Point GLView::viewToDesign(Point pixels) const { return {pixels.x / scaleX(), (frame_.height - pixels.y) / scaleY()}; }

Point GLView::designToView(Point design) const { return {design.x * scaleX(), frame_.height - design.y * scaleY()}; }
