#pragma once
// Names of assets read from data files (level, sheet, particle and bitmap-font files) are looked
// up inside the asset folder. A name that would leave it (an absolute path, or ".." parts that
// climb above the folder it is looked up in) is refused, so that a damaged or hostile file
// cannot make the game read files elsewhere on the machine.
#include <string>

#include "Log.h"

/// True when the name stays inside the folder it is looked up in; otherwise logs
/// "<source>: asset name <name> leaves the asset folder; refused" and gives false.
inline bool isConfinedAssetName(const std::string& name, const std::string& source) {
  bool confined = name.empty() || name[0] != '/';
  int depth = 0;
  for (size_t start = 0; confined && start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part == "..")
      confined = --depth >= 0;
    else if (!part.empty() && part != ".")
      ++depth;
    start = end + 1;
  }
  if (!confined)
    logMessage(LogLevel::Warning, "files", "%s: asset name %s leaves the asset folder; refused", source.c_str(),
               name.c_str());
  return confined;
}
