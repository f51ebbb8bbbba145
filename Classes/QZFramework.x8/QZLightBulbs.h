#pragma once
// The light-bulb marquee: a ring of level sprites (bulbs with a two-frame animation, frame 0
// unlit, frame 1 lit) that runs one of twenty lighting patterns for 8 to 12 s, then another one
// drawn at random, without end (or stops after one pattern when told so). Each pattern is a state
// of a state machine ticked every frame while the level is not paused.
//
// Bulb i (0-based) is the sprite named by the pattern with the number i + 1; numbers after the
// first missing one are not looked at. A marquee needs at least 4 bulbs: with fewer it logs and
// stays dark. The marquee draws nothing itself; add it to a running scene (its update is
// scheduled on it).
#include <string>

#include "Node.h"
#include "RefPtr.h"

class FSM;
class LevelLoader;
class LevelSprite;
class ObjectArray;

class QZLightBulbs : public Node {
 public:
  /// Pattern numbers 1 … 20; 0 asks for a random one (1 … 19, never the last one drawn).
  static constexpr int kPatternCount = 20;
  /// The fewest bulbs a marquee can run with.
  static constexpr int kMinimumBulbs = 4;

  /// A new autoreleased marquee over the bulbs of the loader named by the printf pattern (one
  /// integer placeholder, "mm_bulbOn%d"); null when it cannot be built.
  static QZLightBulbs* initWithTilewright(LevelLoader* loader, const std::string& namePattern);
  ~QZLightBulbs() override;
  /// Collects the bulbs, builds the machine in "fsmStopPattern" and schedules fsmUpdate; true.
  bool _initWithTilewright(LevelLoader* loader, const std::string& namePattern);

  /// Random patterns without end.
  void startPatterns();
  /// Runs the pattern (1 … 20, 0 for random); once: stop after it, else go on at random.
  void runPattern(int pattern, bool once);
  /// Switches every bulb off and halts.
  void stopPatterns();
  /// The per-frame update: ticks the machine unless the level is paused.
  void fsmUpdate(float dt);

  // State
  FSM* getFSM() const { return fsm_.get(); }
  /// The name of the current state ("fsmStopPattern", "fsmOneLightLoop", …).
  std::string currentStateName() const;
  int getBulbCount() const { return bulbCount_; }
  /// Bulb i in ring order, null past the end.
  LevelSprite* bulbAt(int index) const;
  /// The frame bulb i shows (0 unlit, 1 lit; −1 past the end).
  int bulbFrame(int index) const;
  const std::string& getNamePattern() const { return namePattern_; }
  float getPatternDuration() const { return patternDuration_; }
  int getStepCount() const { return stepCount_; }
  float getStepInterval() const { return stepInterval_; }
  int getGroupSize() const { return groupSize_; }
  bool isRepeatingPatterns() const { return repeatPatterns_; }
  int getPatternId() const { return patternId_; }
  /// The pattern last drawn at random by any marquee (0 before the first draw).
  static int lastRandomPattern() { return lastRandomPattern_; }
  /// The state that runs a pattern number, "" outside 1 … 20.
  static const char* stateNameForPattern(int pattern);

  // State handlers (called by the machine)
  void fsmStopPatternOnEnter();
  void fsmStartPatternOnEnter();
  void fsmRestartPatternOnEnter();
  void fsmOneLightLoopOnEnter();
  void fsmOneLightLoopHalfOnEnter();
  void fsmOneLightLoopQuaterOnEnter();
  void fsmOneLightLoopReverseOnEnter();
  void fsmOneLightLoopReverseHalfOnEnter();
  void fsmOneLightLoopReverseQuaterOnEnter();
  void fsmFlashAndOnOnEnter();
  void fsmFlashAndOffOnEnter();
  void fsmOneLightLoopOnExecute(float dt);
  void fsmOneLightLoopHalfOnExecute(float dt);
  void fsmOneLightLoopQuaterOnExecute(float dt);
  void fsmOneLightLoopReverseOnExecute(float dt);
  void fsmOneLightLoopReverseHalfOnExecute(float dt);
  void fsmOneLightLoopReverseQuaterOnExecute(float dt);
  void fsmOneLightBackAndForthOnExecute(float dt);
  void fsmOneLightBackAndForthQuaterOnExecute(float dt);
  void fsmFlashAllFastOnExecute(float dt);
  void fsmFlashAllSlowOnExecute(float dt);
  void fsmToggleOddAndEvenOnExecute(float dt);
  void fsmToggleHalfOnExecute(float dt);
  void fsmToggleQuaterOnExecute(float dt);
  void fsmFillAndClearOnExecute(float dt);
  void fsmFillAndClearReverseOnExecute(float dt);
  void fsmFillAndClearHalfOnExecute(float dt);
  void fsmFillAndClearFromMiddleOnExecute(float dt);
  void fsmFillAndClearToMiddleOnExecute(float dt);
  void fsmFlashAndOnOnExecute(float dt);
  void fsmFlashAndOffOnExecute(float dt);

 protected:
  QZLightBulbs() = default;

 private:
  enum class Rule {
    OneLightLoop,
    OneLightLoopHalf,
    OneLightLoopQuater,
    OneLightLoopReverse,
    OneLightLoopReverseHalf,
    OneLightLoopReverseQuater,
    OneLightBackAndForth,
    OneLightBackAndForthQuater,
    FlashAllFast,
    FlashAllSlow,
    ToggleOddAndEven,
    ToggleHalf,
    ToggleQuater,
    FillAndClear,
    FillAndClearReverse,
    FillAndClearHalf,
    FillAndClearFromMiddle,
    FillAndClearToMiddle,
    FlashAndOn,
    FlashAndOff
  };
  void buildMachine();
  bool canRun() const;
  /// The on-execute of every pattern state: at most one step per tick, then the end test.
  void patternStep(Rule rule);
  void applyRule(Rule rule, int k);
  void setBulb(int index, int frame);
  void setAllBulbs(int frame);
  /// The lit group of the one-light loops at offset o (forward or reversed).
  void loopGroup(int k, int o, bool reverse);

  RefPtr<FSM> fsm_;
  RefPtr<LevelLoader> loader_;  ///< retained: the marquee may outlive its level layer's hold
  RefPtr<ObjectArray> bulbs_;   ///< the bulbs in ring order (retained by the array)
  int bulbCount_ = 0;
  std::string namePattern_;
  float patternDuration_ = 0;
  int stepCount_ = 0;
  float stepInterval_ = 0;
  float lastStepTime_ = 0;
  int groupSize_ = 0;
  bool repeatPatterns_ = false;
  int patternId_ = 0;
  static int lastRandomPattern_;
};
