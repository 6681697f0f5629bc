// A station interior's floor as the game plans walks over it: the building is made with each
// founding faction's own interior mask (the art the build ships, loaded as the faction art loader
// loads it), and over many seeds every fitting and seat stands on a free cell of the building's
// pathfinding grid, each reachable from every other.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/script.h"
#include "object/instance_id_map.h"
#include "object/instance_services.h"
#include "room/motion_grid.h"
#include "sprite/sprite_table.h"
#include "shipgen_fixture.h"
#include "station_interior_fixture.h"
#include "support/soak.h"
#include "value/random.h"

using namespace game;

namespace {

// The faction folders the build writes beside the programs.
std::string ArtFolder() {
  std::string dialog = DW_DIALOG_FOLDER;
  return dialog.substr(0, dialog.rfind('/') + 1);
}

}  // namespace

// The faction's interior mask read from its art file with a precise mask and a centred origin,
// as the faction art loader reads it; argument 0 is the file's path.
GAME_CODE_(LoadInteriorMaskForTest) {
  Value sprite = sprite_add(Arg(0), 0, false, false, 0, 0);
  if (!sprite_exists(sprite)) return -4;
  sprite_collision_mask(sprite, false, 1, 0, 0, 0, 0, 0, 0);
  CenterSpritesOrigin(sprite);
  return sprite;
}

