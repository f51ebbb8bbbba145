// The whole-frame benchmark over the end-to-end tests' small application (sprites, clipping,
// labels): the player's own cost per frame.
#include "PlayerFrame.h"
#include "TestApp.h"

std::unique_ptr<Application> makeBenchApplication() { return std::make_unique<TestApplication>(); }

std::vector<BenchScreen> benchScreens() {
  return {{"test_first", "wait 10\ntap 160 240\nwait 5\n"}, {"test_second", "key back\nwait 5\n"}};
}
