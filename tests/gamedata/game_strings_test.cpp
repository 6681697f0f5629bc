// The game's strings as the code reads them by number: every entry of the container's string list,
// the first and the last among them, and nothing either side of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gamedata/container_fixture.h"
#include "vm/bytecode.h"

namespace {

TEST(GameStrings, EveryEntryOfTheListReadsAsTheContainerHoldsIt) {
  LoadedContainer loaded;
  ASSERT_TRUE(loaded.Load(FullGame()));
  const std::vector<uint8_t>& bytes = loaded.Bytes();
  ASSERT_EQ(1u, loaded.Written().payloadOffsets.count("STRG"));
  const uint32_t list = loaded.Written().payloadOffsets.at("STRG");
  const uint32_t count = ReadU32At(bytes.data() + list);
  ASSERT_GT(count, 1u);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = ReadU32At(bytes.data() + list + 4 + 4 * i);
    const uint32_t length = ReadU32At(bytes.data() + at);
    const std::string written(reinterpret_cast<const char*>(bytes.data() + at + 4), length);
    const char* read = VM_GameString(static_cast<int32_t>(i));
    ASSERT_NE(nullptr, read) << i;
    EXPECT_EQ(written, read) << i;
  }
  EXPECT_EQ(nullptr, VM_GameString(static_cast<int32_t>(count)));
  EXPECT_EQ(nullptr, VM_GameString(-1));
}

}  // namespace
