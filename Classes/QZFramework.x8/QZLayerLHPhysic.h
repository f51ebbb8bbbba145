#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CustomSpriteRegistry.h"
#include "Layer.h"
#include "QZWidgetDelegates.h"
#include "RefPtr.h"

class b2World;
class LevelLoader;
class LevelSprite;
class ObjectArray;
class QZLayerLHPhysic;

/// The level tags of the widget classes; the level files use these numbers.
enum QZWidgetTag {
  kQZTagButton = 1,
  kQZTagSwitchButton = 2,
  kQZTagSlideBar = 3,
  kQZTagLabelBMFont = 4,
  kQZTagLabelTTF = 5,
  kQZTagTableView = 6,
  kQZTagScoreCounter = 7,
  kQZTagProgressBar = 8,
  kQZTagProgressTimer = 9,
  kQZTagProgressMeter = 10,
  kQZTagProgressRadial = 11,
  kQZTagItemCounter = 12,
};

/// How the level layer builds the sprites of one widget tag and links them to itself.
struct QZWidgetClass {
  int tag = 0;
  CustomSpriteFactory factory;
  CustomBatchSpriteFactory batchFactory;
  /// Gives a widget of the tag its receiver link to the layer; empty for widgets without one.
  std::function<void(LevelSprite*, QZLayerLHPhysic*)> bind;
};

/// A widget class W without a receiver (labels): W::spriteWithDictionary and W::batchSpriteWithDictionary.
template <class W>
QZWidgetClass qzWidgetClass(int tag);
/// A widget class W whose receiver interface is D: the factories, and W::setDelegate(D*) to bind.
template <class W, class D>
QZWidgetClass qzWidgetClass(int tag);

