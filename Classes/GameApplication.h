#pragma once
// The game's application object: the engine calls it when the app has launched, when it goes to
// the background and when it comes back.
#include <ctime>

#include "Application.h"
#include "Geometry.h"
#include "RefPtr.h"

class SaveNotice;

class GameApplication : public Application {
 public:
  /// A foreground this many seconds or more after the rating page was opened counts as rated.
  static constexpr long kRatedAfterSeconds = 25;

  GameApplication();
  ~GameApplication() override;

  /// Fixes the design resolution (320 × 480, or 320 × 568 on tall frames), the content scale,
  /// the frame interval and the texture format, then runs the loading scene; true. From then on
  /// the first failed save of the launch shows the save notice (at once when the store already
  /// refuses writes: an unreadable save, another instance on the data folder).
  bool applicationDidFinishLaunching() override;
  /// Stops the frames, pauses the sound, asks the game scene to save and saves the profile.
  void applicationDidEnterBackground() override;
  /// Restarts the frames and the sound and settles a pending rating request.
  void applicationWillEnterForeground() override;

  /// The design size for a frame of w × h pixels: 320 × 568 when h / w ≥ 1.6, else 320 × 480.
  static Size designSizeForFrame(Size frame);
  /// The clock of the rating rule, seconds since 1970 (tests replace it).
  static std::time_t (*currentTime)();

  /// The notice of failed saves (null before launch).
  SaveNotice* saveNotice() const { return saveNotice_.get(); }

 private:
  RefPtr<SaveNotice> saveNotice_;
};
