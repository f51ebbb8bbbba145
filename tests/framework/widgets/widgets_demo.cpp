// A small player program that shows the dialogs and widgets on screen, for looking at them by
// eye and for screenshots. WIDGETS_DEMO picks the dialog over the menu background: "yn"
// (default; the yes/no dialog) or "st" (the settings level: labels, the slide bar at 40 %, buttons).
// WIDGETS_DEMO_STYLE (1 … 6, default 5) is the entrance style.
#include <cstdlib>
#include <memory>
#include <string>

#include "Application.h"
#include "DemoApplication.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GLView.h"
#include "LayerNoAd.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "QZDialog.h"
#include "QZEffect.h"
#include "QZSlideBar.h"
#include "QZUtil.h"
#include "Scene.h"
#include "StringObject.h"
#include "YNDialog.h"

namespace {

/// A dialog of any level, for showing it.
class LevelDialog : public QZDialog {
 public:
  static LevelDialog* make(RefCounted* target, const char* level) {
    level_ = level;
    return createDialog<LevelDialog>(target, nullptr);
  }
  void setupDialog() override { loadLevel(level_); }
  void QZButtonClickedForUniqueName(std::string name) override {
    closeDialogWithQZButton(StringObject::create(name), kQZDialogStyleScale);
  }

 protected:
  LevelDialog() = default;
  friend class QZDialog;
  static inline const char* level_ = "st";
};

class DemoScreen : public LayerNoAd {
 public:
  static DemoScreen* create() {
    auto* layer = new DemoScreen();
    layer->init();
    layer->autorelease();
    return layer;
  }
  void onEnter() override {
    LayerNoAd::onEnter();
    if (LevelSprite* bg = QZEffect::spriteFromSheet("mm_bg", "mm", "mm.pshs")) {
      bg->setPosition(QZUtil::sharedManager()->_QZccp(160, 240));
      addChild(bg, -20);
    }
    const char* which = std::getenv("WIDGETS_DEMO");
    const std::string mode = which ? which : "yn";
    const char* styleText = std::getenv("WIDGETS_DEMO_STYLE");
    const int style = styleText && std::atoi(styleText) > 0 ? std::atoi(styleText) : kQZDialogStyleScale;
    if (mode == "st") {
      LevelDialog* dialog = LevelDialog::make(this, "st");
      addChild(dialog, 200);
      // The volume track clipped at 40 %.
      if (auto* volume = dynamic_cast<QZSlideBar*>(dialog->getLoader()->spriteWithUniqueName("st_sfxBar")))
        volume->setValue(0.4f);
      dialog->playStyleIn(style);
      return;
    }
    YNDialog* dialog = YNDialog::initWithTarget(this, nullptr);
    addChild(dialog, 200);
    dialog->setMessage("This is going to reset\nyour score and title.\nAre you sure?");
    dialog->playStyleIn(style);
  }
};

}  // namespace

int main(int argc, char** argv) { return runDemo<DemoScreen>(argc, argv); }
