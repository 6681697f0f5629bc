// Retirement: the typed name cleaned and cut, the character retired with its item shared, and the
// retirement screen's confirmation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "achievement_log.h"
#include "lives_fixture.h"

using namespace game;

namespace {

// Drives the typed-name filter, the opening of the retirement screen and the retiring itself
// through their scripts, then checks what each leaves behind. The name tests work on the runner's
// keyboard_string: Type fills it, a script reads or rewrites it, Typed reads it back. The retiring
// test compares the state before and after each case, so the roster and the achievement log are
// cleared at the start of every pass.
class RetirementTest : public LivesTest {
 protected:
  // The items in the workshop folder's slots.
  int SharedItems() const {
    // Counts the filled slots among 0 to 19 instead of looking for one file, so a test needn't
    // know which slot an item lands in.
    int n = 0;
    for (int k = 0; k < 20; ++k) n += There("Workshop\\Items\\Item" + std::to_string(k) + ".dat");
    return n;
  }
  AchievementLog achievements_{host_};
  void Type(const std::string& text) { On(runner_->id, bv::keyboard_string) = text; }
  std::string Typed() { return On(runner_->id, bv::keyboard_string).Text(); }
  std::string Filtered() { return Run(qsl_Script_FilteredTextInput).Text(); }
};

TEST_F(RetirementTest, TheTypedNameLosesItsLineBreaksAndIsCutOnAWholeCharacter) {
  const std::string e = "\xC3\xA9";  // one character in two bytes
  // 130 characters make 260 bytes. The expected 256 bytes are 128 characters of two bytes, so the
  // limit counts characters; a limit of 128 bytes would leave only 64 of them.
  std::string longE;
  for (int i = 0; i < 130; ++i) longE += e;
  const struct {
    std::string typed, filtered;
    bool rewritten;
  } cases[] = {
      {"Ada's Sword", "Ada's Sword", false},
      {"Ada's#Sword#", "Ada'sSword", true},
      {std::string(200, 'x'), std::string(128, 'x'), true},
      {std::string(128, 'x'), std::string(128, 'x'), false},
      {longE, longE.substr(0, 256), true},  // 128 characters, never half of one
      {"", "", false},
  };
  for (const auto& c : cases) {
    Type(c.typed);
    EXPECT_EQ(Filtered(), c.filtered) << c.typed;
    EXPECT_EQ(Typed(), c.rewritten ? c.filtered : c.typed) << c.typed;
  }
}

TEST_F(RetirementTest, OpeningTheScreenNamesThePrimaryItemAfterTheCharacter) {
  CInstance* ada = Saved("Ada", "Vos", "Active", false);
  Global(gv::Player) = ada->id;
  CInstance* sword = NewItem(oSword);
  On(sword->id, iv::Name) = "Sword";
  // A marker text: if opening the screen without an item wrote to the field, even an empty string,
  // it would be lost.
  Type("left over");
  On(ada->id, iv::PrimaryItem) = oNoone;
  Run(qsl_Script_StartRetirementMenu, {}, menu_);
  EXPECT_EQ(Typed(), "left over");  // no item: the field is not touched
  EXPECT_EQ(On(menu_->id, iv::Mode).Text(), "Retirement");
  On(ada->id, iv::PrimaryItem) = sword->id;
  Run(qsl_Script_StartRetirementMenu, {}, menu_);
  EXPECT_EQ(Typed(), "Ada Vos's Sword");
}

TEST_F(RetirementTest, RetiringSharesTheItemSavesTheLegendAndUnlocksTheAchievement) {
  const struct {
    const char* what;
    int32_t item;  // 0 for none
    bool shared;
  } cases[] = {{"a sword", oSword, true}, {"the hands", oHands, false}, {"no item", 0, false}};
  for (const auto& c : cases) {
    ClearRoster();
    // The baseline is taken anew for each case, so a sword shared by the first one doesn't count
    // as shared by the hands.
    const int shared = SharedItems();
    achievements_.Forget();
    CInstance* ada = Saved("Ada", "Vos", "Active", false);
    CInstance* item = c.item ? NewItem(c.item) : nullptr;
    On(ada->id, iv::PrimaryItem) = item ? Value(item->id) : Value(oNoone);
    Run(qsl_Script_RetireCharacter, {ada->id});
    EXPECT_EQ(On(ada->id, iv::Status).Text(), "Retired") << c.what;
    ASSERT_TRUE(FileOf("Ada Vos")) << c.what;
    // Reading the file back shows that the status was already Retired when the character was
    // saved, not just changed in memory afterwards.
    CInstance* loaded = Load(PathOf("Ada Vos"));
    EXPECT_EQ(On(loaded->id, iv::Status).Text(), "Retired") << c.what;
    Run(qsl_Script_DestroyContents, {loaded->id});
    EXPECT_EQ(SharedItems() - shared, c.shared ? 1 : 0) << c.what;
    // Comparing the whole list also fails on a second or a foreign achievement. It is due in all
    // three cases, whether or not an item was shared.
    EXPECT_EQ(achievements_.Raised(), std::vector<std::string>{"ACH_LEGEND"}) << c.what;
  }
}

}  // namespace
