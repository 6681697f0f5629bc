// The mission board: offers by the player's progress, the board order, generating twice, intel,
// and the pay bands. The goldens pin the set-up's fixed order of random draws on generated galaxies.
#include <algorithm>
#include <map>
#include <set>

#include "missions_fixture.h"
#include "value/random.h"

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

// Builds boards from a seed and reads them back. BoardFor makes the galaxy, sets progress and
// intel, reseeds the generator and runs the generation script on the computer; Listed gives the
// mission ids in board order. Tests that draw several boards in one galaxy first destroy the
// missions and clear GeneratedMissions.
class MissionBoardTest : public MissionsTest {
 protected:
  std::string BoardFor(uint32_t seed, double liberated, double intel = 0) {
    MakeGalaxy(seed);
    On(player_->id, iv::PersonalMissionIntel) = intel;
    SetLiberated(liberated);
    // Seeding comes after the galaxy and the liberated stations, so the board's draws start at a
    // known point however many draws those steps took. Another random draw between here and the
    // script would change the goldens.
    Random_SetSeed(static_cast<int32_t>(seed));
    OnComputer(qsl_Script_GenerateMissions);
    return Board();
  }
  std::vector<Value> Listed() const {
    std::vector<Value> listed;
    for (int i = 0; i < game::On(computer_->id, iv::MissionCount).Int(); ++i)
      listed.push_back(game::On(computer_->id, iv::Missions)[i]);
    return listed;
  }
};

// No station liberated: Easy to Hard offers without clauses, by rising pay.
TEST_F(MissionBoardTest, GoldenBoardSeed3NothingLiberated) {
  // Difficulty is not read off the pay alone: pay 36 is difficulty 2 here and difficulty 1 on the
  // seed 11 board.
  EXPECT_EQ(BoardFor(3, 0),
            "Steal | clause 0 | The Tanaka Mark III | the Foundry | pay 8 | bonus 0 | difficulty 0\n"
            "Steal | clause 0 | The Reyes Project | the Foundry | pay 11 | bonus 0 | difficulty 0\n"
            "Assassinate | clause 0 | Bram Moreau | Offworld Security | pay 21 | bonus 0 | difficulty 1\n"
            "Steal | clause 0 | The Lindqvist Device | the Foundry | pay 36 | bonus 0 | difficulty 2\n");
}

// Six stations liberated: Audacious and Mistake offers, and clauses (Enigma here) with their bonus;
// the order is by pay and bonus together.
TEST_F(MissionBoardTest, GoldenBoardSeed11SixLiberated) {
  // Pay plus bonus runs 8, 35, 36, 40, 66, 82. Ada Reyes pays 38, less than the 40 listed before
  // it, but the bonus of 28 moves that offer down.
  EXPECT_EQ(BoardFor(11, 6),
            "Capture | clause 0 | Cato Tanaka | Offworld Security | pay 8 | bonus 0 | difficulty 0\n"
            "Assassinate | clause 4 | Ada Okafor | Offworld Security | pay 22 | bonus 13 | difficulty 1\n"
            "Assassinate | clause 0 | Bram Reyes | the Foundry | pay 36 | bonus 0 | difficulty 1\n"
            "Capture | clause 0 | Dara Tanaka | Offworld Security | pay 40 | bonus 0 | difficulty 2\n"
            "Assassinate | clause 4 | Ada Reyes | the Foundry | pay 38 | bonus 28 | difficulty 3\n"
            "Capture | clause 0 | Dara Lindqvist | the Foundry | pay 82 | bonus 0 | difficulty 4\n");
}

// The milestone offer carries the clause its count of liberated stations unlocks; Audacious offers
// come from 3 stations, Mistake offers from 6.
TEST_F(MissionBoardTest, CompositionByProgress) {
  MakeGalaxy(7);
  // Keys are counts of liberated stations, values the clause that must then appear, so 5 stations
  // call for clause 1. Counts outside the map are checked for difficulty, and below 2 for having
  // no clause.
  const std::map<double, double> milestone = {{2, 2}, {4, 4}, {5, 1}, {9, 3}, {11, 5}};
  for (double liberated : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 9.0, 11.0}) {
    SCOPED_TRACE("liberated " + std::to_string(liberated));
    // One galaxy serves all rounds, so the last round's missions must go and the flag be cleared
    // first; running the script again on a filled board adds nothing.
    for (CInstance* m : Missions()) Kill(m);
    RemoveDestroyed();
    On(computer_->id, iv::GeneratedMissions) = 0;
    SetLiberated(liberated);
    Random_SetSeed(static_cast<int32_t>(liberated) + 1);
    OnComputer(qsl_Script_GenerateMissions);
    std::multiset<double> clauses;
    double highest = 0;
    for (const Value& m : Listed()) {
      clauses.insert(On(On(m, iv::Ship), iv::SpecialMissionType).Real());
      highest = std::max(highest, On(m, iv::Difficulty).Real());
    }
    if (milestone.count(liberated)) {
      // At least one, not exactly one, since other offers may carry the same clause: the seed 11
      // golden has clause 4 twice.
      EXPECT_GE(clauses.count(milestone.at(liberated)), 1u);
    }
    // The hardest offer must equal the cap, not just stay under it, so a board that never reaches
    // its top difficulty fails too.
    const double cap = liberated >= 6 ? 4 : liberated >= 3 ? 3 : 2;
    EXPECT_EQ(highest, cap);
    // Below the first clause's count no offer carries a clause.
    if (liberated < 2) {
      EXPECT_EQ(clauses.count(0), clauses.size());
    }
  }
}

