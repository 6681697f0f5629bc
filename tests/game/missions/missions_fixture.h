// A test of missions: a generated galaxy (the galaxy test host, where instance_create runs create
// events), the tuning numbers, enumerations and kit tables the start script sets, a player
// character standing at the home station and a mission computer.
// The player's faction gets as many stations as a test's count of liberated stations.
#pragma once
#include <string>
#include <vector>

#include "galaxy_fixture.h"

class MissionsTest : public GalaxyTest {
 protected:
  MissionsTest();
  ~MissionsTest() override;

  // Generates the galaxy of the seed and puts the player at its home station.
  void MakeGalaxy(uint32_t seed);
  // A player character with no career yet, and a mission computer whose board is not generated.
  void MakePlayerAndComputer();
  // Gives the player's faction stations of the galaxy until it holds this many.
  void SetLiberated(double count);
  // Runs a script on the mission computer.
  game::Value OnComputer(ScriptFunction f, std::initializer_list<game::Value> args = {});
  // Runs a script with an instance as self.
  game::Value RunOn(const game::Value& self, ScriptFunction f, std::initializer_list<game::Value> args = {});
  // Runs one step event of every live mission, in creation order, and removes what was destroyed.
  void StepMissions();
  // Live missions in creation order.
  std::vector<CInstance*> Missions() const { return Live(26); }
  // The result screens opened so far (live instances).
  std::vector<CInstance*> ResultScreens() const { return Live(27); }
  // The board as text, one offer a line: type, clause, target, faction, pay, bonus, difficulty.
  std::string Board() const;
  // The offer as one line of the board.
  static std::string Line(const game::Value& mission);
  // Lines of the script console containing the text.
  int ScriptLinesWith(const std::string& text) const;
  // Lines of the main log holding the text: what the player was told.
  int MainLinesWith(const std::string& text) const;

  CInstance* player_ = nullptr;
  CInstance* computer_ = nullptr;
};
