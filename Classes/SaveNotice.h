#pragma once
// The notice that progress cannot be saved: a small line at the top of the screen, over every
// scene, for a few seconds. It takes no touches, so play goes on under it. It is shown the first
// time a save fails (QZStorage::kSaveFailedNotification) in a launch, and never again in it.
#include "RefCounted.h"
#include "RefPtr.h"

class Node;

class SaveNotice : public RefCounted {
 public:
  /// The text, through the localised-string look-up.
  static constexpr const char* kText = "Progress cannot be saved";
  /// Seconds on screen before it fades.
  static constexpr float kShowSeconds = 5.0f;
  static constexpr int kZOrder = 10000;
  /// The notice's node name (tests find it by it).
  static constexpr const char* kNodeName = "save_notice";

  /// A notice listening for failed saves (autoreleased).
  static SaveNotice* create();
  ~SaveNotice() override;

  /// True once the notice has been shown in this launch.
  bool shown() const { return shown_; }

 private:
  SaveNotice() = default;
  void saveFailed(RefCounted*);
  void follow(float dt);
  void show();

  bool shown_ = false;
  RefPtr<Node> node_;  ///< while on screen
  float elapsed_ = 0.0f;
};
