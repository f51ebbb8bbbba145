// The picture downloader against a loopback HTTP server started by each test.
#include "PictureDownloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AutoreleasePool.h"
#include "Log.h"
#include "LoopbackServer.h"
#include "RefPtr.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PictureDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    PictureDownloader::setEndpointHost(server_.host());
    PictureDownloader::setTimeouts(5000, 20000);
  }
  void TearDown() override {
    PictureDownloader::setEndpointHost("");
    AutoreleasePool::shared().drain();
  }

  /// Starts a download and holds it.
  RefPtr<PictureDownloader> start(const std::vector<std::string>& ids, int count = -1) {
    return RefPtr<PictureDownloader>(
        PictureDownloader::loadFacebookPicture(dir_.c_str(), ids, count < 0 ? static_cast<int>(ids.size()) : count));
  }
  static bool finish(const RefPtr<PictureDownloader>& download) {
    return waitUntil([&] { return download->completed(); }, 60);
  }
  fs::path file(const std::string& name) const { return fs::path(dir_) / name; }
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  LoopbackServer server_;
  std::string dir_;
};

// A reply that is no picture (a PNG, a 404 page, a transfer cut off) leaves nothing behind: its
// temporary file used to stay (a hostile reply of 100 redirected 100 MB streams left 801 MB).
TEST_F(PictureDownloaderTest, RedirectToJpegGivesThePictureAndEveryFailureLeavesNothing) {
  auto download = start({"1001", "png2002", "gone3003", "cut4004"});
  ASSERT_TRUE(download);
  ASSERT_TRUE(finish(download));
  EXPECT_EQ(readAll(file("1001.jpg")), "JPEG:1001");
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"1001.jpg"});
  EXPECT_EQ(server_.count("/1001/picture"), 1);
  EXPECT_EQ(server_.count("/img/1001.jpg"), 1);
  EXPECT_TRUE(PictureDownloader::allCompleted());
}

TEST_F(PictureDownloaderTest, ALaterDownloadReplacesThePictureButAFailedOneKeepsIt) {
  std::ofstream(file("cut7.jpg")) << "OLD";
  std::ofstream(file("55.jpg")) << "OLD";
  auto download = start({"cut7", "55"});
  ASSERT_TRUE(finish(download));
  EXPECT_EQ(readAll(file("cut7.jpg")), "OLD");  // the transfer was cut off
  EXPECT_EQ(readAll(file("55.jpg")), "JPEG:55");
}

TEST_F(PictureDownloaderTest, TakesAtMostOneHundredIds) {
  std::vector<std::string> ids;
  for (int i = 0; i < 150; ++i) ids.push_back(std::to_string(5000 + i));
  auto download = start(ids);
  EXPECT_EQ(download->ids().size(), 100u);
  ASSERT_TRUE(finish(download));
  for (int i = 0; i < 150; ++i) {
    EXPECT_EQ(fs::exists(file(std::to_string(5000 + i) + ".jpg")), i < 100) << i;
  }
  EXPECT_EQ(server_.requests().size(), 200u);  // 100 pictures, each redirected once
}

TEST_F(PictureDownloaderTest, CountBoundsTheIdsTaken) {
  auto none = start({"11", "12"}, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->ids().empty());
  ASSERT_TRUE(finish(none));
  auto one = start({"11", "12"}, 1);
  auto more = start({"13"}, 5);  // a count beyond the list takes the list
  ASSERT_TRUE(finish(one));
  ASSERT_TRUE(finish(more));
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"11.jpg", "13.jpg"}));
}

TEST_F(PictureDownloaderTest, OverlappingDownloadsBothCompleteEachWithItsOwnList) {
  std::vector<std::string> first = {"21", "22", "23"};
  std::vector<std::string> second = {"31", "32"};
  auto a = start(first);
  auto b = start(second);
  first.assign({"99"});  // the downloads hold their own copies
  second.clear();
  ASSERT_TRUE(finish(a));
  ASSERT_TRUE(finish(b));
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"21.jpg", "22.jpg", "23.jpg", "31.jpg", "32.jpg"}));
  EXPECT_TRUE(PictureDownloader::allCompleted());
}

TEST_F(PictureDownloaderTest, AReleasedDownloadRunsToItsEnd) {
  PictureDownloader* download = PictureDownloader::loadFacebookPicture(dir_.c_str(), {"41"}, 1);
  ASSERT_NE(download, nullptr);
  AutoreleasePool::shared().drain();  // the only reference is gone
  ASSERT_TRUE(waitUntil([] { return PictureDownloader::allCompleted(); }, 60));
  EXPECT_EQ(readAll(file("41.jpg")), "JPEG:41");
}

TEST_F(PictureDownloaderTest, UnsafeIdsAreSkippedWithALogLine) {
  fs::create_directories(file("inner"));
  const std::string insideDir = (file("inner")).string();
  LogCapture log;
  auto download = RefPtr<PictureDownloader>(PictureDownloader::loadFacebookPicture(
      insideDir.c_str(), {"../x", "a/b", "", "x y", "%2e%2e", "ok_id-7", std::string(129, '1')}, 7));
  EXPECT_EQ(download->ids(), (std::vector<std::string>{"ok_id-7"}));
  EXPECT_TRUE(log.contains("skipping the user id \"../x\""));
  EXPECT_EQ(log.count("skipping the user id"), 6);
  ASSERT_TRUE(finish(download));
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"inner"}));  // nothing beside the folder
  EXPECT_TRUE(fs::exists(fs::path(insideDir) / "ok_id-7.jpg"));
  for (const auto& path : server_.requests()) EXPECT_EQ(path.find(".."), std::string::npos) << path;
}

