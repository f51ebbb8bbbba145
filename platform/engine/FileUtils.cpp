/*
 * Finds and reads asset files, chooses the writable folder and guards a data folder with a lock
 * file. Asset names pass through fullPathForFilename, which walks paths_; that list is rebuilt by
 * setAssetRoot from the added folders and the root, so both setters end there. Folders are stored
 * with a trailing slash, which lets lookups simply join folder and name. The lock lasts as long as
 * its object keeps the descriptor open.
 */
#include "FileUtils.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Log.h"

namespace {
// stat follows symbolic links, so a link to a regular file counts; a folder of the same name does
// not and the search goes on.
bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

/// A folder as an absolute path (relative ones are taken from the working folder now), so that a
/// path found through it stays valid whoever opens it later.
std::string absoluteFolder(const std::string& folder) {
  // An empty folder stays empty instead of turning into the working folder.
  if (folder.empty()) return folder;
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(folder, ignored);
  return withSlash(path.empty() ? folder : path.lexically_normal().string());
}

/// The nearest folder above `start` holding share/orvelle, or "".
std::string shareFolderAbove(const std::filesystem::path& start) {
  std::error_code ignored;
  // The walk starts in the folder that holds `start`: for /opt/x/bin/orvelle it tries
  // /opt/x/bin/share/orvelle, then /opt/x/share/orvelle, and so on up.
  for (std::filesystem::path folder = start.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    std::filesystem::path candidate = folder / "share" / "orvelle";
    if (std::filesystem::is_directory(candidate, ignored)) return candidate.string();
    // The parent of "/" is "/" itself, so without this stop the loop would not end.
    if (folder == folder.root_path()) break;
  }
  return "";
}
}  // namespace

std::string assetsBesideProgram() {
  std::error_code ignored;
  // The module that holds this code: the executable, or the shared library a host (the JVM) loaded.
  Dl_info info{};
  // A module name without a slash is skipped, since canonical() would look for it in the working
  // folder. The /proc/self/exe link below then serves instead.
  if (dladdr(reinterpret_cast<void*>(&assetsBesideProgram), &info) != 0 && info.dli_fname &&
      std::strchr(info.dli_fname, '/')) {
    std::filesystem::path module = std::filesystem::canonical(info.dli_fname, ignored);
    if (!module.empty())
      if (std::string found = shareFolderAbove(module); !found.empty()) return found;
  }
  std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", ignored);
  return program.empty() ? "" : shareFolderAbove(program);
}

bool makeDirectories(const std::string& folder) {
  if (folder.empty()) return false;
  std::string partial;
  std::stringstream parts(folder);
  std::string piece;
  // The empty piece before the leading slash is skipped in the loop, so the slash is put back
  // here. "/a//b" creates "/a/" and then "/a/b/".
  if (folder[0] == '/') partial = "/";
  while (std::getline(parts, piece, '/')) {
    if (piece.empty()) continue;
    partial += piece + "/";
    // EEXIST is the normal case for the upper folders, so the walk continues past it.
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
      logMessage(LogLevel::Error, "files", "cannot create folder %s: %s", partial.c_str(), std::strerror(errno));
      return false;
    }
  }
  return true;
}

FileUtils::FileUtils() {
  const char* env = std::getenv("ORVELLE_ASSETS");
  // A variable that is set but empty counts as unset.
  std::string root = env && *env ? env : assetsBesideProgram();
  if (root.empty()) {
    logMessage(LogLevel::Warning, "files",
               "no share/orvelle folder above the program; assets are looked up in ./assets");
    root = "assets";
  }
  setAssetRoot(root);
}

void FileUtils::setAssetRoot(const std::string& root) {
  root_ = absoluteFolder(root);
  // Added folders come first and so survive a change of root, still ahead of the defaults.
  paths_ = extra_;
  paths_.push_back(root_);
  for (const char* sub : {"levels", "sheets", "pics", "sounds", "particles", "fonts", "tables"})
    paths_.push_back(root_ + sub + "/");
}

void FileUtils::addSearchPath(const std::string& folder) {
  // Inserted at the front, so the folder added last is searched first.
  extra_.insert(extra_.begin(), absoluteFolder(folder));
  // root_ is already absolute, so passing it again changes nothing but the rebuilt list.
  setAssetRoot(root_);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return "";
  if (name[0] == '/') return isRegularFile(name) ? name : "";
  for (const auto& folder : paths_) {
    std::string path = folder + name;
    if (isRegularFile(path)) return path;
  }
  return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::string> FileUtils::readFile(const std::string& name) const {
  std::string path = fullPathForFilename(name);
  if (path.empty()) {
    logMessage(LogLevel::Warning, "files", "file not found: %s", name.c_str());
    return std::nullopt;
  }
  // Binary mode keeps the bytes as they are. An empty file gives an empty string, which callers
  // can tell from the nullopt of a failure.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logMessage(LogLevel::Error, "files", "cannot read %s", path.c_str());
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string FileUtils::writablePath() const {
  // A folder set by setWritablePath wins. Otherwise the environment is read, and the folder
  // created if needed, on each call.
  if (!writable_.empty()) return writable_;
  std::string folder;
  if (const char* data = std::getenv("ORVELLE_DATA_DIR"); data && *data) {
    folder = data;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    folder = std::string(xdg) + "/orvelle";
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home && *home ? home : "/tmp") + "/.local/share/orvelle";
  }
  makeDirectories(folder);
  return withSlash(folder);
}

void FileUtils::setWritablePath(const std::string& folder) {
  makeDirectories(folder);
  writable_ = withSlash(folder);
}

DataFolderLock::DataFolderLock(const std::string& folder) {
  const std::string path = withSlash(folder) + kFileName;
  // Opened without O_TRUNC because the file may still hold the id of a running owner, which is
  // read below when the lock is refused. O_CLOEXEC matters too: a descriptor inherited by a
  // started program would keep the lock alive after this process ends.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    problem_ = "the lock file " + path + " cannot be opened (" + std::strerror(errno) + ")";
    logMessage(LogLevel::Error, "files", "%s", problem_.c_str());
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // One byte is kept for the terminator. A failed or empty read leaves the text empty and the
    // message says "unknown".
    char holder[32] = "";
    ssize_t n = ::pread(fd_, holder, sizeof holder - 1, 0);
    holder[n > 0 ? n : 0] = '\0';
    holder[std::strcspn(holder, "\n")] = '\0';
    problem_ = "another instance (process " + std::string(*holder ? holder : "unknown") + ") uses the data folder " +
               withSlash(folder);
    logMessage(LogLevel::Error, "files", "%s", problem_.c_str());
    ::close(fd_);
    // Marks the descriptor as closed, so that the destructor does not close it a second time.
    fd_ = -1;
    return;
  }
  // The lock itself is the claim: failing to write the id below only costs a warning.
  held_ = true;
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Truncated first so that a shorter id leaves no old bytes: "99\n" over "12345\n" would give
  // "99\n45\n".
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    logMessage(LogLevel::Warning, "files", "cannot write the process id into %s: %s", path.c_str(),
               std::strerror(errno));
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor releases the lock. The file stays on disk for the next owner.
  if (fd_ >= 0) ::close(fd_);
}
