#pragma once
// The game's one door to the engine's persistent key-value store (Engine::get().store()).
// Setters change the store in memory; nothing reaches the device until save() flushes it.
#include <string>

#include "KeyValueStore.h"
#include "RefCounted.h"

class QZStorage : public RefCounted {
 public:
  /// Seconds between 1 January 1970 and 1 January 2012 (UTC); dates are stored relative to it.
  static constexpr long kDateEpoch = 1325376000L;

  /// The storage service, created on the first call (kept for the whole process).
  static QZStorage* sharedManager();

  /// Posted (no object) after every save that failed, and by announceRefusedSaves.
  static constexpr const char* kSaveFailedNotification = KeyValueStore::kWriteFailedNotification;

  /// Saves the store to its file off the frame: the values are copied and written on the
  /// store's writer thread, and the engine waits for the write at the end of the frame (and on
  /// going to the background), posting kSaveFailedNotification when it failed. False (logged,
  /// kSaveFailedNotification posted) when the store refuses writes in this run.
  bool save();
  /// Posts kSaveFailedNotification when the store already refuses every write (an unreadable
  /// save, another instance on the data folder); true when it does.
  bool announceRefusedSaves();

  /// Stores a boolean.
  void setBoolForKey(bool value, const std::string& key);
  /// The boolean, false when absent.
  bool getBoolForKey(const std::string& key);
  /// The boolean, `defaultValue` when absent.
  bool getBoolForKey(const std::string& key, bool defaultValue);
  /// Stores an int.
  void setIntForKey(int value, const std::string& key);
  /// The int, 0 when absent.
  int getIntForKey(const std::string& key);
  /// The int, `defaultValue` when absent.
  int getIntForKey(const std::string& key, int defaultValue);
  /// Stores a float.
  void setFloatForKey(float value, const std::string& key);
  /// The float, 0.0 when absent.
  float getFloatForKey(const std::string& key);
  /// The float, `defaultValue` when absent.
  float getFloatForKey(const std::string& key, float defaultValue);
  /// Stores a string.
  void setStringForKey(const std::string& value, const std::string& key);
  /// The string, empty when absent.
  std::string getStringForKey(const std::string& key);
  /// The string, `defaultValue` when absent.
  std::string getStringForKeyWithDefaultString(const std::string& key, const std::string& defaultValue);
  /// Stores a time (seconds since 1970) as an int of seconds since kDateEpoch.
  void setDateForKey(long time, const std::string& key);
  /// The stored time in seconds since 1970; kDateEpoch when absent.
  long getDateForKey(const std::string& key);
  /// Stores the string under prefix + key.
  void setStringForKeyWithPrefix(const std::string& value, const std::string& key, const std::string& prefix);
  /// The string under prefix + key, empty when absent.
  std::string getStringForKeyWithPrefix(const std::string& key, const std::string& prefix);
  /// Stores the int under prefix + key.
  void setIntForKey(int value, const std::string& key, const std::string& prefix);
  /// The int under prefix + key, 0 when absent.
  int getIntForKey(const std::string& key, const std::string& prefix);

 private:
  QZStorage() = default;
};
