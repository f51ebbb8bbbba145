// The player's command line and script parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "PlayerOptions.h"
#include "Script.h"

namespace {

// Puts a program name in front, where argv[0] stands, so a test lists just what a user would type.
// args is taken by value, so the insertion leaves the caller's list alone; the table test below
// relies on that when it prints c.args[0] after the call.
PlayerOptions parse(std::vector<const char*> args) {
  args.insert(args.begin(), "orvelle");
  return PlayerOptions::parse(static_cast<int>(args.size()), args.data());
}

TEST(PlayerOptions, ReadsEveryOptionInBothSpellings) {
  // Values are given both as the next argument and after an equals sign. The -7 also checks that a
  // value that begins with a dash is taken as the value of --seed and not as another option.
  PlayerOptions o = parse({"--data-dir", "/tmp/d", "--assets=/a", "--tall", "--seed", "-7", "--script=s.txt",
                           "--screenshot", "x.png", "--frames=12"});
  // A fatal check: when the command line is refused, the message is the useful output, not a row
  // of wrong fields after it.
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.assets, "/a");
  EXPECT_TRUE(o.tall);
  EXPECT_EQ(o.seed, -7);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.screenshot, "x.png");
  EXPECT_EQ(o.frames, 12);
  // These options together turn the fixed step on, while the empty command line below leaves it
  // off.
  EXPECT_TRUE(o.fixedStep());
  EXPECT_FALSE(o.help);

  PlayerOptions flags = parse({"--fullscreen", "--developer", "--version"});
  ASSERT_EQ(flags.error, "");
  EXPECT_TRUE(flags.fullscreen && flags.developer && flags.version);

  PlayerOptions plain = parse({});
  EXPECT_EQ(plain.error, "");
  EXPECT_FALSE(plain.fullscreen || plain.developer || plain.version);
  EXPECT_FALSE(plain.fixedStep());
  // The seed is an optional, so a run without a seed can be told from one with seed 0.
  EXPECT_FALSE(plain.seed.has_value());
  EXPECT_TRUE(parse({"--help"}).help);
}

TEST(PlayerOptions, RefusesWhatItDoesNotUnderstand) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // The number has to be the whole value and has to fit: "3x" starts with a digit and is refused,
  // and 99999999999 is past the range of a 32-bit int and must be refused too, not wrapped or
  // clamped.
  const Case cases[] = {
      {{"--frames", "0"}, "--frames needs a positive whole number, not \"0\""},
      {{"--frames", "3x"}, "--frames needs a positive whole number, not \"3x\""},
      {{"--frames", "99999999999"}, "--frames needs a positive whole number, not \"99999999999\""},
      {{"--seed", "abc"}, "--seed needs a whole number, not \"abc\""},
      {{"--script"}, "--script needs a value"},
      {{"--data-dir="}, "--data-dir needs a value"},
      {{"--tall=yes"}, "--tall takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--window", "3"}, "unknown option \"--window\""},
      {{"stray"}, "unknown option \"stray\""},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args[0];
}

TEST(Script, ParsesEveryCommand) {
  Script script = Script::parse(R"(# comment line
wait 30
wait 0.5s   # trailing comment
tap 160 240.5
swipe 10 20 30 40
swipe 10 20 30 40 4
down 1 2
move 3 4
up 5 6
key back
background
foreground
window 800 600
screenshot "out dir/shot.png"
assert scene MainMenuLayer
assert label "Level \"1\"\n日本"
quit
)");
  ASSERT_TRUE(script.ok()) << script.error();
  using K = ScriptCommand::Kind;
  const auto& c = script.commands();
  std::vector<K> kinds;
  for (const auto& command : c) kinds.push_back(command.kind);
  // Comparing the whole list of kinds first fixes which command each index below means: 3 and 4
  // are the two swipes, 12 is the screenshot and 14 the label.
  EXPECT_EQ(kinds, (std::vector<K>{K::Wait, K::Wait, K::Tap, K::Swipe, K::Swipe, K::Down, K::Move, K::Up, K::BackKey,
                                   K::Background, K::Foreground, K::Window, K::Screenshot, K::AssertScene,
                                   K::AssertLabel, K::Quit}));
  EXPECT_EQ(c[0].frames, 30);
  EXPECT_EQ(c[0].line, 2);
  // A wait in seconds is marked by a frame count of -1 and keeps its length in seconds.
  EXPECT_EQ(c[1].frames, -1);
  EXPECT_FLOAT_EQ(c[1].seconds, 0.5f);
  EXPECT_EQ(c[2].from, Point(160, 240.5f));
  // The fifth number of a swipe is its count of moves. Left out, as here, it becomes the default;
  // the next swipe gives 4.
  EXPECT_EQ(c[3].frames, Script::kDefaultSwipeMoves);
  EXPECT_EQ(c[3].to, Point(30, 40));
  EXPECT_EQ(c[4].frames, 4);
  EXPECT_EQ(c[7].from, Point(5, 6));
  // A window command has no point of its own, so its width and height travel in from.
  EXPECT_EQ(c[11].from, Point(800, 600));
  EXPECT_EQ(c[12].text, "out dir/shot.png");
  // "key back" has a kind of its own, BackKey. These seven names share the kind Key and are told
  // apart by text.
  for (const char* key : {"up", "down", "left", "right", "enter", "tab", "shift-tab"}) {
    Script one = Script::parse(std::string("key ") + key + "\n");
    ASSERT_TRUE(one.ok()) << one.error();
    EXPECT_EQ(one.commands()[0].kind, K::Key) << key;
    EXPECT_EQ(one.commands()[0].text, key);
  }
  EXPECT_EQ(c[13].text, "MainMenuLayer");
  EXPECT_EQ(c[14].text, "Level \"1\"\n日本");
}

