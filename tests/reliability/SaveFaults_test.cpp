// The whole save path under faults: every file operation of a flush failing with each error, saves
// that exist but cannot be read, planted links, two instances on one data folder, and the
// hostile-save table of the profile (what each kind of damage keeps).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../framework/TempDataDir.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Player.h"
#include "QZStorage.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Counts the save-failed notifications posted while it lives.
struct SaveNotices : RefCounted {
  SaveNotices() {
    Engine::get().notifications().addObserver(this, selector_object(SaveNotices::heard),
                                              QZStorage::kSaveFailedNotification);
  }
  ~SaveNotices() override { Engine::get().notifications().removeAllObservers(this); }
  void heard(RefCounted*) { ++count; }
  int count = 0;
};

// ---- the fault-injection layer: one operation fails with one error ----

enum class Step { None, OpenTemporary, ShortWrite, Write, Fsync, Rename, OpenSave, ReadSave };

struct Fault {
  Step step = Step::None;
  int error = 0;
  bool halfWritten = false;
};
Fault fault;
// While set, every fsync waits (a disk that is slow to answer).
std::atomic<bool> holdFsync{false};

bool forSave(int flags) { return (flags & O_ACCMODE) == O_RDONLY && !(flags & O_DIRECTORY); }

const KeyValueStore::FileOps kFaulty{
    [](const char* path, int flags, mode_t mode) {
      if ((fault.step == Step::OpenTemporary && (flags & O_CREAT)) ||
          (fault.step == Step::OpenSave && forSave(flags))) {
        errno = fault.error;
        return -1;
      }
      return ::open(path, flags, mode);
    },
    [](int fd, void* buffer, size_t size) -> ssize_t {
      if (fault.step == Step::ReadSave) {
        errno = fault.error;
        return -1;
      }
      return ::read(fd, buffer, size);
    },
    [](int fd, const void* data, size_t size) -> ssize_t {
      if (fault.step == Step::ShortWrite && !fault.halfWritten) {
        fault.halfWritten = true;
        return ::write(fd, data, size / 2);
      }
      if (fault.step == Step::Write || fault.step == Step::ShortWrite) {
        errno = fault.error;
        return -1;
      }
      return ::write(fd, data, size);
    },
    [](int fd) {
      while (holdFsync) std::this_thread::yield();
      if (fault.step == Step::Fsync) {
        errno = fault.error;
        return -1;
      }
      return ::fsync(fd);
    },
    [](const char* from, const char* to) {
      if (fault.step == Step::Rename) {
        errno = fault.error;
        return -1;
      }
      return std::rename(from, to);
    },
};

// Installs the faulty operations for one test and always puts the system's back.
class WithFaults : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = KeyValueStore::setFileOps(kFaulty); }
  void TearDown() override {
    fault = Fault{};
    KeyValueStore::setFileOps(previous_);
  }
  void inject(Step step, int error) { fault = Fault{step, error, false}; }

 private:
  KeyValueStore::FileOps previous_{};
};

using StoreFaults = WithFaults;

// A flush that fails at any step, with any error, leaves the previous save byte for byte, no
// temporary file, the values in memory, and a store that saves again once the fault is gone; a
// background write the same, its failure told by finishBackgroundWrites.
TEST_F(StoreFaults, EveryFailingStepKeepsThePreviousSaveAndTheGameGoesOn) {
  struct Case {
    const char* name;
    Step step;
  };
  const Case steps[] = {{"open", Step::OpenTemporary},
                        {"short write", Step::ShortWrite},
                        {"write", Step::Write},
                        {"fsync", Step::Fsync},
                        {"rename", Step::Rename}};
  const int errors[] = {EACCES, ENOSPC, EIO, EMFILE};
  char pattern[] = "/tmp/orvelle-faults-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const std::string path = folder + "/UserDefault.json";
  for (const Case& c : steps) {
    for (int error : errors) {
      for (bool background : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " fails with " + std::strerror(error) + (background ? " (background)" : ""));
        KeyValueStore store(path);
        store.setIntegerForKey("level", 4);
        store.setStringForKey("board", std::string(5000, 'b'));
        ASSERT_TRUE(store.flush());
        const std::string before = readText(path);

        store.setIntegerForKey("level", 5);
        inject(c.step, error);
        LogCapture log;
        if (background) {
          EXPECT_TRUE(store.flushInBackground());
          EXPECT_FALSE(store.finishBackgroundWrites());
          EXPECT_TRUE(store.finishBackgroundWrites()) << "a failure is told once";
        } else {
          EXPECT_FALSE(store.flush());
        }
        EXPECT_TRUE(log.contains(std::strerror(error)));
        EXPECT_EQ(readText(path), before);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"UserDefault.json"}) << "a temporary file was left";
        EXPECT_EQ(store.getIntegerForKey("level"), 5) << "the game goes on with what it holds";

        fault = Fault{};
        EXPECT_TRUE(store.flush());
        KeyValueStore again(path);
        again.load();
        EXPECT_EQ(again.getIntegerForKey("level"), 5);
      }
    }
  }
  fs::remove_all(folder);
}

