#include "LHWidgetProperties.h"

#include "PropertyDictionary.h"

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

void LHButton::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  downEffect = p->floatForKey("DownEffect");
  enableEffect = p->floatForKey("EnableEffect");
  disableUniqueName = p->stringForKey("DisableUniqueName");
  clickedEffect = p->floatForKey("ClickedEffect");
  sfx = p->stringForKey("SFX");
  disableEffect = p->floatForKey("DisableEffect");
  downUniqueName = p->stringForKey("DownUniqueName");
}

void LHSwitchButton::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  sfx = p->stringForKey("SFX");
  defaultStatus = p->boolForKey("DefaultStatus");
  offUniqueName = p->stringForKey("OffUniqueName");
}

void LHLabelBMFont::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  fntFile = p->stringForKey("FntFile");
  defaultText = p->stringForKey("DefaultText");
  alignment = p->floatForKey("Alignment");
}

void LHLabelTTF::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  defaultText = p->stringForKey("DefaultText");
  fntSize = p->floatForKey("FntSize");
  dropShadow = p->boolForKey("DropShadow");
  alignment = p->floatForKey("Alignment");
  fntName = p->stringForKey("FntName");
}

void LHScoreCounter::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  fntName = p->stringForKey("FntName");
  defaultValue = p->floatForKey("DefaultValue");
  alignment = p->floatForKey("Alignment");
  dropShadow = p->boolForKey("DropShadow");
  style = p->floatForKey("Style");
  ttf = p->boolForKey("TTF");
  sfx = p->stringForKey("SFX");
  fntSize = p->floatForKey("FntSize");
  localized = p->boolForKey("Localized");
}

void LHItemCounter::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  offset = p->floatForKey("Offset");
  sfx = p->stringForKey("SFX");
  alignment = p->floatForKey("Alignment");
  style = p->floatForKey("Style");
  maxValue = p->floatForKey("MaxValue");
  defaultValue = p->floatForKey("DefaultValue");
}

void LHProgressBar::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  defaultValue = p->floatForKey("DefaultValue");
  style = p->floatForKey("Style");
  effectParam = p->floatForKey("EffectParam");
  offsetLeft = p->floatForKey("OffsetLeft");
  offsetRight = p->floatForKey("OffsetRight");
  decaySpeed = p->floatForKey("DecaySpeed");
  effectStyle = p->floatForKey("EffectStyle");
  progressSpeed = p->floatForKey("ProgressSpeed");
}

void LHProgressTimer::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  offsetLeft = p->floatForKey("OffsetLeft");
  maxSeconds = p->floatForKey("MaxSeconds");
  increase = p->boolForKey("Increase");
  offsetRight = p->floatForKey("OffsetRight");
  style = p->floatForKey("Style");
  defaultValue = p->floatForKey("DefaultValue");
}

void LHProgressMeter::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  anchorPointX = p->floatForKey("AnchorPointX");
  anchorPointY = p->floatForKey("AnchorPointY");
  defaultValue = p->floatForKey("DefaultValue");
  maximumDegree = p->floatForKey("MaximumDegree");
  style = p->floatForKey("Style");
  progressSpeed = p->floatForKey("ProgressSpeed");
  minimumDegree = p->floatForKey("MinimumDegree");
}

void LHProgressRadial::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  progressSpeed = p->floatForKey("ProgressSpeed");
  anchorPointX = p->floatForKey("AnchorPointX");
  anchorPointY = p->floatForKey("AnchorPointY");
  style = p->floatForKey("Style");
  defaultValue = p->floatForKey("DefaultValue");
}

void LHSlideBar::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  btnUniqueName = p->stringForKey("BtnUniqueName");
  direction = p->floatForKey("Direction");
  btnOffsetLeft = p->floatForKey("BtnOffsetLeft");
  btnOffsetRight = p->floatForKey("BtnOffsetRight");
  defaultValue = p->floatForKey("DefaultValue");
}

void LHTableView::setPropertiesFromDictionary(PropertyDictionary* p) {
  if (!p) return;
  direction = p->floatForKey("Direction");
}
