// Module fringes: the trim along a module's outer edges (straight sides, outer and inner corners,
// airlock, window and breach pieces), each in an exterior and an interior view, chosen from the
// module's neighbours and drawn over the module.
#include "game/script/runner_seam.h"
#include "game/shipgen/hulls.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/guards_scripts.h"

namespace game {

namespace fringes_local {

constexpr int kExterior = 0;
constexpr int kInterior = 1;

// The steps of the sides (0 fore, 1 port, 2 aft, 3 starboard) and of the corners (0
// fore-starboard, 1 fore-port, 2 aft-port, 3 aft-starboard) in rows (fore) and columns
// (starboard), as ModuleInDirection steps for their words.
struct Step {
  int row, column;
};
constexpr Step kSideSteps[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
constexpr Step kCornerSteps[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

// The running module's ship grid, read once for its eight neighbours: what ModuleInDirection
// answers for the module and a word, its log line for a cell outside the ship included.
class Neighbourhood {
 public:
  Neighbourhood()
      : row_(Self(iv::Row)), column_(Self(iv::Column)), ship_(Self(iv::Parent)), ref_(ship_),
        long_(On(ship_, iv::ModulesLong)), wide_(On(ship_, iv::ModulesWide)) {}
  Value At(const Step& step) const {
    Value row = row_ + step.row, column = column_ + step.column;
    if (!(row < 0) && row < long_ && !(column < 0) && column < wide_) {
      if (ref_.IsInstanceId() && ref_.Found()) return ref_.At(iv::ModuleGrid, row, column);
      return On(ship_, iv::ModuleGrid)(row, column);
    }
    DebugLog("Looking for module outside of ship", "Searching");
    return oNoone;
  }

 private:
  Value row_, column_, ship_;
  InstanceRef ref_;
  Value long_, wide_;
};

// Which sides and which corners of the running module have a module beyond them. The grid is
// read once for the eight cells, in the order the words were asked: each side, then its corner.
// The answers are written from the last place down: a module whose lists were never written (one
// of a ship put together without its fringes set) gets each made at its full length by its first
// write instead of grown by a place at every write; the places end holding what they would.
void FindNeighbours() {
  const Neighbourhood around;
  Value sides[4], corners[4];
  for (int i = 0; i < 4; ++i) {
    sides[i] = Exists(around.At(kSideSteps[i]));
    corners[i] = Exists(around.At(kCornerSteps[i]));
  }
  for (int i = 3; i >= 0; --i) {
    Self(iv::HasNeighbour)[i] = sides[i];
    Self(iv::HasDiagonalNeighbour)[i] = corners[i];
  }
}

// Sets both views of a side or corner piece.
void SetPiece(InstanceSlot pieces, const Value& index, const Value& exterior, const Value& interior) {
  Self(pieces)(index, kExterior) = exterior;
  Self(pieces)(index, kInterior) = interior;
}

}  // namespace fringes_local

GAME_SCRIPT(InitialiseFringes) {
  for (int i = 0; i < 4; ++i) {
    for (int v = 0; v < 2; ++v) {
      Self(iv::FringeFixed)(i, v) = sNull;
      Self(iv::CornerFixed)(i, v) = sNull;
    }
  }
  Self(iv::Fringes) = 1;
  return {};
}

GAME_SCRIPT(SetFringes) {
  using namespace fringes_local;
  Value module = Arg(0);
  for (With w(module); w.Next();) {
    Value faction = Global(gv::Factions)[On(Self(iv::Parent), iv::FactionIndex)];
    if (Self(iv::Fringes)) {
      FindNeighbours();
      for (int i = 0; i < 4; ++i) {
        if (Self(iv::HasNeighbour)[i]) continue;
        Value left = Modulo(i - 1, 4);
        Value right = Modulo(i + 1, 4);
        SetPiece(iv::FringeFixed, i, On(faction, iv::FringeStraight), On(faction, iv::FringeStraightInterior));
        if (instance_exists(Self(iv::MyAirlock)) && On(Self(iv::MyAirlock), iv::MyImageAngle) == i * 90)
          SetPiece(iv::FringeFixed, i, On(faction, iv::AirlockRoof), On(faction, iv::Airlock));
        if (!Self(iv::HasNeighbour)[left])
          SetPiece(iv::CornerFixed, i, On(faction, iv::FringeCorner), On(faction, iv::FringeCornerInterior));
        if (Self(iv::HasDiagonalNeighbour)[i]) {
          SetPiece(iv::CornerFixed, i, On(faction, iv::FringeInnerCornerRight),
                   On(faction, iv::FringeInnerCornerRightInterior));
        }
        if (Self(iv::HasDiagonalNeighbour)[right]) {
          SetPiece(iv::CornerFixed, right, On(faction, iv::FringeInnerCornerLeft),
                   On(faction, iv::FringeInnerCornerLeftInterior));
        }
      }
    }
    // A window side shows the window outside and nothing inside, neighbour or not.
    if (Self(bv::object_index) == oWindowModule) {
      Value side = DegreesToIndex(Self(iv::DrawAngle));
      SetPiece(iv::FringeFixed, side, On(faction, iv::FringeWindow), sNull);
    }
  }
  return {};
}

GAME_SCRIPT(AddBreachFringes) {
  using namespace fringes_local;
  Value module = Arg(0);
  for (With w(module); w.Next();) {
    Value faction = Self(iv::FactionObject);
    FindNeighbours();
    for (int i = 0; i < 4; ++i) {
      if (Self(iv::HasNeighbour)[i]) continue;
      Value left = Modulo(i - 1, 4);
      Value right = Modulo(i + 1, 4);
      // Only a side without a piece had a neighbour until now; a side that has one keeps it.
      if (Self(iv::FringeFixed)(i, kExterior) == sNull && Self(iv::FringeFixed)(i, kInterior) == sNull) {
        if (DoorwayInDirectionByIndex(SelfId(), i)) {
          SetPiece(iv::FringeFixed, i, On(faction, iv::FringeDestroyed), On(faction, iv::FringeInteriorDestroyedDoorway));
          if (!WallInDirectionByIndex(SelfId(), i))
            Self(iv::FringeFixed)(i, kInterior) = On(faction, iv::FringeInteriorDestroyedBigRoom);
        } else {
          SetPiece(iv::FringeFixed, i, On(faction, iv::FringeDestroyed), On(faction, iv::FringeInteriorDestroyed));
        }
      }
      if (!Self(iv::HasNeighbour)[left])
        SetPiece(iv::CornerFixed, i, On(faction, iv::FringeCorner), On(faction, iv::FringeCornerInterior));
      // An inner corner whose diagonal module is gone goes in both views.
      if (!Self(iv::HasDiagonalNeighbour)[i] &&
          (Self(iv::CornerFixed)(i, kExterior) == On(faction, iv::FringeInnerCornerRight) ||
           Self(iv::CornerFixed)(i, kInterior) == On(faction, iv::FringeInnerCornerRightInterior))) {
        SetPiece(iv::CornerFixed, i, sNull, sNull);
      }
      if (!Self(iv::HasDiagonalNeighbour)[right] &&
          (Self(iv::CornerFixed)(right, kExterior) == On(faction, iv::FringeInnerCornerLeft) ||
           Self(iv::CornerFixed)(right, kInterior) == On(faction, iv::FringeInnerCornerLeftInterior))) {
        SetPiece(iv::CornerFixed, right, sNull, sNull);
      }
    }
  }
  return {};
}

GAME_SCRIPT(ModuleHasFringe) {
  Value module = Arg(0);
  if (!instance_exists(module)) {
    Crash("Called ModuleHasFringe with non-existant Module");
    return false;
  }
  bool hasFringe = false;
  for (With w(module); w.Next() && !hasFringe;) {
    for (int i = 0; i < 4 && !hasFringe; ++i) {
      if (Self(iv::FringeFixed)(i, 0) != sNull || Self(iv::FringeFixed)(i, 1) != sNull ||
          Self(iv::CornerFixed)(i, 0) != sNull || Self(iv::CornerFixed)(i, 1) != sNull)
        hasFringe = true;
    }
  }
  return hasFringe;
}

// Side pieces are drawn before corner pieces, so a corner covers the side where they overlap.
GAME_SCRIPT(DrawFringes) {
  if (!(Value(Global(gv::Fringes)).Int() > 0 && Self(iv::Station) == 0)) return {};
  Value scale = Self(iv::Scale);
  SetScale(1);
  const int view = ModuleShouldDrawExterior() ? 0 : 1;
  for (int i = 0; i < 4; ++i) DrawSpritesAtShipWiseAngle(Self(iv::FringeFixed)(i, view), i * 90);
  for (int i = 0; i < 4; ++i) DrawSpritesAtShipWiseAngle(Self(iv::CornerFixed)(i, view), i * 90);
  SetScale(scale);
  return {};
}

}  // namespace game
