#pragma once
// The size an image file announces in its header, read before anything is decoded, so that an
// image far larger than the game can need (a few hundred bytes can announce 60 000 × 60 000
// pixels, which takes gigabytes to decode) is refused before it costs memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct ImageHeader {
  enum class Format { Png, Jpeg };

  /// The largest width and height loaded (the largest sheet is 2048 pixels wide).
  static constexpr uint32_t kMaxSide = 4096;

  Format format = Format::Png;
  uint32_t width = 0;
  uint32_t height = 0;

  /// The header of a PNG (its IHDR chunk) or JPEG (its first frame marker) held in memory;
  /// nothing for any other bytes or a header cut short.
  static std::optional<ImageHeader> read(const uint8_t* data, size_t size);
  /// The same for a file, reading only as far as the header.
  static std::optional<ImageHeader> readFile(const std::string& path);

  /// "" when the game loads this image; else why not (a size of 0 or beyond kMaxSide).
  std::string refusal() const;
};
