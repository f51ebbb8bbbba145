/*
 * Plays music and sound effects through SDL_mixer. File names are resolved by the engine's file
 * services; effects are decoded once into `chunks_`, while a single music track is held and
 * replaced when another is asked for. `channels_` runs parallel to the mixer's channels and
 * remembers the id and priority of the last effect started on each. An entry is not cleared when
 * its sound ends, so the mixer is always asked whether a channel is really playing.
 */
#include "SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "Engine.h"
#include "FileUtils.h"
#include "Log.h"

namespace {
// Maps 0 to 1 onto the mixer's 0 to 128, rounding to the nearest step: 0.5 gives 64. Values
// outside the range are clamped.
int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

// Each failure undoes what was started before it, so a null result leaves no audio subsystem
// running and the caller can go on without sound.
std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open(int channels) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logMessage(LogLevel::Warning, "audio", "no audio device (%s); sound is off", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logMessage(LogLevel::Warning, "audio", "no audio device (%s); sound is off", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Built with `new` because the constructor is private, out of make_unique's reach. At least one
  // channel is requested.
  return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine(std::max(1, channels)));
}

SdlAudioEngine::SdlAudioEngine(int channels) {
  int allocated = Mix_AllocateChannels(channels);
  // Sized by what the mixer really allocated, since every loop over channels uses this size as its
  // bound.
  channels_.resize(static_cast<size_t>(std::max(allocated, 0)));
}

// Playback stops first, then the decoded data is freed, and the device closes last, because the
// chunks and the music must be released while the mixer is still open.
SdlAudioEngine::~SdlAudioEngine() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
  chunks_.clear();
  if (music_) Mix_FreeMusic(music_);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioEngine::loadMusic(const std::string& file) {
  // Asking for the track already held keeps it as it is. The comparison uses the name as given,
  // not the resolved path.
  if (music_ && file == musicFile_) return true;
  std::string path = Engine::get().files().fullPathForFilename(file);
  if (path.empty()) {
    logMessage(LogLevel::Warning, "audio", "music not found: %s", file.c_str());
    return false;
  }
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  if (!music) {
    logMessage(LogLevel::Warning, "audio", "cannot decode music %s: %s", path.c_str(), Mix_GetError());
    return false;
  }
  // The old track is let go only after the new one has loaded, so a missing or broken file leaves
  // the current music playing.
  if (music_) {
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
  }
  music_ = music;
  musicFile_ = file;
  return true;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) { loadMusic(file); }

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  if (!loadMusic(file)) return;
  Mix_VolumeMusic(mixVolume(musicVolume_));
  // SDL_mixer counts plays, not repeats: -1 repeats forever, 1 plays once.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
    logMessage(LogLevel::Warning, "audio", "cannot play music %s: %s", file.c_str(), Mix_GetError());
}

void SdlAudioEngine::stopBackgroundMusic() { Mix_HaltMusic(); }
void SdlAudioEngine::pauseBackgroundMusic() { Mix_PauseMusic(); }
void SdlAudioEngine::resumeBackgroundMusic() { Mix_ResumeMusic(); }
// The mixer reports paused music as playing, so the pause has to be tested separately.
bool SdlAudioEngine::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
  // The clamped value is kept as well as applied, so the getter reports it and the next play uses
  // it again.
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  Mix_VolumeMusic(mixVolume(musicVolume_));
}

// Returns the cached chunk or decodes the file. Failures are not cached: a missing sound is looked
// up and logged again on each request. The pointer belongs to `chunks_` and is valid until the
// effect is unloaded.
Mix_Chunk* SdlAudioEngine::chunk(const std::string& file) {
  auto it = chunks_.find(file);
  if (it != chunks_.end()) return it->second;
  std::string path = Engine::get().files().fullPathForFilename(file);
  if (path.empty()) {
    logMessage(LogLevel::Warning, "audio", "sound not found: %s", file.c_str());
    return nullptr;
  }
  // The file is opened and closed here: SDL_mixer leaks its own stream on files it cannot decode.
  SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
  // The 0 tells the mixer to leave the stream open, as it is closed on the next line.
  Mix_Chunk* loaded = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
  if (stream) SDL_RWclose(stream);
  if (!loaded) {
    logMessage(LogLevel::Warning, "audio", "cannot decode sound %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_[file] = loaded;
  return loaded;
}

void SdlAudioEngine::preloadEffect(const std::string& file) { chunk(file); }

void SdlAudioEngine::unloadEffect(const std::string& file) {
  auto it = chunks_.find(file);
  if (it == chunks_.end()) return;
  // Channels still playing this chunk are halted before its memory is freed.
  for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
    if (Mix_GetChunk(c) == it->second && Mix_Playing(c)) Mix_HaltChannel(c);
  Mix_FreeChunk(it->second);
  chunks_.erase(it);
}

// Returns an id for the started sound, or 0 when nothing was played. Free channels are taken in
// index order.
unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop, int priority) {
  Mix_Chunk* sound = chunk(file);
  if (!sound || channels_.empty()) return 0;
  int channel = -1;
  for (int c = 0; c < static_cast<int>(channels_.size()); ++c) {
    if (!Mix_Playing(c)) {
      channel = c;
      break;
    }
  }
  if (channel < 0) {
    // Every channel is busy: take the one of the lowest priority, when it is below ours.
    int lowest = -1;
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
      if (lowest < 0 || channels_[c].priority < channels_[lowest].priority) lowest = c;
    // Equal priority does not displace: with channels at priorities 0 and 2, a new sound of
    // priority 1 takes the first, but one of priority 0 is dropped.
    if (channels_[lowest].priority >= priority) return 0;
    Mix_HaltChannel(lowest);
    channel = lowest;
  }
  Mix_Volume(channel, mixVolume(effectsVolume_));
  if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) {
    logMessage(LogLevel::Warning, "audio", "cannot play %s: %s", file.c_str(), Mix_GetError());
    return 0;
  }
  unsigned id = nextId_++;
  // 0 means no sound, so the counter skips it when it wraps around.
  if (nextId_ == 0) nextId_ = 1;
  // Overwriting the entry also retires the id of the sound that had this channel before; later
  // calls with that id find nothing.
  channels_[channel] = Channel{id, priority};
  return id;
}

bool SdlAudioEngine::isEffectPlaying(unsigned soundId) const {
  if (soundId == 0) return false;
  // The id alone is not enough, since it stays in the table after the sound has ended.
  for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
    if (channels_[c].id == soundId) return Mix_Playing(c) != 0;
  return false;
}

void SdlAudioEngine::stopEffect(unsigned soundId) {
  if (soundId == 0) return;
  for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
    if (channels_[c].id == soundId) Mix_HaltChannel(c);
}

void SdlAudioEngine::pauseAllEffects() { Mix_Pause(-1); }
void SdlAudioEngine::resumeAllEffects() { Mix_Resume(-1); }
void SdlAudioEngine::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlAudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
  // Channel -1 addresses all channels, so sounds already playing change too.
  Mix_Volume(-1, mixVolume(effectsVolume_));
}
