// Golden pictures of small seeded mission ships, one per faction, made as the game makes them: the
// sectors the structure step divides each segment into, with their kinds and levels, and what the
// contents step then puts aboard. Each picture was checked by eye before it was taken as golden.
//
// The sector picture: the module grid, fore row on top, each module three by three characters. The
// middle is the module's sector, a letter in the order the sectors were placed ('a' first, then
// 'b', ..., 'z', 'A', ...); the sides are '#' a wall, ' ' a doorway, '=' or '|' a door, '@' an
// airlock; the corners '+'; an empty cell is '.'. Below it, one line a sector: its letter, its
// template, its interior type, its rows by columns, its security level, how many sectors its chain
// of growth holds before it (-1: placed by hand and never reached) and its number of joins.
//
// The contents picture: one module four characters, fore row on top (contents_fixture): the level,
// the guards ('.' none, a count, 'B' a boss among them), the terminals ('.' none, 'T', 'U' one that
// opens the next level), and what lies there ('O' the objective, 'K' a keycard on the floor or held
// by a guard standing there, 'S' a sentry gun, '$' a loot box, 'm' money, 'a' ammunition).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "contents_fixture.h"
#include "contents_generated.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

using game::Value;
using namespace game;

namespace contents_golden_local {

char SectorLetter(int index) {
  const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return index < 52 ? letters[index] : '?';
}

std::string ObjectName(int object) {
  for (const HostObject& o : ManifestObjects())
    if (o.index == object) return o.name;
  return "?";
}

// The sectors of a ship whose structure step has just run, as a picture and a table.
void DrawSectors(CInstance* ship, void* out) {
  Value id = ship->id;
  const int rows = static_cast<int>(On(id, iv::ModulesLong).Int());
  const int columns = static_cast<int>(On(id, iv::ModulesWide).Int());
  const int sectors = static_cast<int>(On(id, iv::SectorCount).Int());
  auto indexOf = [&](const Value& sector) {
    for (int s = 0; s < sectors; s += 1)
      if (Value(On(id, iv::Sectors)[s]) == sector) return s;
    return -1;
  };
  std::vector<std::string> lines(rows * 3, std::string(columns * 3, ' '));
  for (int r = 0; r < rows; r += 1) {
    for (int c = 0; c < columns; c += 1) {
      Value m = On(id, iv::ModuleGrid)(r, c);
      const int top = (rows - 1 - r) * 3, left = c * 3;
      auto put = [&](int dy, int dx, char ch) { lines[top + dy][left + dx] = ch; };
      if (m == oNoone) {
        for (int dy = 0; dy < 3; dy += 1)
          for (int dx = 0; dx < 3; dx += 1) put(dy, dx, '.');
        continue;
      }
      for (int dy : {0, 2})
        for (int dx : {0, 2}) put(dy, dx, '+');
      const int sector = indexOf(On(m, iv::Sector));
      put(1, 1, sector < 0 ? '-' : SectorLetter(sector));
      Value airlock = On(m, iv::MyAirlock);
      struct Side {
        InstanceSlot doorway, door;
        int dy, dx, angle;
        char doorChar;
      };
      const Side sides[4] = {{iv::ForeDoorway, iv::ForeDoor, 0, 1, 0, '='},
                             {iv::PortDoorway, iv::PortDoor, 1, 0, 90, '|'},
                             {iv::AftDoorway, iv::AftDoor, 2, 1, 180, '='},
                             {iv::StarboardDoorway, iv::StarboardDoor, 1, 2, 270, '|'}};
      for (const Side& s : sides) {
        char ch = On(m, s.doorway) ? ' ' : '#';
        if (Exists(On(m, s.door))) ch = s.doorChar;
        if (Exists(airlock) && Value(On(airlock, iv::MyImageAngle)) == s.angle) ch = '@';
        put(s.dy, s.dx, ch);
      }
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  for (int s = 0; s < sectors; s += 1) {
    Value sector = On(id, iv::Sectors)[s];
    char line[160];
    std::snprintf(line, sizeof line, "%c %s %s %dx%d level %d chain %d exits %d\n", SectorLetter(s),
                  ObjectName(static_cast<int>(Value(On(sector, bv::object_index)).Int())).c_str(),
                  Value(On(sector, iv::InteriorType)).Text().c_str(),
                  static_cast<int>((On(sector, iv::ForeMost) - On(sector, iv::AftMost) + 1).Int()),
                  static_cast<int>((On(sector, iv::StarboardMost) - On(sector, iv::PortMost) + 1).Int()),
                  static_cast<int>(Value(On(sector, iv::Security)).Int()),
                  static_cast<int>(Value(On(sector, iv::PrecedingSectorCount)).Int()),
                  static_cast<int>(Value(On(sector, iv::Exits)).Int()));
    text += line;
  }
  *static_cast<std::string*>(out) = text;
}

class ContentsGoldenTest : public ContentsGeneratedTest {
 protected:
  // The sector picture and table, then the contents picture, of the seeded level 0 ship.
  std::string Pictures(int faction, int32_t seed) {
    std::string sectors;
    CInstance* ship = MissionShipInSteps(faction, 0, seed, DrawSectors, &sectors);
    EXPECT_EQ(ReportsDuringGeneration(), 0);
    EXPECT_EQ(UnexpectedRunError(), "");
    std::vector<int> aboard, holders;
    for (int n = 0; n < Get(ship, iv::ContentsCount).Int(); n += 1) aboard.push_back(static_cast<int>(Get(ship, iv::Contents)[n].Int()));
    for (const Holder& h : Holders()) holders.push_back(h.person);
    // The grid's empty margin rows say nothing of the contents.
    std::string contents = contents_test::ContentsPicture(ship->id, aboard, holders);
    while (contents.rfind("\n", 0) == 0) contents.erase(0, 1);
    while (contents.size() >= 2 && contents.compare(contents.size() - 2, 2, "\n\n") == 0) contents.pop_back();
    return sectors + "\n" + contents;
  }
};

// Two segments and the connector between them, which raises no level: the first segment's boss holds
// the level 1 keycard, the second's the level 2 one that opens the locked dead end with the objective.
TEST_F(ContentsGoldenTest, AShipOfTheGlitchers) {
  EXPECT_EQ(Pictures(0, 11),
            "........................\n"
            "........................\n"
            "........................\n"
            "...+#++#++#+............\n"
            "...#h##b  m#............\n"
            "...+ ++ ++#+............\n"
            "...+ ++ ++#+............\n"
            "...@h##a  l#............\n"
            "...+ ++#++ +............\n"
            "...+ ++#++ +............\n"
            "...#h  i##c#............\n"
            "...+ ++ ++ +............\n"
            "...+ ++ ++ +............\n"
            "...#g  j  k#............\n"
            "...+ ++#++ +............\n"
            "...+ ++#++ +............\n"
            "...#f##d  e#............\n"
            "...+#++#++#+............\n"
            "........................\n"
            "........................\n"
            "........................\n"
            "a oSector1x1Bridge Room 1x1 level 0 chain 8 exits 2\n"
            "b oSector1x1Window Room 1x1 level 0 chain 9 exits 2\n"
            "c oSector1x1Thruster Room 1x1 level 0 chain 6 exits 2\n"
            "d oSector1x1Thruster Room 1x1 level 0 chain 7 exits 1\n"
            "e oSector1x1Turret Room 1x1 level 0 chain 6 exits 2\n"
            "f oSector1x1Corridor Corridor 1x1 level 0 chain 0 exits 2\n"
            "g oSector1x1Corridor Corridor 1x1 level 0 chain 1 exits 2\n"
            "h oSector1x3Room Big Room 3x1 level 0 chain 2 exits 2\n"
            "i oSector1x1Corridor Corridor 1x1 level 0 chain 3 exits 2\n"
            "j oSector1x1Corridor Corridor 1x1 level 0 chain 4 exits 2\n"
            "k oSector1x1Corridor Corridor 1x1 level 0 chain 5 exits 3\n"
            "l oSector1x1Corridor Corridor 1x1 level 0 chain 7 exits 2\n"
            "m oSector1x1Corridor Corridor 1x1 level 0 chain 10 exits 1\n"
            "\n"
            "     0.T. 0... 1..$\n"
            "     0.T. 01T. 0...\n"
            "     0... 0B.K 0.T.\n"
            "     0... 0... 0...\n"
            "     1..O 0.T. 0.T.\n");
}

// The turret room along the starboard side is one big room, three rows deep.
TEST_F(ContentsGoldenTest, AShipOfTheFoundry) {
  EXPECT_EQ(Pictures(1, 31),
            "...............\n"
            "...............\n"
            "...............\n"
            "...+#++#++#+...\n"
            "...#l  b  m#...\n"
            "...+ ++#++ +...\n"
            "...+ ++#++ +...\n"
            "...#a  k##c#...\n"
            "...+#++ ++ +...\n"
            "...+#++ ++ +...\n"
            "...#i  j##n#...\n"
            "...+ ++ ++ +...\n"
            "...+ ++ ++ +...\n"
            "...#h  g##o#...\n"
            "...+#++ ++ +...\n"
            "...+#++ ++ +...\n"
            "...@d  f  e#...\n"
            "...+#++#++#+...\n"
            "...............\n"
            "...............\n"
            "...............\n"
            "a oSector1x1Bridge Room 1x1 level 0 chain 7 exits 2\n"
            "b oSector1x1Window Room 1x1 level 0 chain 9 exits 2\n"
            "c oSector1x1Turret Room 1x1 level 0 chain 11 exits 2\n"
            "d oSector1x1Thruster Room 1x1 level 0 chain 0 exits 2\n"
            "e oSector1x1Thruster Room 1x1 level 0 chain 14 exits 1\n"
            "f oSector1x1Corridor Corridor 1x1 level 0 chain 1 exits 2\n"
            "g oSector1x1Corridor Corridor 1x1 level 0 chain 2 exits 2\n"
            "h oSector1x1Corridor Corridor 1x1 level 0 chain 3 exits 2\n"
            "i oSector1x1Corridor Corridor 1x1 level 0 chain 4 exits 2\n"
            "j oSector1x1Corridor Corridor 1x1 level 0 chain 5 exits 2\n"
            "k oSector1x1Corridor Corridor 1x1 level 0 chain 6 exits 2\n"
            "l oSector1x1Corridor Corridor 1x1 level 0 chain 8 exits 2\n"
            "m oSector1x1Corridor Corridor 1x1 level 0 chain 10 exits 2\n"
            "n oSector1x1Corridor Corridor 1x1 level 0 chain 12 exits 2\n"
            "o oSector1x1Corridor Corridor 1x1 level 0 chain 13 exits 2\n"
            "\n"
            "     0... 0... 0...\n"
            "     01.. 0... 0.T.\n"
            "     0... 0... 02.K\n"
            "     0..O 0... 0...\n"
            "     0.T. 0... 0..m\n");
}

// One segment: the objective lies in the cluster room, among the guards.
TEST_F(ContentsGoldenTest, AShipOfOffworldSecurity) {
  EXPECT_EQ(Pictures(2, 11),
            "..................\n"
            "..................\n"
            "..................\n"
            "...+#++#++#++#+...\n"
            "...#d  j  f##a#...\n"
            "...+ ++ ++ ++ +...\n"
            "...+ ++ ++ ++ +...\n"
            "...#c##i  k  g#...\n"
            "...+#++ ++#++ +...\n"
            "......+ ++#++ +...\n"
            "......#h  h  h#...\n"
            "......+#++ ++#+...\n"
            ".........+ ++#+...\n"
            ".........@b  e#...\n"
            ".........+#++#+...\n"
            "..................\n"
            "..................\n"
            "..................\n"
            "a oSector1x1Bridge Room 1x1 level 0 chain 0 exits 2\n"
            "b oSector1x1Thruster Room 1x1 level 0 chain 3 exits 2\n"
            "c oSector1x1Thruster Room 1x1 level 0 chain 6 exits 1\n"
            "d oSector1x1Window Room 1x1 level 0 chain 5 exits 2\n"
            "e oSector1x1Window270 Room 1x1 level 0 chain 4 exits 1\n"
            "f oSector1x1Turret Room 1x1 level 0 chain 5 exits 2\n"
            "g oSector1x1Turret Room 1x1 level 0 chain 1 exits 2\n"
            "h oSector1x3Room Big Room 1x3 level 0 chain 2 exits 3\n"
            "i oSector1x1Corridor Corridor 1x1 level 0 chain 3 exits 2\n"
            "j oSector1x1Corridor Corridor 1x1 level 0 chain 4 exits 3\n"
            "k oSector1x1Corridor Corridor 1x1 level 0 chain 6 exits 1\n"
            "\n"
            "     0.Tm 0B.K 0.T. 01..\n"
            "     0.T. 0... 0... 0...\n"
            "          0..O 0... 0.T.\n"
            "               0.T. 0.T.\n");
}

// Two level 1 segments side by side, each with a way into the level 2 segment and its keycard.
TEST_F(ContentsGoldenTest, AShipOfTheSovereign) {
  EXPECT_EQ(Pictures(3, 38),
            "..................\n"
            "..................\n"
            "..................\n"
            "...+#++#++#+......\n"
            "...#l  d##h#......\n"
            "...+#++ ++ +......\n"
            "...+#++ ++ ++#+...\n"
            "...@f  k##a##n#...\n"
            "...+ ++#++ ++ +...\n"
            "...+ ++#++ ++ +...\n"
            "...#c  j  i##e#...\n"
            "...+#++ ++#++ +...\n"
            "......+ ++#++ +...\n"
            "......#b  g  m#...\n"
            "......+#++#++#+...\n"
            "..................\n"
            "..................\n"
            "..................\n"
            "a oSector1x1Bridge Room 1x1 level 0 chain 1 exits 2\n"
            "b oSector1x1Thruster Room 1x1 level 0 chain 4 exits 2\n"
            "c oSector1x1Thruster Room 1x1 level 0 chain 4 exits 2\n"
            "d oSector1x1Window Room 1x1 level 0 chain 7 exits 2\n"
            "e oSector1x1Window270 Room 1x1 level 0 chain 7 exits 2\n"
            "f oSector1x1Turret Room 1x1 level 0 chain 5 exits 2\n"
            "g oSector1x1Turret Room 1x1 level 0 chain 5 exits 2\n"
            "h oSector1x1Corridor Corridor 1x1 level 0 chain 0 exits 2\n"
            "i oSector1x1Corridor Corridor 1x1 level 0 chain 2 exits 2\n"
            "j oSector1x1Corridor Corridor 1x1 level 0 chain 3 exits 3\n"
            "k oSector1x1Corridor Corridor 1x1 level 0 chain 6 exits 2\n"
            "l oSector1x1Corridor Corridor 1x1 level 0 chain 8 exits 1\n"
            "m oSector1x1Corridor Corridor 1x1 level 0 chain 6 exits 2\n"
            "n oSector1x1Corridor Corridor 1x1 level 0 chain 8 exits 1\n"
            "\n"
            "     1..$ 0.T. 1..O\n"
            "     0.T. 02.K 01T. 1..$\n"
            "     0... 0... 0... 0.T.\n"
            "          0..m 0... 0...\n");
}

}  // namespace contents_golden_local
