// The lines a whole generated mission ship of each faction writes to the log, every channel the
// game's code names white-listed, from its generation: hull, sectors, decoration, contents, guards
// with their looks and kit, terminals, keycards and loot. Each line is compared with the golden
// file beside this test, its words and figures, instance ids as their distance from the ship's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/resources.h"
#include "every_channel_log.h"
#include "interior_fixture.h"
#include "support/fuzz_corpus.h"

using namespace game;

namespace {

class ShipLogTest : public InteriorTest {};

TEST_F(ShipLogTest, EachFactionsSeededShipWritesItsGoldenLines) {
  std::vector<std::string> got;
  for (int faction = 0; faction < 4; ++faction) {
    every_channel_log::Start(host_.SaveArea());
    CInstance* ship = MissionShip(faction, 1, 7 + faction);
    got.push_back("= faction " + std::to_string(faction));
    for (const std::string& l : every_channel_log::Lines(ship->id, host_.SaveArea())) got.push_back(l);
    DiscardShip(ship);
  }
  every_channel_log::ExpectGolden(got, TestSourcePath(__FILE__).parent_path() / "golden" / "ship_log.txt");
}

}  // namespace
