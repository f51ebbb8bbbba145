#pragma once
// What the whole-frame benchmark runs: the application and the screens to time, in order.
#include <memory>
#include <string>
#include <vector>

class Application;

struct BenchScreen {
  std::string name;
  std::string script;  ///< player script that leads from the previous screen to this one
};

/// The application object of the benchmark program (made once).
std::unique_ptr<Application> makeBenchApplication();
/// The screens, in the order they are reached.
std::vector<BenchScreen> benchScreens();
