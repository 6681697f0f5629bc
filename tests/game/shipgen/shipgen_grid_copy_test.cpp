// The pathfinding grid a ship's grid building leaves before the contents are added: every cell the
// collision grid's carving left open is open, as the cell-by-cell copy into a fresh blocked grid
// makes it. Checked against that copy, worked here beside it, on generated ships of every faction
// and on a generated ship whose modules are given collision masks (stand-in stamps that block the
// cells of the mask's box and the ring around it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/shipgen/contents_generated.h"
#include "room/motion_grid.h"
#include "support/builtin_harness.h"

using namespace game;

namespace {

// The cells of a grid, column after column (x along the rows of modules).
std::vector<int32_t> Cells(int32_t id) {
  std::vector<int32_t> cells;
  CGrid* grid = MotionGrid_Get(id);
  if (!grid) return cells;
  for (int32_t x = 0; x < grid->hcells; ++x)
    for (int32_t y = 0; y < grid->vcells; ++y) cells.push_back(grid->At(x, y));
  return cells;
}

class ShipgenGridCopyTest : public ContentsGeneratedTest {
 protected:
  // Builds the ship's grids again with its contents left out and gives the pathfinding grid's
  // cells; `copied` gets what the cell copy makes of the collision grid the same building carved.
  std::vector<int32_t> Rebuild(CInstance* ship, std::vector<int32_t>* copied, std::vector<int32_t>* collision) {
    const Value id = ship->id;
    const Value contents = On(id, iv::ContentsCount);
    On(id, iv::ContentsCount) = 0;
    Run(qsl_Script_CreateCollisionGrid, {}, ship);
    On(id, iv::ContentsCount) = contents;
    *collision = Cells(static_cast<int32_t>(On(id, iv::CollisionGrid).Int()));
    // The fresh grid as the script blocks it, then opened wherever the collision grid is open.
    const Value length = On(id, iv::ModulesLong) * On(id, iv::ModuleLength);
    const Value width = On(id, iv::ModulesWide) * On(id, iv::ModuleWidth);
    const Value unit = On(id, iv::UnitSize), half = On(id, iv::HalfUnit);
    const Value across = Run(qsl_Script_InGridUnits, {length}, ship), along = Run(qsl_Script_InGridUnits, {width}, ship);
    const double grid = CallBuiltin("mp_grid_create", {0, 0, across.Real(), along.Real(), unit.Real(), unit.Real()}).v.real;
    CallBuiltin("mp_grid_add_rectangle", {grid, half.Real(), half.Real(), (length - half).Real(), (width - half).Real()});
    CGrid* fresh = MotionGrid_Get(static_cast<int32_t>(grid));
    CGrid* carved = MotionGrid_Get(static_cast<int32_t>(On(id, iv::CollisionGrid).Int()));
    for (int32_t x = 0; x < fresh->hcells; ++x)
      for (int32_t y = 0; y < fresh->vcells; ++y)
        if (carved->At(x, y) != -1) fresh->At(x, y) = 0;
    *copied = Cells(static_cast<int32_t>(grid));
    CallBuiltin("mp_grid_destroy", {grid});
    return Cells(static_cast<int32_t>(On(id, iv::PathfindingGrid).Int()));
  }
  static int Open(const std::vector<int32_t>& cells) {
    int n = 0;
    for (int32_t c : cells) n += c == 0;
    return n;
  }
};

TEST_F(ShipgenGridCopyTest, GeneratedShipsGetThePathfindingGridTheCellCopyGives) {
  for (int32_t seed = 1; seed <= 12; ++seed) {
    const int faction = seed % 4;
    CInstance* ship = MissionShip(faction, 1 + seed % 3, seed);
    std::vector<int32_t> copied, collision;
    const std::vector<int32_t> pathfinding = Rebuild(ship, &copied, &collision);
    ASSERT_FALSE(pathfinding.empty()) << "seed " << seed;
    EXPECT_GT(Open(pathfinding), 0) << "seed " << seed;
    EXPECT_EQ(pathfinding, copied) << "seed " << seed << ", faction " << faction;
    EXPECT_EQ(collision, copied) << "seed " << seed;  // every cell was blocked to begin with
    for (CInstance* s : ShipgenTest::LiveOf(oShip)) Run(qsl_Script_DestroyShip, {s->id});
    EndFrame();
  }
}

// Stamps as a mask reaching a little beyond its box would: the box's cells and the ring of cells
// around them blocked. (The host's sprites have no pixels, so their boxes are single points.)
void StampBox(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, 0);
  const Value grid(args[0]), mask(args[1]);
  CGrid* g = MotionGrid_Get(static_cast<int32_t>(grid.Int()));
  if (!g) return;
  const int32_t w = g->cellWidth, h = g->cellHeight;
  MotionGrid_SetRectangle(g, static_cast<int32_t>(On(mask, bv::bbox_left).Int()) - w,
                          static_cast<int32_t>(On(mask, bv::bbox_top).Int()) - h,
                          static_cast<int32_t>(On(mask, bv::bbox_right).Int()) + w,
                          static_cast<int32_t>(On(mask, bv::bbox_bottom).Int()) + h, -1);
}

void StampNothing(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(r, 0); }

