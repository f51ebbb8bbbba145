#pragma once
// Sound through SDL_mixer: effects on mixer channels, one music stream.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

/// The SDL_mixer audio backend. Effects are decoded once and kept until unloaded; each play takes
/// a free channel, or the channel of the lowest-priority effect below the new one's priority.
/// Owns its chunks and the music; closes the audio device when destroyed.
class SdlAudioEngine final : public AudioEngine {
 public:
  /// Opens the audio device with `channels` effect channels; null (one log line) when no device opens.
  static std::unique_ptr<SdlAudioEngine> open(int channels = 16);
  ~SdlAudioEngine() override;
  SdlAudioEngine(const SdlAudioEngine&) = delete;
  SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override;
  void setBackgroundMusicVolume(float volume) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  void preloadEffect(const std::string& file) override;
  void unloadEffect(const std::string& file) override;
  unsigned playEffect(const std::string& file, bool loop = false, int priority = 0) override;
  void stopEffect(unsigned soundId) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;
  float getEffectsVolume() const override { return effectsVolume_; }

  /// True while the effect with this id is still playing (paused counts as playing).
  bool isEffectPlaying(unsigned soundId) const;
  /// Number of decoded effects held.
  size_t loadedEffects() const { return chunks_.size(); }

 private:
  explicit SdlAudioEngine(int channels);
  Mix_Chunk* chunk(const std::string& file);
  bool loadMusic(const std::string& file);

  struct Channel {
    unsigned id = 0;
    int priority = 0;
  };
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<Channel> channels_;
  Mix_Music* music_ = nullptr;
  std::string musicFile_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  unsigned nextId_ = 1;
};
