// Every field of every thing a generated mission ship of each faction is made of, read back: the
// ship, its modules and everything aboard, each field its creation, the layout, the contents and
// the equipment set, kept in the golden file beside this test as a digest a thing, in the order
// the ship lists them (thing_records.h).
#include <gtest/gtest.h>

#include <string>

#include "game/generated/instance_variables.h"
#include "interior_fixture.h"
#include "support/fuzz_corpus.h"
#include "thing_records.h"

using namespace game;

namespace {

class ShipRecordsTest : public InteriorTest {};

TEST_F(ShipRecordsTest, EveryFieldOfEveryThingOfEachFactionsSeededShip) {
  std::vector<CInstance*> ships;
  for (int faction = 0; faction < 4; ++faction) ships.push_back(MissionShip(faction, 3, 7 + faction));
  thing_records::Book book(ships[0]->id);
  for (int faction = 0; faction < 4; ++faction) {
    const Value ship = ships[faction]->id;
    book.Part("faction " + std::to_string(faction));
    book.Add(ship);
    for (int64_t i = 0; i < On(ship, iv::ModuleCount).Int(); ++i) book.Add(On(ship, iv::ModuleList)[static_cast<double>(i)]);
    for (int64_t i = 0; i < On(ship, iv::ContentsCount).Int(); ++i) book.Add(On(ship, iv::Contents)[static_cast<double>(i)]);
  }
  book.ExpectGolden(TestSourcePath(__FILE__).parent_path() / "golden" / "ship_records.txt");
}

}  // namespace
