// The tip table: its size, the order scripts rely on, the retired keys and a second build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/world_scripts.h"
#include "game_fixture.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"

using namespace game;

namespace {

class TipsTest : public GameTest {};

TEST_F(TipsTest, TheTableHoldsEveryTipInOrderUnlearnedWithTheRetiredKeysOnTheNoTipEntry) {
  CInstance* tips = Make(oTips);
  Run(qsl_Object_oTips_Create_0, {}, tips);  // the create event builds the table
  const Value id = tips->id;
  ASSERT_EQ(On(id, iv::TipCount).Real(), 37);
  // The list starts at its top: a number, not a field left unset.
  EXPECT_TRUE(Value(On(id, iv::TipScroll)).IsNumber());
  EXPECT_EQ(On(id, iv::TipScroll).Real(), 0);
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

// Every field the build sets, read back with its kind, on an instance whose fields held other
// figures before: none is left as it was.
TEST_F(TipsTest, TheBuildSetsEveryFieldOfTheTipState) {
  CInstance* tips = Make(oTips);
  const Value id = tips->id;
  const InstanceSlot numbers[] = {iv::CheckToDoThisFrame, iv::CheckIndex, iv::CurrentTipIndex,
                                  iv::SecondsBetweenTipChecks, iv::SecondsSinceTipCheck, iv::SecondsSinceTipChange,
                                  iv::SecondsUntilForceChange, iv::SecondsToFadeOut, iv::SecondsToFadeIn,
                                  iv::ObjectToAnnotate, iv::BoxMargin, iv::TipScroll, iv::ArrowHeight,
                                  iv::SecondsPlayed, iv::EmptyPodTryingToDock, iv::DockingTipPossible};
  for (InstanceSlot slot : numbers) On(id, slot) = 9;
  On(id, iv::Tip) = "old";
  On(id, iv::OldTip) = "older";
  On(id, bv::image_xscale) = 3;
  On(id, bv::image_yscale) = 4;
  Global(gv::TipsDepth) = -37;
  const bool madeSprites = SpriteTable_Count() <= sUpArrow15;
  while (SpriteTable_Count() <= sUpArrow15) Sprite_CreateEmpty();
  CSprite* arrow = SpriteTable_Get(sUpArrow15);
  arrow->bboxTop = 3;
  arrow->bboxBottom = 17;
  Run(qsl_Script_SetUpAllTips, {}, tips);
  // The sprites made for the arrow go with the test; a later test makes what it needs again.
  if (madeSprites) SpriteTable_Init();
  const struct {
    InstanceSlot slot;
    double value;
  } rows[] = {
      {iv::CheckToDoThisFrame, 0},   {iv::CheckIndex, 0},           {iv::CurrentTipIndex, 0},
      {iv::SecondsBetweenTipChecks, 0.2}, {iv::SecondsSinceTipCheck, 0.2}, {iv::SecondsSinceTipChange, 0},
      {iv::SecondsUntilForceChange, 20}, {iv::SecondsToFadeOut, 1},     {iv::SecondsToFadeIn, 0.3},
      {iv::ObjectToAnnotate, oNoone}, {iv::BoxMargin, 5},             {iv::TipScroll, 0},
      {iv::SecondsPlayed, 0},        {iv::EmptyPodTryingToDock, 0}, {iv::DockingTipPossible, 0},
  };
  for (const auto& r : rows) {
    EXPECT_TRUE(Value(On(id, r.slot)).IsNumber()) << r.value;
    EXPECT_EQ(On(id, r.slot).Real(), r.value);
  }
  EXPECT_EQ(On(id, iv::ArrowHeight).Real(), 14);  // the arrow's box, 3 to 17
  EXPECT_EQ(On(id, bv::depth).Real(), -37);
  EXPECT_EQ(On(id, bv::image_xscale).Real(), 1);
  EXPECT_EQ(On(id, bv::image_yscale).Real(), 1);
  EXPECT_TRUE(Value(On(id, iv::Tip)).IsString());
  EXPECT_EQ(On(id, iv::Tip).Text(), "");
  EXPECT_EQ(On(id, iv::OldTip).Text(), "");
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

// The list for developers: a row of 70 pixels for each listed tip, from 60 plus the scroll, the
// picture scaled into 60 pixels at x 40 and the text at x 80; a tip of no priority is faded, and
// Page Up and Page Down scroll by 70.
TEST_F(TipsTest, TheListShowsTheListedTipsRowByRowAndScrolls) {
  CInstance* tips = Make(oTips);
  const Value id = tips->id;
  On(id, iv::TipCount) = 0;
  On(id, iv::TipScroll) = 5;
  const struct {
    double priority;
    int32_t sprite;
    double list;
    const char* text;
  } rows[] = {
      {10, sNull, 1, "first"}, {10, sComputer, 0, "hidden"}, {0, sComputer, 1, "faded"}, {3, sNull, 1, ""},
  };
  for (const auto& r : rows) Run(qsl_Script_SetUpTip, {r.priority, oNoone, r.sprite, r.list, r.text}, tips);
  host_.ClearCalls();
  Run(qsl_Script_ListAllTips, {}, tips);
  const std::vector<HostCall> texts = host_.Calls("draw_text");
  ASSERT_EQ(texts.size(), 3u);
  const struct {
    const char* y;
    const char* text;
  } expected[] = {{"65", "first"}, {"135", "faded"}, {"205", ""}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[i].args.at(0), "80") << i;
    EXPECT_EQ(texts[i].args.at(1), expected[i].y) << i;
    EXPECT_EQ(texts[i].args.at(2), expected[i].text) << i;
  }
  // The one listed picture, centred in its row, scaled to fit and faded with its row.
  const std::vector<HostCall> pictures = host_.Calls("draw_sprite_ext");
  ASSERT_EQ(pictures.size(), 1u);
  const Value scale = Run(qsl_Script_GetScaleToFitSpriteInto, {sComputer, 60});
  EXPECT_EQ(pictures[0].args.at(0), std::to_string(static_cast<int>(sComputer)));
  EXPECT_EQ(pictures[0].args.at(2), "40");
  EXPECT_EQ(pictures[0].args.at(3), "165");
  EXPECT_DOUBLE_EQ(std::stod(pictures[0].args.at(4)), scale.Real());
  EXPECT_EQ(std::stod(pictures[0].args.at(8)), 0.5);
  const std::vector<HostCall> alphas = host_.Calls("draw_set_alpha");
  ASSERT_EQ(alphas.size(), 4u);  // the start, then each listed row
  EXPECT_EQ(alphas[1].args.at(0), "1");
  EXPECT_EQ(std::stod(alphas[2].args.at(0)), 0.5);
  EXPECT_EQ(alphas[3].args.at(0), "1");
  // Every row white in the help font, from the left.
  {
    std::string colour, font, halign;
    std::vector<std::string> states;
    for (const HostCall& c : host_.AllCalls()) {
      if (c.name == "draw_set_colour") colour = c.args.at(0);
      if (c.name == "draw_set_font") font = c.args.at(0);
      if (c.name == "draw_set_halign") halign = c.args.at(0);
      if (c.name == "draw_text") states.push_back(colour + " " + font + " " + halign);
    }
    const std::string each = "16777215 " + std::to_string(fHelpText) + " 0";
    EXPECT_EQ(states, (std::vector<std::string>{each, each, each}));
  }

  const struct {
    int32_t key;
    double scroll;
  } keys[] = {{34, 75}, {33, 5}, {33, -65}};
  for (const auto& k : keys) {
    host_.KeyDown(k.key);
    host_.StartInputStep();
    Run(qsl_Script_ListAllTips, {}, tips);
    host_.KeyUp(k.key);
    host_.StartInputStep();
    EXPECT_EQ(On(id, iv::TipScroll).Real(), k.scroll) << k.key;
  }
  // Held, a key scrolls no further.
  host_.KeyDown(34);
  host_.StartInputStep();
  Run(qsl_Script_ListAllTips, {}, tips);
  host_.StartInputStep();
  Run(qsl_Script_ListAllTips, {}, tips);
  EXPECT_EQ(On(id, iv::TipScroll).Real(), 5);
}

}  // namespace