// A save in the game costs the frame only a copy of the values: the write goes on while the disk
// is slow to answer, a newer save waiting behind it replaces an older one that has not started,
// and the end of the frame waits for the write and announces a failure to the game.
TEST_F(StoreFaults, ABackgroundSaveLeavesTheFrameAndTheEndOfTheFrameWaitsForIt) {
  TempDataDir dir;
  KeyValueStore& store = Engine::get().store();
  store.setIntegerForKey("level", 1);
  ASSERT_TRUE(store.flush());
  const std::string first = readText(dir.storeFile());

  holdFsync = true;
  store.setIntegerForKey("level", 2);
  ASSERT_TRUE(QZStorage::sharedManager()->save());  // returns while its write waits on the disk
  store.setIntegerForKey("level", 3);
  ASSERT_TRUE(QZStorage::sharedManager()->save());
  store.setIntegerForKey("level", 4);  // never saved
  EXPECT_EQ(readText(dir.storeFile()), first) << "nothing is renamed into place before its fsync";
  holdFsync = false;
  Engine::get().director().mainLoop(1.0f / 60);
  KeyValueStore reread(dir.storeFile());
  reread.load();
  EXPECT_EQ(reread.getIntegerForKey("level"), 3);

  SaveNotices notices;
  inject(Step::Rename, ENOSPC);
  LogCapture log;
  EXPECT_TRUE(QZStorage::sharedManager()->save());
  Engine::get().director().mainLoop(1.0f / 60);
  EXPECT_EQ(notices.count, 1) << "the failed write is announced at the end of its frame";
  EXPECT_TRUE(log.contains(std::strerror(ENOSPC)));
}

