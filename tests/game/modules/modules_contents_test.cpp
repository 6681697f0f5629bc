// A ship's contents list: members join at the end, leave by taking the last member into their
// slot, are reported when the bookkeeping is wrong, sleep and wake with the ship, and can be
// searched for the nearest of an exact object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/resources.h"
#include "game/startup/crash.h"
#include "modules_fixture.h"
#include "support/builtin_harness.h"

using namespace game;

namespace {

class ModulesContentsTest : public ModulesTest {
 protected:
  ModulesContentsTest() { ship_ = Ship(); }
  std::vector<std::string> NamesOf(CInstance* ship) {
    std::vector<std::string> names;
    for (int64_t i = 0; i < On(ship->id, iv::ContentsCount).Int(); ++i)
      names.push_back(On(ship->id, iv::ContentsNames)[static_cast<double>(i)].Text());
    return names;
  }
  void Add(CInstance* in) { Run(qsl_Script_AddToParentsContents, {in->id}); }
  void Remove(CInstance* in) { Run(qsl_Script_RemoveFromParentsContents, {in->id}); }
  std::vector<double> Ids(std::initializer_list<CInstance*> list) {
    std::vector<double> ids;
    for (CInstance* in : list) ids.push_back(in->id);
    return ids;
  }
  CInstance* ship_;
};

TEST_F(ModulesContentsTest, TheFirstMemberTakesSlotZeroWithItsName) {
  CInstance* crate = Aboard(ship_, oLoot, 10, 10);
  EXPECT_EQ(ContentsOf(ship_), Ids({crate}));
  EXPECT_EQ(NamesOf(ship_), std::vector<std::string>{"oLoot"});
  EXPECT_EQ(Real(crate, iv::ContentsIndex), 0);
  EXPECT_EQ(Real(Aboard(ship_, oDoor, 0, 0), iv::ContentsIndex), 1);
}

TEST_F(ModulesContentsTest, AnInstanceAboardNothingIsReportedAndNotListed) {
  CInstance* loose = Make(oLoot);
  On(loose->id, iv::Parent) = loose->id;
  Add(loose);
  EXPECT_TRUE(Reported("Add to parents contents, but I don't have a parent. I'm a  oLoot"));
  EXPECT_TRUE(ContentsOf(ship_).empty());
}

TEST_F(ModulesContentsTest, AddingTwiceIsReportedAndListsItTwice) {
  CInstance* crate = Aboard(ship_, oLoot, 10, 10);
  Add(crate);
  EXPECT_TRUE(Reported("Adding  oLoot to parents contents but I'm already in there!"));
  EXPECT_EQ(ContentsOf(ship_), Ids({crate, crate}));
}

// The scan for a member already listed compares as == compares (within the epsilon, a number with a
// text never equal) and walks the places below the count as the loop's arithmetic walks them: a
// count with a fraction takes the next place, a count within the epsilon of a whole number does not.
// Past the list's end the place reads as the runtime reads it. The instance is always listed after.
TEST_F(ModulesContentsTest, TheScanForAMemberAlreadyListedComparesAndCountsAsTheScriptsDo) {
  struct Case {
    const char* what;
    std::vector<double> offsets;  // each member: the crate's id plus this (NAN: the text "x")
    double count;                 // NAN: the 64-bit integer 2
    int reports;                  // "already in there" reports
    double listedAt;              // where the crate is then listed
  };
  const Case cases[] = {
      {"not listed", {1, 2, 3}, 3, 0, 3},
      {"listed last of many", {1, 2, 3, 4, 5, 6, 0}, 7, 1, 7},
      {"listed twice", {0, 1, 0}, 3, 2, 3},
      {"just off the id", {1, 2, 1e-9}, 3, 0, 3},
      {"a text between", {NAN, 0}, 2, 1, 2},
      {"a fraction takes the next place", {1, 0}, 1.5, 1, 1},
      {"within the epsilon of a whole count", {1, 0}, 1 + 1e-12, 0, 1 + 1e-12},
      {"a count that is a 64-bit integer", {1, 0}, NAN, 1, 2},
      {"a count past the list's end", {1}, 3, 0, 3},
      {"listed first, the count past the list's end", {0}, 3, 1, 3},
      {"listed first of many", {0, 1, 2, 3}, 4, 1, 4},
      {"listed past the count, which stops the scan inside the list", {1, 0, 0}, 1, 0, 1},
      {"texts among the members", {NAN, 0, NAN, 1, 0}, 5, 2, 5},
  };
  for (const Case& c : cases) {
    CInstance* ship = Ship();
    CInstance* crate = Make(oLoot);
    On(crate->id, iv::Parent) = ship->id;
    for (size_t k = 0; k < c.offsets.size(); ++k)
      On(ship->id, iv::Contents)[static_cast<double>(k)] =
          std::isnan(c.offsets[k]) ? Value("x") : Value(crate->id + c.offsets[k]);
    On(ship->id, iv::ContentsCount) = std::isnan(c.count) ? Value::Int64(2) : Value(c.count);
    const long long before = Crash_ReportCount();
    Add(crate);
    EXPECT_EQ(Crash_ReportCount() - before, c.reports) << c.what;
    EXPECT_EQ(On(ship->id, iv::Contents)[c.listedAt].Real(), crate->id) << c.what;
    EXPECT_EQ(Real(crate, iv::ContentsIndex), std::isnan(c.count) ? 2 : c.count) << c.what;
  }
}

// Near an instance id no two numbers lie within the epsilon, but an object index names an instance
// too (its first one): a member within the epsilon of the index is that member.
TEST_F(ModulesContentsTest, AMemberWithinTheEpsilonOfTheInstanceIsAlreadyListed) {
  CInstance* ship = Ship();
  CInstance* crate = Make(oLoot);
  On(crate->id, iv::Parent) = ship->id;
  for (const auto& [offset, reports] : {std::pair{5e-12, 1}, std::pair{-5e-12, 1}, std::pair{2e-11, 0}}) {
    On(ship->id, iv::Contents)[0] = oLoot + offset;
    On(ship->id, iv::ContentsCount) = 1;
    const long long before = Crash_ReportCount();
    Run(qsl_Script_AddToParentsContents, {static_cast<double>(oLoot)});
    EXPECT_EQ(Crash_ReportCount() - before, reports) << offset;
    EXPECT_EQ(On(ship->id, iv::Contents)[1].Real(), oLoot) << offset;
  }
}

TEST_F(ModulesContentsTest, RemovingMovesTheLastMemberIntoTheFreedSlot) {
  CInstance* a = Aboard(ship_, oLoot, 0, 0);
  CInstance* b = Aboard(ship_, oDoor, 0, 0);
  CInstance* c = Aboard(ship_, oTerminal, 0, 0);
  Remove(b);
  EXPECT_EQ(ContentsOf(ship_), Ids({a, c}));
  EXPECT_EQ(NamesOf(ship_), (std::vector<std::string>{"oLoot", "oTerminal"}));
  EXPECT_EQ(On(ship_->id, iv::Contents)[2].Real(), c->id);  // a former slot, no longer a member
  EXPECT_EQ(Real(a, iv::ContentsIndex), 0);
  EXPECT_EQ(Real(c, iv::ContentsIndex), 1);
  EXPECT_EQ(Real(b, iv::Parent), b->id);
  Remove(a);
  Remove(c);
  EXPECT_EQ(Real(ship_, iv::ContentsCount), 0);
  EXPECT_FALSE(AnyReport());
}

TEST_F(ModulesContentsTest, AnInstanceListedTwiceLeavesExactlyItsOwnEntries) {
  CInstance* a = Aboard(ship_, oLoot, 0, 0);
  CInstance* b = Aboard(ship_, oDoor, 0, 0);
  Add(a);
  CInstance* c = Aboard(ship_, oTerminal, 0, 0);
  CInstance* d = Aboard(ship_, oLoot, 0, 0);
  Remove(a);
  std::vector<double> left = ContentsOf(ship_);
  for (size_t i = 0; i < left.size(); ++i)
    EXPECT_EQ(On(left[i], iv::ContentsIndex).Real(), static_cast<double>(i));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, Ids({b, c, d}));
  EXPECT_TRUE(Reported("Found  oLoot 2 times when trying to remove from contents list."));
  EXPECT_FALSE(Reported("I'm still in parents contents after I JUST NOW removed myself."));
  // The same when the doubled entries sit at the end of the list.
  Add(b);
  Remove(b);
  left = ContentsOf(ship_);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, Ids({c, d}));
}

