// A captive's fate: restored when rescued, its file deleted when it dies on the mission, handed to
// the workshop when its rescuer was captured or killed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "achievement_log.h"
#include "lives_fixture.h"

using namespace game;

namespace {

// Follows a captive through the capture scripts and checks what is left on disk and in the room.
// Most cases save a character, destroy the live instance so that only its file remains, and run a
// script by the captive's name. The rescuer test instead keeps the captive live and hands it over
// in a global. Results are read back through the file, so they show what a later load would find.
class CaptureTest : public LivesTest {
 protected:
  CaptureTest() {
    Global(gv::SteamEnabled) = 1;
  }
  double Get(CInstance* c, InstanceSlot s) const { return On(c->id, s).Real(); }
  // Loads the file into a temporary instance, copies the status out and destroys the instance
  // again, so counts of live instances taken around a call stay comparable.
  std::string StatusInFile(const std::string& name) {
    CInstance* loaded = Load(Run(qsl_Script_FilenameFromCharacterName, {name}).Text());
    const std::string status = On(loaded->id, iv::Status).Text();
    Run(qsl_Script_DestroyContents, {loaded->id});
    return status;
  }
};

TEST_F(CaptureTest, ARescuedCaptiveIsPlayableAgainAsItsFileAlone) {
  // The owner picks the achievement: -1 gives the self-help one, another player's id such as 7
  // gives the other. Exactly one is expected each time.
  const struct {
    const char* name;
    double owner;  // -1 the player's own
    const char* achievement;
  } cases[] = {{"Ada Vos", -1, "ACH_SELF_HELP"}, {"Bram Lin", 7, "ACH_COMING_THROUGH"}};
  CInstance* player = Saved("Zed", "Player", "Active", false);
  Global(gv::Player) = player->id;
  for (const auto& c : cases) {
    // Splits at the first space: in "Ada Vos" it is at index 3, giving "Ada" and, from index 4,
    // "Vos".
    const std::string forename = std::string(c.name).substr(0, std::string(c.name).find(' '));
    const std::string surname = std::string(c.name).substr(std::string(c.name).find(' ') + 1);
    CInstance* captive = Saved(forename.c_str(), surname.c_str(), "Captured", false);
    On(captive->id, iv::OriginalOwner) = c.owner;
    // The owner was set after the character was first saved, so a second save is needed to get it
    // into the file before the instance goes.
    Save(captive);
    Run(qsl_Script_DestroyContents, {captive->id});
    // Counted once the captive's instance is destroyed, so an equal count afterwards means the
    // restore cleaned up whatever it loaded.
    const size_t before = LiveOf(oPlayer).size();
    Forget();
    AchievementLog achievements(host_);
    Run(qsl_Script_RestoreCapturedPlayer, {c.name});
    EXPECT_EQ(StatusInFile(c.name), "Active") << c.name;
    EXPECT_EQ(achievements.Raised(), std::vector<std::string>{c.achievement});
    EXPECT_EQ(LiveOf(oPlayer).size(), before) << c.name;  // no instance is left over
    // The camera must be on the current player, not on the captive just restored.
    EXPECT_EQ(Get(camera_, iv::Object), player->id);
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(),
              std::string(c.name) + " rescued.#You can play as them next time you arrive on a station.");
  }
  // No file: only logged.
  const size_t before = LiveOf(oPlayer).size();
  Run(qsl_Script_RestoreCapturedPlayer, {"Nobody Here"});
  EXPECT_EQ(LiveOf(oPlayer).size(), before);
}

// Only the two statuses still awaiting rescue lose the file. A captive already active again, or
// one beyond rescue, keeps it.
TEST_F(CaptureTest, ADeadCaptiveLosesItsFileUnlessItIsNoLongerCaptive) {
  const struct {
    const char* status;
    bool deleted;
  } cases[] = {{"Captured", true}, {"PendingRescue", true}, {"Active", false}, {"CapturedNoRescue", false}};
  for (const auto& c : cases) {
    CInstance* captive = Saved("Ada", "Vos", c.status);
    Run(qsl_Script_DestroyContents, {captive->id});
    const size_t enemies = LiveOf(oEnemy).size();
    Run(qsl_Script_DeleteCapturedPlayer, {"Ada Vos"});
    EXPECT_EQ(FileOf("Ada Vos"), !c.deleted) << c.status;
    EXPECT_EQ(LiveOf(oEnemy).size(), enemies) << c.status;
    ClearRoster();
  }
}

