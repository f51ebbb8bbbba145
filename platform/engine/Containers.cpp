/*
 * Boxes strings and integers as reference-counted objects and keeps such objects in an array and a
 * string-keyed dictionary. Both containers hold one reference per stored entry: storing retains,
 * removing releases, and lookups return the bare pointer without retaining it. A caller that needs
 * an object beyond its removal must therefore retain it first. Null objects are not stored, so a
 * null result means there was nothing to find.
 */
#include <strings.h>
#include <cstdlib>
#include <cstring>

#include "Autoreleased.h"
#include "IntegerObject.h"
#include "ObjectArray.h"
#include "ObjectDictionary.h"
#include "StringObject.h"

StringObject* StringObject::create(std::string text) { return autoreleased(new StringObject(std::move(text))); }

// Parsing stops at the first character that does not fit: "12px" gives 12, "3.7" gives 3, and text
// without a leading number gives 0.
int StringObject::intValue() const { return std::atoi(text_.c_str()); }

float StringObject::floatValue() const { return static_cast<float>(std::atof(text_.c_str())); }

// Case does not matter for the two words. Other text counts as a number, so "0.5" is true while
// "0" and "on" are false.
bool StringObject::boolValue() const {
  if (strcasecmp(text_.c_str(), "true") == 0 || strcasecmp(text_.c_str(), "yes") == 0) return true;
  return std::atof(text_.c_str()) != 0.0;
}

IntegerObject* IntegerObject::create(int value) { return autoreleased(new IntegerObject(value)); }

ObjectArray* ObjectArray::create() { return autoreleased(new ObjectArray()); }

ObjectArray::~ObjectArray() { removeAllObjects(); }

void ObjectArray::addObject(RefCounted* object) {
  if (!object) return;
  object->retain();
  items_.push_back(object);
}

void ObjectArray::insertObject(RefCounted* object, size_t index) {
  if (!object) return;
  // An index past the end appends instead of failing.
  if (index > items_.size()) index = items_.size();
  object->retain();
  items_.insert(items_.begin() + static_cast<long>(index), object);
}

RefCounted* ObjectArray::objectAtIndex(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }

RefCounted* ObjectArray::lastObject() const { return items_.empty() ? nullptr : items_.back(); }

long ObjectArray::indexOfObject(const RefCounted* object) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == object) return static_cast<long>(i);
  return -1;
}

void ObjectArray::removeObjectAtIndex(size_t index) {
  if (index >= items_.size()) return;
  // The entry leaves the array before the release, because the release may run a destructor that
  // looks at this array again.
  RefCounted* object = items_[index];
  items_.erase(items_.begin() + static_cast<long>(index));
  object->release();
}

void ObjectArray::removeObject(RefCounted* object) {
  // Compares pointers, not contents. An object stored twice loses its first entry and keeps the
  // other, with that entry's reference.
  long index = indexOfObject(object);
  if (index >= 0) removeObjectAtIndex(static_cast<size_t>(index));
}

void ObjectArray::removeLastObject() {
  if (!items_.empty()) removeObjectAtIndex(items_.size() - 1);
}

void ObjectArray::removeAllObjects() {
  // Emptying the array first means that destructors run by the releases find it empty rather than
  // full of dying objects.
  std::vector<RefCounted*> old;
  old.swap(items_);
  for (RefCounted* object : old) object->release();
}

void ObjectArray::exchangeObjectAtIndex(size_t a, size_t b) {
  if (a < items_.size() && b < items_.size()) std::swap(items_[a], items_[b]);
}

void ObjectArray::replaceObjectAtIndex(size_t index, RefCounted* object) {
  if (index >= items_.size() || !object) return;
  // Retaining before releasing matters when the new object is the one already stored: the other
  // order could destroy it in between.
  object->retain();
  items_[index]->release();
  items_[index] = object;
}

ObjectDictionary* ObjectDictionary::create() { return autoreleased(new ObjectDictionary()); }

ObjectDictionary::~ObjectDictionary() { removeAllObjects(); }

void ObjectDictionary::setObject(RefCounted* object, const std::string& key) {
  if (!object) return;
  // Retained before the search for the same reason as in replaceObjectAtIndex. A key that exists
  // keeps its position and a new one goes to the end, so allKeys lists keys in order of first
  // insertion.
  object->retain();
  for (auto& entry : entries_) {
    if (entry.first == key) {
      entry.second->release();
      entry.second = object;
      return;
    }
  }
  entries_.emplace_back(key, object);
}

RefCounted* ObjectDictionary::objectForKey(const std::string& key) const {
  for (const auto& entry : entries_)
    if (entry.first == key) return entry.second;
  return nullptr;
}

void ObjectDictionary::removeObjectForKey(const std::string& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->first == key) {
      RefCounted* object = it->second;
      entries_.erase(it);
      object->release();
      return;
    }
  }
}

void ObjectDictionary::removeAllObjects() {
  std::vector<std::pair<std::string, RefCounted*>> old;
  old.swap(entries_);
  for (auto& entry : old) entry.second->release();
}

std::vector<std::string> ObjectDictionary::allKeys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& entry : entries_) keys.push_back(entry.first);
  return keys;
}

const std::string* ObjectDictionary::stringForKey(const std::string& key) const {
  // A missing key and a value of another type both give null. The returned pointer refers into the
  // stored object, so it must not be used after that object is gone.
  auto* text = dynamic_cast<StringObject*>(objectForKey(key));
  return text ? &text->getString() : nullptr;
}
