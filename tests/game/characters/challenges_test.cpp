// Challenge files handed to a new galaxy's stations: none without a special file, special files
// first, then the ordinary ones, nearest the home station first, one file a station at most.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "lives_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

class ChallengesTest : public LivesTest {
 protected:
  ChallengesTest() {
    Global(gv::SpecialChallengeFolder) = "Scenarios\\SpecialChallenges\\";
    Global(gv::NormalChallengeFolder) = "Scenarios\\Challenges\\";
    Global(gv::HomeStation) = home_->id;
    On(galaxy_->id, iv::MaxStations) = 115;
    stations_[2]->x = 40000;  // distances from home: home 0, then stations 1, 0 and 2
    order_ = {home_, stations_[1], stations_[0], stations_[2]};
    for (CInstance* s : order_) {
      On(s->id, iv::ChallengeFilename) = "";
      On(s->id, iv::ObjectToUnlock) = oNoone;
    }
    base_ = On(runner_->id, bv::working_directory).Text() + "Scenarios";
  }
  ~ChallengesTest() override { std::filesystem::remove_all(base_); }
  void Files(const char* folder, int count) {
    const std::string dir = base_ + "/" + folder;
    std::filesystem::create_directories(dir);
    for (int i = 0; i < count; ++i) ASSERT_TRUE(WriteTestFile(dir + "/C" + std::to_string(i) + ".dat", "x"));
  }
  std::string FileOfStation(CInstance* s) const { return On(s->id, iv::ChallengeFilename).Text(); }
  bool Special(const std::string& f) const { return f.rfind("Scenarios\\SpecialChallenges\\C", 0) == 0; }
  bool Ordinary(const std::string& f) const { return f.rfind("Scenarios\\Challenges\\C", 0) == 0; }
  std::vector<CInstance*> order_;
  std::string base_;
};

TEST_F(ChallengesTest, WithoutASpecialFileNoStationGetsAChallenge) {
  std::filesystem::create_directories(base_ + "/SpecialChallenges");
  Files("Challenges", 3);
  Run(qsl_Script_AssignChallengeCharactersToStations);
  for (CInstance* s : order_) EXPECT_EQ(FileOfStation(s), "");
}

TEST_F(ChallengesTest, SpecialFilesGoFirstToTheNearestThenTheOrdinaryOnesUntilEitherRunsOut) {
  const struct {
    int special, ordinary;
    std::vector<const char*> kinds;  // per station, nearest first: S special, O ordinary, - none
  } cases[] = {
      {1, 1, {"S", "O", "-", "-"}},
      {2, 5, {"S", "S", "O", "O"}},  // more files than stations: one each
      {1, 9, {"S", "O", "O", "O"}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(base_);
    Files("SpecialChallenges", c.special);
    Files("Challenges", c.ordinary);
    for (CInstance* s : order_) On(s->id, iv::ChallengeFilename) = "";
    Run(qsl_Script_AssignChallengeCharactersToStations);
    std::set<std::string> used;
    for (size_t i = 0; i < order_.size(); ++i) {
      const std::string f = FileOfStation(order_[i]);
      const std::string kind = c.kinds[i];
      if (kind == "S") {
        EXPECT_TRUE(Special(f)) << i << " " << f;
      }
      if (kind == "O") {
        EXPECT_TRUE(Ordinary(f)) << i << " " << f;
      }
      if (kind == "-") {
        EXPECT_EQ(f, "") << i;
      }
      if (!f.empty()) {
        EXPECT_TRUE(used.insert(f).second) << f;  // each file to one station
      }
    }
  }
}

// The hand-out tells each file it finds on its own channel: the first file of the first folder,
// each file the second pass finds, and the change of folder once the first folder runs out.
TEST_F(ChallengesTest, TheHandOutTellsEachFileAndTheChangeOfFolder) {
  // The debug log the fixture keeps, writing the channel.
  Global(gv::LogToDisk) = true;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "AssignChallenges"});
  Files("SpecialChallenges", 1);
  Files("Challenges", 1);
  Run(qsl_Script_AssignChallengeCharactersToStations);
  std::vector<std::string> lines;
  for (int i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i) {
    const std::string line = Value(Global(gv::LogLines)[i]).Text();
    if (line.find("[AssignChallenges]") != std::string::npos) lines.push_back(line.substr(line.find(' ') + 1));
  }
  const std::string first = "Scenarios\\SpecialChallenges\\", then = "Scenarios\\Challenges\\";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[AssignChallenges] ThisChallengeCharacterFilename " + first + "C0.dat ",
                       "[AssignChallenges] File found " + first + "C0.dat ",
                       "[AssignChallenges] File not found " + first + " Changing folder ",
                       "[AssignChallenges] First non-special file " + then + "C0.dat ",
                       "[AssignChallenges] File found " + then + "C0.dat ",
                   }));
}

