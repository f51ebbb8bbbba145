/*
 * Wraps a sound file name in an instant action: update ignores the progress it is given and goes
 * straight to execute, which hands the name to the shared audio engine.
 */
#include "QZPlaySFX.h"

#include "Autoreleased.h"
#include "QZMusicBox.h"

QZPlaySFX* QZPlaySFX::actionWithSfxFile(const std::string& file) {
  return initAutoreleased(new QZPlaySFX(), [&](auto& action) { return action.initWithSfxFile(file); });
}

bool QZPlaySFX::initWithSfxFile(const std::string& file) {
  file_ = file;
  return true;
}

void QZPlaySFX::update(float /*t*/) { execute(); }

void QZPlaySFX::execute() {
  if (file_.empty()) return;
  QZMusicBox::sharedEngine()->playEffect(file_);
}

QZPlaySFX* QZPlaySFX::copy() const { return actionWithSfxFile(file_); }
