// The key-value store file: whatever parse accepts, the store writes back out and reads again
// to the same values (a file the store wrote must always load).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

#include "FuzzSupport.h"
#include "KeyValueStore.h"

namespace {
// Equal means the same stored type as well as the same value: an int 1 and a float 1 differ. The
// index check also ensures that std::get<float>(b) cannot throw. NaN never equals itself, so two
// NaNs are matched explicitly, or one that survived the round trip would count as changed.
bool sameValue(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    float fb = std::get<float>(b);
    return (std::isnan(*fa) && std::isnan(fb)) || *fa == fb;
  }
  return a == b;
}

// Stores the value with the setter of its type.
void put(KeyValueStore& store, const std::string& key, const KeyValueStore::Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // The types are matched exactly, so a bool is not stored as an int; whatever is none of
        // these three goes to the string setter.
        if constexpr (std::is_same_v<T, bool>)
          store.setBoolForKey(key, v);
        else if constexpr (std::is_same_v<T, int>)
          store.setIntegerForKey(key, v);
        else if constexpr (std::is_same_v<T, float>)
          store.setFloatForKey(key, v);
        else
          store.setStringForKey(key, v);
      },
      value);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, KeyValueStore::Value> values;
  // Text that parse rejects ends the run here, as there are no accepted values to compare.
  if (!KeyValueStore::parse(text, values)) return 0;
  {
    // Every getter answers for every stored type.
    KeyValueStore typed;
    for (const auto& [key, value] : values) {
      put(typed, key, value);
      (void)typed.getBoolForKey(key);
      (void)typed.getIntegerForKey(key);
      (void)typed.getFloatForKey(key);
      (void)typed.getStringForKey(key);
    }
  }

  // Built on the first input that parses and reused afterwards; setUpOnce must run before it,
  // since that sets the variable read here.
  static const std::string path = std::string(std::getenv("ORVELLE_DATA_DIR")) + "/fuzz-store.json";
  KeyValueStore out(path);
  for (const auto& [key, value] : values) {
    put(out, key, value);
  }
  if (!out.flush()) fuzz::fail("flush of parsed values failed");
  std::ifstream in(path, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, KeyValueStore::Value> again;
  if (!KeyValueStore::parse(written, again)) fuzz::fail("the store cannot read a file it wrote");
  // The loop below looks up only the original keys, so an added one, say three keys read back for
  // two stored, shows only in this count.
  if (again.size() != values.size()) fuzz::fail("round trip changed the number of keys");
  for (const auto& [key, value] : values) {
    auto it = again.find(key);
    if (it == again.end() || !sameValue(it->second, value)) fuzz::fail("round trip changed a value");
  }
  return 0;
}