TEST_F(ModulesContentsTest, RemovingAnUnlistedInstanceReportsAndStillCutsItLoose) {
  CInstance* a = Aboard(ship_, oLoot, 0, 0);
  CInstance* stray = Make(oLoot);
  On(stray->id, iv::Parent) = ship_->id;
  Remove(stray);
  EXPECT_TRUE(Reported("Trying to remove a oLoot from contents list, but couldn't find it in there."));
  EXPECT_EQ(ContentsOf(ship_), Ids({a}));
  EXPECT_EQ(Real(stray, iv::Parent), stray->id);
}

TEST_F(ModulesContentsTest, RemovingTheObjectiveClearsTheShipsObjectiveButThePlayerNeverDoes) {
  CInstance* goal = Aboard(ship_, oLoot, 0, 0);
  On(ship_->id, iv::Objective) = goal->id;
  On(ship_->id, iv::ObjectiveType) = "Steal";
  Remove(goal);
  EXPECT_EQ(Real(ship_, iv::Objective), oNoone);
  EXPECT_EQ(On(ship_->id, iv::ObjectiveType).Text(), "");

  CInstance* player = Aboard(ship_, oPlayer, 0, 0);
  Global(gv::Player) = player->id;
  On(ship_->id, iv::Objective) = player->id;
  On(ship_->id, iv::ObjectiveType) = "Rescue";
  Remove(player);
  EXPECT_EQ(Real(ship_, iv::Objective), player->id);
  EXPECT_EQ(On(ship_->id, iv::ObjectiveType).Text(), "Rescue");
  EXPECT_EQ(Real(ship_, iv::ContentsCount), 0);
}

