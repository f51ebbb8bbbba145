// The image header check: the size a PNG or JPEG announces is read without decoding, and an image
// announcing more pixels than the game can need is refused before it is decoded (a 274-byte PNG
// announcing 60 000 x 60 000 pixels used to take 12-15 GB and get the process killed).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "AutoreleasePool.h"
#include "Engine.h"
#include "ImageHeader.h"
#include "Log.h"
#include "RefPtr.h"
#include "Texture.h"

namespace {

const std::string kFixtures = ORVELLE_SOURCE_DIR "/tests/engine/fixtures/";

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ImageHeader, ReadsTheAnnouncedSizeOfPngAndJpegAndNothingElse) {
  struct Case {
    std::string bytes;
    bool read;
    uint32_t width, height;
  };
  const std::string png = bytesOf(kFixtures + "dot.png");
  const std::string jpeg = bytesOf(kFixtures + "green-9x4.jpg");
  const Texture* dot = Texture::createFromFile(kFixtures + "dot.png");
  ASSERT_NE(dot, nullptr);
  const Case cases[] = {
      {png, true, static_cast<uint32_t>(dot->pixelsWide()), static_cast<uint32_t>(dot->pixelsHigh())},
      {jpeg, true, 9, 4},
      {png.substr(0, 23), false, 0, 0},   // cut inside IHDR
      {jpeg.substr(0, 40), false, 0, 0},  // cut before the frame header
      {"GIF89a" + std::string(40, '\0'), false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    auto header = ImageHeader::read(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    ASSERT_EQ(header.has_value(), c.read) << c.bytes.size() << " bytes";
    if (!header) continue;
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
    EXPECT_EQ(header->refusal(), "");
  }
  EXPECT_EQ((ImageHeader{ImageHeader::Format::Png, 4096, 4096}.refusal()), "");
  EXPECT_NE((ImageHeader{ImageHeader::Format::Png, 4097, 16}.refusal()), "");
  EXPECT_NE((ImageHeader{ImageHeader::Format::Jpeg, 16, 0}.refusal()), "");
  AutoreleasePool::shared().drain();  // the textures made without a frame
}

TEST(ImageHeader, AnImageAnnouncingMorePixelsThanTheGameNeedsIsRefusedBeforeDecoding) {
  LogCapture log;
  EXPECT_EQ(Texture::createFromFile(kFixtures + "png-announcing-5000x5000.png"), nullptr);
  EXPECT_TRUE(log.contains("refused: it announces 5000 x 5000 pixels")) << (log.lines().empty() ? "" : log.lines()[0]);
  log.clear();
  EXPECT_EQ(Texture::createFromFile(kFixtures + "fonts.json"), nullptr);
  EXPECT_TRUE(log.contains("not a PNG or JPEG file"));
  EXPECT_NE(Texture::createFromFile(kFixtures + "green-9x4.jpg"), nullptr) << "a JPEG still loads";
  AutoreleasePool::shared().drain();
}

}  // namespace
