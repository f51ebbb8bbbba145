/*
 * Forwards sound requests to the engine's audio, which is looked up again on each call. The shared
 * instance remembers the last requested track and its loop flag, so that repeated requests leave
 * the music running. Only the effect overload with a variant passes the name through
 * Music::sfxName.
 */
#include "QZMusicBox.h"

#include "AudioEngine.h"
#include "Engine.h"
#include "Music.h"

namespace {
AudioEngine& audio() { return Engine::get().audio(); }
}  // namespace

QZMusicBox* QZMusicBox::sharedEngine() {
  static QZMusicBox* instance = new QZMusicBox();
  return instance;
}

unsigned QZMusicBox::playEffect(const std::string& name) { return playEffect(name, -1); }

unsigned QZMusicBox::playEffect(const std::string& name, int variant) {
  std::string file = Music::sfxName(name, variant);
  if (file.empty()) return 0;
  return audio().playEffect(file, false, 0);
}

unsigned QZMusicBox::playEffect(const std::string& name, int /*unused*/, int priority) {
  if (name.empty()) return 0;
  return audio().playEffect(name, false, priority);
}

void QZMusicBox::preloadEffect(const std::string& name) {
  if (!name.empty()) audio().preloadEffect(name);
}

void QZMusicBox::setEffectsVolume(float volume) { audio().setEffectsVolume(volume); }

// Music is kept below the requested level: 0.5 reaches the engine as 0.4.
void QZMusicBox::setBackgroundMusicVolume(float volume) { audio().setBackgroundMusicVolume(volume * 0.8f); }

void QZMusicBox::playBackgroundMusic(const std::string& name, bool loop) {
  // The same track with a different loop flag passes this check and is started again.
  if (name == track_ && loop == loop_) return;
  track_ = name;
  loop_ = loop;
  if (!name.empty()) audio().playBackgroundMusic(name, loop);  // no file is named "" (no music)
}

void QZMusicBox::playBackgroundMusicForLevel(int level) { playBackgroundMusic(Music::musicNameForLevel(level), true); }

void QZMusicBox::stopBackgroundMusic() {
  // Without clearing the name, a later request for the same track would be taken as already
  // playing and ignored.
  track_.clear();
  loop_ = false;
  audio().stopBackgroundMusic();
}
