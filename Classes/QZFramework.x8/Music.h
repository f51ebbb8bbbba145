#pragma once
// The table of sound names the audio manager consults.
#include <string>

class Music {
 public:
  /// The background track of a level: none (""), the game has no music.
  static std::string musicNameForLevel(int level);
  /// The file of a sound effect: the name itself, whatever the variant.
  static std::string sfxName(const std::string& name, int variant);
};
