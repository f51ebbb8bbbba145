#pragma once
// The first scene: a progress bar while the sounds and the two tables load and the sheets of the
// screens to come decode, one stage a frame, then a fade into the main menu; the decoded sheets go
// to the renderer one a frame meanwhile.
#include <set>
#include <string>

#include "LayerNoAd.h"

class QZProgressBar;
class Scene;

class Loading : public LayerNoAd {
 public:
  /// The stage that starts the fade into the menu.
  static constexpr int kFadeStage = 10;

  /// A new autoreleased scene whose only child is a Loading layer.
  static Scene* scene();
  /// A new autoreleased, initialised layer, or null.
  static Loading* create();

  /// Loads "loading", takes its "loadingBar" and schedules the first stage; false when the base fails.
  bool init() override;
  /// One stage (scheduled every 0.01 s): the stage's work, then the bar 0.1 further.
  void loadResources(float dt);
  /// Every frame from the stage that starts the decoding: hands the next decoded sheet to the
  /// renderer (at most one a frame); stops once every sheet has gone.
  void prepareSheet(float dt);
  /// Replaces the running scene with the main menu, without transition.
  void loadMainMenu();

  /// The stage the next tick runs.
  int getStage() const { return stage_; }
  /// The level's progress bar (owned by the level; null when the level lacks it).
  QZProgressBar* getProgressBar() const { return progressBar_; }

 protected:
  Loading() = default;

 private:
  QZProgressBar* progressBar_ = nullptr;  // not retained: a sprite of this layer's level
  int stage_ = 0;
  std::set<std::string> prepared_;  // sheets handed to the renderer
};
