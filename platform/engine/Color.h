#pragma once
#include <cstdint>

/// Three colour bytes: red, green, blue.
struct Color3 {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  constexpr Color3() = default;
  constexpr Color3(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
  constexpr bool operator==(const Color3& o) const = default;
};

/// Four colour bytes with alpha (vertices, particles, clear colour).
struct Color4 {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
  constexpr bool operator==(const Color4& o) const = default;
};

namespace colors {
inline constexpr Color3 white{255, 255, 255};
inline constexpr Color3 black{0, 0, 0};
inline constexpr Color3 red{255, 0, 0};
inline constexpr Color3 green{0, 255, 0};
inline constexpr Color3 blue{0, 0, 255};
inline constexpr Color3 yellow{255, 255, 0};
inline constexpr Color3 gray{166, 166, 166};
}  // namespace colors
