// A small player program that shows the effects on screen, for looking at them by eye and for
// screenshots: the marquee over the menu's title board, the firework, the scene transitions.
// EFFECTS_DEMO picks the scene: "marquee" (default; EFFECTS_DEMO_PATTERN = 1 … 20 runs one
// pattern, else random patterns), "fireworks", "exit" or "enter" (the transition grids).
#include <cstdlib>
#include <memory>
#include <string>

#include <box2d/b2_world.h>

#include "Application.h"
#include "DemoApplication.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Layer.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "QZEffect.h"
#include "QZLightBulbs.h"
#include "QZMath.h"
#include "QZParticleFirework.h"
#include "QZUtil.h"
#include "RefPtr.h"
#include "Scene.h"
#include "Sprite.h"

namespace {

class DemoLayer : public Layer {
 public:
  static DemoLayer* create() {
    auto* layer = new DemoLayer();
    layer->init();
    layer->autorelease();
    return layer;
  }
  ~DemoLayer() override {
    if (loader_) loader_->removeAllPhysics();
  }

  void onEnter() override {
    Layer::onEnter();
    const char* which = std::getenv("EFFECTS_DEMO");
    const std::string mode = which ? which : "marquee";
    QZEffect* fx = QZEffect::sharedManager();
    if (LevelSprite* bg = QZEffect::spriteFromSheet("mm_bg", "mm", "mm.pshs")) {
      bg->setPosition(QZUtil::sharedManager()->_QZccp(160, 240));
      addChild(bg, -20);
    }
    if (mode == "fireworks") {
      QZParticleFirework* firework = QZParticleFirework::node();
      firework->startEffect();
      addChild(firework, -10);
      return;
    }
    loader_.reset(LevelLoader::create("fx_bulbs.plhs"));
    if (!loader_) return;
    loader_->addObjectsToWorld(&world_, this);
    for (const char* spare : {"mm_bulbOn42", "few_bulb1", "few_bulb2", "few_bulb3"})  // the tests' extras
      if (LevelSprite* sprite = loader_->spriteWithUniqueName(spare)) sprite->setVisible(false);
    if (LevelSprite* title = QZEffect::spriteFromSheet("mm_title", "mm", "mm.pshs")) {
      title->setPosition(QZUtil::sharedManager()->_QZccp(160, 370));
      addChild(title, 5);
    }
    if (mode == "exit") fx->sceneExitEffectWithTarget(this, nullptr);
    if (mode == "enter") fx->sceneEnterEffectWithTarget(this, nullptr);
    QZLightBulbs* bulbs = QZLightBulbs::initWithTilewright(loader_.get(), "mm_bulbOn%d");
    addChild(bulbs);
    const char* pattern = std::getenv("EFFECTS_DEMO_PATTERN");
    if (pattern && std::atoi(pattern) > 0)
      bulbs->runPattern(std::atoi(pattern), false);
    else
      bulbs->startPatterns();
  }

 private:
  b2World world_{b2Vec2(0, -10)};  // outlives the loader's bodies (it has none)
  RefPtr<LevelLoader> loader_;
};

}  // namespace

int main(int argc, char** argv) {
  return runDemo<DemoLayer>(argc, argv, std::string(ORVELLE_SOURCE_DIR) + "/tests/framework/effects/fixtures");
}
