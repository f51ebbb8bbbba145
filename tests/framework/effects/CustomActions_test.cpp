// The framework's own actions: the small-bounce curve and eases, the sound, remove, follow and
// colour actions, resizeTo, and their copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "EffectTestSupport.h"
#include "Log.h"
#include "QZColorFlash.h"
#include "QZEaseSmallBounce.h"
#include "QZFollowNode.h"
#include "QZPlaySFX.h"
#include "QZRemoveFromParentAndCleanUp.h"
#include "QZResizeTo.h"
#include "Sprite.h"

namespace {

using CustomActions = EffectTest;

// Tests without an engine frame still hand autoreleased objects to the pool: drained after each.
class DrainedPool : public ::testing::Test {
 protected:
  // Test bodies in these suites have no scene or frame loop to empty the pool, so this drain
  // releases what one test left there before the next begins.
  void TearDown() override { AutoreleasePool::shared().drain(); }
};
using SmallBounce = DrainedPool;
using ResizeTo = DrainedPool;

// The expected values follow from parabolas. Up to 8/11 the curve fits (t × 11/8)², so 0.5 gives
// 0.6875² = 0.47265625. After that come two shallow dips that return to 1: the first is lowest at
// 9/11 (1 − 1/16 = 0.9375), the second at 21/22 (1 − 1/64 = 0.984375). The breaks 8/11 and 10/11
// are listed because two arcs meet there and both must give 1.
TEST_F(SmallBounce, BounceTimeAtItsBreaksAndBounces) {
  RefPtr<QZEaseSmallBounce> ease(QZEaseSmallBounce::create(DelayTime::create(1)));
  struct Case {
    double t;
    float expected;
  };
  const Case cases[] = {
      {0, 0}, {0.5, 0.47265625f}, {8.0 / 11, 1}, {9.0 / 11, 0.9375f}, {10.0 / 11, 1.0f}, {21.0 / 22, 0.984375f},
      {1, 1}};
  // The times are kept as double and narrowed here once; 2e-7 leaves room for a few float rounding
  // steps near 1 and no more.
  for (const Case& c : cases) EXPECT_NEAR(ease->bounceTime(static_cast<float>(c.t)), c.expected, 2e-7) << "t = " << c.t;
}

// Samples the inner scale of an ease (0 → 1) at 1001 points of its progress.
std::vector<float> sampleScale(ActionEase* ease) {
  RefPtr<Node> node(Node::create());
  // Set before startWithTarget, so that a ScaleTo with end scale 1 runs from 0 to 1 and the scale
  // read back is the eased progress itself.
  node->setScale(0);
  ease->startWithTarget(node.get());
  std::vector<float> values;
  for (int i = 0; i <= 1000; ++i) {
    ease->update(i / 1000.0f);
    values.push_back(node->getScaleX());
  }
  return values;
}

// Index i of the samples is progress i / 1000, so the curve's landmarks are looked up by rounding:
// 9/11 is near 818, 21/22 near 955 and 8/11 near 727.
TEST_F(SmallBounce, OutNeverOvershootsAndEndsOnTheTarget) {
  RefPtr<QZEaseSmallBounceOut> ease(QZEaseSmallBounceOut::create(ScaleTo::create(1, 1)));
  std::vector<float> values = sampleScale(ease.get());
  EXPECT_LE(*std::max_element(values.begin(), values.end()), 1.0f);
  // Exact, unlike the dips: a node that ended a rounding step away from its target would stay at
  // the wrong scale after the action.
  EXPECT_EQ(values.back(), 1.0f);
  EXPECT_EQ(values.front(), 0.0f);
  // After the first arc it dips to 0.9375 and to 0.984375.
  EXPECT_NEAR(values[818], 0.9375f, 1e-3);
  EXPECT_NEAR(values[955], 0.984375f, 1e-3);
  // 0.727 lies just before 8/11, where the first arc has climbed to (0.727 × 11/8)² ≈ 0.9993.
  EXPECT_GT(values[727], 0.99f);
}

// The in-ease is the out-ease mirrored in time and value, 1 − f(1 − t). At t = 1/22 the curve is
// read at 21/22, which gives 1 − 0.984375 = 0.015625; at 2/11 it is read at 9/11, which gives
// 0.0625.
TEST_F(SmallBounce, InDipsAtTheStartThenTakesTheLongArc) {
  RefPtr<QZEaseSmallBounceIn> ease(QZEaseSmallBounceIn::create(ScaleTo::create(1, 1)));
  RefPtr<Node> node(Node::create());
  node->setScale(0);
  ease->startWithTarget(node.get());
  auto at = [&](double t) {
    ease->update(static_cast<float>(t));
    return node->getScaleX();
  };
  EXPECT_NEAR(at(1.0 / 22), 0.015625f, 1e-6) << "first small bounce";
  EXPECT_NEAR(at(1.0 / 11), 0.0f, 1e-6);
  EXPECT_NEAR(at(2.0 / 11), 0.0625f, 1e-6) << "second small bounce";
  EXPECT_NEAR(at(3.0 / 11), 0.0f, 1e-6);
  EXPECT_NEAR(at(1 - 0.5), 1 - 0.47265625f, 1e-6) << "the long arc";
  EXPECT_EQ(at(1), 1.0f);
  // Asked for after progress 1 on purpose: the result has to depend on the progress passed in, not
  // on the updates made before.
  EXPECT_EQ(at(0), 0.0f);
}

TEST_F(CustomActions, SoundPlaysWhenTheSequenceReachesIt) {
  RefPtr<Node> node(Node::create());
  scene->addChild(node.get());
  // Half a second is 30 frames of 1/60 s. After 29 the delay is still running; the 30th ends it
  // and runs both instant sound actions in that same frame.
  node->runAction(Sequence::create(
      {DelayTime::create(0.5f), QZPlaySFX::actionWithSfxFile(""), QZPlaySFX::actionWithSfxFile("yes.mp3")}));
  RecordingAudioEngine* audio = runner.audio();
  ASSERT_NE(audio, nullptr);
  runner.step(29);
  EXPECT_TRUE(audio->effects().empty());
  runner.step(1);
  ASSERT_EQ(audio->effects().size(), 1u) << "the empty name plays nothing";
  EXPECT_EQ(audio->effects()[0].file, "yes.mp3");
  // Further frames must not trigger the finished sequence again.
  runner.step(10);
  EXPECT_EQ(audio->effects().size(), 1u);
}

TEST_F(CustomActions, RemoveEndsTheNodeExactlyWhenThePartsBeforeItAreDone) {
  // This reference keeps the node alive after it has left the scene, so its parent, position and
  // actions can still be read.
  RefPtr<Node> node(Node::create());
  scene->addChild(node.get());
  int after = 0;
  // The move fills 30 frames and the remove follows in the 30th. Removing with cleanup also stops
  // the sequence that is executing at that moment, so the counter behind it has to stay at 0.
  node->runAction(Sequence::create({MoveBy::create(0.5f, Point(50, 0)), QZRemoveFromParentAndCleanUp::action(),
                                    CallFuncL::create([&after] { ++after; })}));
  runner.step(29);
  EXPECT_EQ(node->getParent(), scene.get());
  runner.step(1);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(node->getPosition(), Point(50, 0)) << "the move ended first";
  EXPECT_FALSE(node->isRunning());
  runner.step(5);
  EXPECT_EQ(after, 0) << "nothing after the remove runs on the removed node";
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(CustomActions, RemoveLeavesANodeWithoutParentAlone) {
  RefPtr<Node> orphan(Node::create());
  RefPtr<QZRemoveFromParentAndCleanUp> remove(QZRemoveFromParentAndCleanUp::action());
  // Taken once the node and the action both exist, so a difference afterwards can come from
  // running the action alone.
  unsigned before = orphan->retainCount();
  remove->startWithTarget(orphan.get());
  // Stepped by hand, because a node outside the scene gets no frames from the runner.
  remove->step(0);
  EXPECT_EQ(orphan->getParent(), nullptr);
  EXPECT_EQ(orphan->retainCount(), before);
  EXPECT_TRUE(remove->isDone());
}

TEST_F(CustomActions, FollowTracksUntilTheFollowedNodeLeaves) {
  RefPtr<Node> leader(Node::create());
  RefPtr<Node> follower(Node::create());
  scene->addChild(leader.get());
  scene->addChild(follower.get());
  // Started before the follow action. The exact comparison below needs the follower to copy the
  // position after the leader has moved in the same frame; the other way round it would lag one
  // frame, or one point, behind.
  leader->runAction(MoveBy::create(1, Point(60, 30)));
  QZFollowNode* follow = QZFollowNode::actionWithTarget(leader.get());
  follower->runAction(follow);
  runner.step(30);
  EXPECT_EQ(follower->getPosition(), leader->getPosition());
  EXPECT_NEAR(follower->getPositionX(), 30, 0.5f);

  // Read before the leader leaves: this is the place where the follower has to stay.
  Point last = leader->getPosition();
  leader->removeFromParentAndCleanup(true);
  runner.step(1);
  EXPECT_EQ(follower->numberOfRunningActions(), 0u) << "done on the next frame";
  EXPECT_EQ(follower->getPosition(), last);
  // Moves the detached leader far off, so a follower that still copied it would be seen to jump.
  leader->setPosition(Point(-5, -5));
  runner.step(2);
  EXPECT_EQ(follower->getPosition(), last);
}

TEST_F(CustomActions, FollowOfNothingIsRefused) {
  LogCapture log;
  EXPECT_EQ(QZFollowNode::actionWithTarget(nullptr), nullptr);
  EXPECT_TRUE(log.contains("QZFollowNode"));
}

TEST_F(CustomActions, ColorFlashDrawsRedGreenBlueOnEveryUpdateAndKeepsTheLast) {
  RefPtr<Node> node(Node::create());
  scene->addChild(node.get());
  // Seeded right before the action starts. The same seed below replays the same series of numbers,
  // which works as long as nothing else draws from this source during the five frames.
  QZMath::setSeed(77);
  node->runAction(QZColorFlash::actionWithDuration(3 * runner.frameDelta()));
  runner.step(5);

  // Three updates (the last at progress 1), three draws each: the colour is the third triple.
  QZMath::setSeed(77);
  // Skips the triples of the first two updates, 2 × 3 = 6 draws.
  for (int i = 0; i < 6; ++i) QZMath::RandomIntStartAtendAt(0, 255);
  // Three separate statements fix the order red, green, blue. As arguments of the Color3
  // constructor the calls could be evaluated in any order.
  const int r = QZMath::RandomIntStartAtendAt(0, 255);
  const int g = QZMath::RandomIntStartAtendAt(0, 255);
  const int b = QZMath::RandomIntStartAtendAt(0, 255);
  const Color3 expected(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
  EXPECT_EQ(node->getColor(), expected);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// The scale is the wanted size divided by the content size, per axis: 80 / 40 = 2 and 10 / 20 =
// 0.5. The sprite comes back as the result so calls can be chained, and null is handed back as
// null.
TEST_F(ResizeTo, ScalesTheContentToTheSize) {
  RefPtr<Sprite> sprite(Sprite::create());
  sprite->setContentSize(Size(40, 20));
  EXPECT_EQ(resizeTo(sprite.get(), Size(80, 10)), sprite.get());
  EXPECT_EQ(sprite->getScaleX(), 2.0f);
  EXPECT_EQ(sprite->getScaleY(), 0.5f);

  LogCapture log;
  // Without content there is no size to divide by, so the scale must stay at 1 and the log must
  // say so.
  RefPtr<Sprite> empty(Sprite::create());
  resizeTo(empty.get(), Size(10, 10));
  EXPECT_EQ(empty->getScaleX(), 1.0f) << "no content: left as it is";
  EXPECT_TRUE(log.contains("resizeTo"));
  EXPECT_EQ(resizeTo(nullptr, Size(1, 1)), nullptr);
}

TEST_F(CustomActions, CopiesKeepClassAndParameters) {
  RefPtr<Node> leader(Node::create());
  RefPtr<QZPlaySFX> sound(QZPlaySFX::actionWithSfxFile("no.mp3"));
  EXPECT_EQ(sound->copy()->getSfxFile(), "no.mp3");

  RefPtr<QZFollowNode> follow(QZFollowNode::actionWithTarget(leader.get()));
  // Counted while the first action already exists, so the rise by one belongs to the copy. An
  // action that pointed at the leader without retaining it could outlive it.
  unsigned held = leader->retainCount();
  RefPtr<QZFollowNode> followCopy(follow->copy());
  EXPECT_EQ(followCopy->getFollowedNode(), leader.get());
  EXPECT_EQ(leader->retainCount(), held + 1) << "retained again by the copy";

  EXPECT_EQ(QZColorFlash::actionWithDuration(0.7f)->copy()->getDuration(), 0.7f);
  EXPECT_NE(dynamic_cast<QZRemoveFromParentAndCleanUp*>(QZRemoveFromParentAndCleanUp::action()->copy()), nullptr);

  RefPtr<QZEaseSmallBounceOut> out(QZEaseSmallBounceOut::create(ScaleTo::create(0.2f, 1)));
  ActionEase* outCopy = out->copy();
  EXPECT_NE(dynamic_cast<QZEaseSmallBounceOut*>(outCopy), nullptr);
  // The copy needs an inner action of its own: two eases sharing one would overwrite each other's
  // start values and target.
  EXPECT_NE(outCopy->getInnerAction(), out->getInnerAction());
  EXPECT_NE(dynamic_cast<ScaleTo*>(outCopy->getInnerAction()), nullptr);
  EXPECT_EQ(outCopy->getDuration(), 0.2f);
  EXPECT_NE(dynamic_cast<QZEaseSmallBounceIn*>(QZEaseSmallBounceIn::create(DelayTime::create(1))->copy()), nullptr);
}

}  // namespace
