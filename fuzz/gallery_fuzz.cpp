// The gallery's saved lists ("Total", "PicIDShown", "PicID" in the profile): the first byte picks
// the language, the rest holds the three texts separated by form feeds. Lists judged sound are
// restored, and saving them again gives lists that are sound and restore to the same pictures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AutoreleasePool.h"
#include "Gallery.h"
#include "GameFuzzSupport.h"
#include "Player.h"
#include "RefPtr.h"

namespace {
std::vector<int> shownIds(const Gallery* gallery) {
  std::vector<int> out;
  for (int i = 0; i < gallery->shownCount(); ++i) out.push_back(gallery->shownAt(i).id);
  return out;
}

std::vector<int> pendingIds(const Gallery* gallery) {
  std::vector<int> out;
  for (int i = 0; i < gallery->pendingCount(); ++i) out.push_back(gallery->pendingAt(i).id);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HeadlessRunner& runner = fuzz::gameRunner();
  if (size < 1) return 0;
  fuzz::paramsForLanguage(data[0] % 5 + 1);
  std::vector<std::string> parts(3);
  size_t part = 0;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == '\f' && part + 1 < parts.size())
      ++part;
    else
      parts[part] += static_cast<char>(data[i]);
  }
  Player* player = Player::sharedPlayer();
  player->saveGalleryList(parts[0], "Total");
  player->saveGalleryList(parts[1], "PicIDShown");
  player->saveGalleryList(parts[2], "PicID");
  {
    RefPtr<Gallery> gallery(Gallery::create());
    Engine::get().director().getRunningScene()->addChild(gallery.get());
    const bool sound = gallery->savedPicturesAreValid();
    if (gallery->loadPictures() != sound) fuzz::fail("loadPictures disagrees with savedPicturesAreValid");
    if (sound) {
      const std::vector<int> shown = shownIds(gallery.get()), pending = pendingIds(gallery.get());
      const int total = gallery->totalWords();
      gallery->savePictures();
      if (!gallery->savedPicturesAreValid()) fuzz::fail("saved lists of a restored gallery are not sound");
      RefPtr<Gallery> again(Gallery::create());
      if (!again->loadPictures() || shownIds(again.get()) != shown || pendingIds(again.get()) != pending ||
          again->totalWords() != total)
        fuzz::fail("the gallery's lists do not restore to the same pictures");
      gallery->showPicturesWithDelay(0);
      runner.step();
    }
    gallery->resetAllPicObjects();
    gallery->removeFromParentAndCleanup(true);
  }
  AutoreleasePool::shared().drain();
  return 0;
}