/// The layer every screen and dialog is built on: it owns a level loader and a Box2D world,
/// loads its level in four steps, binds the level's widgets to itself by tag, steps the world
/// and moves the sprites after their bodies, shows and hides named sprites, and receives the
/// widgets' events (every callback is empty here).
///
/// Ownership: the layer retains its loader and owns its world from lhStep1LoadLevel until
/// onExit (or its destructor, when it never left the stage).
class QZLayerLHPhysic : public Layer,
                        public QZButtonDelegate,
                        public QZScoreCounterDelegate,
                        public QZSlideBarDelegate,
                        public QZSwitchButtonDelegate,
                        public QZProgressTimerDelegate,
                        public QZProgressBarDelegate,
                        public QZTableViewDelegate,
                        public QZProgressMeterDelegate,
                        public QZProgressRadialDelegate,
                        public QZItemCounterDelegate {
 public:
  /// A new autoreleased, initialised layer.
  static QZLayerLHPhysic* create();
  ~QZLayerLHPhysic() override;

  /// The engine layer's init; no world yet; true.
  bool init() override;

  /// Step 1: keeps the name, turns touches and the GUI on, makes the world (gravity (0, −10),
  /// continuous physics) and the loader of "levelName.plhs", and schedules tick every 1/60 s.
  virtual void lhStep1LoadLevel(const char* levelName);
  /// Step 2: registers the widget classes with the loader, tags 9, 8, 10, 11, 3, 4, 7, 2, 1, 6, 5, 12.
  virtual void lhStep2RegisterCustomSpriteClass();
  /// Step 3: builds the level under this layer (on the tall design every sprite 44 points up, so
  /// that the 480-high level sits where _QZccp places code's nodes), collision handling,
  /// boundaries and gravity, then links the widgets of tags 1, 7, 3, 2, 9, 8, 10, 11, 6, 12 to
  /// this layer.
  virtual void lhStep3LoadObjects();
  /// Step 4: drops unused frames and textures and the director's cached data.
  virtual void lhStep4SetupCollisionsAndEvents();
  /// Builds the layer from "levelName.plhs": steps 1 to 4 in order.
  void loadLevel(const char* levelName);

  /// GUI off (the layer beneath a dialog, a scene leaving).
  virtual void gameWillPause();
  /// Makes this layer's world the active one, then GUI on.
  virtual void gameWillResume();

  // The widget callback protocol: all empty.
  void QZButtonClickedForUniqueName(std::string /*uniqueName*/) override {}
  void QZScoreCounterValueChanged(long /*value*/, std::string /*uniqueName*/) override {}
  void QZSlideBarValueChanged(float /*value*/, std::string /*uniqueName*/) override {}
  void QZSwitchButtonValueChanged(bool /*status*/, std::string /*uniqueName*/) override {}
  void QZProgressTimerValueChanged(float /*value*/, std::string /*uniqueName*/) override {}
  void QZProgressBarValueChanged(float /*value*/, std::string /*uniqueName*/) override {}
  void QZProgressMeterValueChanged(float /*value*/, std::string /*uniqueName*/) override {}
  void QZProgressRadialValueChanged(float /*value*/, std::string /*uniqueName*/) override {}
  void QZTableViewButton(std::string /*spriteUniqueName*/, int /*cellIndex*/, std::string /*cellName*/,
                         std::string /*tableUniqueName*/) override {}
  void QZTableViewMovementW(float /*containerX*/, float /*containerWidth*/, float /*tableWidth*/) override {}
  void QZTableViewMovementH(float /*containerY*/, float /*containerHeight*/, float /*tableHeight*/) override {}
  void QZItemCounterValueChanged(long /*value*/, std::string /*uniqueName*/) override {}

  /// On the tall design, moves the named sprites (StringObjects) by factor × 44 points in y,
  /// bodies with them; on the ordinary design does nothing.
  virtual void moveLHSpritesVerticalForAspectSixteenNine(ObjectArray* uniqueNames, float factor);
  virtual void QZguiEnable();
  virtual void QZguiDisable();

  /// The scheduled physics update: unless the level is paused, step(dt), then every sprite with
  /// a body goes where its body is.
  void tick(float dt);
  /// Steps the world in sub-steps of at most 1/60 s (a remainder under 1/600 s joins the last
  /// one), at most 25 of them, calling afterStep after each; then clears the forces.
  void step(float dt);
  /// Called after each sub-step; does nothing.
  void afterStep() {}

  /// Shows the named sprites (names up to a null pointer): visible, and moved back by
  /// (+4000, +4000) when both coordinates are below −2000.
  void QZShowUIElements(const char* name, ...) __attribute__((sentinel));
  void QZShowUIElement(const char* name);
  /// Hides the named sprites (names up to a null pointer) by moving them by (−4000, −4000) when
  /// both coordinates are at least −2000; they stay visible and keep running their actions.
  void QZHideUIElements(const char* name, ...) __attribute__((sentinel));
  void QZHideUIElement(const char* name);

  void onEnter() override;
  /// Stops the tick, clears the active world (when it is this layer's), releases the loader,
  /// destroys the world, then the engine layer's onExit.
  void onExit() override;

  const std::string& getLevelName() const { return levelName_; }
  /// The loader (null before step 1 and after onExit).
  LevelLoader* getLoader() const { return loader_.get(); }
  /// The world (null before step 1 and after onExit).
  b2World* getWorld() const { return world_.get(); }
  /// Buttons, switches and slide bars ignore touches while this is false.
  bool isGuiEnabled() const { return guiEnabled_; }
  /// The GUI flag of the level layer behind a widget's receiver link (true when there is no
  /// receiver or it is no level layer).
  template <class Receiver>
  static bool isGuiEnabledFor(const Receiver* receiver) {
    auto* layer = dynamic_cast<const QZLayerLHPhysic*>(receiver);
    return layer ? layer->guiEnabled_ : true;
  }

  /// The widget classes by tag that step 2 registers and step 3 binds: the framework's own,
  /// plus any added with registerWidgetClass.
  static const std::vector<QZWidgetClass>& widgetClasses();
  /// Adds a widget class (replacing one of the same tag).
  static void registerWidgetClass(QZWidgetClass widgetClass);
  /// Back to the framework's own widget classes (tests).
  static void resetWidgetClasses();

  /// Step 2's registration order and step 3's binding order of the widget tags.
  static const std::vector<int>& registrationOrder();
  static const std::vector<int>& bindingOrder();

 protected:
  QZLayerLHPhysic();
  void showOrHide(const char* name, bool show);
  void centreLevelOnTallDesign();
  void teardownLevel();

  std::string levelName_;
  RefPtr<LevelLoader> loader_;
  bool guiEnabled_ = false;
  std::unique_ptr<b2World> world_;
};

template <class W>
QZWidgetClass qzWidgetClass(int tag) {
  QZWidgetClass c;
  c.tag = tag;
  c.factory = [](PropertyDictionary* d) -> LevelSprite* { return W::spriteWithDictionary(d); };
  c.batchFactory = [](PropertyDictionary* d, LevelBatch* b) -> LevelSprite* {
    return W::batchSpriteWithDictionary(d, b);
  };
  return c;
}

template <class W, class D>
QZWidgetClass qzWidgetClass(int tag) {
  QZWidgetClass c = qzWidgetClass<W>(tag);
  c.bind = [](LevelSprite* sprite, QZLayerLHPhysic* layer) {
    if (auto* widget = dynamic_cast<W*>(sprite)) widget->setDelegate(static_cast<D*>(layer));
  };
  return c;
}