TEST_F(ModulesContentsTest, RemovingSomethingAboardNothingIsSilentExceptForThePod) {
  CInstance* loose = Make(oLoot);
  On(loose->id, iv::Parent) = loose->id;
  Remove(loose);
  EXPECT_FALSE(AnyReport());
  CInstance* pod = Make(oPlayerShip);
  On(pod->id, iv::Parent) = pod->id;
  Remove(pod);
  EXPECT_TRUE(Reported("Trying to removefromcontents  oPlayerShip  which has no parent"));
}

TEST_F(ModulesContentsTest, AParentThatIsGoneIsReportedAndTheInstanceCutLoose) {
  CInstance* other = Ship();
  CInstance* crate = Aboard(other, oLoot, 0, 0);
  Doom(other);
  Remove(crate);
  EXPECT_TRUE(Reported("Trying to removefromcontents  oLoot  but parent doesn't exist"));
  EXPECT_EQ(Real(crate, iv::Parent), crate->id);
}

TEST_F(ModulesContentsTest, AContainerThatNeverStartedItsListHoldsNothing) {
  CInstance* bare = Make(oShip);
  On(bare->id, iv::ContentsCount) = Value();
  CInstance* crate = Make(oLoot);
  On(crate->id, iv::Parent) = bare->id;
  Remove(crate);
  EXPECT_TRUE(Reported("Trying to remove a oLoot from contents list, but couldn't find it in there."));
  EXPECT_EQ(Real(crate, iv::Parent), crate->id);
  On(crate->id, iv::Parent) = bare->id;
  Add(crate);
  EXPECT_EQ(ContentsOf(bare), Ids({crate}));
}

TEST_F(ModulesContentsTest, ASleepingMemberIsWokenToLeave) {
  CInstance* crate = Aboard(ship_, oLoot, 0, 0);
  crate->deactivated = 1;
  Remove(crate);
  EXPECT_FALSE(Asleep(crate));
  EXPECT_EQ(Real(ship_, iv::ContentsCount), 0);
  EXPECT_EQ(Real(crate, iv::Parent), crate->id);
}

// The names are rebuilt for every member, sleeping ones too: a member asleep with its ship keeps
// its last known type.
TEST_F(ModulesContentsTest, ASleepingMemberKeepsItsNameWhenAnotherLeaves) {
  CInstance* a = Aboard(ship_, oLoot, 0, 0);
  CInstance* door = Aboard(ship_, oDoor, 0, 0);
  CInstance* terminal = Aboard(ship_, oTerminal, 0, 0);
  door->deactivated = 1;
  terminal->deactivated = 1;
  Remove(a);
  EXPECT_EQ(ContentsOf(ship_), Ids({terminal, door}));
  EXPECT_EQ(NamesOf(ship_), (std::vector<std::string>{"oTerminal", "oDoor"}));
  EXPECT_TRUE(Asleep(door));
  EXPECT_FALSE(AnyReport());
}