// Mask stamps, module shapes and decorations, with walls and doorways carved after them by later
// modules: the cells they block are the collision grid's in the pathfinding grid too.
TEST_F(ShipgenGridCopyTest, MaskStampsReachThePathfindingGridAsTheCellCopyGivesThem) {
  const BuiltinFunction saved = BuiltinTable_Entry(BuiltinTable_Find("mp_grid_add_instances"))->body;
  BuiltinTable_ReplaceBody("mp_grid_add_instances", StampBox);
  CInstance* ship = MissionShip(1, 2, 7);
  const Value id = ship->id;
  // The stamping instance the game makes at its start.
  if (ShipgenTest::LiveOf(oCollisionMask).empty()) CallBuiltin("instance_create", {0, 0, oCollisionMask});
  const struct {
    int module;
    bool shape;
    double sprite, angle;
  } cases[] = {{0, true, sAgentDrop, 0}, {3, false, sAgentDrop, 90}, {5, false, sAgentDrop, 180},
               {8, true, sAgentDrop, 270}, {11, false, sAgentDrop, 45}};
  for (const auto& c : cases) {
    const Value module = On(id, iv::ModuleList)[c.module];
    if (c.shape) {
      On(module, iv::ModuleCollisionMask) = c.sprite;
      On(module, iv::DrawAngle) = c.angle;
    } else {
      On(module, iv::Corridor) = false;
      On(module, iv::DecoCollisionMask) = c.sprite;
      On(module, iv::DecoAngle) = c.angle;
    }
  }
  std::vector<int32_t> copied, collision;
  const std::vector<int32_t> pathfinding = Rebuild(ship, &copied, &collision);
  EXPECT_EQ(pathfinding, copied);
  EXPECT_EQ(collision, copied);
  // The stamps blocked cells the carving alone leaves open: stamping nothing leaves more open.
  BuiltinTable_ReplaceBody("mp_grid_add_instances", StampNothing);
  std::vector<int32_t> unstampedCopied, unstampedCollision;
  const std::vector<int32_t> unstamped = Rebuild(ship, &unstampedCopied, &unstampedCollision);
  BuiltinTable_ReplaceBody("mp_grid_add_instances", saved);
  EXPECT_GT(Open(unstamped), Open(pathfinding) + 10);
  EXPECT_EQ(unstamped, unstampedCopied);
}

// Blocks the first cell of the grid a stamp is made in, wherever the mask stands.
void StampFirstCell(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, 0);
  if (CGrid* g = MotionGrid_Get(static_cast<int32_t>(Value(args[0]).Int()))) g->At(0, 0) = -1;
}

// A grid twice as tall as asked: the cells the walk over the asked columns and rows covers no
// longer lie at the places of a grid of that size, the later columns far beyond them.
void CreateTaller(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, MotionGrid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                           Arg_GetInt32(args, 3) * 2, Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

// Whatever the fresh grid and the grids' sizes are like, the pathfinding grid is what the cell copy
// makes: a cell the collision grid blocks keeps what the fresh grid had there, open or not.
TEST_F(ShipgenGridCopyTest, ThePathfindingGridIsTheCellCopysWhateverTheGridsAreLike) {
  const struct {
    const char* name;
    double halfUnits;  // the half unit, in units: past one, the fresh grid's edge cells stay open
    BuiltinFunction stamp, create;  // replacements of the stamp and the grid builtins, or null
  } cases[] = {
      {"fresh grid blocked corner to corner", 0.5, nullptr, nullptr},
      {"fresh grid open along its edges", 1.5, nullptr, nullptr},
      {"edges open, the corner cell blocked by a stamp in the collision grid only", 1.5, StampFirstCell, nullptr},
      {"grids twice as tall as the walk", 0.5, nullptr, CreateTaller},
  };
  const BuiltinFunction savedStamp = BuiltinTable_Entry(BuiltinTable_Find("mp_grid_add_instances"))->body;
  const BuiltinFunction savedCreate = BuiltinTable_Entry(BuiltinTable_Find("mp_grid_create"))->body;
  for (const auto& c : cases) {
    CInstance* ship = MissionShip(1, 2, 7);
    const Value id = ship->id;
    On(id, iv::HalfUnit) = On(id, iv::UnitSize) * c.halfUnits;
    if (c.stamp) {
      if (ShipgenTest::LiveOf(oCollisionMask).empty()) CallBuiltin("instance_create", {0, 0, oCollisionMask});
      On(On(id, iv::ModuleList)[0], iv::ModuleCollisionMask) = sAgentDrop;
      BuiltinTable_ReplaceBody("mp_grid_add_instances", c.stamp);
    }
    if (c.create) BuiltinTable_ReplaceBody("mp_grid_create", c.create);
    std::vector<int32_t> copied, collision;
    const std::vector<int32_t> pathfinding = Rebuild(ship, &copied, &collision);
    BuiltinTable_ReplaceBody("mp_grid_add_instances", savedStamp);
    BuiltinTable_ReplaceBody("mp_grid_create", savedCreate);
    ASSERT_FALSE(pathfinding.empty()) << c.name;
    EXPECT_GT(Open(pathfinding), 0) << c.name;
    EXPECT_EQ(pathfinding, copied) << c.name;
    if (c.halfUnits > 1) {
      // The fresh grid's first cell stays open whatever the collision grid holds there.
      EXPECT_EQ(pathfinding.front(), 0) << c.name;
      if (c.stamp) {
        EXPECT_EQ(collision.front(), -1) << c.name;
      }
    }
    if (c.create) {
      CGrid* grid = MotionGrid_Get(static_cast<int32_t>(On(id, iv::PathfindingGrid).Int()));
      ASSERT_NE(grid, nullptr) << c.name;
      EXPECT_EQ(grid->vcells, Run(qsl_Script_InGridUnits, {On(id, iv::ModulesWide) * On(id, iv::ModuleWidth)}, ship).Real() * 2)
          << c.name;
    }
    for (CInstance* s : ShipgenTest::LiveOf(oShip)) Run(qsl_Script_DestroyShip, {s->id});
    EndFrame();
  }
}

}  // namespace
