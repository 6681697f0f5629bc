// The progress file keeps the unique items unlocked beyond the defaults, and only those: read back
// into a registry with nothing unlocked, it unlocks each such item and no other (not a default one,
// not one the player never unlocked).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/save_scripts.h"
#include "game/items/items_fixture.h"
#include "game/notices/notices.h"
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

// A progress file that does not read whole as the game writes it (cut, emptied, other bytes) is
// told once, in the main log and the game, and a copy of it as it was is kept aside before the next
// unlock writes the file again: the items it held beyond those read are the player's to mend. The
// game's own file is told nothing and copied nowhere.
TEST_F(ProgressFileTest, ADamagedFileIsToldAndKeptAsideBeforeItIsWrittenAgain) {
  SetUnlocked({1, 1, 1});
  Run(qsl_Script_SaveProgress);
  const std::string whole = ReadTestFile(host_.SaveArea() + "/Progress.dat");
  ASSERT_GT(whole.size(), 10u);
  ASSERT_NE(whole.find("PEl0ZW1zPg==\r\n"), std::string::npos) << "no items section as the writer encodes it";
  std::string random;
  for (uint32_t x = 145, i = 0; i < 200; ++i) random += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  const std::string said = "\"Progress.dat\" is damaged: ";
  const struct {
    const char* cause;
    std::string text;
    const char* notice;  // what follows "<file> is damaged: "
  } cases[] = {
      {"cut within its last line", whole.substr(0, whole.size() - 4), "it is cut short or holds lines"},
      {"cut before its closing line", whole.substr(0, whole.size() - 2), "it is cut short or holds lines"},
      {"cut to half", whole.substr(0, whole.size() / 2), "it is cut short or holds lines"},
      {"emptied", "", "it is empty"},
      {"random bytes", random, "it is cut short or holds lines"},
      {"a plain text of the player's", "my unlocks\r\n\r\n", "it is cut short or holds lines"},
      // An item's line of a number the writer never writes ("oNothing = 0.6").
      {"an item's line of another number",
       whole.substr(0, whole.find("PEl0ZW1zPg==\r\n") + 14) + "b05vdGhpbmcgPSAwLjY=\r\n" +
           whole.substr(whole.find("PEl0ZW1zPg==\r\n") + 14),
       "it is cut short or holds lines"},
      // Past its closing line, an item's line ("oNothing = 1") closed again as the writer closes one.
      {"an item's line after its end", whole + "b05vdGhpbmcgPSAx\r\n\r\n", "it is cut short or holds lines"},
      // "<Items>", then a line that names no item ("not an item") before the whole ones.
      {"a line naming no item among whole ones",
       whole.substr(0, whole.find("PEl0ZW1zPg==\r\n") + 14) + "bm90IGFuIGl0ZW0=\r\n" +
           whole.substr(whole.find("PEl0ZW1zPg==\r\n") + 14),
       "it is cut short or holds lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    SaveNotice_Forget();
    Global(gv::PatchMessage) = "";
    std::filesystem::remove(host_.SaveArea() + "/Progress (set aside 1).dat");
    ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Progress.dat", c.text));
    const size_t before = host_.MainLines().size();
    SetUnlocked({0, 0, 0});
    Run(qsl_Script_LoadProgress);
    Run(qsl_Script_LoadProgress);
    // An unlock writes the file again.
    Global(gv::UniqueItemsUnlocked)[2] = 1;
    Run(qsl_Script_SaveProgress);
    size_t told = 0;
    for (size_t i = before; i < host_.MainLines().size(); ++i)
      told += host_.MainLines()[i].rfind(said + c.notice, 0) == 0;
    EXPECT_EQ(told, 1u) << "told once in the main log";
    EXPECT_EQ(Global(gv::PatchMessage).Text().rfind(said + c.notice, 0), 0u) << Global(gv::PatchMessage).Text();
    EXPECT_EQ(ReadTestFile(host_.SaveArea() + "/Progress (set aside 1).dat"), c.text) << "the copy aside";
    EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  }
  SaveNotice_Forget();
  std::filesystem::remove(host_.SaveArea() + "/Progress (set aside 1).dat");
  ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Progress.dat", whole));
  const size_t before = host_.MainLines().size();
  SetUnlocked({0, 0, 0});
  Run(qsl_Script_LoadProgress);
  EXPECT_EQ(Unlocked(), (std::vector<double>{0, 0, 1}));
  for (size_t i = before; i < host_.MainLines().size(); ++i)
    EXPECT_EQ(host_.MainLines()[i].find("Progress.dat\" is damaged"), std::string::npos) << host_.MainLines()[i];
  EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Progress (set aside 1).dat"));
  // A byte-order mark before the header, as an editor may leave it, is no damage.
  // The text open passes over one mark itself; a second one, as an editor saving a file it read
  // with its mark may leave, still stands before the header the game wrote.
  for (const std::string marks : {"\xEF\xBB\xBF", "\xEF\xBB\xBF\xEF\xBB\xBF"}) {
    SCOPED_TRACE(marks.size() / 3);
    ASSERT_TRUE(WriteTestFile(host_.SaveArea() + "/Progress.dat", marks + whole));
    SetUnlocked({0, 0, 0});
    Run(qsl_Script_LoadProgress);
    EXPECT_EQ(Unlocked(), (std::vector<double>{0, 0, 1}));
    EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Progress (set aside 1).dat"));
  }
  // One with no unique beyond the defaults is the game's too.
  SetUnlocked({1, 1, 0});
  Run(qsl_Script_SaveProgress);
  Run(qsl_Script_LoadProgress);
  EXPECT_FALSE(std::filesystem::exists(host_.SaveArea() + "/Progress (set aside 1).dat"));
  SaveNotice_Forget();
}

}  // namespace
