// A small hand-built ship for the contents passes: a grid of modules with their segments and
// sectors, the faction objects with the art the passes read, and answers for the scripts of the
// parts not in this build (the contents list, placing on board, exits and neighbours read from the
// grid). Guards are dressed and given their keycards by the game's own scripts; the cards people
// hold are read back from the cards themselves. Everything the answers make is listed so a test can
// look at it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/script/value.h"
#include "game_fixture.h"

class ContentsShipTest : public GameTest {
 public:
  // A guard given a keycard, with the level given.
  struct GivenKeycard {
    int person;
    double level;
  };

 protected:
  ContentsShipTest();
  ~ContentsShipTest() override;

  // A new ship (the lists of modules, segments, contents and keycards start again): its grid is `rows` long (fore) and `columns` wide (starboard); modules are 256 square.
  void MakeShip(int rows, int columns, int factionIndex = 0);
  CInstance* AddSegment();
  // A module of the object in that cell, in the segment, with walls on all sides and no doorways.
  CInstance* AddModule(int object, int row, int column, CInstance* segment);
  // A sector over the rectangle of cells, of that interior type; modules inside it are its own.
  CInstance* AddSector(int aftMost, int foreMost, int portMost, int starboardMost, const char* interior = "Room");
  // Opens the shared side of two neighbouring modules: doorways on both, walls gone.
  void Join(CInstance* a, CInstance* b);

  // Reading and writing variables of an instance.
  static game::Value Get(CInstance* in, game::InstanceSlot slot);
  static game::Value Get(const game::Value& id, game::InstanceSlot slot);
  static void Set(CInstance* in, game::InstanceSlot slot, const game::Value& v);
  // Runs a script with the ship as self.
  game::Value OnShip(ScriptFunction f, std::initializer_list<game::Value> args = {});
  // Ids of the ship's contents (joined through the contents list) of that object, in order.
  std::vector<int> Contents(int object) const;
  // Ids of everything joined to the ship's contents, in order.
  std::vector<int> Aboard() const;
  // The keycards given to people, in order.
  const std::vector<GivenKeycard>& KeycardsGiven() const;
  bool Reported(const std::string& message) const;

  CInstance* ship_ = nullptr;
  std::vector<std::pair<std::string, BuiltinFunction>> savedBodies_;
  std::vector<CInstance*> modules_;
  std::vector<CInstance*> segments_;
};