TEST_F(PictureDownloaderTest, WithoutAFolderNothingIsFetched) {
  for (const char* folder : {static_cast<const char*>(nullptr), ""}) {
    LogCapture log;
    auto download = RefPtr<PictureDownloader>(PictureDownloader::loadFacebookPicture(folder, {"71"}, 1));
    ASSERT_TRUE(download);
    EXPECT_TRUE(download->ids().empty());
    EXPECT_TRUE(log.contains("no target folder"));
    ASSERT_TRUE(finish(download));
  }
  EXPECT_EQ(server_.count("/71/picture"), 0);
  EXPECT_FALSE(fs::exists("/71.tmp"));
}

// The process's download threads, by the name each gives itself. (Counting every thread but the
// loopback server's raced with a connection thread that had not named itself yet.)
int downloadThreads() {
  int n = 0;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == PictureDownloader::kWorkerThreadName) ++n;
  }
  return n;
}

// One worker serves every download: 300 replies used to leave 301 threads alive.
TEST_F(PictureDownloaderTest, OneWorkerThreadServesEveryDownload) {
  std::vector<RefPtr<PictureDownloader>> downloads;
  int most = 0;
  for (int i = 0; i < 300; ++i) {
    downloads.push_back(start({std::to_string(9000 + i)}));
    most = std::max(most, downloadThreads());
  }
  for (const auto& download : downloads) ASSERT_TRUE(finish(download));
  most = std::max(most, downloadThreads());
  EXPECT_EQ(most, 1);
  EXPECT_EQ(filesInDir().size(), 300u);
}

// An id already waiting for the folder is not queued again (two downloads of one id used to share
// one temporary file and could put a mix of both under the final name).
TEST_F(PictureDownloaderTest, AnIdAlreadyQueuedIsFetchedOnce) {
  PictureDownloader::setTimeouts(500, 1000);
  auto busy = start({"stall5"});  // holds the worker while the others queue
  LogCapture log;
  auto first = start({"77", "78"});
  auto second = start({"77"});
  ASSERT_TRUE(finish(first));
  ASSERT_TRUE(finish(second));
  EXPECT_TRUE(log.contains("77 is already queued"));
  EXPECT_EQ(server_.count("/77/picture"), 1);
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"77.jpg", "78.jpg"}));
}

// The social service cancels its download when it closes: the stalled transfer stops at once and
// the ids after it are not fetched; shutdown joins the worker.
TEST_F(PictureDownloaderTest, CancelAndShutdownStopAStalledTransferAtOnce) {
  auto download = start({"stall8", "81"});
  ASSERT_TRUE(waitUntil([&] { return server_.count("/stall8/picture") == 1; }, 10));
  download->cancel();
  ASSERT_TRUE(waitUntil([&] { return download->completed(); }, 3)) << "the transfer ran on";
  EXPECT_EQ(server_.count("/81/picture"), 0);
  EXPECT_TRUE(filesInDir().empty());

  auto stalled = start({"stall9"});
  ASSERT_TRUE(waitUntil([&] { return server_.count("/stall9/picture") == 1; }, 10));
  PictureDownloader::shutdown();
  EXPECT_TRUE(stalled->completed());
  EXPECT_TRUE(PictureDownloader::allCompleted());
  auto after = start({"91"});  // a later download starts a new worker
  ASSERT_TRUE(finish(after));
  EXPECT_EQ(readAll(file("91.jpg")), "JPEG:91");
}

// The folder's pictures stay within their total size: the oldest make room for a new one.
TEST_F(PictureDownloaderTest, TheFolderLimitRemovesTheOldestPictures) {
  std::ofstream(file("old1.jpg")) << "0123456789";
  fs::last_write_time(file("old1.jpg"), fs::file_time_type::clock::now() - std::chrono::hours(1));
  PictureDownloader::setFolderLimit(20);
  auto download = start({"a1", "a2"});  // "JPEG:a1" and "JPEG:a2", 7 bytes each
  ASSERT_TRUE(finish(download));
  PictureDownloader::setFolderLimit(0);
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"a1.jpg", "a2.jpg"}));
}

TEST_F(PictureDownloaderTest, AServerThatNeverAnswersIsGivenUp) {
  PictureDownloader::setTimeouts(500, 1000);
  auto download = start({"stall1", "61"});
  ASSERT_TRUE(finish(download)) << "the stalled transfer was never given up";
  EXPECT_FALSE(fs::exists(file("stall1.jpg")));
  EXPECT_EQ(readAll(file("61.jpg")), "JPEG:61");  // the next id still comes
}

TEST(PictureDownloaderSettings, HostComesFromTheSettingThenTheEnvironmentThenTheDefault) {
  PictureDownloader::setEndpointHost("");
  unsetenv("ORVELLE_PICTURE_HOST");
  EXPECT_EQ(PictureDownloader::endpointHost(), "graph.facebook.com");
  setenv("ORVELLE_PICTURE_HOST", "pictures.example:8080", 1);
  EXPECT_EQ(PictureDownloader::endpointHost(), "pictures.example:8080");
  PictureDownloader::setEndpointHost("127.0.0.1:9");
  EXPECT_EQ(PictureDownloader::endpointHost(), "127.0.0.1:9");
  PictureDownloader::setEndpointHost("");
  unsetenv("ORVELLE_PICTURE_HOST");
}

TEST(PictureDownloaderSettings, SafeIds) {
  for (const char* id : {"0", "1234567890", "Ab_c-9"}) EXPECT_TRUE(PictureDownloader::isSafeId(id)) << id;
  for (const char* id : {"", ".", "..", "a.b", "a/b", "a\\b", "\xc3\xa9", "a\nb", "a?b"}) {
    EXPECT_FALSE(PictureDownloader::isSafeId(id)) << id;
  }
}

}  // namespace
