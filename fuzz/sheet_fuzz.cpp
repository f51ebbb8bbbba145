// Sheet files: whatever loads answers for each of its frames and animations.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AutoreleasePool.h"
#include "Engine.h"
#include "FileUtils.h"
#include "FuzzSupport.h"
#include "LevelSheet.h"
#include "RefPtr.h"
#include "SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  // The initialiser runs for the first input only, so the search path is not added again each
  // time.
  static bool paths = [] {
    Engine::get().files().addSearchPath(std::string(ORVELLE_SOURCE_DIR) + "/tests/tilewright/fixtures");
    return true;
  }();
  (void)paths;
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    // This reference ends with the block, before the clean-up below, so it cannot keep the sheet
    // alive.
    RefPtr<LevelSheet> sheet(LevelSheet::loadFromString(text, "fuzz.pshs"));
    if (sheet) {
      for (const std::string& name : sheet->frameNames()) {
        if (!sheet->frameNamed(name)) fuzz::fail("a listed frame has no frame");
        (void)sheet->animationNamed(name);
      }
    }
  }
  // Drained first, because pooled objects may still hold frames that would then count as used.
  AutoreleasePool::shared().drain();
  Engine::get().frames().removeUnusedSpriteFrames();
  return 0;
}
