// The font-file fuzz corpus replayed under the sanitizers: damaged files load as empty fonts
// without a fault, and the corpus's own small face loads with glyphs.
#include <gtest/gtest.h>

#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/font_file_fuzz_body.h"
#include "text_fixture.h"

namespace {

class FontFileCorpus : public TextTest {};

TEST_F(FontFileCorpus, EverySeedLoadsWithoutAFault) {
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("font_file");
  ASSERT_FALSE(seeds.empty());
  bool anyFace = false;
  for (const CorpusSeed& seed : seeds) {
    const bool face = font_file_fuzz::LoadOne(seed.bytes.data(), seed.bytes.size());
    if (seed.name == "boxes") {
      EXPECT_TRUE(face) << "the small face of the corpus loads";
    }
    anyFace |= face;
  }
  EXPECT_TRUE(anyFace);
}

}  // namespace