// More files than stations: the handing out stops with files left in the folder's search, and the
// search is closed after it, so a later file_find_next without its own file_find_first finds nothing.
TEST_F(ChallengesTest, TheFolderSearchIsClosedAfterTheFilesAreHandedOut) {
  Files("SpecialChallenges", 2);
  Files("Challenges", 9);
  Run(qsl_Script_AssignChallengeCharactersToStations);
  ASSERT_NE(FileOfStation(order_.back()), "");
  EXPECT_EQ(file_find_next().Text(), "");
}

TEST_F(ChallengesTest, AStationThatUnlocksATechnologyMayTakeASpecialFileInTheSpecialPass) {
  On(stations_[2]->id, iv::ObjectToUnlock) = oSword;  // the farthest
  int special = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    std::filesystem::remove_all(base_);
    Files("SpecialChallenges", 1);
    Files("Challenges", 9);
    for (CInstance* s : order_) On(s->id, iv::ChallengeFilename) = "";
    Random_SetSeed(seed);
    Run(qsl_Script_AssignChallengeCharactersToStations);
    const bool took = Special(FileOfStation(stations_[2]));
    special += took;
    // Otherwise the special file goes to the nearest station, home, in the ordinary pass.
    EXPECT_EQ(Special(FileOfStation(home_)), !took) << seed;
  }
  EXPECT_GT(special, 4);  // a chance of 0.4
  EXPECT_LT(special, 22);
}

}  // namespace

namespace {

// Seating a station's challenge character: loaded from its file aboard the station's interior at
// the place given, unless the challenge is completed or its file is gone.
TEST_F(ChallengesTest, AStationsChallengeCharacterIsSeatedOnlyWhileItsFileStandsAndItIsNotCompleted) {
  const std::string path = "Scenarios\\Challenges\\Seat.dat";
  CInstance* source = Character("Vex", "Orrin");
  SaveAs(source, path, 0);
  Run(qsl_Script_DestroyContents, {source->id});
  On(home_->id, iv::MyBuilding) = interior_->id;
  const struct {
    const char* what;
    const char* file;
    double completed;
    bool seated;
  } cases[] = {
      {"completed", "Scenarios\\Challenges\\Seat.dat", 1, false},
      {"no file named", "", 0, false},
      {"the file gone", "Scenarios\\Challenges\\Gone.dat", 0, false},
      {"open", "Scenarios\\Challenges\\Seat.dat", 0, true},
  };
  for (const auto& c : cases) {
    const int before = Count(oPlayer);
    On(home_->id, iv::ChallengeFilename) = c.file;
    On(home_->id, iv::ChallengeCompleted) = c.completed;
    Run(qsl_Script_CreateChallengeCharacterForStation, {home_->id, 210, -35});
    ASSERT_EQ(Count(oPlayer), before + (c.seated ? 1 : 0)) << c.what;
    if (!c.seated) continue;
    CInstance* made = LiveOf(oPlayer).back();
    EXPECT_EQ(On(made->id, iv::Name).Text(), "Vex Orrin");
    EXPECT_EQ(On(made->id, iv::ChallengeFilename).Text(), path);
    EXPECT_EQ(On(made->id, iv::ChallengeStation).Real(), home_->id);
    EXPECT_EQ(On(made->id, iv::Parent).Real(), interior_->id);
    EXPECT_EQ(On(made->id, iv::Fore).Real(), 210);
    EXPECT_EQ(On(made->id, iv::Starboard).Real(), -35);
    EXPECT_EQ(On(made->id, iv::IsChallengeCharacter).Real(), 1);
    EXPECT_EQ(On(made->id, iv::CharSelectable).Real(), 1);
    EXPECT_EQ(ContentsFaults(interior_), "");
  }
}

}  // namespace