// Only a missing save is a first run. One that exists but cannot be read used to count as "no
// save", and the next flush renamed a default profile over it (a level-4 profile of 10 080 points
// gone without a log line). Now the store starts from defaults in memory and refuses every flush,
// and a FIFO or device in the save's place is refused at once (a FIFO used to hang the start).
TEST_F(StoreFaults, AnUnreadableSaveIsNotAFirstRunAndIsNeverWrittenOver) {
  struct Case {
    const char* name;
    Step step;
    int error;
    std::function<void(const std::string&)> plant;  // replaces the save file
  };
  const Case cases[] = {
      {"permission denied", Step::OpenSave, EACCES, {}},
      {"too many open files", Step::OpenSave, EMFILE, {}},
      {"I/O error on open", Step::OpenSave, EIO, {}},
      {"I/O error on read", Step::ReadSave, EIO, {}},
      {"a FIFO", Step::None, 0, [](const std::string& p) { fs::remove(p), mkfifo(p.c_str(), 0644); }},
      {"a folder", Step::None, 0, [](const std::string& p) { fs::remove(p), fs::create_directory(p); }},
      {"a link to a device", Step::None, 0,
       [](const std::string& p) { fs::remove(p), fs::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDataDir dir;
    {
      KeyValueStore seed(dir.storeFile());
      seed.setIntegerForKey("totalHighScore", 10080);
      seed.setIntegerForKey("puzzleGameLevel", 4);
      ASSERT_TRUE(seed.flush());
    }
    if (c.plant) c.plant(dir.storeFile());
    const std::string before =
        fs::is_regular_file(dir.storeFile()) && !fs::is_symlink(dir.storeFile()) ? readText(dir.storeFile()) : "";
    inject(c.step, c.error);
    SaveNotices notices;
    LogCapture log;
    Player::purgeSharedPlayer();
    Player* p = Player::sharedPlayer();
    fault = Fault{};
    EXPECT_TRUE(log.contains("cannot read the save file")) << "logged as an error, not a first run";
    EXPECT_EQ(p->totalHighScore, 0) << "defaults in memory";
    EXPECT_TRUE(Engine::get().store().writesRefused());
    EXPECT_TRUE(QZStorage::sharedManager()->announceRefusedSaves());
    p->totalHighScore = 20;
    EXPECT_FALSE(p->savePlayer());
    EXPECT_EQ(notices.count, 2);
    if (!before.empty()) {
      EXPECT_EQ(readText(dir.storeFile()), before) << "the real save was written over";
    }
    EXPECT_FALSE(fs::exists(dir.storeFile() + ".damaged.1")) << "an unread file is not damaged";
    Player::purgeSharedPlayer();
  }
}

// The temporary file of a flush is created new (O_EXCL, O_NOFOLLOW): a link planted where it would
// go is never followed, so a save can never be redirected into another file.
TEST(StoreLinks, APlantedLinkAtTheTemporaryNameIsNeverFollowed) {
  char pattern[] = "/tmp/orvelle-links-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const std::string path = folder + "/UserDefault.json";
  const std::string victim = folder + "/victim.txt";
  std::ofstream(victim) << "not a save";
  // Links at every name a flush of this process could pick, and at the fixed name of old.
  fs::create_symlink(victim, path + ".tmp");
  for (int n = 0; n < 200; ++n)
    fs::create_symlink(victim, path + ".tmp." + std::to_string(getpid()) + "-" + std::to_string(n));
  KeyValueStore store(path);
  store.setIntegerForKey("level", 3);
  const bool saved = store.flush();
  EXPECT_EQ(readText(victim), "not a save");
  if (saved) {
    KeyValueStore again(path);
    again.load();
    EXPECT_EQ(again.getIntegerForKey("level"), 3);
  }
  fs::remove_all(folder);
}

// Two instances on one data folder: the second says so and runs without saving (it used to save
// too, and 15-25 % of the flushes failed by chance). The lock ends with its process however that
// ends, so the lock file a killed instance leaves is stale and taken over by the next start.
TEST(DataFolder, ASecondInstanceRunsWithoutSavingAndAStaleLockIsTakenOver) {
  TempDataDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    Engine::reset();
    Engine::get().store().setIntegerForKey("owner", 1);
    const char ok = Engine::get().store().flush() ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  EXPECT_EQ(readText(dir.path() + "/" + DataFolderLock::kFileName), std::to_string(first) + "\n");

  {
    LogCapture log;
    dir.restart();
    KeyValueStore& second = Engine::get().store();
    EXPECT_TRUE(log.contains("another instance (process " + std::to_string(first) + ")"));
    EXPECT_TRUE(second.writesRefused());
    EXPECT_EQ(second.getIntegerForKey("owner"), 1) << "the second instance still reads the save";
    second.setIntegerForKey("owner", 2);
    EXPECT_FALSE(second.flush());
  }
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  close(ready[0]);
  close(ready[1]);

  dir.restart();
  EXPECT_FALSE(Engine::get().store().writesRefused()) << "the dead instance's lock is stale";
  EXPECT_EQ(Engine::get().store().getIntegerForKey("owner"), 1);
  EXPECT_EQ(readText(dir.path() + "/" + DataFolderLock::kFileName), std::to_string(getpid()) + "\n");
  EXPECT_TRUE(Engine::get().store().flush());
}

// ---- the hostile-save table: a level-4 profile of 10 080 points, damaged one way at a time ----

const char* const kProfile =
    "{\n"
    " \"totalHighScore\": {\"int\": 10080},\n"
    " \"puzzleGameLevel\": {\"int\": 4},\n"
    " \"GameMode\": {\"int\": 1},\n"
    " \"SubGameMode\": {\"int\": 4},\n"
    " \"gameHints\": {\"int\": 3},\n"
    " \"gamePlayed\": {\"int\": 3},\n"
    " \"musicVolume\": {\"float\": 0.25},\n"
    " \"achievement0000\": {\"bool\": true},\n"
    " \"gallery0042\": {\"int\": 2}";

struct Hostile {
  const char* name;
  std::string extra;  // members added at the end of the profile (replacing one of the same name)
  std::string whole;  // a whole file instead, when not empty
};

struct Kept {
  int total, level, language, hints, played, solved;
  float music;
  bool achievement, movedAside;
};

Kept load(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  Engine::reset();
  Player::purgeSharedPlayer();
  Player* p = Player::sharedPlayer();
  Kept k{p->totalHighScore,
         p->puzzleGameLevel,
         p->subGameMode,
         p->gameHints,
         p->gamePlayed,
         p->readGallerySolved(42),
         p->musicVolume,
         p->isAchievementUnlocked(0),
         fs::exists(file + ".damaged.1")};
  Player::purgeSharedPlayer();
  return k;
}

TEST(HostileSave, EveryMemberThatReadsIsKept) {
  TempDataDir dir;
  std::string deep;
  for (int i = 0; i < 900; ++i) deep += "[";
  for (int i = 0; i < 900; ++i) deep += "]";
  const Hostile cases[] = {
      {"an untyped member", ",\n \"totalHighScore\": 5", ""},
      {"a float where an int belongs", ",\n \"puzzleGameLevel\": {\"float\": 4.0}", ""},
      {"a fraction under int", ",\n \"puzzleGameLevel\": {\"int\": 4.5}", ""},
      {"an int beyond 32 bits", ",\n \"totalHighScore\": {\"int\": 5000000000}", ""},
      {"a bare NaN", ",\n \"musicVolume\": {\"float\": NaN}", ""},
      {"a member nested 900 deep", ",\n \"gameHints\": " + deep, ""},
      {"two types in one member", ",\n \"gamePlayed\": {\"int\": 3, \"string\": \"x\"}", ""},
      {"an unknown language 0", ",\n \"SubGameMode\": {\"int\": 0}", ""},
      {"an unknown language 99", ",\n \"SubGameMode\": {\"int\": 99}", ""},
      {"an unknown language -3", ",\n \"SubGameMode\": {\"int\": -3}", ""},
      {"negative hints", ",\n \"gameHints\": {\"int\": -7}", ""},
      {"a volume of 40", ",\n \"musicVolume\": {\"float\": 40}", ""},
      {"a file cut short", "", std::string(kProfile).substr(0, 120)},
      {"not JSON at all", "", "\x89PNG\r\n"},
  };
  const Kept whole{10080, 4, 4, 3, 3, 2, 0.25f, true, false};
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const Kept k = load(dir.storeFile(), c.whole.empty() ? std::string(kProfile) + c.extra + "\n}\n" : c.whole);
    const std::string what(c.name);
    // The damaged member alone differs from the whole profile; a file that does not parse is
    // moved aside and the game starts from defaults.
    if (!c.whole.empty()) {
      EXPECT_TRUE(k.movedAside);
      EXPECT_EQ(k.total, 0);
    } else {
      EXPECT_FALSE(k.movedAside);
      EXPECT_EQ(k.total, what == "an untyped member" ? 0 : what == "an int beyond 32 bits" ? INT_MAX : whole.total);
      EXPECT_EQ(k.level, whole.level);
      EXPECT_EQ(k.language, what.rfind("an unknown language", 0) == 0 ? 1 : whole.language);
      EXPECT_EQ(k.hints, what == "a member nested 900 deep" || what == "negative hints" ? 0 : whole.hints);
      EXPECT_EQ(k.played, what == "two types in one member" ? 0 : whole.played);
      EXPECT_EQ(k.solved, whole.solved);
      EXPECT_EQ(k.music, what == "a bare NaN" || what == "a volume of 40" ? 1.0f : whole.music);
      EXPECT_TRUE(k.achievement);
    }
    std::printf(
        "| %s | total %d, level %d, language %d, hints %d, played %d, solved %d, music %.2f, achievement %s%s |\n",
        c.name, k.total, k.level, k.language, k.hints, k.played, k.solved, static_cast<double>(k.music),
        k.achievement ? "kept" : "lost", k.movedAside ? ", file moved aside" : "");
    for (const auto& name : namesIn(dir.path()))
      if (name.rfind("UserDefault.json.damaged", 0) == 0) fs::remove(dir.path() + "/" + name);
  }
}

}  // namespace
