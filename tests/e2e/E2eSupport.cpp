/*
 * Runs a program as a child process in a temporary directory and gives a test the means to check
 * what it left behind: exit code, captured output, image files and stored values. The SDL
 * variables are set during static initialisation, so a child started by runProgram inherits them
 * unless its environment map overrides them. A ScratchDir must outlive the runs and file reads
 * that use it, since its destructor normally deletes the directory. Image decodes a picture once
 * into a fixed pixel layout, on which its lookups and comparisons depend.
 */
#include "E2eSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "KeyValueStore.h"

namespace e2e {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

/// Offscreen window, repeatable software drawing and a sound device that plays to nowhere, unless
/// the environment says otherwise; children inherit them. Under AddressSanitizer the window is the
/// dummy driver's (software drawing only): the offscreen driver loads Mesa's EGL, whose leaks would
/// fail every run at exit.
const bool kEnvironmentReady = [] {
  setenv("SDL_VIDEODRIVER", kAddressSanitizer ? "dummy" : "offscreen", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace

// Fixed at build time: it does not look at SDL_VIDEODRIVER, so overriding that variable does not
// change the answer.
bool openGlAvailable() { return !kAddressSanitizer; }

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvelle-e2e-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy. If
  // it fails, path_ stays empty and the destructor deletes nothing.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data())) path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  // Setting the variable to any value, even an empty one, keeps the directory for inspection.
  if (path_.empty() || std::getenv("ORVELLE_KEEP_E2E")) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& text) const {
  std::string full = file(name);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the caller gets its path.
  std::ofstream(full, std::ios::binary) << text;
  return full;
}

namespace {
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

std::vector<std::string> RunResult::errLines(const std::string& containing) const {
  std::vector<std::string> lines;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line))
    if (line.find(containing) != std::string::npos) lines.push_back(line);
  return lines;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const ScratchDir& scratch,
                     const std::map<std::string, std::optional<std::string>>& environment) {
  RunResult result;
  std::string outPath = scratch.file("stdout.txt");
  std::string errPath = scratch.file("stderr.txt");
  pid_t child = fork();
  // No child was started, so the result keeps its default values.
  if (child < 0) return result;
  if (child == 0) {
    // Runs only in the child, so the test process keeps its own environment. An entry without a
    // value removes the variable instead of setting it to empty.
    for (const auto& [name, value] : environment) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // Opened before chdir, so a relative scratch path still resolves from the parent's directory.
    // O_TRUNC means a second run in the same scratch directory replaces the first run's output.
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
    // and flush a second time. A relative program path containing a slash resolves from the
    // scratch directory after this.
    if (chdir(scratch.path().c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  // A child killed by a signal has no exit code, so exitCode keeps its default. Waiting first also
  // ensures the child has finished writing before its files are read.
  if (waitpid(child, &status, 0) == child && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = slurp(outPath);
  result.err = slurp(errPath);
  return result;
}

Image::Image(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return;
  // RGBA32 puts the bytes in the order R, G, B, A on any endianness, which pixel() relies on when
  // it indexes four bytes per pixel.
  surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
}

Image::~Image() {
  if (surface_) SDL_FreeSurface(surface_);
}

int Image::width() const { return surface_ ? surface_->w : 0; }
int Image::height() const { return surface_ ? surface_->h : 0; }

Color3 Image::pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return Color3{0, 0, 0};
  // Rows are pitch bytes apart, which can be more than width * 4 because of padding.
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  return Color3{row[4 * x], row[4 * x + 1], row[4 * x + 2]};
}

// Design coordinates have y pointing up while image rows count down, hence the subtraction. With a
// 100x200 design and a 200x400 image, point (25, 50) scales by 2 and reads pixel (50, 300).
Color3 Image::at(Point design, Size designSize) const {
  float sx = static_cast<float>(width()) / designSize.width;
  float sy = static_cast<float>(height()) / designSize.height;
  return pixel(static_cast<int>(design.x * sx), static_cast<int>(static_cast<float>(height()) - design.y * sy));
}

size_t Image::distinctColours() const {
  std::set<uint32_t> colours;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x) {
      Color3 c = pixel(x, y);
      // Packs the channels into one key, so (1, 2, 3) becomes 0x010203; alpha does not count.
      colours.insert((uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
    }
  return colours.size();
}

long Image::countNear(Color3 colour, int tolerance) const {
  long count = 0;
  for (int y = 0; y < height(); ++y)
    for (int x = 0; x < width(); ++x)
      if (near(pixel(x, y), colour, tolerance)) ++count;
  return count;
}

bool Image::samePixels(const Image& other) const {
  if (!ok() || !other.ok() || width() != other.width() || height() != other.height()) return false;
  for (int y = 0; y < height(); ++y) {
    const auto* a = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    const auto* b =
        static_cast<const uint8_t*>(other.surface_->pixels) + static_cast<ptrdiff_t>(y) * other.surface_->pitch;
    // Compares only the visible bytes of each row, leaving out padding. Alpha is included here,
    // unlike in pixel().
    if (std::memcmp(a, b, static_cast<size_t>(width()) * 4) != 0) return false;
  }
  return true;
}

// The limit is inclusive and applies to each channel separately: (10, 20, 30) and (12, 18, 30) are
// near at tolerance 2 but not at 1.
bool near(Color3 a, Color3 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string describe(Color3 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

int storedInt(const std::string& dataDir, const std::string& key, int defaultValue) {
  // A new store is loaded on each call, so the answer reflects the file as it is now, including
  // changes from a run that has just ended.
  KeyValueStore store(dataDir + "/UserDefault.json");
  store.load();
  return store.getIntegerForKey(key, defaultValue);
}

std::string storedString(const std::string& dataDir, const std::string& key) {
  KeyValueStore store(dataDir + "/UserDefault.json");
  store.load();
  return store.getStringForKey(key);
}

}  // namespace e2e
