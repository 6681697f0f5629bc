// Big rooms: a block of modules made one open room, the inner walls and their doors taken away,
// each module showing the piece of the faction's big-room art that fits its place, turned so that
// the pieces join up.
#include "game/shipgen/sectors.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace sector_big_rooms_local {

Value FactionArt(InstanceSlot sprite) {
  Value faction = Global(gv::Factions)[Self(iv::FactionIndex)];
  return On(faction, sprite);
}

void FinishPiece(const Value& sprite) {
  Self(iv::RoomSprite) = sprite;
  Self(iv::RoomSpriteTint) = sNull;
  Self(iv::BigRoom) = 1;
}

// One cell of the room: its piece, the angle the art is turned by and its four walls (fore,
// starboard, aft, port). An empty cell is skipped.
void Piece(const Value& row, const Value& column, ScriptFunction piece, double angle, int fore, int starboard,
           int aft, int port) {
  Value module = Self(iv::ModuleGrid)(row, column);
  if (module == oNoone) return;
  for (With w(module); w.Next();) {
    CallScript(piece, SourceLine::Here(), {});
    Self(iv::DrawAngle) = angle;
    ModuleHasWallsAt(fore, starboard, aft, port);
  }
}

}  // namespace sector_big_rooms_local

// A station's one-wide rooms have no art of their own.
GAME_SCRIPT(SetBigRoomSprites1) {
  sector_big_rooms_local::FinishPiece(Self(iv::Station) ? Value(sNull)
                                                        : sector_big_rooms_local::FactionArt(iv::BigRoomSprite1));
  return {};
}

GAME_SCRIPT(SetBigRoomSprites2) {
  sector_big_rooms_local::FinishPiece(Self(iv::Station) ? Value(sNull)
                                                        : sector_big_rooms_local::FactionArt(iv::BigRoomSprite2));
  return {};
}

GAME_SCRIPT(SetBigRoomSprites3) {
  sector_big_rooms_local::FinishPiece(sector_big_rooms_local::FactionArt(iv::BigRoomSprite3));
  return {};
}

GAME_SCRIPT(SetBigRoomSprites4) {
  sector_big_rooms_local::FinishPiece(sector_big_rooms_local::FactionArt(iv::BigRoomSprite4));
  return {};
}

GAME_SCRIPT(SetBigRoomSprites2Corner) {
  Self(iv::RoomSprite) = sector_big_rooms_local::FactionArt(iv::BigRoomSprite2Corner);
  Self(iv::RoomSpriteTint) = sNull;
  DebugLog("Big room corner sprite called", "Big Rooms");
  Self(iv::BigRoom) = 1;
  return {};
}

GAME_SCRIPT(CreateABigRoomSector) {
  using sector_big_rooms_local::Piece;
  Value aftMost = Arg(0), portMost = Arg(1), foreMost = Arg(2), starboardMost = Arg(3);
  Value rowCount = foreMost - aftMost + 1, columnCount = starboardMost - portMost + 1;
  if (rowCount == 1) {
    // One row deep: the room runs along the starboard axis.
    Piece(aftMost, portMost, qsl_Script_SetBigRoomSprites1, 270, 1, 0, 1, 1);
    Piece(foreMost, starboardMost, qsl_Script_SetBigRoomSprites1, 90, 1, 1, 1, 0);
    for (Value c = portMost + 1; c < starboardMost; c += 1)
      Piece(aftMost, c, qsl_Script_SetBigRoomSprites2, 270, 1, 0, 1, 0);
  } else if (columnCount == 1) {
    // One column wide: the room runs along the fore axis.
    Piece(aftMost, portMost, qsl_Script_SetBigRoomSprites1, 0, 0, 1, 1, 1);
    Piece(foreMost, starboardMost, qsl_Script_SetBigRoomSprites1, 180, 1, 1, 0, 1);
    for (Value r = aftMost + 1; r < foreMost; r += 1)
      Piece(r, portMost, qsl_Script_SetBigRoomSprites2, 0, 0, 1, 0, 1);
  } else {
    if (rowCount > 2)
      for (Value r = aftMost + 1; r < foreMost; r += 1) {
        Piece(r, portMost, qsl_Script_SetBigRoomSprites3, 90, 0, 0, 0, 1);
        for (Value c = portMost + 1; c < starboardMost; c += 1)
          Piece(r, c, qsl_Script_SetBigRoomSprites4, 0, 0, 0, 0, 0);
        Piece(r, starboardMost, qsl_Script_SetBigRoomSprites3, 270, 0, 1, 0, 0);
      }
    if (columnCount > 2)
      for (Value c = portMost + 1; c < starboardMost; c += 1) {
        Piece(aftMost, c, qsl_Script_SetBigRoomSprites3, 180, 0, 0, 1, 0);
        for (Value r = aftMost + 1; r < foreMost; r += 1)
          Piece(r, c, qsl_Script_SetBigRoomSprites4, 0, 0, 0, 0, 0);
        Piece(foreMost, c, qsl_Script_SetBigRoomSprites3, 0, 1, 0, 0, 0);
      }
    DebugLog("Reached the bit where we start doing corners", "Big Rooms");
    DebugLog("Forest,Starst corner started", "Big Rooms");
    Piece(aftMost, portMost, qsl_Script_SetBigRoomSprites2Corner, 0, 0, 0, 1, 1);
    Piece(foreMost, portMost, qsl_Script_SetBigRoomSprites2Corner, 270, 1, 0, 0, 1);
    Piece(foreMost, starboardMost, qsl_Script_SetBigRoomSprites2Corner, 180, 1, 1, 0, 0);
    Piece(aftMost, starboardMost, qsl_Script_SetBigRoomSprites2Corner, 90, 0, 1, 1, 0);
  }
  return {};
}

}  // namespace game
