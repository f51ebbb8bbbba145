#pragma once
// The property set a widget reads in postInit: the custom class that its level file assigns to
// it ("class": {"name": "LHButton", …}). A widget without one, or with one of another class,
// is a level-file mistake: it is logged with the widget's name and the widget keeps its defaults.
#include <string>

#include "LevelSprite.h"
#include "Log.h"

/// How loudly a missing property set is reported: a warning, or a warning and a failed assertion.
enum class MissingPropertySet { Warn, Assert };

/// The widget's property set of class Info (named setClass in the level file), or nullptr when it
/// has none of that class; then a warning under module names the widget and the class to assign.
/// Ownership: the set belongs to the widget.
template <class Info>
Info* widgetPropertySet(const LevelSprite& widget, const char* module, const char* setClass,
                        MissingPropertySet report) {
  auto* info = dynamic_cast<Info*>(widget.userInfo());
  if (info) return info;
  logMessage(LogLevel::Warning, module, "Assign User Class: %s to %s in Tilewright", setClass,
             widget.getUniqueName().c_str());
  if (report == MissingPropertySet::Assert) {
    ENGINE_ASSERT(false, ("Assign User Class: " + std::string(setClass) + " in Tilewright").c_str());
  }
  return nullptr;
}
