// Particle files (property-list XML): whatever loads is simulated for a second of frames and
// drawn, so that every property read from the file goes through the emitter and the drawing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "AffineTransform.h"
#include "AutoreleasePool.h"
#include "FuzzSupport.h"
#include "ParticleSystem.h"
#include "Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  static const std::string path = std::string(std::getenv("ORVELLE_DATA_DIR")) + "/fuzz.plist";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (ParticleSystem* system = ParticleSystem::create(path)) {
    NullRenderer renderer;
    for (int frame = 0; frame < 30; ++frame) {
      system->update(1.0f / 30);
      if (frame % 10 == 0) system->draw(renderer, AffineTransform::identity(), 1.0f);
    }
    system->stopSystem();
    system->update(1.0f / 30);
  }
  AutoreleasePool::shared().drain();
  return 0;
}
