#pragma once
#include <string>
#include <vector>

/// Music and sound effects. Effects are named by file (found through the asset search paths);
/// play returns a sound id (0 when nothing plays). Volumes are 0…1.
class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  virtual void preloadBackgroundMusic(const std::string& file) = 0;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;
  virtual float getBackgroundMusicVolume() const = 0;

  virtual void preloadEffect(const std::string& file) = 0;
  virtual void unloadEffect(const std::string& file) = 0;
  /// Plays an effect; a higher priority may take a channel from a lower one.
  virtual unsigned playEffect(const std::string& file, bool loop = false, int priority = 0) = 0;
  virtual void stopEffect(unsigned soundId) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual float getEffectsVolume() const = 0;
};

/// Remembers every call and plays nothing: the headless backend and the tests' witness.
class RecordingAudioEngine final : public AudioEngine {
 public:
  struct Played {
    std::string file;
    float volume;  ///< the effects (or music) volume at the time
    bool loop;
    int priority;
  };

  void preloadBackgroundMusic(const std::string& file) override { preloaded_.push_back(file); }
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override { musicPlaying_ = false; }
  void pauseBackgroundMusic() override { musicPaused_ = true; }
  void resumeBackgroundMusic() override { musicPaused_ = false; }
  bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
  void setBackgroundMusicVolume(float volume) override { musicVolume_ = volume; }
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  void preloadEffect(const std::string& file) override { preloaded_.push_back(file); }
  void unloadEffect(const std::string& /*file*/) override {}
  unsigned playEffect(const std::string& file, bool loop, int priority) override;
  void stopEffect(unsigned /*soundId*/) override {}
  void pauseAllEffects() override { effectsPaused_ = true; }
  void resumeAllEffects() override { effectsPaused_ = false; }
  void stopAllEffects() override {}
  void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
  float getEffectsVolume() const override { return effectsVolume_; }

  const std::vector<Played>& effects() const { return effects_; }
  const std::vector<Played>& music() const { return music_; }
  const std::vector<std::string>& preloaded() const { return preloaded_; }
  bool effectsPaused() const { return effectsPaused_; }
  bool musicPaused() const { return musicPaused_; }
  void clear() {
    effects_.clear();
    music_.clear();
    preloaded_.clear();
  }

 private:
  std::vector<Played> effects_, music_;
  std::vector<std::string> preloaded_;
  float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
  bool musicPlaying_ = false, musicPaused_ = false, effectsPaused_ = false;
  unsigned nextId_ = 1;
};
