// Replays the shader chunk fuzzer's seeds under the sanitizers, on one session as the fuzzer runs
// them: how many entries each chunk gives and how many of them compile on the device.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/shader_source_fuzz_body.h"

namespace {

TEST(ShaderCorpus, EachEntryCompilesOrKeepsItsErrorAndNoDeviceShaderOutlivesTheTable) {
  const struct {
    const char* seed;
    int shaders;
    int compiled;
  } cases[] = {
      // The words after the table are taken for entries' places until one lies past the end: the
      // real entry compiles, the four made of its own words hold no sources.
      {"count_beyond_the_table", 5, 1},
      {"empty", 0, 0},
      {"entry_past_the_end", 1, 1},
      {"glsl_pair_missing", 1, 0},       // only the other target's pair: nothing to compile here
      // Its bytes set an integer uniform to a real far outside the integers.
      {"int_uniform_out_of_range", 2, 2},
      {"no_entries", 0, 0},
      {"one_shader", 1, 1},
      {"text_not_ended", 1, 0},          // a source running off the end reads as none
      {"two_shaders_one_fails", 2, 1},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("shader_source");
  ASSERT_EQ(seeds.size(), std::size(cases));
  shader_source_fuzz::Session session;
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < seeds.size(); ++i) {
      SCOPED_TRACE(seeds[i].name);
      ASSERT_EQ(seeds[i].name, cases[i].seed);
      const shader_source_fuzz::Run got = session.Chunk(seeds[i].bytes.data(), seeds[i].bytes.size());
      EXPECT_EQ(got.broken, "");
      EXPECT_EQ(got.shaders, cases[i].shaders);
      EXPECT_EQ(got.compiled, cases[i].compiled);
      // Six shapes for each of the twelve uniforms of every compiled shader.
      EXPECT_EQ(got.uniforms, got.compiled * 12 * 6);
    }
  }
}

// An integer uniform takes any real a script gives: one beyond the integers, an infinity or NaN
// converts as the runner's other conversions do, to the most negative integer.
TEST(ShaderCorpus, AnIntegerUniformBeyondTheIntegersTakesTheMostNegative) {
  fuzz::Graphics graphics;
  graphics.Device().nextShaderConstants = shader_source_fuzz::Constants();
  std::string sources[8];
  sources[2] = sources[3] = "void main(){}";
  const int index = Shader_Add("ints", 1, sources, {});
  Shader_SetPending(Shader_Get(index));
  Shader_Apply();
  graphics.Device().ClearCalls();
  const int count = Shader_FindConstant(Shader_GetCurrent(), "u_count");
  ASSERT_GE(count, 0);
  ASSERT_TRUE(Shader_SetUniformI(count, 4, 1e30f, -1e30f, __builtin_nanf(""), 7.9f));
  const std::vector<const RecordedCall*> writes = graphics.Device().Find("SetShaderConstant");
  ASSERT_EQ(writes.size(), 1u);
  int32_t written[4];
  std::memcpy(written, writes[0]->data.data(), sizeof written);
  EXPECT_EQ(written[0], INT32_MIN);
  EXPECT_EQ(written[1], INT32_MIN);
  EXPECT_EQ(written[2], INT32_MIN);
  EXPECT_EQ(written[3], 7);
  Shader_FreeAll();
  EXPECT_EQ(graphics.Device().LiveShaders(), 0);
}

}  // namespace
