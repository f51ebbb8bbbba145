#pragma once
// Screen design scaling: every screen is designed for a 320 × 480 portrait frame; on a 320 × 568
// design the 480-high frame sits centred, 44 points above the bottom. QZUtil turns design
// positions, distances, sizes and font sizes into the running screen's and back, and carries a
// few small services: named debug counters, a parameter dump, two row layouts and the periodic
// rating request.
#include <string>

#include "Geometry.h"
#include "RefCounted.h"
#include "RefPtr.h"

class Node;
class ObjectArray;
class ObjectDictionary;

class QZUtil : public RefCounted {
 public:
  /// The helper, created on the first call (after the design resolution is set) and kept.
  static QZUtil* sharedManager();
  ~QZUtil() override;

  /// Creates the counters and runs transformationInit; true.
  bool init();
  /// Re-reads the window and design sizes and recomputes every factor.
  void transformationInit();

  // Positions (design → screen, with the tall-screen offset)
  Point _QZccp(float x, float y) const;
  Point _QZccp(Point p) const { return _QZccp(p.x, p.y); }
  float _QZccpX(float x) const;
  float _QZccpY(float y) const;
  /// A screen point (a touch) back to design space: the inverse of _QZccp.
  Point _convertToDesignResolution(Point p) const;
  Rect _QZrect(float x, float y, float w, float h) const;

  // Distances and sizes (no offset)
  float _QZdistW(float w) const;
  float _QZdistH(float h) const;
  Point _QZdistWH(float w, float h) const;
  Point _QZdistp(Point p) const;
  Size _QZsize(float w, float h) const;
  Size _QZsizeS(Size s) const;

  // Scales
  float _QZscale(float s) const;
  float _QZscaleX(float s) const;
  float _QZscaleY(float s) const;
  float _QZscaleChild(float s) const;
  /// The scales in pixels: they multiply in the engine's content scale factor at the call.
  float _QZscaleRaw(float s) const;
  float _QZscaleXRaw(float s) const;
  float _QZscaleYRaw(float s) const;
  float _QZscaleChildRaw(float s) const;

  // Distances inside scaled children
  Point _QZdistChildp(Point p) const;
  Point _QZdistChildWH(float w, float h) const;
  float _QZdistChildW(float w) const;
  float _QZdistChildH(float h) const;
  Point _QZdistChildRevertp(Point p) const;
  Point _QZdistChildRevertWH(float w, float h) const;

  // Particles, fonts, images
  Point _QZPBNccp(float x, float y) const;
  Point _QZPBNccpp(Point p) const;
  float _QZFontSizeTTF(float size) const;
  float _QZFontScaleBM(float scale) const;
  float _QZParticleScale(float value) const;
  float _QZPngScale(float value) const;

  /// Moves the node's anchor point to `anchor` without moving its picture on screen.
  void _QZSprite(Node* sprite, Point anchor) const;
  /// Places two nodes side by side around design x, `gap` (design) from x each.
  void QZalignSpritesHorizontalAtX(float x, float gap, Node* a, Node* b) const;
  /// The position of node n of the array when the row (gaps included) is centred on x; moves
  /// nothing. An index outside the array gives (x − half the row width, 0).
  Point QZalignSpritesHorizontalAtX(float x, float gap, int n, ObjectArray* nodes) const;

  /// Adds 1 to the named counter (a new counter becomes 1).
  void _counterIncrease(const std::string& key);
  /// Subtracts 1 from the named counter (a new counter becomes −1).
  void _counterDecrease(const std::string& key);
  /// The counter's value, or `missing` when it does not exist.
  int counterValue(const std::string& key, int missing = 0) const;
  /// Logs one counter.
  void _counterPrint(const std::string& key) const;
  /// Logs every counter in the order they were created.
  void _counterPrintAll() const;
  /// Logs the members and sample conversions of `value`.
  void QZdumpScreenDesignParams(float value) const;

  /// True when the asset or absolute path exists.
  bool isFileExist(const std::string& path) const;
  /// Asks the player to rate the app every fifth level until the profile says it is rated.
  /// Defined by the game layer (Classes/QZUtilRateApp.cpp), which owns the profile and the Java
  /// bridge; only game code calls it.
  void checkAndRateApp();
  /// The rating request checkAndRateApp makes: the Java bridge's rateApp (tests replace it).
  /// Defined with checkAndRateApp in the game layer.
  static void (*rateAppRequest)();

  // Members (public: screens read the flags and tests set factors)
  Size screenSize;
  Point actualScreenOffset;
  Point contentScaleFactor{1, 1};  ///< x and y: window size ÷ design size
  float averageScale = 1;
  float childScale = 1;
  Point positionScaleFactor{1, 1};  ///< x and y: the same as contentScaleFactor
  float childDistScale = 1;
  bool isTallDesign = false;
  float fontSizeTTFScale = 1;
  float fontScaleBM = 1;
  float particleScale = 1;
  float pngScale = 1;
  RefPtr<ObjectDictionary> counters;  ///< name → IntegerObject; created by init

 private:
  QZUtil() = default;
};
