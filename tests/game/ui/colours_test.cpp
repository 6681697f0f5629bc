// The interface's palette and money as text.
#include <gtest/gtest.h>

#include <string>

#include "game/generated/globals.h"
#include "game/generated/ui_scripts.h"
#include "game_fixture.h"

using namespace game;

namespace {

// Runs the palette setup and the currency formatter directly and compares their results with
// literal values, so a changed colour or format must be changed here too.
class ColoursTest : public GameTest {};

TEST_F(ColoursTest, ThePaletteHoldsItsWordsAndTheCopiesEqualTheirSources) {
  Run(qsl_Script_SetUpColours);
  // Red sits in the lowest byte and blue in the highest: 0x0000FF is pure red. Several later rows
  // repeat an earlier word, as TutorialColour does ExcitingGreen's 0x0EF39A, so such pairs change
  // together.
  const struct {
    GlobalSlot slot;
    double word;
  } cases[] = {
      {gv::CoolBlue, 0xF3D60E},         {gv::FriendlyBlue, 0xFFB41E},    {gv::PaleFriendlyBlue, 0xF8C662},
      {gv::ExcitingOrange, 0x0080FF},   {gv::AppealingGreen, 0x3EBD5F},  {gv::BadRed, 0x0000FF},
      {gv::UnaffordableColour, 0x4848FF}, {gv::ElectricYellow, 0x29FFDC}, {gv::Gold, 0x6FCBE9},
      {gv::ExcitingGreen, 0x0EF39A},    {gv::InventoryBackgroundHighlighted, 0x523523},
      {gv::WarningOrange, 0x2D68FF},    {gv::LaserRed, 0x8080FF},        {gv::SelectedColour, 0x523523},
      {gv::DisabledColour, 0x808080},   {gv::TutorialColour, 0x0EF39A},  {gv::PersonalMissionColour, 0x0080FF},
      {gv::LiberationColour, 0xFFB41E}, {gv::PersonalItemColour, 0x0EF39A},
  };
  for (const auto& c : cases) EXPECT_EQ(Global(c.slot).Real(), c.word) << c.word;
  // White first, then the words of CoolBlue, ExcitingOrange, ElectricYellow and Gold, in that
  // order.
  const double rarity[] = {16777215, 0xF3D60E, 0x0080FF, 0x29FFDC, 0x6FCBE9};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Global(gv::RarityColours)[i].Real(), rarity[i]) << i;
  // The loop reads five entries, so only this would notice a sixth.
  EXPECT_EQ(Value(Global(gv::RarityColours)).Length(), 5);
}

TEST_F(ColoursTest, MoneyIsWholeDollarsRoundedDown) {
  const struct {
    double amount;
    // -0.5 gives -1, which tells flooring from cutting off the fraction; the minus follows the
    // dollar sign.
    const char* text;
  } cases[] = {{1234.99, "$1234"}, {0.5, "$0"}, {-0.5, "$-1"}, {1000000, "$1000000"}, {0, "$0"}};
  for (const auto& c : cases) EXPECT_EQ(Run(qsl_Script_NumberToCurrency, {c.amount}).Text(), c.text) << c.amount;
}

}  // namespace
