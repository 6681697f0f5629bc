// The progress file keeps the unique items unlocked beyond the defaults, and only those: read back
// into a registry with nothing unlocked, it unlocks each such item and no other (not a default one,
// not one the player never unlocked).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/save_scripts.h"
#include "game/items/items_fixture.h"
#include "support/temp_folder.h"

using namespace game;

namespace {

class ProgressFileTest : public ItemsTest {
 protected:
  ProgressFileTest() {
    Registry();
    Global(gv::SaveFileExtension) = ".dat";
  }
  void SetUnlocked(const std::vector<double>& unlocked) {
    for (size_t i = 0; i < unlocked.size(); ++i) Global(gv::UniqueItemsUnlocked)[static_cast<int>(i)] = unlocked[i];
  }
  std::vector<double> Unlocked() const {
    std::vector<double> out;
    for (int i = 0; i < Global(gv::UniqueItemCount).Real(); ++i) out.push_back(Global(gv::UniqueItemsUnlocked)[i].Real());
    return out;
  }
};

TEST_F(ProgressFileTest, OnlyTheUniquesUnlockedBeyondTheDefaultsComeBack) {
  ASSERT_EQ(Global(gv::UniqueItemCount).Real(), 3);
  ASSERT_EQ(Global(gv::UniqueItemsDefaultUnlocked)[0].Real(), 1);
  ASSERT_EQ(Global(gv::UniqueItemsDefaultUnlocked)[1].Real(), 1);
  ASSERT_EQ(Global(gv::UniqueItemsDefaultUnlocked)[2].Real(), 0);
  const struct {
    const char* label;
    std::vector<double> saved;
    std::vector<double> readBack;  // into a registry with nothing unlocked
  } cases[] = {
      {"the defaults alone", {1, 1, 0}, {0, 0, 0}},
      {"a default locked again, the other unique still locked", {1, 0, 0}, {0, 0, 0}},
      {"the unique beyond the defaults", {1, 1, 1}, {0, 0, 1}},
      {"that unique with the defaults locked", {0, 0, 1}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SetUnlocked(c.saved);
    Run(qsl_Script_SaveProgress);
    const std::string written = ReadTestFile(host_.SaveArea() + "/Progress.dat");
    ASSERT_NE(written, "<missing>");
    SetUnlocked({0, 0, 0});
    Run(qsl_Script_LoadProgress);
    EXPECT_EQ(Unlocked(), c.readBack);
  }
}

}  // namespace
