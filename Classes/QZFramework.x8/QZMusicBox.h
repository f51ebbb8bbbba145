#pragma once
// The game's sound: effects by file name, the effects volume and one background track that is
// not restarted when the same track is asked for again. Plays through Engine::get().audio().
#include <string>

#include "RefCounted.h"

class QZMusicBox : public RefCounted {
 public:
  /// The audio manager, created on the first call (kept for the whole process).
  static QZMusicBox* sharedEngine();

  /// Plays the effect once; an empty name plays nothing. Returns the engine's sound id (0: none).
  unsigned playEffect(const std::string& name);
  /// Plays Music::sfxName(name, variant) once.
  unsigned playEffect(const std::string& name, int variant);
  /// Plays the file once with the priority (the middle argument is not used).
  unsigned playEffect(const std::string& name, int unused, int priority);
  /// Loads the effect now.
  void preloadEffect(const std::string& name);
  /// Passes the volume (0 … 1) to the audio engine unchanged.
  void setEffectsVolume(float volume);
  /// Passes volume × 0.8 to the audio engine.
  void setBackgroundMusicVolume(float volume);
  /// Starts a track unless it is already the current one with the same loop setting.
  void playBackgroundMusic(const std::string& name, bool loop);
  /// playBackgroundMusic(Music::musicNameForLevel(level), true).
  void playBackgroundMusicForLevel(int level);
  /// Forgets the current track and stops it.
  void stopBackgroundMusic();
  /// Nothing to do on this platform (called when the app returns to the foreground).
  void restoreAudioSession() {}

  /// The track last started ("" after a stop).
  const std::string& currentTrack() const { return track_; }

 private:
  QZMusicBox() = default;
  std::string track_;
  bool loop_ = false;
};
