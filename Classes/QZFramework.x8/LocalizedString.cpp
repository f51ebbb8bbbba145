#include "LocalizedString.h"

#include <map>

namespace {
std::map<std::string, std::string>& cache() {
  static std::map<std::string, std::string> entries;
  return entries;
}
}  // namespace

std::string LocalizedString(const std::string& key, const std::string& comment) { return key; }

void PurgeLocalizedStringCache() { cache().clear(); }

size_t LocalizedStringCacheSize() { return cache().size(); }