TEST_F(MissionBoardTest, OrderIsPersonalFirstThenRisingPayAndBonus) {
  BoardFor(4, 6);
  std::vector<Value> listed = Listed();
  // Five offers give at least four neighbouring pairs, so the loop cannot pass by comparing
  // nothing.
  ASSERT_GE(listed.size(), 5u);
  for (size_t i = 1; i < listed.size(); ++i) {
    double before = On(listed[i - 1], iv::Pay).Real() + On(listed[i - 1], iv::Bonus).Real();
    double after = On(listed[i], iv::Pay).Real() + On(listed[i], iv::Bonus).Real();
    EXPECT_LE(before, after) << i;
    // A tie keeps the order of creation.
    if (before == after) {
      EXPECT_LT(listed[i - 1].Real(), listed[i].Real()) << i;
    }
  }
  EXPECT_EQ(listed.size(), Missions().size());
}

TEST_F(MissionBoardTest, APersonalMissionIsListedFirstWhateverItPays) {
  MakeGalaxy(4);
  Random_SetSeed(4);
  Run(qsl_Script_SetupPersonalMissionFor, {player_->id});
  Value personal = On(player_->id, iv::PersonalMission);
  ASSERT_TRUE(Exists(personal));
  // Raised after set-up and far above an ordinary offer, so sorting by pay would put this mission
  // last.
  On(personal, iv::Pay) = 100000;
  OnComputer(qsl_Script_GenerateMissions);
  ASSERT_FALSE(Listed().empty());
  EXPECT_EQ(Listed()[0], personal);
}

TEST_F(MissionBoardTest, GeneratingTwiceChangesNothing) {
  const std::string first = BoardFor(9, 3);
  const size_t count = Missions().size();
  // The generator is not reseeded, so offers drawn afresh would hardly repeat the first text. The
  // count also catches missions made but not listed.
  OnComputer(qsl_Script_GenerateMissions);
  EXPECT_EQ(Board(), first);
  EXPECT_EQ(Missions().size(), count);
}

TEST_F(MissionBoardTest, IntelGoesToAnOfferAfterTheLastEasyOrMediumOne) {
  // The first round checks this board, drawn with seed 12; the later rounds redraw in the same
  // galaxy with seeds 2 to 12.
  BoardFor(12, 6, 1);
  for (int seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    if (seed > 1) {
      for (CInstance* m : Missions()) Kill(m);
      RemoveDestroyed();
      On(computer_->id, iv::GeneratedMissions) = 0;
      Random_SetSeed(seed);
      OnComputer(qsl_Script_GenerateMissions);
    }
    int withIntel = 0;
    int lastEasy = 0;
    std::vector<Value> listed = Listed();
    for (size_t i = 0; i < listed.size(); ++i)
      if (On(listed[i], iv::Difficulty).Real() < 2) lastEasy = static_cast<int>(i) + 1;
    for (size_t i = 0; i < listed.size(); ++i) {
      if (On(On(listed[i], iv::Ship), iv::HasIntel).Real() != 1) continue;
      withIntel += 1;
      // With the last easy or medium offer at index 2 of five, lastEasy is 3 and intel must sit at
      // 3 or 4. If the last offer is itself easy, lastEasy is 5 and the minimum allows index 4.
      EXPECT_GE(static_cast<int>(i), std::min(lastEasy, static_cast<int>(listed.size()) - 1));
    }
    // The player's intel flag is set once, before the first round, so this also shows that
    // generating a board does not use it up.
    EXPECT_EQ(withIntel, 1);
  }

  // From a failed personal mission on, no intel is given and the flag is cleared.
  for (CInstance* m : Missions()) Kill(m);
  RemoveDestroyed();
  On(computer_->id, iv::GeneratedMissions) = 0;
  On(player_->id, iv::PersonalMissionState) = 2;
  OnComputer(qsl_Script_GenerateMissions);
  EXPECT_EQ(On(player_->id, iv::PersonalMissionIntel).Real(), 0);
  for (const Value& m : Listed()) EXPECT_EQ(On(On(m, iv::Ship), iv::HasIntel).Real(), 0);
}

TEST_F(MissionBoardTest, DifficultyFromPay) {
  // The edges differ: 15 already belongs to band 1, while 40 and 80 still belong to the band below
  // them.
  const std::pair<double, double> bands[] = {{14.9, 0}, {15, 1}, {40, 1}, {40.5, 2}, {60, 2}, {80, 3}, {80.5, 4}};
  for (auto [pay, band] : bands) EXPECT_EQ(Run(qsl_Script_GetDifficultyFromPay, {pay}).Real(), band) << pay;
}

}  // namespace
