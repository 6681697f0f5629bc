// The workshop's files when they are not files: each one replaced by a link to a file outside the
// save area, a link to nothing, a folder or a named pipe. Nothing waits on a pipe (a watchdog ends
// the test program instead), nothing is read or written through to the outside file, and nothing
// of the player's is replaced without a line in the main log naming it. A friend's installed
// folder is read only: a file there that is no file of the folder's own is passed by, and the
// folder's other slots are still read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/sharing_scripts.h"
#include "game/save/hostile_files.h"
#include "game/notices/notices.h"
#include "main/store_layer.h"
#include "sharing_fixture.h"

using namespace game;

namespace hostile_files {
namespace {

class HostileWorkshopFilesTest : public SharingTest {
 protected:
  HostileWorkshopFilesTest() { MakeManager(); }
  bool IsFile(const std::string& path) const { return WhatIsAt(SavePath(path)) == "file"; }
  CInstance* Wrench(const char* name) {
    CInstance* item = NewItem(oWrench);
    On(item->id, iv::Name) = name;
    On(item->id, iv::BaseName) = name;
    On(item->id, iv::Rarity) = 1;
    On(item->id, iv::TimesUsed) = 2;
    return item;
  }
  double M(InstanceSlot slot) { return On(manager_->id, slot).Real(); }
  // No run error since the last look, with what there was when there was one.
  void ExpectNoErrors() {
    std::string all;
    for (const std::string& m : host_.Errors().Messages()) all += m + "\n";
    EXPECT_TRUE(host_.Errors().Empty()) << all;
    host_.Errors().Clear();
  }
};

// A file of the player's own workshop, how the game meets it, what must hold afterwards beside
// the planted thing staying put, and the name the main log gives it.
struct LocalCase {
  const char* file;
  std::function<void()> run;
  std::function<void()> after;
  const char* said;
};

TEST_F(HostileWorkshopFilesTest, NoWorkshopFileThatIsNoFileHangsLeaksOrIsReplacedUnsaid) {
  Hostile hostile;
  const LocalCase cases[] = {
      {"Workshop/SharedData.dat", [this] { Run(qsl_Script_WriteSharedDataFile, {}, manager_); }, [] {},
       "Workshop/SharedData.dat"},
      {"Workshop/Characters/Character0.dat",
       [this] {
         CInstance* ada = Character("Ada", "Sent");
         On(ada->id, iv::Status) = "Captured";
         Save(ada);
         Run(qsl_Script_SendCapturedCharacterToWorkshop, {ada->id});
       },
       // The next slot takes the character, and its own file goes only once the copy is there.
       [this] {
         EXPECT_TRUE(IsFile("Workshop/Characters/Character1.dat"));
         EXPECT_FALSE(IsFile("Galaxy 1/Characters/Ada Sent.dat"));
       },
       "Workshop/Characters/Character0.dat"},
      {"Workshop/Items/Item0.dat",
       [this] {
         Run(qsl_Script_LoadWorkshopData, {true});
         Run(qsl_Script_SendItemToWorkshop, {Wrench("Spanner")->id});
       },
       [this] { EXPECT_EQ(Run(qsl_Script_GetMetaDataFromItemFile, {"Workshop\\Items\\Item1.dat"})[1].Text(), "Spanner"); },
       "Workshop/Items/Item0.dat"},
      {"SteamInfo.txt",
       [this] {
         Run(qsl_Script_LoadWorkshopInfo);
         Run(qsl_Script_UploadWorkshopData);
       },
       // The change is still known to the run: the upload it asks for goes ahead.
       [this] { EXPECT_EQ(M(iv::NeedToSendData), 1); },
       "SteamInfo.txt"},
      {"BlockList.txt",
       [this] {
         Run(qsl_Script_LoadBlockList);
         Run(qsl_Script_AddToBlockList, {"5"});
         Run(qsl_Script_SaveBlockList);
       },
       [this] { EXPECT_TRUE(static_cast<bool>(Run(qsl_Script_BlockListContainsSteamID, {"5"}))); },
       "BlockList.txt"},
  };
  Watchdog watchdog(120);
  for (const LocalCase& c : cases) {
    for (Kind kind : kKinds) {
      SCOPED_TRACE(std::string(c.file) + " as a " + KindName(kind));
      std::filesystem::remove_all(SavePath("Workshop"));
      std::filesystem::remove_all(SavePath("SteamInfo.txt"));
      std::filesystem::remove_all(SavePath("BlockList.txt"));
      SaveNotice_Forget();
      const std::string planted = hostile.Plant(SavePath(c.file), kind);
      const size_t linesBefore = host_.MainLines().size();

      c.run();

      hostile.ExpectOutsideUntouched();
      EXPECT_EQ(WhatIsAt(SavePath(c.file)), planted);
      c.after();
      EXPECT_TRUE(Said(host_.MainLines(), linesBefore, c.said)) << "nothing said of " << c.said;
      ExpectNoErrors();
    }
  }
}

// A file of a friend's installed folder, what the outside file holds (a good file of that slot, so
// that a read through the link would show in the tables), and the tables the folder must give.
struct FriendCase {
  const char* file;
  std::string outside;
  double characters;
  double items;
};

TEST_F(HostileWorkshopFilesTest, AFriendsFolderIsReadOnlyAsFarAsItsOwnFiles) {
  TempFolder friendFolder("hostile_friend");
  const std::string root = friendFolder.Path();
  Store_WhitelistFolder(root, 0);
  const FriendCase cases[] = {
      {"SharedData.dat", SharedData("76561198000000099", "Outsider"), 0, 0},
      {"Characters/Character0.dat", CharacterFile("Eve", "Outside"), 1, 1},
      {"Items/Item0.dat", ItemFile("oWrench", "Outside", 0, 2), 1, 1},
  };
  const Kind kinds[] = {Kind::kLinkOut, Kind::kDangling, Kind::kFolder, Kind::kPipe};
  Watchdog watchdog(120);
  for (const FriendCase& c : cases) {
    for (Kind kind : kinds) {
      SCOPED_TRACE(std::string(c.file) + " as a " + KindName(kind));
      std::filesystem::remove_all(root);
      for (const char* sub : {"/Characters", "/Items"}) std::filesystem::create_directories(root + sub);
      ASSERT_TRUE(WriteTestFile(root + "/SharedData.dat", SharedData("76561198000000002", "Bo")));
      ASSERT_TRUE(WriteTestFile(root + "/Characters/Character1.dat", CharacterFile("Pilot", "One")));
      ASSERT_TRUE(WriteTestFile(root + "/Items/Item1.dat", ItemFile("oWrench", "Inside", 0, 1)));
      std::filesystem::remove_all(root + "/" + c.file);
      Hostile hostile(c.outside);
      const std::string planted = hostile.Plant(root + "/" + c.file, kind);
      On(manager_->id, iv::WorkshopCharacterCount) = 0;
      On(manager_->id, iv::WorkshopGameItemCount) = 0;
      for (Value r = 0; r <= 4; r += 1) ds_list_clear(Value(On(manager_->id, iv::RarityItemLists))[r]);

      Run(qsl_Script_LoadWorkshopFriendData, {root}, manager_);

      hostile.ExpectOutsideUntouched();
      EXPECT_EQ(WhatIsAt(root + "/" + c.file), planted);
      EXPECT_EQ(M(iv::WorkshopCharacterCount), c.characters);
      EXPECT_EQ(M(iv::WorkshopGameItemCount), c.items);
      EXPECT_EQ(ds_list_size(Value(On(manager_->id, iv::RarityItemLists))[2]).Real(), 0) << "the outside item was read";
      EXPECT_FALSE(Run(qsl_Script_GetNameFromPersonaCache, {"76561198000000099"}).Text() == "Outsider")
          << "the outside shared-data file was read";
      ExpectNoErrors();
    }
  }
}

}  // namespace
}  // namespace hostile_files
