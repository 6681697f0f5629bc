// Replays the container fuzzer's seed corpus through the reader, as CI does under the
// sanitizers. Seeds written by the writer load; damaged inputs fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <cstdint>

#include "tests/fuzz/container_fuzz_input.h"

namespace {

std::filesystem::path CorpusFolder() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus" / "container";
}

TEST(ContainerCorpus, EverySeedReplays) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder()))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << CorpusFolder();
  int loaded = 0;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool ok = ContainerFuzz_LoadOne(bytes.data(), bytes.size());
    // The writer's seeds (".win") must load; anything else only has to come back.
    if (path.extension() == ".win") {
      EXPECT_TRUE(ok) << path << ": " << GameData_LastError();
      ++loaded;
    }
  }
  EXPECT_GE(loaded, 5);
}

}  // namespace
