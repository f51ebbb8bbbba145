// Every seed and every kept crash input of the fuzz targets, replayed through the targets' own
// checks with the ordinary compiler, so that the regressions run in every build (the fuzz
// targets themselves need clang). A broken check stops the process: the test fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Each target has an entry function of its own name, so that all of them can be linked into one
// program: csv_fuzz becomes fuzzOne_csv_fuzz.
#define FUZZ_ENTRY(name) extern "C" int fuzzOne_##name(const uint8_t* data, size_t size);
FUZZ_ENTRY(csv_fuzz)
FUZZ_ENTRY(kvstore_fuzz)
FUZZ_ENTRY(board_fuzz)
FUZZ_ENTRY(particles_fuzz)
FUZZ_ENTRY(level_fuzz)
FUZZ_ENTRY(sheet_fuzz)
FUZZ_ENTRY(gallery_fuzz)
FUZZ_ENTRY(anchors_fuzz)
FUZZ_ENTRY(image_header_fuzz)
FUZZ_ENTRY(profile_fuzz)
#if defined(ORVELLE_FUZZ_SOCIAL)
FUZZ_ENTRY(social_fuzz)
#endif

namespace {

// The name is also the target's folder under fuzz/corpus and fuzz/regressions, and the suffix of
// its test.
struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndKeptCrashInputsPass) {
  namespace fs = std::filesystem;
  const Target& target = GetParam();
  int files = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    const fs::path folder = fs::path(ORVELLE_SOURCE_DIR) / "fuzz" / kind / target.name;
    // A target may lack one of the two folders. Lacking both, or having only empty ones, is caught
    // by the file count at the end.
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      // The extra parentheses keep this from being parsed as a function declaration. Binary mode
      // above keeps the bytes unchanged.
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Names the input file in the report if the check below fails.
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
      ++files;
    }
  }
  EXPECT_GT(files, 0) << "no seeds for " << target.name;
}

// A new target needs an entry here as well as its declaration above. Its name may hold only
// letters, digits and underscores, as it becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(
    Targets, FuzzReplay,
    ::testing::Values(Target{"csv_fuzz", fuzzOne_csv_fuzz}, Target{"kvstore_fuzz", fuzzOne_kvstore_fuzz},
                      Target{"board_fuzz", fuzzOne_board_fuzz}, Target{"particles_fuzz", fuzzOne_particles_fuzz},
                      Target{"level_fuzz", fuzzOne_level_fuzz}, Target{"sheet_fuzz", fuzzOne_sheet_fuzz},
                      Target{"gallery_fuzz", fuzzOne_gallery_fuzz}, Target{"anchors_fuzz", fuzzOne_anchors_fuzz},
                      Target{"image_header_fuzz", fuzzOne_image_header_fuzz},
                      Target{"profile_fuzz", fuzzOne_profile_fuzz}
#if defined(ORVELLE_FUZZ_SOCIAL)
                      ,
                      Target{"social_fuzz", fuzzOne_social_fuzz}
#endif
                      ),
    [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
