// The image header check: the size read from memory and from a file agree, nothing the check
// accepts is larger than the limit, and an image it accepts decodes (when it decodes at all) to
// exactly the size its header announced, so the check bounds what decoding can cost.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  const std::optional<ImageHeader> header = ImageHeader::read(data, size);

  static const std::string path = std::string(std::getenv("ORVELLE_DATA_DIR")) + "/fuzz-image";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::optional<ImageHeader> fromFile = ImageHeader::readFile(path);
  if (header.has_value() != fromFile.has_value() ||
      (header && (header->width != fromFile->width || header->height != fromFile->height)))
    fuzz::fail("the header read from memory and from a file differ");
  if (!header || !header->refusal().empty()) return 0;
  if (header->width > ImageHeader::kMaxSide || header->height > ImageHeader::kMaxSide || header->width == 0)
    fuzz::fail("an image beyond the limit was accepted");

  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* image = IMG_Load_RW(rw, 1);
  if (!image) return 0;
  const bool same =
      static_cast<uint32_t>(image->w) == header->width && static_cast<uint32_t>(image->h) == header->height;
  SDL_FreeSurface(image);
  if (!same) fuzz::fail("the decoded image is not the size its header announced");
  return 0;
}
