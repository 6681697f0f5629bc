// Two players on one store folder, at one fixed time: Ada's captured character goes into her
// workshop folder and is uploaded once; her next start uploads nothing; Bo, her friend, finds her
// item, subscribes, reloads and meets her character as a captive to rescue, owned by her id.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/startup_scripts.h"
#include "io/load_save.h"
#include "sharing_fixture.h"

using namespace game;

namespace {

class TwoPlayersTest : public SharingTest {
 protected:
  // Steps until the manager is idle with nothing left to ask (at most `steps`).
  void Settle(int steps = 400) {
    for (int i = 0; i < steps; ++i) {
      Step();
      if (On(manager_->id, iv::CurrentEvent) == -1 && On(manager_->id, iv::NextState) == 0 &&
          On(manager_->id, iv::CurrentState) == 0 && On(manager_->id, iv::CompletedFindFriendItems) == 1 &&
          On(manager_->id, iv::NeedToSendData) == 0 && ds_queue_empty(On(manager_->id, iv::PersonaNameQueue)))
        return;
    }
  }
};

TEST_F(TwoPlayersTest, AFriendMeetsTheCapturedCharacterOfAnother) {
  namespace fs = std::filesystem;
  // Ada: her character is captured and given up; the next idle moment uploads the folder.
  MakeManager();
  CInstance* captive = Character("Vera", "Lind");
  On(captive->id, iv::Status) = "Captured";
  Save(captive);
  ASSERT_EQ(Run(qsl_Script_SendCapturedCharacterToWorkshop, {captive->id}).Real(), 1);
  NewLog();
  Settle();
  auto count = [&](const std::vector<std::string>& log, const std::string& piece) {
    int n = 0;
    for (const std::string& line : log) n += line.find(piece) != std::string::npos;
    return n;
  };
  EXPECT_TRUE(Logged("Sent request to update player's item"));
  EXPECT_TRUE(Logged("Successfully updated item: "));
  EXPECT_EQ(On(manager_->id, iv::UploadTime).Real(), On(manager_->id, iv::ModifiedTime).Real());
  const double item = On(manager_->id, iv::UserItemID).Real();
  ASSERT_NE(item, -1);

  // Ada again, later the same second: the info file says the upload is done.
  host_.Destroy(manager_);
  LogFileInitialise();
  logRead_ = 0;
  store_.StartAs(kStandInAda);
  MakeManager();
  Settle();
  std::vector<std::string> again = NewLog();
  EXPECT_EQ(count(again, "Sent request to update player's item"), 0);
  EXPECT_EQ(count(again, "Last uploaded ("), 1);
  host_.Destroy(manager_);

  // Bo, on his own machine: a fresh save area.
  const std::string boArea = host_.SaveArea() + "_bo";
  fs::create_directories(boArea + "/Galaxy 1/Characters");
  LoadSave_SetFolders(boArea.c_str(), fs::current_path().string().c_str());
  LogFileInitialise();
  logRead_ = 0;
  store_.StartAs(kStandInBo);
  MakeManager();
  Settle();
  EXPECT_TRUE(Logged("Successfully subscribed to: "));
  EXPECT_EQ(On(manager_->id, iv::ReloadDataFromDisk).Real(), 1);
  // The reload comes at the manager's next 30-second mark.
  for (int i = 0; i < 1900 && On(manager_->id, iv::ReloadDataFromDisk) == 1; ++i) Step();
  EXPECT_EQ(On(manager_->id, iv::WorkshopCharacterCount).Real(), 1);
  Value met = Run(qsl_Script_GetRandomWorkshopCharacter);
  ASSERT_TRUE(instance_exists(met));
  EXPECT_EQ(On(met, iv::Name).Text(), "Vera Lind");
  EXPECT_EQ(On(met, iv::Status).Text(), "Captured");
  EXPECT_EQ(string(On(met, iv::OriginalOwner)).Text(), "76561198000000001");
  EXPECT_EQ(On(met, bv::visible).Real(), 0);
  EXPECT_EQ(Run(qsl_Script_GetNameFromPersonaCache, {"76561198000000001"}).Text(), "Ada");
  LoadSave_SetFolders(host_.SaveArea().c_str(), fs::current_path().string().c_str());
  fs::remove_all(boArea);
}

}  // namespace