TEST(Script, NamesTheLineOfTheFirstMistake) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"wait 1\nwiat 2\n", "t.txt:2: unknown command \"wiat\""},
      {"wait -1", "t.txt:1: wait: \"-1\" is not a number of frames"},
      {"wait xs", "t.txt:1: wait: \"xs\" is not a number of seconds"},
      {"wait", "t.txt:1: wait takes one count: frames (wait 30) or seconds (wait 0.5s)"},
      {"\n\ntap 1", "t.txt:3: tap takes a design point: tap X Y"},
      {"move 1 nan", "t.txt:1: move takes a design point: move X Y"},
      {"swipe 1 2 3 4 0", "t.txt:1: swipe: \"0\" is not a positive count of moves"},
      {"key home", "t.txt:1: key takes one of: back, up, down, left, right, enter, tab, shift-tab"},
      {"quit now", "t.txt:1: quit takes no arguments"},
      {"assert title x", "t.txt:1: assert takes: assert scene ClassName, or assert label \"text\""},
      {"assert label \"open", "t.txt:1: a quote is not closed"},
      {"screenshot", "t.txt:1: screenshot takes one file name"},
      {"window 0 600", "t.txt:1: window takes a size in screen points: window WIDTH HEIGHT (1 to 16384)"},
      {"window 800", "t.txt:1: window takes a size in screen points: window WIDTH HEIGHT (1 to 16384)"},
  };
  for (const Case& c : cases) {
    Script script = Script::parse(c.text, "t.txt");
    EXPECT_EQ(script.error(), c.error) << c.text;
    // One mistake empties the whole script: in the first row "wait 1" is correct, but it is not
    // kept either, so a caller cannot run half a script.
    EXPECT_TRUE(script.commands().empty());
  }
  // A file that cannot be read has no line to blame, so the message has the path alone.
  EXPECT_EQ(Script::load("/nonexistent/x.txt").error(), "/nonexistent/x.txt: cannot read the script");
}

TEST(Script, OnlyARegularFileOfAtMostAMebibyteIsAScript) {
  const std::string big = ::testing::TempDir() + "/orvelle_big_script.txt";
  {
    // The stream lives in a block of its own, so that its destructor flushes and closes the file
    // before Script::load reads it.
    std::ofstream out(big, std::ios::binary);
    const std::string line = "wait 1\n";
    // With <= the loop writes one more line once the limit is reached exactly or nearly, so the
    // file ends just past it. For 1024 KiB, or 1048576 bytes, that is 149797 lines of 7 bytes,
    // 1048579 in all.
    for (size_t written = 0; written <= Script::kMaxBytes; written += line.size()) out << line;
  }
  // /dev/zero opens and reads without an error but never ends, so it has to be refused for the
  // kind of file it is. The folder gets the same message.
  const std::pair<std::string, std::string> cases[] = {
      {"/tmp", "/tmp: not a regular file, so not a script"},
      {"/dev/zero", "/dev/zero: not a regular file, so not a script"},
      {big, big + ": longer than 1024 KiB, so not a script"},
  };
  for (const auto& [path, error] : cases) EXPECT_EQ(Script::load(path).error(), error);
  std::remove(big.c_str());
}

TEST(Script, ProgramCommandsKeepTheirWords) {
  // A word outside the built-in commands is accepted when the caller names it in the third
  // argument; without that list the same line is an error.
  EXPECT_FALSE(Script::parse("swipe-word 2").ok());
  Script script = Script::parse("swipe-word 2 \"a b\"", "t", {"swipe-word"});
  ASSERT_TRUE(script.ok()) << script.error();
  EXPECT_EQ(script.commands()[0].kind, ScriptCommand::Kind::Extra);
  // An extra command is not interpreted: words holds its own name first, numbers stay text, and a
  // quoted argument is one word without its quotes.
  EXPECT_EQ(script.commands()[0].words, (std::vector<std::string>{"swipe-word", "2", "a b"}));
}

}  // namespace
