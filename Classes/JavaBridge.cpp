#include "JavaBridge.h"

#include <atomic>

#include <SDL.h>

namespace {
std::atomic<JavaBridge*> installed{nullptr};
}

JavaBridge& JavaBridge::current() {
  static PlainJavaBridge plain;
  JavaBridge* bridge = installed.load();
  return bridge != nullptr ? *bridge : plain;
}

void JavaBridge::install(JavaBridge* bridge) { installed.store(bridge); }

// On the desktop the page opens in the desktop's browser, in the browser in a new tab.
void PlainJavaBridge::openURL() { SDL_OpenURL(kMakerPageUrl); }
