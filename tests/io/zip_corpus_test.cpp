// Replays the zip fuzzer's seeds under the sanitizers: what each archive writes, and that names
// leaving the destination, damaged entries and claimed sizes past the cap write nothing.
#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "support/io_fixture.h"
#include "tests/fuzz/zip_extract_fuzz_body.h"

namespace {

class ZipCorpus : public IoFixture {};

TEST_F(ZipCorpus, SeedsWriteOnlyTheirSoundEntriesUnderTheDestination) {
  const struct {
    const char* seed;
    int entries;
    std::vector<std::string> files;
  } cases[] = {
      {"bad_checksum", 1, {}},
      {"claims_huge_size", 1, {}},
      {"cut_short", 0, {}},
      {"empty_archive", 0, {}},
      {"names_leaving", 5, {"fine/..name.txt"}},
      {"not_an_archive", 0, {}},
      {"two_files_and_a_folder", 3, {"b.txt", "data/a.txt"}},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("zip_extract");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const zip_extract_fuzz::Extracted out = zip_extract_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size(), save_);
    EXPECT_EQ(out.entries, cases[i].entries);
    EXPECT_EQ(out.files, cases[i].files);
  }
}

}  // namespace
