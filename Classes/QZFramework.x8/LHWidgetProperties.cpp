/*
 * Fills the widget property objects from a dictionary, key by key, and registers their classes by
 * name with LevelCustomClass. Numbers that select or count something pass through numberIn, and
 * sound and font names through assetName, so a refused value ends as 0 or an empty string; other
 * numbers, flags and texts are stored as read. The setters share no state and leave the object
 * untouched when the dictionary is null.
 */
#include "LHWidgetProperties.h"

#include "AssetName.h"
#include "Log.h"
#include "PropertyDictionary.h"

namespace {

// The widgets turn these numbers into catalogue numbers (effects, styles, alignments,
// directions), counts, sizes, speeds and seconds. One outside its range (a negative style, a huge
// count, a negative speed, not a number) is logged and read as 0, so that no widget converts a
// number into a type that cannot hold it.
constexpr float kCatalogue = 255;
// Stays below the 32-bit int limit of 2147483647, so an accepted count can be converted. A float
// above 16777216 cannot hold every whole number: 16777217 becomes 16777216.
constexpr float kCount = 1e9f;
constexpr float kFontSize = 1024;
constexpr float kRate = 1e6f;

// The bounds are inclusive and nothing is clamped: with max 255, 255 is kept while 256 and -1 both
// give 0. NaN fails the comparisons and so also gives 0; a test written as value < 0 || value >
// max would let it through.
float numberIn(PropertyDictionary* p, const char* className, const char* key, float max) {
  const float value = p->floatForKey(key);
  if (value >= 0 && value <= max) return value;
  logMessage(LogLevel::Warning, "LHWidgetProperties", "%s: %s %g is not in 0 … %g; 0 is used", className, key, value,
             max);
  return 0;
}

// Sound and font names: refused (empty) when they would leave the asset folder.
std::string assetName(PropertyDictionary* p, const char* className, const char* key) {
  std::string name = p->stringForKey(key);
  // The label, for example "LHButton SFX", names the class and key for the check. The explicit
  // std::string is needed because two char pointers cannot be added.
  return isConfinedAssetName(name, std::string(className) + " " + key) ? name : std::string();
}

}  // namespace

// Type and string are paired by hand and the compiler does not compare them, so a renamed class
// needs both changed here.
void registerLHWidgetProperties() {
  LevelCustomClass::registerClass<LHButton>("LHButton");
  LevelCustomClass::registerClass<LHSwitchButton>("LHSwitchButton");
  LevelCustomClass::registerClass<LHLabelBMFont>("LHLabelBMFont");
  LevelCustomClass::registerClass<LHLabelTTF>("LHLabelTTF");
  LevelCustomClass::registerClass<LHScoreCounter>("LHScoreCounter");
  LevelCustomClass::registerClass<LHItemCounter>("LHItemCounter");
  LevelCustomClass::registerClass<LHProgressBar>("LHProgressBar");
  LevelCustomClass::registerClass<LHProgressTimer>("LHProgressTimer");
  LevelCustomClass::registerClass<LHProgressMeter>("LHProgressMeter");
  LevelCustomClass::registerClass<LHProgressRadial>("LHProgressRadial");
  LevelCustomClass::registerClass<LHSlideBar>("LHSlideBar");
  LevelCustomClass::registerClass<LHTableView>("LHTableView");
}

// The unique names are stored without the asset name check, which is applied only to SFX.
void LHButton::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  downEffect = numberIn(p, "LHButton", "DownEffect", kCatalogue);
  enableEffect = numberIn(p, "LHButton", "EnableEffect", kCatalogue);
  disableUniqueName = p->stringForKey("DisableUniqueName");
  clickedEffect = numberIn(p, "LHButton", "ClickedEffect", kCatalogue);
  sfx = assetName(p, "LHButton", "SFX");
  disableEffect = numberIn(p, "LHButton", "DisableEffect", kCatalogue);
  downUniqueName = p->stringForKey("DownUniqueName");
}

void LHSwitchButton::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  sfx = assetName(p, "LHSwitchButton", "SFX");
  defaultStatus = p->boolForKey("DefaultStatus");
  offUniqueName = p->stringForKey("OffUniqueName");
}

void LHLabelBMFont::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  fntFile = assetName(p, "LHLabelBMFont", "FntFile");
  defaultText = p->stringForKey("DefaultText");
  alignment = numberIn(p, "LHLabelBMFont", "Alignment", kCatalogue);
}

