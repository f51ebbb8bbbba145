/*
 * Passes typed reads and writes on to the engine's key-value store and keeps no values of its own.
 * Setters change the store; save then asks for a flush, and a refusal is announced through the
 * notification centre.
 */
#include "QZStorage.h"

#include "Engine.h"
#include "KeyValueStore.h"
#include "NotificationCenter.h"

namespace {
KeyValueStore& store() { return Engine::get().store(); }
}  // namespace

QZStorage* QZStorage::sharedManager() {
  // Created with new and never deleted, so it stays usable while other static objects are
  // destroyed at exit.
  static QZStorage* instance = new QZStorage();
  return instance;
}

bool QZStorage::save() {
  // True means only that the background flush was accepted; the write itself may still fail later.
  if (store().flushInBackground()) return true;
  Engine::get().notifications().postNotification(kSaveFailedNotification);
  return false;
}

bool QZStorage::announceRefusedSaves() {
  if (!store().writesRefused()) return false;
  Engine::get().notifications().postNotification(kSaveFailedNotification);
  return true;
}

void QZStorage::setBoolForKey(bool value, const std::string& key) { store().setBoolForKey(key, value); }
bool QZStorage::getBoolForKey(const std::string& key) { return store().getBoolForKey(key, false); }
bool QZStorage::getBoolForKey(const std::string& key, bool defaultValue) {
  return store().getBoolForKey(key, defaultValue);
}

void QZStorage::setIntForKey(int value, const std::string& key) { store().setIntegerForKey(key, value); }
int QZStorage::getIntForKey(const std::string& key) { return store().getIntegerForKey(key, 0); }
int QZStorage::getIntForKey(const std::string& key, int defaultValue) {
  return store().getIntegerForKey(key, defaultValue);
}

void QZStorage::setFloatForKey(float value, const std::string& key) { store().setFloatForKey(key, value); }
float QZStorage::getFloatForKey(const std::string& key) { return store().getFloatForKey(key, 0.0f); }
float QZStorage::getFloatForKey(const std::string& key, float defaultValue) {
  return store().getFloatForKey(key, defaultValue);
}

// The value comes first here but the key comes first in the store. Both are strings, so swapped
// arguments would still compile.
void QZStorage::setStringForKey(const std::string& value, const std::string& key) {
  store().setStringForKey(key, value);
}
std::string QZStorage::getStringForKey(const std::string& key) { return store().getStringForKey(key, ""); }
std::string QZStorage::getStringForKeyWithDefaultString(const std::string& key, const std::string& defaultValue) {
  return store().getStringForKey(key, defaultValue);
}

void QZStorage::setDateForKey(long time, const std::string& key) {
  // The difference has to fit an int. A time of 1325376060 is stored as 60.
  store().setIntegerForKey(key, static_cast<int>(time - kDateEpoch));
}
long QZStorage::getDateForKey(const std::string& key) {
  // Widened to long before the epoch is added. An absent key reads as 0 and so cannot be told from
  // a stored kDateEpoch.
  return static_cast<long>(store().getIntegerForKey(key, 0)) + kDateEpoch;
}

void QZStorage::setStringForKeyWithPrefix(const std::string& value, const std::string& key, const std::string& prefix) {
  // Prefix and key are joined without a separator: "a" with "bc" names the same entry as "ab" with
  // "c".
  store().setStringForKey(prefix + key, value);
}
std::string QZStorage::getStringForKeyWithPrefix(const std::string& key, const std::string& prefix) {
  return store().getStringForKey(prefix + key, "");
}

void QZStorage::setIntForKey(int value, const std::string& key, const std::string& prefix) {
  store().setIntegerForKey(prefix + key, value);
}
// The type of the second argument picks the overload: a string is a prefix, an int is the default
// value.
int QZStorage::getIntForKey(const std::string& key, const std::string& prefix) {
  return store().getIntegerForKey(prefix + key, 0);
}