namespace {

class StationInteriorReachTest : public ShipgenTest {
 protected:
  StationInteriorReachTest() {
    Global(gv::EnemyFactionCount) = 4;
    Global(gv::PlayerFactionIndex) = 4;
    Run(PrepareStationInteriors);
    PrepareEmptyRoster(Make(oGalaxy), host_.SaveArea());
    // The runner's own sprite table, so that collisions read the loaded masks.
    savedServices_ = g_InstanceServices;
    SpriteTable_Init();
    const struct {
      int32_t faction;
      const char* folder;
    } folders[] = {{oFactionFoundry, "Foundry"},
                   {oFactionOffworld, "Offworld Security"},
                   {oFactionGlitchers, "Glitchers"},
                   {oFactionSovereign, "Sovereign"}};
    for (const auto& f : folders) {
      // Beside the program, where the game reads its faction folders.
      std::filesystem::create_directories(f.folder);
      std::filesystem::copy_file(ArtFolder() + f.folder + "/StationInterior_c.png",
                                 std::string(f.folder) + "/StationInterior_c.png",
                                 std::filesystem::copy_options::overwrite_existing);
      const Value mask = Run(LoadInteriorMaskForTest, {std::string(f.folder) + "\\StationInterior_c.png"});
      masks_[f.faction] = mask.Real();
      On(f.faction, iv::StationInteriorMask) = mask;
    }
    host_.Errors().Clear();
  }
  CInstance* Station(int32_t founder) {
    CInstance* s = Make(oStation, 20000, 30000);
    On(s->id, iv::FactionIndex) = On(founder, iv::FactionIndex);
    On(s->id, iv::OriginalFactionIndex) = On(founder, iv::FactionIndex);
    On(s->id, iv::Spin) = 0;
    On(s->id, iv::MyImageAngle) = 0;
    On(s->id, iv::MyBuilding) = oNoone;
    return s;
  }
  ~StationInteriorReachTest() override {
    SpriteTable_Shutdown();
    g_InstanceServices = savedServices_;
  }
  std::map<int32_t, double> masks_;
  InstanceServices savedServices_{};
};

struct Spot {
  std::string what;
  double fore, starboard;
};

// Every fitting of the building and every seat of its layout.
std::vector<Spot> SpotsOf(const Value& building, int32_t founder) {
  std::vector<Spot> spots;
  for (int64_t i = 0; i < On(building, iv::ContentsCount).Int(); ++i) {
    const Value thing = On(building, iv::Contents)[static_cast<double>(i)];
    const double object = On(thing, bv::object_index).Real();
    if (object == oStationSingleModule || object == oCharacterSeat) continue;
    // The counters and the stash stand in the module's own row, and the goods on sale are held by
    // their counter (at the building's origin), not placed on the floor.
    if ((object >= oShopGadgets && object <= oStash) || Value(On(thing, iv::ForSale)) == 1) continue;
    spots.push_back({"object " + std::to_string(static_cast<int>(object)), On(thing, iv::Fore).Real(),
                     On(thing, iv::Starboard).Real()});
  }
  const Value row = On(founder, iv::FactionIndex);
  for (int i = 0; i < 4; ++i) {
    const Value seat = Value(Global(gv::CharacterSeats)(row, i));
    spots.push_back({"character seat " + std::to_string(i), seat[0].Real(), seat[1].Real()});
  }
  for (const auto& [name, table] : {std::pair<const char*, GlobalSlot>{"Rerodo's seat", gv::VevereSeat},
                                    {"Rerodo's dialog seat", gv::VevereDialogSeat},
                                    {"visitor's seat", gv::NPCSeat},
                                    {"visitor's dialog seat", gv::NPCDialogSeat}}) {
    const Value seat = Value(Global(table)[row]);
    spots.push_back({name, seat[0].Real(), seat[1].Real()});
  }
  return spots;
}

TEST_F(StationInteriorReachTest, EverySpotIsOnFreeFloorReachableFromEveryOther) {
  for (const auto& [faction, mask] : masks_) ASSERT_GE(mask, 0) << "no interior mask for faction object " << faction;
  const uint32_t seeds = SweepCount(40, 3);
  for (int32_t founder : {oFactionFoundry, oFactionOffworld, oFactionGlitchers, oFactionSovereign}) {
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
      Random_SetSeed(static_cast<int32_t>(seed));
      CInstance* station = Station(founder);
      const Value building = Run(qsl_Script_CreateStationBuilding, {station->id});
      ASSERT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
      CGrid* grid = MotionGrid_Get(static_cast<int32_t>(On(building, iv::PathfindingGrid).Int()));
      ASSERT_NE(grid, nullptr);
      const auto cellOf = [&](double fore, double starboard) {
        return std::make_pair(static_cast<int32_t>(std::floor((fore - grid->left) / grid->cellWidth)),
                              static_cast<int32_t>(std::floor((starboard - grid->top) / grid->cellHeight)));
      };
      const std::vector<Spot> spots = SpotsOf(building, founder);
      // The floor is the mask's: inside the module its hull ring, counters and pillars block.
      const Value centre = On(building, iv::CenterModule);
      const auto [ch, cv] = cellOf(On(centre, iv::Fore).Real(), On(centre, iv::Starboard).Real());
      int blockedInside = 0;
      for (int32_t h = ch - 12; h <= ch + 12; ++h)
        for (int32_t v = cv - 12; v <= cv + 12; ++v) blockedInside += grid->At(h, v) == -1;
      ASSERT_GT(blockedInside, 4 * 21) << "founder " << founder;
      // The floor reached from the first spot, four ways.
      std::vector<char> reached(static_cast<size_t>(grid->cellCount), 0);
      const auto [h0, v0] = cellOf(spots[0].fore, spots[0].starboard);
      std::deque<std::pair<int32_t, int32_t>> wave;
      if (grid->Inside(h0, v0) && grid->At(h0, v0) != -1) {
        reached[static_cast<size_t>(h0 * grid->vcells + v0)] = 1;
        wave.push_back({h0, v0});
      }
      while (!wave.empty()) {
        const auto [h, v] = wave.front();
        wave.pop_front();
        for (const auto& [dh, dv] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int32_t nh = h + dh, nv = v + dv;
          if (!grid->Inside(nh, nv) || grid->At(nh, nv) == -1) continue;
          char& r = reached[static_cast<size_t>(nh * grid->vcells + nv)];
          if (r) continue;
          r = 1;
          wave.push_back({nh, nv});
        }
      }
      for (const Spot& s : spots) {
        const auto [h, v] = cellOf(s.fore, s.starboard);
        ASSERT_TRUE(grid->Inside(h, v)) << s.what << " founder " << founder;
        EXPECT_NE(grid->At(h, v), -1) << s.what << " stands on a blocked cell (" << h << ", " << v << "), founder "
                                      << founder << " seed " << seed;
        EXPECT_TRUE(reached[static_cast<size_t>(h * grid->vcells + v)])
            << s.what << " cannot be reached from " << spots[0].what << ", founder " << founder << " seed " << seed;
      }
      DiscardShip(InstanceTable_Lookup(static_cast<int32_t>(building.Int())));
    }
  }
}

}  // namespace
