// The tip table: its size, the order scripts rely on, the retired keys and a second build.
#include <gtest/gtest.h>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game_fixture.h"

using namespace game;

namespace {

class TipsTest : public GameTest {};

TEST_F(TipsTest, TheTableHoldsEveryTipInOrderUnlearnedWithTheRetiredKeysOnTheNoTipEntry) {
  CInstance* tips = Make(oTips);
  Run(qsl_Object_oTips_Create_0, {}, tips);  // the create event builds the table
  const Value id = tips->id;
  ASSERT_EQ(On(id, iv::TipCount).Real(), 37);
  for (int i = 0; i < 37; ++i) {
    EXPECT_EQ(On(id, iv::TipEnabled)[i].Real(), 1) << i;
    EXPECT_EQ(On(id, iv::TipProgress)[i].Real(), 0) << i;
  }
  const struct {
    InstanceSlot key;
    double index;
    const char* text;
    double priority;
    int32_t object;
    int32_t sprite;
    double list;
  } rows[] = {
      {iv::NoTipIndex, 0, "", 0, oNoone, sNull, 0},
      {iv::HeatSensorTipIndex, 5, "Don't thrust when you're inside this sensor range, or you'll be detected", 891,
       oSensorModule, sNull, 0},
      {iv::ZoomTipIndex, 7, "Mouse wheel to zoom in or out", 120, oNoone, sNull, 1},
      {iv::DoorComputerControlTipIndex, 9, "", 230, oComputerModule, sComputer, 1},
      {iv::FriendlyStationTipIndex, 15, "Friendly station, you can dock here to buy things", 120, oStation, sDust2, 1},
      {iv::KeycardLootTipIndex, 28, "Keycard: opens doors of this level or lower on all this faction's ships", 30,
       oKeycard, sKeycard, 1},
      {iv::ControlListTipIndex, 36, "Press Esc at any time to see all current controls", 1, oNoone, sNull, 1},
  };
  for (const auto& r : rows) {
    const Value index = On(id, r.key);
    ASSERT_EQ(index.Real(), r.index) << r.text;
    EXPECT_EQ(On(id, iv::TipText)[index].Text(), r.text);
    EXPECT_EQ(On(id, iv::TipPriority)[index].Real(), r.priority) << r.index;
    EXPECT_EQ(On(id, iv::TipObject)[index].Real(), r.object) << r.index;
    EXPECT_EQ(On(id, iv::TipSprite)[index].Real(), r.sprite) << r.index;
    EXPECT_EQ(On(id, iv::ShowInList)[index].Real(), r.list) << r.index;
  }
  for (InstanceSlot retired : {iv::DockingTipIndex, iv::BridgeControlTipIndex, iv::BridgeTurretsTipIndex,
                               iv::TurretControlTipIndex, iv::BridgeSeatTipIndex, iv::TurretSeatTipIndex})
    EXPECT_EQ(On(id, retired).Real(), 0);
  EXPECT_EQ(On(id, iv::SecondsSinceTipCheck).Real(), 0.2);  // the first step already chooses
}

TEST_F(TipsTest, BuildingAgainGivesTheSameIndexesAndForgetsProgress) {
  CInstance* tips = Make(oTips);
  Run(qsl_Script_SetUpAllTips, {}, tips);
  const Value id = tips->id;
  On(id, iv::TipProgress)[7] = 60;
  On(id, iv::CurrentTipIndex) = 7;
  EXPECT_EQ(Run(qsl_Script_SetUpTip, {5, oNoone, sNull, 0, "extra"}, tips).Real(), 37);
  Run(qsl_Script_SetUpAllTips, {}, tips);
  EXPECT_EQ(On(id, iv::TipCount).Real(), 37);
  EXPECT_EQ(On(id, iv::ZoomTipIndex).Real(), 7);
  EXPECT_EQ(On(id, iv::TipProgress)[7].Real(), 0);
  EXPECT_EQ(On(id, iv::CurrentTipIndex).Real(), 0);
}

}  // namespace
