/*
 * Registers the process's single application object, launches it once, and logs audio requests in
 * memory with the volume then in force.
 */
#include "Application.h"

#include "AudioEngine.h"
#include "Director.h"
#include "Engine.h"
#include "Log.h"

namespace {
Application* current = nullptr;
}

Application::Application() {
  ENGINE_ASSERT(current == nullptr, "a second application object was created");
  current = this;
}

Application::~Application() {
  if (current == this) current = nullptr;
}

Application* Application::sharedApplication() { return current; }

int Application::run() {
  // A repeated call returns 0 without launching again, even if the first launch failed.
  if (launched_) return 0;
  launched_ = true;
  return applicationDidFinishLaunching() ? 0 : 1;
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  music_.push_back(Played{file, musicVolume_, loop, 0});
  musicPlaying_ = true;
  musicPaused_ = false;
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, int priority) {
  effects_.push_back(Played{file, effectsVolume_, loop, priority});
  // Ids start at 1, since 0 means that nothing plays.
  return nextId_++;
}

void Application::setAnimationInterval(double seconds) { Engine::get().director().setAnimationInterval(seconds); }
