// Replays the data-structure text seed corpus through the fuzz body under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <cstdint>

#include "ds_fixture.h"
#include "tests/fuzz/ds_text_fuzz_body.h"

namespace {

// Runs each file of the ds_text corpus through FuzzOne and expects no script error to be left at
// the end; a failing check is labelled with the name of its seed.
class TextCorpusTest : public DSTest {};

TEST_F(TextCorpusTest, EverySeedReadsSafely) {
  // Found from this source file's path, so the working directory normally does not matter.
  std::filesystem::path dir = std::filesystem::path(__FILE__).parent_path() / ".." / "fuzz" / "corpus" / "ds_text";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    ds_text_fuzz::FuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  // Guards against passing on an empty or nearly empty folder.
  EXPECT_GE(files, 20);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
