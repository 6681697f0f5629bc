// A test of game scripts: the game test host with every object of the manifest, and helpers to
// run a script on an instance and read the game's variables.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>
#include <utility>
#include <cstdint>

#include "achievement_log.h"
#include "game/script/script.h"
#include "game/script/runtime_constants.h"
#include "object/instance.h"
#include "support/game_host.h"

class GameTest : public testing::Test {
 protected:
  GameTest();
  ~GameTest() override;

  // Runs a compiled piece on `self` (an instance of oDebug's neighbour, oEverything, by default).
  game::Value Run(ScriptFunction f, std::initializer_list<game::Value> args = {}, CInstance* self = nullptr);
  // A new instance of the object (no event runs).
  CInstance* Make(int32_t objectIndex, float x = 0, float y = 0) { return host_.Create(objectIndex, x, y); }
  // The last line written to the script console, or "".
  std::string LastScriptLine() const;
  // The arguments of each draw_sprite_ext call recorded of the sprite, read as numbers (the record
  // prints reals to two decimals).
  std::vector<std::vector<double>> SpriteDraws(int32_t sprite) const;
  // The draw-order scale the start script sets before any controller exists (every depth constant).
  void SetStartDepths();
  // The tuning numbers the start script sets before any controller exists (speed limits, thrust,
  // sensor range, momentum thresholds, the economy).
  void SetStartTuning();
  // The word lists the start sets before any controller exists (the stations' names among them).
  void SetStartWordLists();
  // The galaxy controller as its creation leaves it (its colours and backdrop layers, no station,
  // route or liberation yet, not over), its file named as the start names the first slot's
  // ("Galaxy 1\Galaxy.txt", its folder made in the host's save area): what saves the galaxy, a
  // liberation or a settled mission, writes it there.
  void CreateGalaxyController(CInstance* galaxy);

  // From now on the achievements raised are read from the game's log (which this switches on).
  void WatchAchievements() { achievements_ = std::make_unique<AchievementLog>(host_); }
  // The achievements raised since watching began (null before).
  AchievementLog* AchievementWatch() const { return achievements_.get(); }

  // The set the start made in the global, let go of and made again empty, as a fresh start leaves it
  // (the fixture's end lets go of it).
  void RemakeStartSet(game::GlobalSlot slot);

  // The constant tables the start script fills before any controller exists, by its own steps and
  // in its order: the tuning numbers, the depth scale, the enumerations, the word lists, the gun
  // sprites, the interface colours, the item tables and the name lists read from the game's folder.
  void RunStartTables();
  // The start's step that builds the gun sprites' tables, run again (after the sprite names a test
  // gives): the tables an earlier run made go first, as a fresh start has none.
  void ConfigureGunSprites();
  // The start's step that fills the item tables, run again: the set of workshop items in use it
  // makes replaces the one the start made before, which goes first, as a fresh start has none.
  void SetItemTables();
  // The start's step that opens the game's log, run again: the log's channel set the start made
  // before goes first.
  void LogFileInitialise();
  // Runs a piece of the test's own that runs the start's table steps again (the gun sprites' and
  // the item tables among them): what the start made of those goes first, as a restart lets it go.
  void RerunStartSteps(ScriptFunction steps);

  // The game's end as the fixture's end takes it: the workshop manager's tables go, then the test's
  // instances as the game leaves them. A fixture whose own end must come after (its answers and
  // grids still there for the destroy events) calls it first; the fixture's end calls it again.
  void EndGame();
  // The tables of every workshop manager alive go, as the game's end lets them go: a test that
  // ends a manager's life before its own end calls it first.
  void LetGoOfWorkshopManagerTables();

  GameHost host_;
  CInstance* runner_;  // the instance scripts run on unless a test names another

 private:
  std::unique_ptr<AchievementLog> achievements_;
  // The sets the start makes, which the fixture's end lets go: each global and what it held then.
  std::vector<std::pair<game::GlobalSlot, double>> startSets_;
  // The tables the start makes once for the game's life and keeps in a global, and those a global
  // holds while they last (an open conversation's), each with its kind.
  std::vector<std::pair<game::GlobalSlot, int32_t>> LifelongStartTables() const;
  // Lets go of the table each of those globals holds (or the one global's of the kind), and leaves
  // the global unset.
  void LetGoOfLifelongStartTables();
  void LetGoOfStartTable(game::GlobalSlot slot, int32_t kind);
  void LetGoOfGunSpriteTables();
  // Runs a step of the start again as a restart would: the sets in these globals that the start
  // (or the test in its place) made go first, and those the step makes take their places as the
  // ones the fixture's end lets go.
  template <class Step>
  void RerunStartStep(std::initializer_list<game::GlobalSlot> sets, Step step);
};

// The globals the module objects' creation reads, as the start script leaves them: nobody aboard,
// no objective, the ship depths and the speed limit, and the tables the loot put aboard reads.
void SetModuleCreationGlobals();

// A person made without its creation carries the kit that creation starts it with: none of any kind.
void StartPersonKit(const game::Value& person);

// Gives the player's character (the global Player) a keycard of the level for the ship, or sets the
// level of the one it has for that ship. A ship instance that has no original id yet gets its own,
// as a ship in play has.
void GivePlayerKeycard(double ship, double level);

// The menu in ordinary play and the tutorial controller as its creation leaves it (a pause
// allowed), with the start's thirteen tips, so that the inventory screen can open; each is made
// only when the host has none. The screen is open while the menu's mode is "Inventory".
void MakeInventoryScreenReachable(GameHost& host);
bool InventoryScreenOpen();

// The tips controller as the start makes it (its creation builds the tip table), when the host has
// none: whatever the player does advances a tip's progress on it.
void MakeTipsController(GameHost& host);
// The camera as the start makes it (its creation sets what it follows, its zoom and its view), when
// the host has none: what happens aboard asks whether the camera follows something there.
void MakeCameraController(GameHost& host);
// The time controller as the start makes it, its creation run (step 0, the clocks the timers read,
// the time scales); made only when the host has none. Returns it.
CInstance* MakeTimeController(GameHost& host);

// The tutorial at a step (0: none runs), on the host's controller, made as its creation leaves it
// when the host has none. Steps 1 to 36 are played as the tutorial character.
constexpr double kTutorialAboardStep = 12;   // aboard the first ship, as the tutorial character
constexpr double kTutorialChosenStep = 38;   // the tutorial still runs, the character is the player's own
void SetTutorialStep(GameHost& host, double step);
// The character practising as practice mode leaves it (a practice ship, for which the character
// itself stands, and a practice terminal, made when it has none), or not practising.
void SetPractising(double character, bool on);

// Objects of the manifest, for hosts that tests build themselves.
const std::vector<HostObject>& ManifestObjects();
