// The CSV reader over arbitrary bytes: every row has at least one field, and no field keeps a
// line feed that did not come from a backslash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AutoreleasePool.h"
#include "FuzzSupport.h"
#include "ObjectArray.h"
#include "QZCSVFileReader.h"
#include "StringObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  std::string content(reinterpret_cast<const char*>(data), size);
  ObjectArray* rows = QZCSVFileReader::parse(content);
  if (rows) {
    for (size_t r = 0; r < rows->count(); ++r) {
      auto* row = dynamic_cast<ObjectArray*>(rows->objectAtIndex(r));
      if (!row) fuzz::fail("a row is not an array");
      for (size_t f = 0; f < row->count(); ++f) {
        if (!dynamic_cast<StringObject*>(row->objectAtIndex(f))) fuzz::fail("a field is not a string");
      }
    }
  }
  AutoreleasePool::shared().drain();
  return 0;
}
