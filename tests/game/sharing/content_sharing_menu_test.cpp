// The sharing page: the switch, the status lines, and the block list edited between the friends
// with content and the blocked friends.
#include <gtest/gtest.h>

#include <string>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/sharing_scripts.h"
#include "game/ui/ui_fixture.h"
#include "support/temp_folder.h"
#include "store_stand_in.h"

using namespace game;

namespace {

class ContentSharingMenuTest : public UiTest {
 protected:
  ContentSharingMenuTest() {
    Global(gv::SaveFileExtension) = ".dat";
    Global(gv::MaxRarity) = 4;
    Global(gv::SteamEnabled) = 1;
    Global(gv::EnableSharing) = 1;
    store_.StartAs(kStandInAda);
    manager_ = Make(oSteamWorkshopManager);
    Run(qsl_Object_oSteamWorkshopManager_Create_0, {}, manager_);
    // The page shows its lists only once the search counts as finished; with 0 here it would show
    // the searching line instead.
    On(manager_->id, iv::CompletedFindFriendItems) = 1;
    for (const char* id : {"11", "12", "13"}) ds_list_add(On(manager_->id, iv::FriendList), id);
    // Only 11 and 12 get cached names, which leaves 13 as the friend whose name is not known yet.
    Run(qsl_Script_AddNameToPersonaCache, {"11", "Ada"});
    Run(qsl_Script_AddNameToPersonaCache, {"12", "Bo"});
    SetMenu(iv::Mode, "SharingOptions");
    SetMenu(iv::BlockListSelection, "");
    SetMenu(iv::BlockListLeftScroll, 0);
    SetMenu(iv::BlockListRightScroll, 0);
  }
  // Read afresh from disk at each call, so a check sees what the last click saved.
  std::string BlockFile() const { return ReadTestFile(host_.SaveArea() + "/BlockList.txt"); }

  StoreStandIn store_;
  CInstance* manager_ = nullptr;
};

TEST_F(ContentSharingMenuTest, TheFriendsAreListedAndABlockedOneMovesAcrossAndBack) {
  DrawGUI();
  EXPECT_TRUE(BoxShown("Sharing: Enabled"));
  EXPECT_TRUE(BoxShown("Friends with content"));
  EXPECT_TRUE(BoxShown("Ada"));
  EXPECT_TRUE(BoxShown("Bo"));
  EXPECT_TRUE(BoxShown("[Requesting name from Steam]"));  // 13's name is asked for
  EXPECT_TRUE(BoxShown("No blocked friends."));
  ClickBox("Bo");
  EXPECT_EQ(Menu(iv::BlockListSelection).Text(), "12");
  ClickBox("Add to Blocked Friends >>>");
  EXPECT_EQ(Menu(iv::BlockListSelection).Text(), "");
  EXPECT_EQ(Run(qsl_Script_BlockListContainsSteamID, {"12"}).Real(), 1);
  EXPECT_EQ(BlockFile(), "12 = Bo\r\n");
  EXPECT_EQ(On(manager_->id, iv::ReloadDataFromDisk).Real(), 1);
  DrawGUI();
  EXPECT_TRUE(BoxShown("Blocked Friends"));
  EXPECT_TRUE(BoxShown("Bo"));  // now on the right
  EXPECT_FALSE(BoxShown("No blocked friends."));
  // Nothing selected: both buttons are dead, and clicking the block button does nothing.
  ClickBox("Add to Blocked Friends >>>");
  EXPECT_EQ(BlockFile(), "12 = Bo\r\n");
  // Bo stands only among the blocked friends now, so this click selects 12 for removal.
  ClickBox("Bo");
  ClickBox("<<< Remove from Blocked Friends");
  EXPECT_EQ(Run(qsl_Script_BlockListContainsSteamID, {"12"}).Real(), 0);
  EXPECT_EQ(BlockFile(), "");
  DrawGUI();
  EXPECT_TRUE(BoxShown("No blocked friends."));
}

TEST_F(ContentSharingMenuTest, TheStatusSaysWhyNoListIsShown) {
  // Each row switches off exactly one of the three conditions, so the status can come from that
  // one alone.
  struct Case {
    const char* name;
    bool sharing, storeUp, searched;
    const char* status;
  } cases[] = {
      {"sharing off", false, true, true, "Sharing is disabled."},
      {"no store", true, false, true, "Not connected to Steam.  You must log into Steam for sharing to be available."},
      {"searching", true, true, false, "Searching for Steam friends with shared Thermal Trace content."},
  };
  for (const Case& c : cases) {
    Global(gv::EnableSharing) = c.sharing;
    store_.StartAs(c.storeUp ? kStandInAda : 0);
    On(manager_->id, iv::CompletedFindFriendItems) = c.searched;
    DrawGUI();
    EXPECT_TRUE(BoxShown(c.status)) << c.name;
    EXPECT_FALSE(BoxShown("Friends with content")) << c.name;
  }
  // The switch turns sharing on, saves the options and asks for an upload and a reload.
  store_.StartAs(kStandInAda);
  // The last row left sharing on, and NeedToSendData is cleared too, so the two values of 1 below
  // can come only from the click.
  Global(gv::EnableSharing) = 0;
  On(manager_->id, iv::NeedToSendData) = 0;
  ClickBox("Sharing: Disabled");
  EXPECT_EQ(Global(gv::EnableSharing).Real(), 1);
  EXPECT_EQ(On(manager_->id, iv::NeedToSendData).Real(), 1);
  EXPECT_NE(ReadTestFile(host_.SaveArea() + "/Options.txt").find("EnableSharing = 1"), std::string::npos);
}

}  // namespace
