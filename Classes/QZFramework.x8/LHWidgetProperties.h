#pragma once
// The property sets of the widget classes: the custom classes that a level file assigns to a
// widget sprite ("class": {"name": "LHButton", "properties": {…}}). Each one reads its keys from
// the sprite's properties; an absent key leaves 0, false or the empty string. Numbers are the
// float value of the property text, flags its boolean value. Effect, style, alignment and
// direction numbers (0 … 255), counts and default scores (0 … 10⁹), font sizes (0 … 1024), speeds
// and seconds (0 … 10⁶) outside their range are logged and read as 0; sound and font names that
// would leave the asset folder are logged and read as empty.
#include <string>

#include "LevelCustomClass.h"

/// Registers every property-set class below under its class name (process-wide; repeating it
/// changes nothing).
void registerLHWidgetProperties();

/// A push button (tag 1).
class LHButton : public LevelCustomClass {
 public:
  std::string className() const override { return "LHButton"; }
  /// "DownEffect", "EnableEffect", "DisableUniqueName", "ClickedEffect", "SFX", "DisableEffect",
  /// "DownUniqueName", in that order.
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  float downEffect = 0;
  float enableEffect = 0;
  std::string disableUniqueName;
  float clickedEffect = 0;
  std::string sfx;
  float disableEffect = 0;
  std::string downUniqueName;
};

/// A two-state switch (tag 2).
class LHSwitchButton : public LevelCustomClass {
 public:
  std::string className() const override { return "LHSwitchButton"; }
  /// "SFX", "DefaultStatus", "OffUniqueName".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  std::string sfx;
  bool defaultStatus = false;
  std::string offUniqueName;
};

/// A bitmap-font label (tag 4).
class LHLabelBMFont : public LevelCustomClass {
 public:
  std::string className() const override { return "LHLabelBMFont"; }
  /// "FntFile", "DefaultText", "Alignment".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  std::string fntFile;
  std::string defaultText;
  float alignment = 0;
};

/// A TrueType label (tag 5).
class LHLabelTTF : public LevelCustomClass {
 public:
  std::string className() const override { return "LHLabelTTF"; }
  /// "DefaultText", "FntSize", "DropShadow", "Alignment", "FntName".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  std::string defaultText;
  float fntSize = 0;
  bool dropShadow = false;
  float alignment = 0;
  std::string fntName;
};

/// A counting number (tag 7).
class LHScoreCounter : public LevelCustomClass {
 public:
  std::string className() const override { return "LHScoreCounter"; }
  /// "FntName", "DefaultValue", "Alignment", "DropShadow", "Style", "TTF", "SFX", "FntSize",
  /// "Localized".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  std::string fntName;
  float defaultValue = 0;
  float alignment = 0;
  bool dropShadow = false;
  float style = 0;
  bool ttf = false;
  std::string sfx;
  float fntSize = 0;
  bool localized = false;
};

/// A row of item copies (tag 12).
class LHItemCounter : public LevelCustomClass {
 public:
  std::string className() const override { return "LHItemCounter"; }
  /// "Offset", "SFX", "Alignment", "Style", "MaxValue", "DefaultValue".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  float offset = 0;
  std::string sfx;
  float alignment = 0;
  float style = 0;
  float maxValue = 0;
  float defaultValue = 0;
};

/// A clipping bar (tag 8).
class LHProgressBar : public LevelCustomClass {
 public:
  std::string className() const override { return "LHProgressBar"; }
  /// "DefaultValue", "Style", "EffectParam", "OffsetLeft", "OffsetRight", "DecaySpeed",
  /// "EffectStyle", "ProgressSpeed".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  float defaultValue = 0;
  float style = 0;
  float effectParam = 0;
  float offsetLeft = 0;
  float offsetRight = 0;
  float decaySpeed = 0;
  float effectStyle = 0;
  float progressSpeed = 0;
};

/// A bar of elapsed seconds (tag 9).
class LHProgressTimer : public LevelCustomClass {
 public:
  std::string className() const override { return "LHProgressTimer"; }
  /// "OffsetLeft", "MaxSeconds", "Increase", "OffsetRight", "Style", "DefaultValue".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  float offsetLeft = 0;
  float maxSeconds = 0;
  bool increase = false;
  float offsetRight = 0;
  float style = 0;
  float defaultValue = 0;
};

/// A turning needle (tag 10).
class LHProgressMeter : public LevelCustomClass {
 public:
  std::string className() const override { return "LHProgressMeter"; }
  /// "AnchorPointX", "AnchorPointY", "DefaultValue", "MaximumDegree", "Style", "ProgressSpeed",
  /// "MinimumDegree".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  float anchorPointX = 0;
  float anchorPointY = 0;
  float defaultValue = 0;
  float maximumDegree = 0;
  float style = 0;
  float progressSpeed = 0;
  float minimumDegree = 0;
};

/// A pie-shaped fill (tag 11).
class LHProgressRadial : public LevelCustomClass {
 public:
  std::string className() const override { return "LHProgressRadial"; }
  /// "ProgressSpeed", "AnchorPointX", "AnchorPointY", "Style", "DefaultValue".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  float progressSpeed = 0;
  float anchorPointX = 0;
  float anchorPointY = 0;
  float style = 0;
  float defaultValue = 0;
};

/// A track with a draggable knob (tag 3).
class LHSlideBar : public LevelCustomClass {
 public:
  std::string className() const override { return "LHSlideBar"; }
  /// "BtnUniqueName", "Direction", "BtnOffsetLeft", "BtnOffsetRight", "DefaultValue".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  std::string btnUniqueName;
  float direction = 0;
  float btnOffsetLeft = 0;
  float btnOffsetRight = 0;
  float defaultValue = 0;
};

/// A scrolling list (tag 6).
class LHTableView : public LevelCustomClass {
 public:
  std::string className() const override { return "LHTableView"; }
  /// "Direction".
  void setPropertiesFromDictionary(PropertyDictionary* properties) override;

  float direction = 0;
};
