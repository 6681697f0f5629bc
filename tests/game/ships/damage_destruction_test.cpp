// Modules blown off a ship one at a time, in a batch, or by a blast radius: the ship's books stay
// whole, the pod docked at a lost module is let go, and the sounds tell near from far.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"

using namespace game;

namespace {

class DamageDestructionTest : public DamageTest {
 protected:
  DamageDestructionTest() { Global(gv::TimeScale) = 1; }
  // Runs the ship's batch until its turn comes (once every tenth of a second, by its id).
  void RunBatch(CInstance* ship) {
    for (int step = 0; step < 12 && Real(ship, iv::DestroyModuleCount) > 0; ++step) {
      On(oTime, iv::Step) = step;
      Run(qsl_Script_DestroyMultipleModules, {"Collision"}, ship);
    }
  }
  int Count(int32_t sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
};

TEST_F(DamageDestructionTest, RemovingAMiddleTurretRenumbersTheOnesBehindIt) {
  CInstance* ship = ShipFromText({"TTTT", "MEEM", "MMMM"});
  Value id = ship->id;
  ASSERT_EQ(Real(ship, iv::TurretCount), 4);
  Run(qsl_Script_DestroyModule, {Cell(2, 1)->id, "missile"});
  EXPECT_EQ(Real(ship, iv::TurretCount), 3);
  EXPECT_EQ(Faults(id), "");
  // The renumbered turret is the one a later loss takes out.
  Run(qsl_Script_DestroyModule, {Cell(2, 2)->id, "missile"});
  EXPECT_EQ(Real(ship, iv::TurretCount), 2);
  EXPECT_EQ(On(id, iv::Turret)[0].Real(), Cell(2, 0)->id);
  EXPECT_EQ(On(id, iv::Turret)[1].Real(), Cell(2, 3)->id);
  // A thruster lowers only the thruster count; the freed list slot holds oNoone.
  Run(qsl_Script_DestroyModule, {Cell(1, 1)->id, "missile"});
  EXPECT_EQ(Real(ship, iv::ThrusterCount), 1);
  EXPECT_EQ(On(id, iv::ModuleList)[Real(ship, iv::ModuleCount)].Real(), oNoone);
  EXPECT_EQ(Faults(id), "");
}

// Within a batch the split comes last, so each removal finds the books the one before it left:
// at every module's explosion the module list and turret list are numbered by position.
TEST_F(DamageDestructionTest, EachRemovalOfABatchLeavesTheBooksNumberedForTheNext) {
  CInstance* ship = ShipFromText({"TTTT", "MMMM"});
  Value id = ship->id;
  std::string faults;
  onBurst = [&] {
    for (int i = 0; i < Real(ship, iv::TurretCount); ++i)
      if (!(On(On(id, iv::Turret)[i], iv::TurretIndex) == i)) faults += "turret " + std::to_string(i) + "\n";
    for (int i = 0; i < Real(ship, iv::ModuleCount); ++i)
      if (!(On(On(id, iv::ModuleList)[i], iv::Index) == i)) faults += "module " + std::to_string(i) + "\n";
  };
  On(id, iv::DestroyedModules)[0] = Cell(1, 1)->id;
  On(id, iv::DestroyedModules)[1] = Cell(1, 2)->id;
  On(id, iv::DestroyedModules)[2] = Cell(0, 0)->id;
  On(id, iv::DestroyModuleCount) = 3;
  RunBatch(ship);
  EXPECT_EQ(CallsOf("ConfigureParticleBurst").size(), 3u);
  EXPECT_EQ(faults, "");
  // The aft-port module's loss cut the first turret off; the ship kept the larger piece.
  EXPECT_EQ(Ownership(), "a..S\n.SSS\n");
  EXPECT_EQ(Real(ship, iv::TurretCount), 1);
  EXPECT_EQ(Faults(id), "");
}

// The modules behind each lost one move up a place: at every later explosion of the batch the list
// is the ship's first list less the modules lost so far, in its order, each module numbered by its
// place and the freed places at the end holding oNoone. Losses at the front, the back, the middle
// and next to each other.
TEST_F(DamageDestructionTest, EachLossMovesTheModulesBehindItUpInOrder) {
  struct Case {
    const char* name;
    std::vector<int> lost;  // places in the first module list
  };
  const Case cases[] = {
      {"front", {0, 1}},         {"back", {7, 6}},          {"middle", {3, 4, 2}},
      {"spread", {0, 7, 3, 5}},  {"next to last", {6, 1}},  {"one", {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* ship = ShipFromText({"MMMM", "MMMM"});
    const Value id = ship->id;
    std::vector<double> first;
    for (int i = 0; i < 8; ++i) first.push_back(On(id, iv::ModuleList)[i].Real());
    std::vector<double> expected = first;
    size_t bursts = 0;
    std::string faults;
    onBurst = [&] {
      // The burst of loss n comes before that loss: the books show the losses before it.
      for (size_t n = 0; n < bursts; ++n) {
        const double lost = first[static_cast<size_t>(c.lost[n])];
        if (std::find(expected.begin(), expected.end(), lost) != expected.end())
          expected.erase(std::find(expected.begin(), expected.end(), lost));
      }
      bursts += 1;
      const int64_t count = Real(ship, iv::ModuleCount);
      if (count != static_cast<int64_t>(expected.size())) faults += "count\n";
      for (int64_t i = 0; i < 8; ++i) {
        const Value m = On(id, iv::ModuleList)[i];
        if (i < count) {
          if (i < static_cast<int64_t>(expected.size()) && m.Real() != expected[static_cast<size_t>(i)])
            faults += "order at " + std::to_string(i) + "\n";
          if (!(On(m, iv::Index) == i)) faults += "index at " + std::to_string(i) + "\n";
        } else if (!(m == oNoone)) {
          faults += "freed place " + std::to_string(i) + "\n";
        }
      }
    };
    for (size_t n = 0; n < c.lost.size(); ++n)
      On(id, iv::DestroyedModules)[static_cast<int>(n)] = first[static_cast<size_t>(c.lost[n])];
    On(id, iv::DestroyModuleCount) = static_cast<double>(c.lost.size());
    RunBatch(ship);
    onBurst = nullptr;
    EXPECT_EQ(bursts, c.lost.size());
    EXPECT_EQ(faults, "");
  }
}

// The modules behind a lost one move up the same whether the ship's list is held by the ship
// alone (moved where it is) or also by another value (moved in a copy of its own): at the second
// loss's burst the list is the first less the first loss, each module numbered by its place, and
// another holder still sees the first list whole.
TEST_F(DamageDestructionTest, ALossMovesTheListUpTheSameHoweverTheListIsHeld) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "alone");
    CInstance* ship = ShipFromText({"MMMM", "MMMM"});
    const Value id = ship->id;
    std::vector<double> first;
    for (int i = 0; i < 8; ++i) first.push_back(On(id, iv::ModuleList)[i].Real());
    const Value held = shared ? Value(On(id, iv::ModuleList)) : Value();
    std::vector<double> expected = first;
    expected.erase(expected.begin() + 2);
    std::string faults;
    int bursts = 0;
    onBurst = [&] {
      if (++bursts != 2) return;
      for (int i = 0; i < 7; ++i) {
        const Value m = On(id, iv::ModuleList)[i];
        if (m.Real() != expected[static_cast<size_t>(i)]) faults += "order at " + std::to_string(i) + "\n";
        if (!(On(m, iv::Index) == i)) faults += "index at " + std::to_string(i) + "\n";
      }
      if (shared)
        for (int i = 0; i < 8; ++i)
          if (held[i].Real() != first[static_cast<size_t>(i)]) faults += "held at " + std::to_string(i) + "\n";
    };
    On(id, iv::DestroyedModules)[0] = first[2];
    On(id, iv::DestroyedModules)[1] = first[6];
    On(id, iv::DestroyModuleCount) = 2;
    RunBatch(ship);
    onBurst = nullptr;
    EXPECT_EQ(bursts, 2);
    EXPECT_EQ(faults, "");
  }
}

TEST_F(DamageDestructionTest, ABatchNamingAModuleTwiceDestroysItOnceAndSplitsOnce) {
  CInstance* ship = ShipFromText({"BMMM"});
  Value id = ship->id;
  const Value m = Cell(0, 2)->id;
  On(id, iv::DestroyedModules)[0] = m;
  On(id, iv::DestroyedModules)[1] = m;
  On(id, iv::DestroyedModules)[2] = Cell(0, 3)->id;
  On(id, iv::DestroyModuleCount) = 3;
  RunBatch(ship);
  EXPECT_EQ(Real(ship, iv::DestroyModuleCount), 0);
  EXPECT_EQ(Ownership(), "SS..\n");
  EXPECT_EQ(Real(ship, iv::ModuleCount), 2);
  // One shake, one pair of sounds, no alarm.
  EXPECT_EQ(Count(aDistantExplosion), 1);
  EXPECT_EQ(CallsOf("ConfigureParticleBurst").size(), 2u);
  EXPECT_EQ(Real(ship, iv::Alarm), 0);
  EXPECT_EQ(Faults(id), "");
  // A batch whose modules are all gone makes nothing happen and is emptied all the same.
  sounds.clear();
  On(id, iv::DestroyedModules)[0] = m;
  On(id, iv::DestroyModuleCount) = 1;
  RunBatch(ship);
  EXPECT_EQ(Real(ship, iv::DestroyModuleCount), 0);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(DamageDestructionTest, AStationKeepsItsModulesAndItsBatch) {
  CInstance* ship = ShipFromText({"MM"});
  On(ship->id, iv::Station) = 1;
  Run(qsl_Script_DestroyModule, {Cell(0, 0)->id, "missile"});
  EXPECT_TRUE(Alive(Cell(0, 0)));
  EXPECT_TRUE(sounds.empty());
  On(ship->id, iv::DestroyedModules)[0] = Cell(0, 1)->id;
  On(ship->id, iv::DestroyModuleCount) = 1;
  RunBatch(ship);
  EXPECT_EQ(Real(ship, iv::DestroyModuleCount), 1);
  EXPECT_TRUE(Alive(Cell(0, 1)));
}

TEST_F(DamageDestructionTest, TheNearExplosionIsHeardOnlyWhileTheCameraFollowsSomethingAboard) {
  CInstance* other = ShipFromText({"M"});
  CInstance* ship = ShipFromText({"BMMM"});
  CInstance* watched = Put(ship, oEnemy, 128, 128);
  On(oCamera, iv::Object) = watched->id;
  Run(qsl_Script_DestroyModule, {Cell(0, 3)->id, "missile"});
  EXPECT_EQ(Count(aDistantExplosion), 1);
  EXPECT_EQ(Count(aExplosion), 1);
  sounds.clear();
  On(oCamera, iv::Object) = Put(other, oEnemy, 128, 128)->id;
  Run(qsl_Script_DestroyModule, {On(ship->id, iv::ModuleList)[2], "missile"});
  EXPECT_EQ(Count(aDistantExplosion), 1);
  EXPECT_EQ(Count(aExplosion), 0);
}

TEST_F(DamageDestructionTest, ABarrelDestroysItsModuleAndThoseItsBlastReaches) {
  struct Case {
    double radius;
    const char* after;
  };
  // The barrel stands in the middle of a 3 by 3 ship.
  // The blast samples the barrel's module, a radius away along both axes and along the diagonals
  // (a sample beyond the grid finds nothing); '#' is a module still standing.
  const Case cases[] = {{100, "###\n#.#\n###\n"}, {150, "#.#\n...\n#.#\n"}, {400, ".#.\n#.#\n.#.\n"}};
  for (const Case& c : cases) {
    CInstance* ship = ShipFromText({"MMM", "MMM", "MMM"});
    CInstance* barrel = Put(ship, oFuelBarrel, 384, 384);
    On(barrel->id, iv::BlastRadius) = c.radius;
    On(barrel->id, iv::DiagonalBlastRadius) = c.radius * std::sqrt(0.5);
    Run(qsl_Script_DestroyAllModulesInBlastRadius, {"Fuel Barrel"}, barrel);
    std::string standing = Ownership();
    for (char& ch : standing)
      if (ch != '.' && ch != '\n') ch = '#';
    EXPECT_EQ(standing, c.after) << c.radius;
    for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
  }
  // A barrel aboard nothing destroys nothing.
  CInstance* ship = ShipFromText({"M"});
  CInstance* loose = Make(oFuelBarrel);
  On(loose->id, iv::Parent) = loose->id;
  On(loose->id, iv::BlastRadius) = 400;
  Run(qsl_Script_DestroyAllModulesInBlastRadius, {"Fuel Barrel"}, loose);
  EXPECT_TRUE(Alive(ship));
}

TEST_F(DamageDestructionTest, ThePodDockedAtTheLostModuleIsThrownOffWithThePlayerAboardIt) {
  CInstance* ship = ShipFromText({"BMM"});
  CInstance* airlock = Put(ship, oAirlock, 128, 752);
  On(airlock->id, iv::MyModule) = Cell(0, 2)->id;
  CInstance* pod = Put(ship, oPlayerShip, 128, 800);
  On(pod->id, iv::MyAirlock) = airlock->id;
  On(pod->id, iv::State) = 1;
  On(pod->id, iv::NewState) = 1;
  // Its outline on the ship, as docking leaves it.
  On(pod->id, iv::AftMost) = 96;
  On(pod->id, iv::ForeMost) = 160;
  On(pod->id, iv::PortMost) = 770;
  On(pod->id, iv::StarboardMost) = 900;
  Global(gv::PlayerShip) = pod->id;
  // The player stands elsewhere: only the pod goes.
  CInstance* player = Put(ship, oPlayer, 128, 128);
  On(player->id, bv::x) = -5000;
  Global(gv::Player) = player->id;
  Run(qsl_Script_DestroyModule, {Cell(0, 1)->id, "missile"});
  // Still docked, on the piece its airlock went with.
  const Value piece = On(pod->id, iv::Parent);
  EXPECT_NE(piece, pod->id);
  EXPECT_EQ(On(pod->id, iv::NewState).Real(), 1);
  const double shipX = On(piece, iv::xSpeed).Real(), shipY = On(piece, iv::ySpeed).Real();
  Run(qsl_Script_DestroyModule, {Cell(0, 2)->id, "missile"});
  // Off the ship and flying away from the airlock at 3000 relative to it.
  EXPECT_EQ(On(pod->id, iv::Parent), pod->id);
  EXPECT_EQ(On(pod->id, iv::NewState).Real(), 0);
  EXPECT_NEAR(std::hypot(On(pod->id, iv::xSpeed).Real() - shipX, On(pod->id, iv::ySpeed).Real() - shipY), 3000, 1e-2);
  // Straight out behind the pod, the way it faces turned round, on both axes.
  const double away = (On(pod->id, iv::MyImageAngle).Real() + 180) * M_PI / 180;
  EXPECT_NEAR(On(pod->id, iv::xSpeed).Real() - shipX, 3000 * std::cos(away), 0.05);
  EXPECT_NEAR(On(pod->id, iv::ySpeed).Real() - shipY, -3000 * std::sin(away), 0.05);
  // The player standing elsewhere is not handed the pod.
  EXPECT_FALSE(On(player->id, iv::Controlling) == pod->id);
}

}  // namespace
