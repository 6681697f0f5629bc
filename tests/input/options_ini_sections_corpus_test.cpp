// Replays the options.ini sections fuzzer's seeds under the sanitizers and checks what each sets.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "input/virtual_buttons.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/options_ini_sections_fuzz_body.h"

namespace {

TEST(OptionsIniSectionsCorpus, SeedsSetTheirSwitchesAndButtons) {
  const struct {
    const char* seed;
    int buttons;
    int method;  // -1: left as it was
    int sleepMargin;  // -1: left as it was
    const char* texture;
  } cases[] = {
      {"edges_at_the_int_range", 2, -1, -1, "pad"},
      {"more_buttons_than_the_table", VIRTUAL_BUTTON_COUNT, -1, -1, ""},
      {"unknown_method", 0, -1, -1, ""},
      {"windows_and_default", 0, 2, 0, ""},  // a negative margin reads as none
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("options_ini_sections");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const options_ini_sections_fuzz::Read got =
        options_ini_sections_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.buttonsInUse, cases[i].buttons);
    if (cases[i].method >= 0) { EXPECT_EQ(got.vertexBufferMethod, cases[i].method); }
    if (cases[i].sleepMargin >= 0) { EXPECT_EQ(got.sleepMargin, cases[i].sleepMargin); }
    EXPECT_EQ(got.texture, cases[i].texture);
  }
}

// A button whose position and size sum past the int range reaches the range's end.
TEST(OptionsIniSectionsCorpus, ButtonEdgesSaturateAtTheIntRange) {
  const std::string text =
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=1\n[IO_BUTTON_0]\nX=2000000000\nW=2000000000\nY=-2000000000\nH=-2000000000\n";
  CIniFile ini;
  ini.ParseText(text.c_str());
  VirtualButtons_Create();
  VirtualButtons_ReadConfig(&ini);
  const VirtualButton* b = VirtualButtons_Get(0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->right, INT32_MAX);
  EXPECT_EQ(b->bottom, INT32_MIN);
  VirtualButtons_Free();
}

}  // namespace