// Dropping needs both a captured or dead rescuer and a mission in state 0 or 1; state 3 or an
// available rescuer changes nothing. Ownership and Steam don't affect the drop, only the hand-over
// and the message.
TEST_F(CaptureTest, ACapturedOrDeadRescuerHandsItsCaptiveToTheWorkshopAndIsDropped) {
  const struct {
    const char* what;
    const char* rescuerStatus;
    double missionState;
    bool shared, steam;
    bool dropped;
    bool message;
  } cases[] = {
      {"captured on the way", "Captured", 1, true, true, true, true},
      {"killed on the way", "Dead", 0, true, true, true, true},
      {"no Steam", "Captured", 1, true, false, true, false},
      {"a friend's captive", "Dead", 1, false, true, true, false},
      {"its mission was over", "Captured", 3, true, true, false, false},
      {"still available", "Available", 1, true, true, false, false},
  };
  for (const auto& c : cases) {
    ClearRoster();
    // The count runs on across cases, so each case compares the difference.
    const int sent = SentToWorkshop();
    // Cleared so that a message from an earlier case can't satisfy or spoil the search below.
    On(menu_->id, iv::UpdateText) = "";
    Global(gv::SteamEnabled) = c.steam;
    CInstance* rescuer = Saved("Ada", "Vos", c.rescuerStatus);
    On(rescuer->id, iv::PersonalMissionRescueAgent) = "Bram Lin";
    On(rescuer->id, iv::PersonalMissionState) = c.missionState;
    CInstance* captive = Saved("Bram", "Lin", "Captured", false);
    // The workshop takes only the player's own captives; a friend's goes with its file.
    if (!c.shared) On(captive->id, iv::OriginalOwner) = "76561198000000002";
    // The script takes no arguments and finds the captive through this global.
    Global(gv::CapturedAgent) = captive->id;
    Run(qsl_Script_HandleRescuerIncapacitated);
    // The hand-over is counted even with Steam off; only the message is then missing.
    EXPECT_EQ(SentToWorkshop() - sent, c.dropped && c.shared ? 1 : 0) << c.what;
    EXPECT_EQ(Destroyed(captive->id), c.dropped) << c.what;
    // A dropped rescuer gets this status even if it was dead. Its file goes, but its instance
    // stays.
    EXPECT_EQ(On(rescuer->id, iv::Status).Text(), c.dropped ? "CapturedNoRescue" : c.rescuerStatus) << c.what;
    EXPECT_EQ(FileOf("Ada Vos"), !c.dropped) << c.what;
    EXPECT_FALSE(Destroyed(rescuer->id)) << c.what;
    if (c.dropped) {
      EXPECT_EQ(Value(Global(gv::CapturedAgent)).Real(), oNoone) << c.what;
    }
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text().find("lost your chance to rescue Bram Lin") != std::string::npos,
              c.message)
        << c.what;
  }
}

TEST_F(CaptureTest, ACaptiveNamedFromSharedDataStaysInsideTheSaveArea) {
  const struct {
    const char* forename;
    const char* surname;
  } cases[] = {{"../..", "escape"}, {"a/b", "c\\d"}, {"tab\there", "C:"}};
  const std::filesystem::path characters = host_.SaveArea() + "/Galaxy 1/Characters";
  for (const auto& c : cases) {
    CInstance* captive = Character(c.forename, c.surname);
    // Read back from the instance, because the later calls find the file by this name.
    const std::string name = On(captive->id, iv::Name).Text();
    On(captive->id, iv::Status) = "Captured";
    Save(captive);
    Run(qsl_Script_DestroyContents, {captive->id});
    Run(qsl_Script_RestoreCapturedPlayer, {name});
    const std::string path = Run(qsl_Script_FilenameFromCharacterName, {name}).Text();
    EXPECT_EQ(path.find(".."), std::string::npos) << name;
    // Stops here if the file is missing, since the next check loads it.
    ASSERT_TRUE(There(path)) << name;
    EXPECT_EQ(StatusInFile(name), "Active") << name;
    // Captive again, then dead on its rescue: that same file goes.
    CInstance* again = Load(path);
    On(again->id, iv::Status) = "Captured";
    Save(again);
    Run(qsl_Script_DestroyContents, {again->id});
    Run(qsl_Script_DeleteCapturedPlayer, {name});
    EXPECT_FALSE(There(path)) << name;
    // Every file written lies in the characters folder itself.
    for (const auto& e : std::filesystem::recursive_directory_iterator(host_.SaveArea()))
      if (e.path().extension() == ".dat") {
        // The captive's own file is already deleted, so this looks at the .dat files left at any
        // depth. A slash in a name that had made a subfolder would show up as a different parent.
        EXPECT_EQ(e.path().parent_path(), characters) << e.path();
      }
    ClearRoster();
  }
}

}  // namespace
