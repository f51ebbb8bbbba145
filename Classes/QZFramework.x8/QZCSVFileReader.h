#pragma once
// Comma-separated tables from the assets, read into arrays of rows of StringObject fields and
// kept in a cache by name.
//
// Byte rules: lines end at a line feed (a carriage return stays in the last field); empty lines
// give no row; a comma always separates (no quoting) and a comma at the end of a line adds no
// empty field; inside a field a backslash becomes a line feed and the byte after it a space,
// and a tab becomes a space. Fields of any length are kept whole.
#include <string>

#include "ObjectArray.h"
#include "ObjectDictionary.h"
#include "RefCounted.h"
#include "RefPtr.h"

class QZCSVFileReader : public RefCounted {
 public:
  /// The reader, created with an empty cache on the first call (kept for the whole process).
  static QZCSVFileReader* sharedManager();
  ~QZCSVFileReader() override;

  /// A new autoreleased table read from "<name>.csv" in the assets, or null (logged) when the
  /// file is missing or empty.
  ObjectArray* readFile(const std::string& name);
  /// The table for the name, held by the returned RefPtr alone (beside the cache's own
  /// reference when cached), whether or not it came from the cache. A cached table is returned
  /// again without touching the file. With `cache` a table read from the file is cached, and a
  /// missing file gives a new empty table that is not cached (so a later call reads the file
  /// again). Without `cache` nothing is added to the cache, and a missing file gives null.
  static RefPtr<ObjectArray> readFile(const std::string& name, bool cache);
  /// Writes the table to the log and returns it.
  static ObjectArray* printDebug(ObjectArray* table);

  /// True when a table of that name is in the cache.
  bool isCached(const std::string& name) const;
  /// Forgets every cached table (the callers' own holds stay valid).
  void purgeCache();

  /// Splits the bytes of a table file into rows of fields (the rules above); autoreleased.
  static ObjectArray* parse(const std::string& content);

 private:
  QZCSVFileReader();
  RefPtr<ObjectDictionary> cache_;  ///< name → table
};
