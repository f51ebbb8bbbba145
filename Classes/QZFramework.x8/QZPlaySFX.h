#pragma once
// The instant action that plays a sound effect when a sequence reaches it.
#include <string>

#include "ActionInstant.h"

class QZPlaySFX : public ActionInstant {
 public:
  /// A new autoreleased sound action for the file (an empty name plays nothing).
  static QZPlaySFX* actionWithSfxFile(const std::string& file);
  /// Stores the file name; true.
  bool initWithSfxFile(const std::string& file);
  /// Runs execute().
  void update(float t) override;
  /// Plays the file once through the audio manager; nothing for an empty name.
  virtual void execute();
  /// A sound action for the same file.
  QZPlaySFX* copy() const override;
  const std::string& getSfxFile() const { return file_; }

 protected:
  QZPlaySFX() = default;
  std::string file_;
};
