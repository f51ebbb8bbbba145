// End-to-end runs of the player binary around the test application, offscreen.
#include <gtest/gtest.h>

#include <fstream>

#include <cstdlib>

#include "E2eSupport.h"
#include "TestApp.h"

using namespace e2e;
using namespace testapp;

namespace {
// Points in these tests are in design units. The normal screenshot is 640 x 960, so one unit
// covers two pixels each way.
const Size kDesign{320, 480};

// Each test gets a new fixture and with it its own scratch folder. Runs within one test share that
// folder, so the second finds the data the first one stored.
class PlayerRun : public ::testing::Test {
 protected:
  // Script text is written to script.txt in the scratch folder and handed over with --script,
  // which is why expected messages begin with "script.txt:2". An empty script adds no option at
  // all, so a test can pass its own --script instead.
  RunResult run(std::vector<std::string> args, const std::string& script = "",
                const std::map<std::string, std::optional<std::string>>& environment = {}) {
    // Keeps what the application stores inside the scratch folder, where storedInt and
    // storedString look for it through data().
    args.insert(args.begin(), {"--data-dir", data()});
    if (!script.empty()) {
      args.push_back("--script");
      args.push_back(dir.write("script.txt", script));
    }
    RunResult result = runProgram(ORVELLE_TEST_PLAYER, args, dir, environment);
    // The exit code is checked here for all runs, so a script's own assertions need no further
    // check in the test. The failure is not fatal: the caller still gets the result and goes on.
    if (result.exitCode != expectedExit) ADD_FAILURE() << "stderr:\n" << result.err;
    return result;
  }
  std::string data() const { return dir.file("data"); }
  std::string shot(const std::string& name) const { return dir.file(name); }

  ScratchDir dir;
  // Read by run(), so a test that expects a failure has to set it before the call.
  int expectedExit = 0;
};

// A macro keeps the test's own line in the failure report. It evaluates point and colour more than
// once, so they must have no side effects, and a colour written with commas needs parentheses
// around it. It ends in a stream, so a test can append its own text with <<.
#define EXPECT_COLOUR(image, point, colour)                                                                  \
  EXPECT_PRED3(near, (image).at(point, kDesign), colour, 10)                                                 \
      << "at (" << (point).x << "," << (point).y << "): " << describe((image).at(point, kDesign)) << " not " \
      << describe(colour)

TEST_F(PlayerRun, FramesThenScreenshotShowsEveryKindOfDrawing) {
  run({"--frames", "3", "--screenshot", shot("frame.png")});
  Image image(shot("frame.png"));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.width(), 640);
  EXPECT_EQ(image.height(), 960);
  // Rules out a blank or half-drawn frame before single points are compared.
  EXPECT_GT(image.distinctColours(), 5u);
  EXPECT_COLOUR(image, Point(300, 300), kBackground);
  EXPECT_COLOUR(image, kRedAt, kRed);
  // The green square is turned 45°: a point 24 to the right is inside, its unturned corner is not.
  EXPECT_COLOUR(image, kGreenAt, kGreen);
  EXPECT_COLOUR(image, kGreenAt + Point(24, 0), kGreen);
  // This point is 17 * 1.414, about 24, from the centre along the diagonal. The turned square
  // reaches only half its side in that direction, but about 1.4 times as far along the axis, so
  // the two points together tell a turned square from an unturned one.
  EXPECT_COLOUR(image, kGreenAt + Point(17, 17), kBackground);
  EXPECT_COLOUR(image, kAdditiveAt, kAdditiveResult);
  // The yellow square is 200 points wide but clipped to its box.
  EXPECT_COLOUR(image, kYellowAt, kYellow);
  // The next three points each lie 10 units beyond a different edge of the box, so a clip that is
  // missing on one of those sides is noticed.
  EXPECT_COLOUR(image, Point(kYellowAt.x, kClipBox.maxY() + 10), kBackground);
  EXPECT_COLOUR(image, Point(kClipBox.maxX() + 10, kYellowAt.y), kBackground);
  EXPECT_COLOUR(image, Point(kClipBox.minX() - 10, kYellowAt.y), kBackground);
  EXPECT_COLOUR(image, kDotAt, kOrange);
  // (12,12) is about 17 from the centre and (10,0) is 10 from it, so the pair accepts a disc with
  // a radius in between and refuses a square that covers the same width and more.
  EXPECT_COLOUR(image, kDotAt + Point(12, 12), kBackground) << "outside the circle";
  EXPECT_COLOUR(image, kDotAt + Point(10, 0), kOrange);
  // Quitting runs the background handler (the game would be saved).
  EXPECT_EQ(storedInt(data(), "backgrounds"), 1);
}

