#include "QZCSVFileReader.h"

#include "Engine.h"
#include "FileUtils.h"
#include "Log.h"
#include "ObjectArray.h"
#include "ObjectDictionary.h"
#include "StringObject.h"

namespace {
// Rewrites one field's bytes: backslash → line feed with the next byte as a space (a final
// backslash ends the field with a line feed), tab → space.
std::string rewriteField(const std::string& raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\\') {
      out += '\n';
      if (i + 1 >= raw.size()) break;
      out += ' ';
      ++i;
    } else if (c == '\t') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

ObjectArray* parseLine(const std::string& content, size_t begin, size_t end) {
  ObjectArray* fields = ObjectArray::create();
  size_t start = begin;
  while (true) {
    size_t comma = content.find(',', start);
    if (comma == std::string::npos || comma >= end) {
      // The piece after the last comma; a comma at the very end of the line adds no field.
      if (start < end) fields->addObject(StringObject::create(rewriteField(content.substr(start, end - start))));
      break;
    }
    fields->addObject(StringObject::create(rewriteField(content.substr(start, comma - start))));
    start = comma + 1;
  }
  return fields;
}
}  // namespace

QZCSVFileReader* QZCSVFileReader::sharedManager() {
  static QZCSVFileReader* instance = new QZCSVFileReader();
  return instance;
}

QZCSVFileReader::QZCSVFileReader() : cache_(ObjectDictionary::create()) {}

QZCSVFileReader::~QZCSVFileReader() = default;

ObjectArray* QZCSVFileReader::parse(const std::string& content) {
  ObjectArray* rows = ObjectArray::create();
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    if (end > start) rows->addObject(parseLine(content, start, end));
    start = end + 1;
  }
  return rows;
}

ObjectArray* QZCSVFileReader::readFile(const std::string& name) {
  std::string file = name + ".csv";
  std::optional<std::string> content = Engine::get().files().readFile(file);
  if (!content || content->empty()) {
    logMessage(LogLevel::Error, "QZCSVFileReader", "Cannot open file: %s", file.c_str());
    return nullptr;
  }
  return parse(*content);
}

RefPtr<ObjectArray> QZCSVFileReader::readFile(const std::string& name, bool cache) {
  QZCSVFileReader* reader = sharedManager();
  if (auto* cached = dynamic_cast<ObjectArray*>(reader->cache_->objectForKey(name))) return cached;
  ObjectArray* table = reader->readFile(name);
  if (!cache) return table;
  // The callers keep the table for the whole run: a missing file gives an empty one, but the
  // cache stays without it so that a later read of the name can still find the file.
  if (!table) return ObjectArray::create();
  reader->cache_->setObject(table, name);
  return table;
}

ObjectArray* QZCSVFileReader::printDebug(ObjectArray* table) {
  if (!table) {
    logMessage(LogLevel::Debug, "QZCSVFileReader", "QZCSVFileReader-(void)printDebug row count:[%d]", 0);
    return table;
  }
  logMessage(LogLevel::Debug, "QZCSVFileReader", "QZCSVFileReader-(void)printDebug row count:[%d]",
             static_cast<int>(table->count()));
  for (size_t r = 0; r < table->count(); ++r) {
    auto* row = table->at<ObjectArray>(r);
    if (!row) continue;
    for (size_t i = 0; i < row->count(); ++i) {
      auto* field = row->at<StringObject>(i);
      logMessage(LogLevel::Debug, "QZCSVFileReader", "Field %0d:%0d [%s]", static_cast<int>(r), static_cast<int>(i),
                 field ? field->c_str() : "");
    }
  }
  return table;
}

bool QZCSVFileReader::isCached(const std::string& name) const { return cache_->objectForKey(name) != nullptr; }

void QZCSVFileReader::purgeCache() { cache_->removeAllObjects(); }
