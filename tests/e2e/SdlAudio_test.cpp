// The SDL_mixer backend on the dummy audio driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <fstream>

#include "E2eSupport.h"
#include "Engine.h"
#include "Log.h"
#include "SdlAudioEngine.h"

namespace {

/// A mono 16-bit WAV file of silence.
void writeWav(const std::string& path, float seconds) {
  const uint32_t rate = 22050;
  const uint32_t samples = static_cast<uint32_t>(rate * seconds);
  // Two bytes for each 16-bit sample: the 3 seconds used below give 66150 samples and 132300
  // bytes.
  const uint32_t bytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  // Both helpers write the value as it lies in memory. WAV fields are little-endian, so this needs
  // a little-endian host.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes: the header is 44 bytes, so 36 of them count, plus
  // the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The format block: its length, PCM, one channel, then the sample rate, bytes per second, bytes
  // per sample and bits per sample. The last four have to agree with each other.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  std::string silence(bytes, '\0');
  out.write(silence.data(), bytes);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    writeWav(dir.file("long.wav"), 3.0f);
    // Two channels, so that the priority test can fill them with two effects.
    audio = SdlAudioEngine::open(2);
    ASSERT_NE(audio, nullptr) << "set SDL_AUDIODRIVER=dummy";
  }
  void TearDown() override {
    // The engine goes first, while SDL, which its sounds and device depend on, is still running.
    audio.reset();
    Engine::reset();
    SDL_Quit();  // frees what SDL keeps for the audio subsystem
  }
  e2e::ScratchDir dir;
  std::unique_ptr<SdlAudioEngine> audio;
};

TEST_F(AudioTest, EffectsPlayStopAndAreDecodedOnce) {
  std::string file = dir.file("long.wav");
  audio->preloadEffect(file);
  EXPECT_EQ(audio->loadedEffects(), 1u);
  // The sound lasts 3 seconds, so it is still playing at the checks below although it does not
  // loop.
  unsigned a = audio->playEffect(file);
  unsigned b = audio->playEffect(file, true);
  EXPECT_NE(a, 0u);
  // Ids belong to a playback, not to a file: two plays of one file differ, and 0 is kept for
  // "nothing was played".
  EXPECT_NE(a, b);
  EXPECT_EQ(audio->loadedEffects(), 1u);
  EXPECT_TRUE(audio->isEffectPlaying(a));
  audio->stopEffect(a);
  EXPECT_FALSE(audio->isEffectPlaying(a));
  EXPECT_TRUE(audio->isEffectPlaying(b));
  // Unloading also stops the playback that still uses the sound, here the looping b.
  audio->unloadEffect(file);
  EXPECT_FALSE(audio->isEffectPlaying(b));
  EXPECT_EQ(audio->loadedEffects(), 0u);

  LogCapture log;
  EXPECT_EQ(audio->playEffect(dir.file("missing.mp3")), 0u);
  EXPECT_TRUE(log.contains("sound not found"));
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // playEffect opens the file.
  std::ofstream(dir.file("broken.wav")) << "not a sound";
  EXPECT_EQ(audio->playEffect(dir.file("broken.wav")), 0u);
  EXPECT_TRUE(log.contains("cannot decode sound"));
}

TEST_F(AudioTest, AHigherPriorityTakesTheChannelOfTheLowest) {
  std::string file = dir.file("long.wav");
  unsigned low = audio->playEffect(file, true, 1);
  unsigned high = audio->playEffect(file, true, 5);
  // Both channels are taken, by priorities 1 and 5. A new sound must be above the lowest of them:
  // 1 is not and gets no id, while 3 is and replaces low, leaving high untouched.
  EXPECT_EQ(audio->playEffect(file, false, 1), 0u) << "no channel is free and none is below priority 1";
  unsigned urgent = audio->playEffect(file, false, 3);
  EXPECT_NE(urgent, 0u);
  EXPECT_FALSE(audio->isEffectPlaying(low));
  EXPECT_TRUE(audio->isEffectPlaying(high));
  EXPECT_TRUE(audio->isEffectPlaying(urgent));
}

TEST_F(AudioTest, VolumesAreClampedAndPauseIsShared) {
  audio->setEffectsVolume(2.0f);
  EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
  audio->setEffectsVolume(0.5f);
  // A volume of -1 asks Mix_Volume for the channel's value without changing it. Half of the
  // mixer's 128 is 64.
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
  audio->setBackgroundMusicVolume(-1.0f);
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);

  std::string file = dir.file("long.wav");
  unsigned id = audio->playEffect(file, true);
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2) << "a new effect plays at the effects volume";
  audio->pauseAllEffects();
  // With -1 Mix_Paused returns the number of paused channels, and one effect is playing.
  EXPECT_EQ(Mix_Paused(-1), 1);
  audio->resumeAllEffects();
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_TRUE(audio->isEffectPlaying(id));

  audio->playBackgroundMusic(file, true);
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->pauseBackgroundMusic();
  // Paused music counts as not playing here, whereas SDL_mixer's own Mix_PlayingMusic still
  // reports it as playing.
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->resumeBackgroundMusic();
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->stopBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

}  // namespace