TEST_F(ModulesContentsTest, RemovingWhatDoesNotExistIsReported) {
  CInstance* crate = Aboard(ship_, oLoot, 0, 0);
  Doom(crate);
  Remove(crate);
  EXPECT_TRUE(Reported("'with' failed in removefromcontents, undefined probably doesnt exist"));
}

TEST_F(ModulesContentsTest, ASleepingShipKeepsAirlocksThePodThePlayerAndTheObjectivesAwake) {
  CInstance* airlock = Aboard(ship_, oAirlock, 0, 0);
  CInstance* pod = Aboard(ship_, oPlayerShip, 0, 0);
  CInstance* player = Aboard(ship_, oPlayer, 0, 0);
  CInstance* resting = Aboard(ship_, oPlayer, 0, 0);
  CInstance* shipGoal = Aboard(ship_, oLoot, 0, 0);
  CInstance* missionGoal = Aboard(ship_, oLoot, 0, 0);
  CInstance* crate = Aboard(ship_, oLoot, 0, 0);
  CInstance* guard = Aboard(ship_, oEnemy, 0, 0);
  On(player->id, iv::Resting) = 0;
  On(resting->id, iv::Resting) = 1;
  On(ship_->id, iv::Objective) = shipGoal->id;
  Global(gv::Objective) = missionGoal->id;
  CInstance* handle = Make(oUseHandle);
  On(guard->id, iv::UseHandle) = handle->id;
  // One module cell, where the guard stands in the contents grid.
  On(ship_->id, iv::ModuleLength) = 256;
  On(ship_->id, iv::ModuleWidth) = 256;
  On(ship_->id, iv::ModulesLong) = 1;
  On(ship_->id, iv::ModulesWide) = 1;
  Run(qsl_Script_InitialiseContentsGrid, {}, ship_);
  Run(qsl_Script_UpdateContentsGrid, {}, ship_);
  const double cell = On(ship_->id, iv::ContentsGrid)[0].Real();
  ASSERT_EQ(CallBuiltin("ds_list_size", {cell}).v.real, 3);  // the two players and the guard

  Run(qsl_Script_DeactivateMyContents, {}, ship_);
  for (CInstance* awake : {airlock, pod, player, shipGoal, missionGoal}) EXPECT_FALSE(Asleep(awake));
  for (CInstance* asleep : {resting, crate, guard, handle}) EXPECT_TRUE(Asleep(asleep));
  EXPECT_EQ(Real(ship_, iv::ContentsActive), 0);
  EXPECT_EQ(CallBuiltin("ds_list_size", {cell}).v.real, 0);  // the grid was emptied

  Run(qsl_Script_ActivateMyContents, {}, ship_);
  for (CInstance* in : {resting, crate, guard}) EXPECT_FALSE(Asleep(in));
  EXPECT_EQ(Real(ship_, iv::ContentsActive), 1);
}

TEST_F(ModulesContentsTest, TheNearestMemberOfExactlyThatObject) {
  EXPECT_EQ(Run(qsl_Script_NearestContentsOfType, {1000, 1000, oLoot, ship_->id}).Real(), oNoone);
  CInstance* far = Aboard(ship_, oLoot, 100, 0);
  CInstance* near = Aboard(ship_, oLoot, 0, 30);
  CInstance* tie = Aboard(ship_, oLoot, 0, -30);
  Aboard(ship_, oEnemy, 0, 1);  // a child of a person, not a person
  EXPECT_EQ(Run(qsl_Script_NearestContentsOfType, {1000, 1000, oLoot, ship_->id}).Real(), near->id);
  EXPECT_EQ(Run(qsl_Script_NearestContentsOfType, {1000, 1000, oEnemies, ship_->id}).Real(), oNoone);
  near->deactivated = 1;
  EXPECT_EQ(Run(qsl_Script_NearestContentsOfType, {1000, 1000, oLoot, ship_->id}).Real(), tie->id);
  EXPECT_EQ(Run(qsl_Script_NearestContentsOfType, {1090, 1000, oLoot, ship_->id}).Real(), far->id);
}

}  // namespace
