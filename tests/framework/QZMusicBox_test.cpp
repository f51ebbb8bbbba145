/*
 * Checks how QZMusicBox turns play, stop and volume requests into calls on the engine's audio
 * backend. A recording backend stores each effect and track start, and the tests compare those
 * records. The music box is a shared object that remembers its current track, so the fixture stops
 * the music before and after every test.
 */
#include <gtest/gtest.h>

#include "AudioEngine.h"
#include "Engine.h"
#include "Music.h"
#include "QZMusicBox.h"

namespace {

class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    // A track left over from an earlier test would make an equal request look unchanged and start
    // nothing.
    QZMusicBox::sharedEngine()->stopBackgroundMusic();
    recorder_ = dynamic_cast<RecordingAudioEngine*>(&Engine::get().audio());
    ASSERT_NE(recorder_, nullptr);
    // Clearing comes last, so nothing recorded during the setup counts in a test.
    recorder_->clear();
  }
  void TearDown() override { QZMusicBox::sharedEngine()->stopBackgroundMusic(); }
  RecordingAudioEngine* recorder_ = nullptr;
};

TEST_F(Sound, EffectsPlayOnceAtTheEffectsVolume) {
  QZMusicBox* box = QZMusicBox::sharedEngine();
  box->setEffectsVolume(0.25f);
  box->playEffect("yes.mp3", 3);
  box->playEffect("no.mp3");
  box->setEffectsVolume(1.0f);
  box->playEffect("UIClick.mp3", 0, 7);
  // An empty name records nothing, which is why four calls leave three effects.
  box->playEffect("");
  ASSERT_EQ(recorder_->effects().size(), 3u);
  EXPECT_EQ(recorder_->effects()[0].file, "yes.mp3");
  // Each record keeps the volume in force when the effect was played; the later change to 1.0 does
  // not alter it.
  EXPECT_EQ(recorder_->effects()[0].volume, 0.25f);
  EXPECT_FALSE(recorder_->effects()[0].loop);
  EXPECT_EQ(recorder_->effects()[1].file, "no.mp3");
  EXPECT_EQ(recorder_->effects()[2].file, "UIClick.mp3");
  EXPECT_EQ(recorder_->effects()[2].volume, 1.0f);
  EXPECT_EQ(recorder_->effects()[2].priority, 7);
  EXPECT_EQ(recorder_->getEffectsVolume(), 1.0f);

  box->preloadEffect("LevelCompleted.mp3");
  EXPECT_EQ(recorder_->preloaded(), (std::vector<std::string>{"LevelCompleted.mp3"}));
}

TEST_F(Sound, BackgroundTrackStartsOnlyWhenItChanges) {
  QZMusicBox* box = QZMusicBox::sharedEngine();
  box->playBackgroundMusic("a.mp3", true);
  box->playBackgroundMusic("a.mp3", true);
  EXPECT_EQ(recorder_->music().size(), 1u);
  // A request is skipped only if both name and loop flag match the current track.
  box->playBackgroundMusic("a.mp3", false);
  EXPECT_EQ(recorder_->music().size(), 2u) << "another loop setting starts it again";
  box->stopBackgroundMusic();
  EXPECT_EQ(box->currentTrack(), "");
  box->playBackgroundMusic("a.mp3", false);
  EXPECT_EQ(recorder_->music().size(), 3u) << "a stopped track starts again";

  box->playBackgroundMusicForLevel(4);
  EXPECT_EQ(recorder_->music().size(), 3u) << "levels have no music: nothing plays";
}

TEST_F(Sound, MusicVolumeIsScaledAndNamesPassThrough) {
  QZMusicBox::sharedEngine()->setBackgroundMusicVolume(1.0f);
  EXPECT_FLOAT_EQ(recorder_->getBackgroundMusicVolume(), 0.8f);
  EXPECT_EQ(Music::sfxName("spark.mp3", 9), "spark.mp3");
  EXPECT_EQ(Music::musicNameForLevel(1), "");
}

}  // namespace
