// Choosing the tip on show from the built table: priority, table order, learned and wordless tips.
#include <gtest/gtest.h>

#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game_fixture.h"

using namespace game;

namespace {

class TipChoiceTest : public GameTest {
 protected:
  TipChoiceTest() {
    tips_ = Make(oTips);
    Run(qsl_Object_oTips_Create_0, {}, tips_);
    // Nothing is enabled but the tips a case names.
    for (int i = 0; i < 37; ++i) On(tips_->id, iv::TipEnabled)[i] = 0;
  }
  double Key(InstanceSlot key) { return On(tips_->id, key).Real(); }
  void Enable(InstanceSlot key) { On(tips_->id, iv::TipEnabled)[Key(key)] = 1; }
  double Choose() {
    Run(qsl_Script_ChooseBestTip, {0}, tips_);
    return On(tips_->id, iv::CurrentTipIndex).Real();
  }
  CInstance* tips_ = nullptr;
};

TEST_F(TipChoiceTest, TheHighestPriorityWinsAndTheEarlierOfEqualOnes) {
  // Zoom (7), friendly station (15) and enemy station (16) all have priority 120.
  Enable(iv::EnemyStationTipIndex);
  Enable(iv::FriendlyStationTipIndex);
  EXPECT_EQ(Choose(), Key(iv::FriendlyStationTipIndex));
  Enable(iv::ZoomTipIndex);
  EXPECT_EQ(Choose(), Key(iv::ZoomTipIndex));
  EXPECT_EQ(Choose(), Key(iv::ZoomTipIndex));
  Enable(iv::ScanTipIndex);  // 885
  EXPECT_EQ(Choose(), Key(iv::ScanTipIndex));
  EXPECT_EQ(On(tips_->id, iv::OldTip).Text(), "Mouse wheel to zoom in or out");
  EXPECT_EQ(On(tips_->id, iv::SecondsSinceTipChange).Real(), 1);
  EXPECT_EQ(On(tips_->id, iv::SecondsSinceTipCheck).Real(), 0);
}

TEST_F(TipChoiceTest, LearnedWordlessAndZeroPriorityTipsAreNeverChosen) {
  Enable(iv::ZoomTipIndex);
  On(tips_->id, iv::TipProgress)[Key(iv::ZoomTipIndex)] = 100;
  Enable(iv::PanTipIndex);   // priority 200, but no words
  Enable(iv::NoTipIndex);    // priority 0
  On(tips_->id, iv::TipText)[0] = "a text on the no-tip entry";
  EXPECT_EQ(Choose(), 0);
  Enable(iv::ControlListTipIndex);  // priority 1
  EXPECT_EQ(Choose(), Key(iv::ControlListTipIndex));
  On(tips_->id, iv::TipProgress)[Key(iv::ZoomTipIndex)] = 99.9;
  EXPECT_EQ(Choose(), Key(iv::ZoomTipIndex));
  // With nothing left the no-tip entry becomes current again.
  On(tips_->id, iv::TipProgress)[Key(iv::ZoomTipIndex)] = 850;
  On(tips_->id, iv::TipEnabled)[Key(iv::ControlListTipIndex)] = 0;
  EXPECT_EQ(Choose(), Key(iv::NoTipIndex));
}

}  // namespace