void LHLabelTTF::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  defaultText = p->stringForKey("DefaultText");
  fntSize = numberIn(p, "LHLabelTTF", "FntSize", kFontSize);
  dropShadow = p->boolForKey("DropShadow");
  alignment = numberIn(p, "LHLabelTTF", "Alignment", kCatalogue);
  fntName = assetName(p, "LHLabelTTF", "FntName");
}

void LHScoreCounter::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  // The name is checked as an asset name whatever TTF says; that flag is only stored and does not
  // alter how the other keys are read.
  fntName = assetName(p, "LHScoreCounter", "FntName");
  defaultValue = numberIn(p, "LHScoreCounter", "DefaultValue", kCount);
  alignment = numberIn(p, "LHScoreCounter", "Alignment", kCatalogue);
  dropShadow = p->boolForKey("DropShadow");
  style = numberIn(p, "LHScoreCounter", "Style", kCatalogue);
  ttf = p->boolForKey("TTF");
  sfx = assetName(p, "LHScoreCounter", "SFX");
  fntSize = numberIn(p, "LHScoreCounter", "FntSize", kFontSize);
  localized = p->boolForKey("Localized");
}

void LHItemCounter::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  // The offset bypasses numberIn so that it can be negative: -12 stays -12, whereas a MaxValue of
  // -12 becomes 0.
  offset = p->floatForKey("Offset");
  sfx = assetName(p, "LHItemCounter", "SFX");
  alignment = numberIn(p, "LHItemCounter", "Alignment", kCatalogue);
  style = numberIn(p, "LHItemCounter", "Style", kCatalogue);
  maxValue = numberIn(p, "LHItemCounter", "MaxValue", kCount);
  defaultValue = numberIn(p, "LHItemCounter", "DefaultValue", kCount);
}

void LHProgressBar::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  defaultValue = p->floatForKey("DefaultValue");
  style = numberIn(p, "LHProgressBar", "Style", kCatalogue);
  effectParam = p->floatForKey("EffectParam");
  offsetLeft = p->floatForKey("OffsetLeft");
  offsetRight = p->floatForKey("OffsetRight");
  decaySpeed = numberIn(p, "LHProgressBar", "DecaySpeed", kRate);
  effectStyle = numberIn(p, "LHProgressBar", "EffectStyle", kCatalogue);
  progressSpeed = numberIn(p, "LHProgressBar", "ProgressSpeed", kRate);
}

void LHProgressTimer::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  offsetLeft = p->floatForKey("OffsetLeft");
  // Both -5 and 2000000 give 0 here, so code that reads maxSeconds has to allow for 0, for
  // instance before dividing by it.
  maxSeconds = numberIn(p, "LHProgressTimer", "MaxSeconds", kRate);
  increase = p->boolForKey("Increase");
  offsetRight = p->floatForKey("OffsetRight");
  style = numberIn(p, "LHProgressTimer", "Style", kCatalogue);
  defaultValue = p->floatForKey("DefaultValue");
}

void LHProgressMeter::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  anchorPointX = p->floatForKey("AnchorPointX");
  anchorPointY = p->floatForKey("AnchorPointY");
  defaultValue = p->floatForKey("DefaultValue");
  // The degrees skip numberIn, whose lower bound of 0 would turn an angle such as -90 into 0.
  // Minimum and maximum are not compared with each other here.
  maximumDegree = p->floatForKey("MaximumDegree");
  style = numberIn(p, "LHProgressMeter", "Style", kCatalogue);
  progressSpeed = numberIn(p, "LHProgressMeter", "ProgressSpeed", kRate);
  minimumDegree = p->floatForKey("MinimumDegree");
}

void LHProgressRadial::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  progressSpeed = numberIn(p, "LHProgressRadial", "ProgressSpeed", kRate);
  anchorPointX = p->floatForKey("AnchorPointX");
  anchorPointY = p->floatForKey("AnchorPointY");
  style = numberIn(p, "LHProgressRadial", "Style", kCatalogue);
  defaultValue = p->floatForKey("DefaultValue");
}

void LHSlideBar::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  btnUniqueName = p->stringForKey("BtnUniqueName");
  direction = numberIn(p, "LHSlideBar", "Direction", kCatalogue);
  btnOffsetLeft = p->floatForKey("BtnOffsetLeft");
  btnOffsetRight = p->floatForKey("BtnOffsetRight");
  defaultValue = p->floatForKey("DefaultValue");
}

void LHTableView::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  // Only the range 0 to 255 is checked; whether an accepted number, say 7, is a direction the
  // widget knows is left to the code that reads it.
  direction = numberIn(p, "LHTableView", "Direction", kCatalogue);
}
