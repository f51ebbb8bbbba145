/*
 * Maps class names to factories in one process-wide registry and builds property sets from it.
 * createForClassName looks up the factory, sets the name and properties, and then lets the set
 * read its fields.
 */
#include "LevelCustomClass.h"

#include <map>

#include "Engine.h"
#include "PropertyDictionary.h"

namespace {
// A static inside a function is built on first use, so code running during static initialisation
// can already register classes.
std::map<std::string, LevelCustomClass::Factory>& classes() {
  static std::map<std::string, LevelCustomClass::Factory> registry;
  return registry;
}
// A new engine starts with no classes; the widgets register theirs again on first use.
[[maybe_unused]] const bool registryReset = Engine::registerReset(&LevelCustomClass::unregisterAllClasses);
}  // namespace

void LevelCustomClass::registerClass(const std::string& className, Factory factory) {
  if (factory)
    classes()[className] = std::move(factory);
  else
    classes().erase(className);
}

bool LevelCustomClass::isClassRegistered(const std::string& className) { return classes().count(className) > 0; }

void LevelCustomClass::unregisterAllClasses() { classes().clear(); }

LevelCustomClass* LevelCustomClass::createForClassName(const std::string& className, PropertyDictionary* properties) {
  LevelCustomClass* set = nullptr;
  auto it = classes().find(className);
  if (it != classes().end()) set = it->second();
  // Also reached when a registered factory returns null.
  if (!set) set = new LevelCustomClass();
  set->className_ = className;
  if (!properties) properties = PropertyDictionary::create();
  // Stored before the virtual call, so that an override can already use properties().
  set->properties_ = properties;
  set->setPropertiesFromDictionary(properties);
  set->autorelease();
  return set;
}

LevelCustomClass::LevelCustomClass() = default;
LevelCustomClass::~LevelCustomClass() = default;
