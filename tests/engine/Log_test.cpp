// What the standard error sink prints under ORVELLE_LOG, and that a capture still gets every line.
#include "Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The lines printed to stderr while logging one line at each level.
std::string printedWith(const char* setting) {
  if (setting)
    setenv("ORVELLE_LOG", setting, 1);
  else
    unsetenv("ORVELLE_LOG");
  testing::internal::CaptureStderr();
  logMessage(LogLevel::Debug, "t", "d");
  logMessage(LogLevel::Info, "t", "i");
  logMessage(LogLevel::Warning, "t", "w");
  logMessage(LogLevel::Error, "t", "e");
  const std::string printed = testing::internal::GetCapturedStderr();
  unsetenv("ORVELLE_LOG");
  return printed;
}

TEST(Log, OrvelleLogChoosesTheLeastLevelPrinted) {
  const std::string all = "[t] debug: d\n[t] info: i\n[t] warning: w\n[t] error: e\n";
  const std::string fromInfo = "[t] info: i\n[t] warning: w\n[t] error: e\n";
  EXPECT_EQ(printedWith(nullptr), fromInfo);
  EXPECT_EQ(printedWith("debug"), all);
  EXPECT_EQ(printedWith("info"), fromInfo);
  EXPECT_EQ(printedWith("warning"), "[t] warning: w\n[t] error: e\n");
  EXPECT_EQ(printedWith("error"), "[t] error: e\n");
  EXPECT_EQ(printedWith("loud"), fromInfo);  // an unknown name keeps the default
}

TEST(Log, ACaptureReceivesEveryLevelWhateverOrvelleLogSays) {
  setenv("ORVELLE_LOG", "error", 1);
  LogCapture log;
  logMessage(LogLevel::Debug, "t", "step %d", 1);
  logMessage(LogLevel::Info, "t", "plain");
  unsetenv("ORVELLE_LOG");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"[t] step 1", "[t] plain"}));
}

}  // namespace
