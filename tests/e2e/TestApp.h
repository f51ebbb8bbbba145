#pragma once
// A small application for the player's end-to-end tests: coloured sprites (plain, rotated,
// additive, clipped by a scissor node), a filled circle, text labels, a layer that counts taps and follows the finger,
// and a second scene behind the back key. Its lifecycle handlers count themselves in the store.
#include "Application.h"
#include "Color.h"
#include "Geometry.h"

/// Colours and places the tests look for (design points, 320 × 480 or 320 × 568).
namespace testapp {
inline constexpr Color3 kBackground{30, 60, 150};
inline constexpr Color3 kBackgroundTapped{30, 150, 60};
inline constexpr Color3 kSecondBackground{150, 30, 30};
inline constexpr Color3 kRed{230, 20, 20};
inline constexpr Color3 kGreen{20, 220, 40};
inline constexpr Color3 kYellow{250, 230, 20};
inline constexpr Color3 kAdditiveResult{230, 20, 255};  // kRed + additive blue
inline constexpr Point kRedAt{60, 400};                 // 40 × 40 square
inline constexpr Point kGreenAt{160, 400};              // 40 × 40 square turned 45°
inline constexpr Point kAdditiveAt{260, 400};           // red square under an additive blue one
inline constexpr Rect kClipBox{20, 200, 100, 60};       // a 200 × 200 yellow square clipped to this
inline constexpr Point kYellowAt{70, 230};
inline constexpr Color3 kOrange{250, 130, 20};
inline constexpr Point kDotAt{260, 300};  // a filled circle of radius 15 (untextured triangles)
}  // namespace testapp

class TestApplication : public Application {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
