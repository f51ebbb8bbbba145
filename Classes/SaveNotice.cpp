/*
 * Puts one line on screen when a save fails. create registers the object for the failure
 * notification; the first one leads through saveFailed to show, which builds the panel and
 * schedules follow. From then on follow keeps the panel on the running scene until its time is up.
 * Destroying the object ends both the listening and the display.
 */
#include "SaveNotice.h"

#include "ActionInterval.h"
#include "Director.h"
#include "DrawNode.h"
#include "Engine.h"
#include "LabelTTF.h"
#include "LocalizedString.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "QZStorage.h"
#include "QZUtil.h"
#include "Scene.h"
#include "Scheduler.h"

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr float kFontSize = 14.0f;
constexpr float kMargin = 6.0f;
}  // namespace

SaveNotice* SaveNotice::create() {
  auto* notice = new SaveNotice();
  Engine::get().notifications().addObserver(notice, selector_object(SaveNotice::saveFailed),
                                            QZStorage::kSaveFailedNotification);
  notice->autorelease();
  return notice;
}

SaveNotice::~SaveNotice() {
  // At shutdown the engine may be gone before this object, and then there is nothing to unregister
  // from.
  if (Engine::exists()) {
    Engine::get().notifications().removeAllObservers(this);
    Engine::get().scheduler().unscheduleAllForTarget(this);
  }
  if (node_) node_->removeFromParentAndCleanup(true);
}

void SaveNotice::saveFailed(RefCounted*) {
  if (shown_) return;
  // Set before show, so a label that cannot be created is not tried again at the next failure.
  shown_ = true;
  logMessage(LogLevel::Error, "game", "progress cannot be saved: the player is told on screen");
  show();
}

void SaveNotice::show() {
  QZUtil* util = QZUtil::sharedManager();
  const Size screen = Engine::get().director().getWinSize();
  LabelTTF* label = LabelTTF::create(LocalizedString(kText, "notice: a save of the game failed"), "ArialRoundedMTBold",
                                     util ? util->_QZFontSizeTTF(kFontSize) : kFontSize);
  if (!label) return;
  const Size text(label->getContentSize().width * label->getScaleX(),
                  label->getContentSize().height * label->getScaleY());
  DrawNode* panel = DrawNode::create();
  const float w = text.width + 4 * kMargin, h = text.height + 2 * kMargin;
  const Point corners[] = {Point(-w / 2, -h / 2), Point(w / 2, -h / 2), Point(w / 2, h / 2), Point(-w / 2, h / 2)};
  panel->drawPolygon(corners, 4, Color4{25, 25, 25, 217}, 0, Color4{0, 0, 0, 0});
  panel->setName(kNodeName);
  // The panel is drawn around its own centre: 28 high on a 568-high screen it sits at 568 − 14 − 6
  // = 548.
  panel->setPosition(screen.width / 2, screen.height - h / 2 - kMargin);
  label->setFontFillColor(Color3(255, 255, 255));
  panel->addChild(label);
  panel->runAction(Sequence::create({DelayTime::create(kShowSeconds), FadeOut::create(kFadeSeconds)}));
  label->runAction(Sequence::create({DelayTime::create(kShowSeconds), FadeOut::create(kFadeSeconds)}));
  node_ = panel;
  elapsed_ = 0.0f;
  Engine::get().scheduler().scheduleSelector(selector_float(SaveNotice::follow), this, 0.0f);
  // Puts the panel on the scene at once instead of at the next tick; a dt of 0 uses up no time.
  follow(0.0f);
}

void SaveNotice::follow(float dt) {
  if (!node_) return;
  elapsed_ += dt;
  if (elapsed_ >= kShowSeconds + kFadeSeconds) {
    Engine::get().scheduler().unscheduleSelector(selector_float(SaveNotice::follow), this);
    node_->removeFromParentAndCleanup(true);
    node_.reset();
    return;
  }
  // Over whatever scene is running: a scene change takes the notice along.
  Scene* running = Engine::get().director().getRunningScene();
  if (!running || node_->getParent() == running) return;
  // Without cleanup the fade actions survive the move, and node_ keeps the panel alive between the
  // two parents.
  node_->removeFromParentAndCleanup(false);
  running->addChild(node_.get(), kZOrder);
}
