// The checked-in seeds of the saved-value fuzz target load and save back to the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <cstdint>

#include "io/value_save.h"
#include "support/memory_buffer.h"
#include "value_test_util.h"

namespace {

TEST(ValueLoadCorpus, SeedsRoundTrip) {
  // The seeds are found relative to this source file, so the source tree must still be where it
  // was compiled.
  const std::filesystem::path dir =
      std::filesystem::path(__FILE__).parent_path() / ".." / "fuzz" / "corpus" / "value_load_fuzz";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream file(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    MemoryBuffer input(bytes);
    MemoryBuffer output;
    // A seed may hold several values one after another; loading goes on until its bytes are used
    // up.
    while (input.position < input.size) {
      Held v;
      ASSERT_TRUE(ScriptValue_Load(&v.v, &input));
      ScriptValue_Save(&v.v, &output);
    }
    EXPECT_EQ(bytes, output.Bytes());
    ++seeds;
  }
  // Without a minimum count, an empty directory would pass.
  EXPECT_GE(seeds, 4);
}

}  // namespace
