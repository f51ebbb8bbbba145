#pragma once
#include <functional>
#include <string>

#include "RefCounted.h"
#include "RefPtr.h"

class PropertyDictionary;

/// The property set of a level sprite's custom class ("class": {"name": "LHButton",
/// "properties": {…}} in a level file). A game class (LHButton and its kin) derives from it,
/// overrides className and setPropertiesFromDictionary, and is registered under its class name;
/// a class name nobody registered gives a plain LevelCustomClass that only keeps the properties.
class LevelCustomClass : public RefCounted {
 public:
  /// Makes a new property set with one reference that the caller owns.
  using Factory = std::function<LevelCustomClass*()>;

  /// Registers the class made for a class name, process-wide (a second registration replaces it).
  static void registerClass(const std::string& className, Factory factory);
  /// Registers T (default-constructible) under the class name.
  template <class T>
  static void registerClass(const std::string& className) {
    registerClass(className, [] { return static_cast<LevelCustomClass*>(new T()); });
  }
  static bool isClassRegistered(const std::string& className);
  /// Forgets every registration (tests).
  static void unregisterAllClasses();

  /// A new autoreleased property set of the class, filled from the properties (which it retains);
  /// an unregistered name gives a plain LevelCustomClass of that name.
  static LevelCustomClass* createForClassName(const std::string& className, PropertyDictionary* properties);

  LevelCustomClass();
  ~LevelCustomClass() override;

  /// The class name (a plain property set answers the name written in the file).
  virtual std::string className() const { return className_; }
  /// Reads the class's fields from the properties; the base reads nothing.
  virtual void setPropertiesFromDictionary(PropertyDictionary* /*properties*/) {}
  /// The properties as written in the file (never null once created by the loader).
  PropertyDictionary* properties() const { return properties_.get(); }

 private:
  std::string className_;
  RefPtr<PropertyDictionary> properties_;
};