TEST_F(PlayerRun, FrameTraceHoldsEveryFramesDuration) {
  run({"--frames", "5", "--frame-trace", dir.file("trace.txt")});
  std::ifstream in(dir.file("trace.txt"));
  std::vector<double> durations;
  // Reading stops at the end of the file or at the first text that is no number, so stray text
  // shows up as a count below 5.
  for (double ms = 0; in >> ms;) durations.push_back(ms);
  ASSERT_EQ(durations.size(), 5u);
  // The bounds are wide on purpose of real timing: a duration must have been measured, but a slow
  // machine may take up to ten seconds for a frame.
  for (double ms : durations) EXPECT_TRUE(ms > 0 && ms < 10000) << ms;
}

TEST_F(PlayerRun, TallWindowHasTheTallDesign) {
  run({"--tall", "--frames", "2", "--screenshot", shot("tall.png")});
  Image image(shot("tall.png"));
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image.width(), 640);
  EXPECT_EQ(image.height(), 1136);
  // The macro divides by the 320 x 480 design, so this check passes the tall one itself: 640 x
  // 1136 pixels are 320 x 568 units at the same scale of two.
  EXPECT_PRED3(near, image.at(kRedAt, Size(320, 568)), kRed, 10);
}

TEST_F(PlayerRun, ScriptDrivesTouchesKeysAndScreenshots) {
  // The first scene assertion comes after the touches and before the key, so the change to
  // SecondLayer can be put down to the back key. There is no --frames: the run ends when the
  // script does.
  run({}, R"(# a tap, a swipe, the back key
wait 2
tap 160 240
screenshot tapped.png
swipe 50 100 250 100 10
wait 0.5s
assert scene FirstLayer
key back
wait 1
assert scene SecondLayer
screenshot second.png
)");
  // Relative screenshot paths are relative to the working directory (the scratch folder here).
  Image tapped(shot("tapped.png"));
  Image second(shot("second.png"));
  ASSERT_TRUE(tapped.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_COLOUR(tapped, Point(300, 300), kBackgroundTapped);
  // The screenshot directly follows the tap, and the marker is still drawn at the tapped point.
  EXPECT_COLOUR(tapped, Point(160, 240), (Color3{255, 255, 255}));  // the finger marker
  EXPECT_COLOUR(second, Point(300, 300), kSecondBackground);
  EXPECT_EQ(storedInt(data(), "taps"), 1);
  // The count equals the last number of the swipe, so the tap before it added no move of its own.
  EXPECT_EQ(storedInt(data(), "moves"), 10);
  EXPECT_EQ(storedString(data(), "lastUp"), "{250,100}");
  // Running out of commands quits the player in the ordinary way, which calls the background
  // handler once.
  EXPECT_EQ(storedInt(data(), "backgrounds"), 1);
}

TEST_F(PlayerRun, LabelAssertionsSeeTheVisibleText) {
  // The same label is checked before and after a tap, so a stale text would fail one of the two. A
  // failed assertion makes the player exit with 1, which run() reports.
  run({}, "wait 1\nassert label \"taps 0\"\ntap 100 300\nassert label \"taps 1\"\n");
}

TEST_F(PlayerRun, BackgroundForegroundAndQuitRunTheHandlersOnce) {
  // Repeats change nothing: the first pair of background commands counts once, the pair of
  // foreground commands once, and the last background makes two. Quitting from the background does
  // not add a third, and the wait after quit does not hold the run up.
  run({}, "wait 1\nbackground\nbackground\nwait 2\nforeground\nforeground\nbackground\nquit\nwait 100\n");
  EXPECT_EQ(storedInt(data(), "backgrounds"), 2);
  EXPECT_EQ(storedInt(data(), "foregrounds"), 1);
}

TEST_F(PlayerRun, GoingToTheBackgroundCancelsTheFingerDown) {
  // The finger is still down when the application leaves, so its touch is cancelled there. The
  // later up then has no touch to end, and no lift is recorded.
  run({}, "wait 1\ndown 100 100\nmove 120 100\nbackground\nforeground\nup 130 100\nquit\n");
  EXPECT_EQ(storedInt(data(), "cancels"), 1);
  EXPECT_EQ(storedString(data(), "lastUp"), "");
}

TEST_F(PlayerRun, DirectorEndQuitsWithoutTheBackgroundHandler) {
  // The first back key goes to the second layer and the next one ends the director. The final
  // assertion names a scene that does not exist, so reaching it would give exit code 1.
  RunResult result = run({}, "wait 1\nkey back\nwait 1\nkey back\nwait 5\nassert scene Nothing\n");
  EXPECT_EQ(storedInt(data(), "backgrounds"), 0);
  EXPECT_TRUE(result.errLines("assert").empty()) << "the run ended before the assertion";
}

TEST_F(PlayerRun, SameSeedSameRun) {
  // srand48 with one seed starts the same lrand48 sequence in any process, so the first draw here
  // predicts the number in the application's label. A draw in the player ahead of that one would
  // shift it.
  srand48(42);
  std::string expected = "rand " + std::to_string(lrand48() % 100000);
  std::string script = "wait 3\nscreenshot " + shot("a.png") + "\n";
  script += "assert label \"" + expected + "\"\n";
  run({"--seed", "42"}, script);
  // This run starts with the data folder the first run left behind, so equal pictures also mean
  // that the stored data did not alter the frame.
  run({"--seed", "42"}, "wait 3\nscreenshot " + shot("b.png") + "\n");
  Image a(shot("a.png")), b(shot("b.png"));
  ASSERT_TRUE(a.ok());
  EXPECT_TRUE(a.samePixels(b));
}

// One row of the table below. An empty script means that none is passed, and message may be just a
// part of the line it has to appear on.
struct FailingRun {
  const char* name;
  std::vector<std::string> args;
  const char* script;
  int exitCode;
  const char* message;  ///< on one stderr line
};

// PlayerRun is already a gtest fixture, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PlayerFailure : public PlayerRun, public ::testing::WithParamInterface<FailingRun> {};

TEST_P(PlayerFailure, ExitsWithACodeAndOneLine) {
  const FailingRun& c = GetParam();
  // Must come before run(), which compares the exit code itself.
  expectedExit = c.exitCode;
  RunResult result = run(c.args, c.script);
  EXPECT_EQ(result.errLines(c.message).size(), 1u) << result.err;
  // Together with the check above: the expected message is on one line, and the player writes no
  // second "orvelle:" line about the same failure.
  EXPECT_EQ(result.errLines("orvelle:").size(), 1u) << result.err;
}

// Exit code 1 stands for a script assertion that failed, 2 for a run that could not be done as
// asked: a bad option, script or output file. The lambda turns name into the test's name, so names
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerFailure,
    ::testing::Values(
        FailingRun{"WrongScene",
                   {},
                   "wait 1\nassert scene MainMenuLayer\n",
                   1,
                   "script.txt:2: assert scene MainMenuLayer failed: the running scene shows FirstLayer"},
        FailingRun{"MissingLabel", {}, "wait 1\nassert label \"nowhere\"\n", 1, "assert label \"nowhere\" failed"},
        FailingRun{"UnknownCommand", {}, "wait 1\njump 3\n", 2, "script.txt:2: unknown command \"jump\""},
        FailingRun{"BadNumber", {}, "tap 1 x\n", 2, "script.txt:1: tap takes a design point"},
        FailingRun{"MissingScript", {"--script", "/nonexistent/s.txt"}, "", 2, "cannot read the script"},
        FailingRun{"UnknownOption", {"--fast"}, "", 2, "unknown option \"--fast\""},
        FailingRun{"ZeroFrames", {"--frames", "0"}, "", 2, "--frames needs a positive whole number"},
        FailingRun{"UnwritableScreenshot",
                   {"--frames", "1", "--screenshot", "/nonexistent/x.png"},
                   "",
                   2,
                   "cannot write the screenshot"},
        // /dev/full takes the open and fails the writes: the disk is full.
        FailingRun{"ScreenshotOnAFullDisk",
                   {"--frames", "1", "--screenshot", "/dev/full"},
                   "",
                   2,
                   "cannot write the screenshot /dev/full"},
        FailingRun{"ScriptScreenshotOnAFullDisk",
                   {},
                   "wait 1\nscreenshot /dev/full\n",
                   2,
                   "script.txt:2: cannot write the screenshot /dev/full"},
        FailingRun{"UnwritableFrameTrace",
                   {"--frames", "1", "--frame-trace", "/nonexistent/t.txt"},
                   "",
                   2,
                   "cannot write the frame trace /nonexistent/t.txt"},
        FailingRun{"FrameTraceOnAFullDisk",
                   {"--frames", "1", "--frame-trace", "/dev/full"},
                   "",
                   2,
                   "cannot write the frame trace /dev/full"},
        FailingRun{"ScriptIsAFolder", {"--script", "/tmp"}, "", 2, "/tmp: not a regular file, so not a script"},
        FailingRun{"ScriptIsAnEndlessDevice",
                   {"--script", "/dev/zero"},
                   "",
                   2,
                   "/dev/zero: not a regular file, so not a script"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerRun, HelpListsTheOptionsAndVersionPrintsTheVersion) {
  RunResult result = run({"--help"});
  for (const char* option : {"--data-dir", "--assets", "--tall", "--fullscreen", "--developer", "--seed", "--script",
                             "--screenshot", "--frames", "--version", "$XDG_DATA_HOME/orvelle"})
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  // The macro is joined to its neighbours as a string literal, so the build has to define it with
  // quotes. The comparison is exact: nothing else may be on standard output.
  EXPECT_EQ(run({"--version"}).out, "orvelle " ORVELLE_VERSION "\n");
}

TEST_F(PlayerRun, WithoutADisplaySaysHowToRunHeadless) {
  expectedExit = 2;
  // SDL takes its driver from SDL_VIDEODRIVER and otherwise looks for a display through the other
  // two variables. All three have to go, or the window could open on the desktop of whoever runs
  // the test.
  RunResult result =
      run({"--frames", "1"}, "",
          {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  EXPECT_EQ(result.errLines("SDL_VIDEODRIVER=offscreen").size(), 1u) << result.err;
}

TEST_F(PlayerRun, WithoutSoundTheGameGoesOnSilently) {
  // SDL cannot start a driver it does not know. The run must still exit with 0 and write its
  // picture, with a single line about the sound.
  RunResult result =
      run({"--frames", "2", "--screenshot", shot("quiet.png")}, "", {{"SDL_AUDIODRIVER", "no-such-driver"}});
  EXPECT_EQ(result.errLines("sound is off").size(), 1u) << result.err;
  EXPECT_TRUE(Image(shot("quiet.png")).ok());
}

}  // namespace
