#pragma once
// Helpers for tests that run a player binary: a scratch folder, the run itself (environment,
// exit code, captured output) and pixel checks on the PNGs it writes.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Color.h"
#include "Geometry.h"

struct SDL_Surface;

namespace e2e {

/// A fresh folder under the temporary directory, removed with its contents on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  /// path() + "/" + name
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  /// Writes a file in the folder; returns its path.
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

struct RunResult {
  int exitCode = -1;  ///< the process exit code (-1 when it did not exit normally)
  std::string out;    ///< stdout
  std::string err;    ///< stderr
  /// The stderr lines that contain the text.
  std::vector<std::string> errLines(const std::string& containing) const;
};

/// Runs the program with the arguments. `environment` entries are set for the child; an entry with
/// no value removes the variable. The child runs in `scratch`, where its output goes too.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const ScratchDir& scratch,
                     const std::map<std::string, std::optional<std::string>>& environment = {});

/// A PNG file read back (RGBA), or empty when unreadable.
class Image {
 public:
  explicit Image(const std::string& path);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  bool ok() const { return surface_ != nullptr; }
  int width() const;
  int height() const;
  Color3 pixel(int x, int y) const;
  /// The pixel under a design point (origin bottom left) with the exact-fit scale of the image.
  Color3 at(Point design, Size designSize) const;
  /// Number of distinct colours (a blank picture has one).
  size_t distinctColours() const;
  /// Pixels within `tolerance` of the colour in every channel.
  long countNear(Color3 colour, int tolerance) const;
  /// Identical bytes of pixels.
  bool samePixels(const Image& other) const;

 private:
  SDL_Surface* surface_ = nullptr;
};

/// Whether player runs can draw with the OpenGL renderer here (not under AddressSanitizer, whose
/// runs use the dummy video driver, which draws in software only).
bool openGlAvailable();

/// True when every channel differs by at most `tolerance`.
bool near(Color3 a, Color3 b, int tolerance = 8);
std::string describe(Color3 c);

/// The integer the store file in the data folder holds for the key (the default when missing).
int storedInt(const std::string& dataDir, const std::string& key, int defaultValue = 0);
std::string storedString(const std::string& dataDir, const std::string& key);

}  // namespace e2e
