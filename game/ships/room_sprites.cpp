// The floor-and-walls sprite of each module of a finished ship, chosen once from its faction's
// art by how many exits it has and where, and turned so that the exits line up; the kinds of
// module with rooms of their own take those sprites, and ordinary rooms then get a decoration.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace room_sprites_local {

// At angle 0 a one-exit sprite opens fore, a straight one fore and aft, a corner fore and
// starboard, a three-exit one everywhere but fore; each 90 degrees turns fore to port.
void ChooseByExits() {
  Value faction = Self(iv::FactionObject);
  bool fore = Truth(Self(iv::ForeDoorway)), port = Truth(Self(iv::PortDoorway));
  bool aft = Truth(Self(iv::AftDoorway)), starboard = Truth(Self(iv::StarboardDoorway));
  Value exits = Self(iv::ForeDoorway) + Self(iv::PortDoorway) + Self(iv::AftDoorway) + Self(iv::StarboardDoorway);
  Self(iv::Corner) = 0;
  Self(iv::DrawAngle) = 0;
  bool corridor = Truth(Self(iv::Corridor));
  if (exits == 0) {
    Self(iv::RoomSprite) = sModuleBackground;
    Self(iv::DecoSprite) = sNull;
    if (Self(bv::object_index) == oFreightModule) DebugLog("DecoSprite = sNull in SetRoomSprite", "FreightDeco");
  } else if (exits == 1) {
    // A dead end is always a room: there is no one-exit corridor.
    Self(iv::Corridor) = 0;
    Self(iv::RoomSprite) = On(faction, iv::RoomSprite1);
    if (fore) Self(iv::DrawAngle) = 0;
    else if (aft) Self(iv::DrawAngle) = 180;
    else if (port) Self(iv::DrawAngle) = 90;
    else if (starboard) Self(iv::DrawAngle) = 270;
  } else if (exits == 2) {
    if (fore && aft) {
      Self(iv::DrawAngle) = 0;
    } else if (fore && port) {
      Self(iv::Corner) = 1;
      Self(iv::DrawAngle) = 90;
    } else if (fore && starboard) {
      Self(iv::Corner) = 1;
    } else if (port && starboard) {
      Self(iv::DrawAngle) = 90;
    } else if (port && aft) {
      Self(iv::Corner) = 1;
      Self(iv::DrawAngle) = 180;
    } else if (starboard && aft) {
      Self(iv::Corner) = 1;
      Self(iv::DrawAngle) = 270;
    }
    bool corner = Truth(Self(iv::Corner));
    if (corner) Self(iv::RoomSprite) = On(faction, corridor ? iv::CorridorSprite2Corner : iv::RoomSprite2Corner);
    else Self(iv::RoomSprite) = On(faction, corridor ? iv::CorridorSprite2 : iv::RoomSprite2);
  } else if (exits == 3) {
    if (!fore) Self(iv::DrawAngle) = 0;
    else if (!port) Self(iv::DrawAngle) = 90;
    else if (!aft) Self(iv::DrawAngle) = 180;
    else if (!starboard) Self(iv::DrawAngle) = 270;
    Self(iv::RoomSprite) = On(faction, corridor ? iv::CorridorSprite3 : iv::RoomSprite3);
  } else if (exits == 4) {
    Self(iv::RoomSprite) = On(faction, corridor ? iv::CorridorSprite4 : iv::RoomSprite4);
  }
}

}  // namespace room_sprites_local

// Big rooms, station modules and modules that already have a room keep it.
GAME_SCRIPT(SetRoomSprite) {
  for (With w(Arg(0)); w.Next();) {
    Self(iv::FactionObject) = Global(gv::Factions)[Self(iv::FactionIndex)];
    Value faction = Self(iv::FactionObject);
    Self(iv::DoorwaySprite) = On(faction, iv::DoorwaySprite);
    if (Self(iv::BigRoom) == 0 && Self(iv::Station) == 0 && Self(iv::RoomSprite) == sNull)
      room_sprites_local::ChooseByExits();
    Value object = Self(bv::object_index);
    if (object == oWindowModule) {
      Self(iv::WindowSprite) = On(faction, iv::WindowSprite);
      Self(iv::WindowSpriteBroken) = On(faction, iv::WindowSpriteBroken);
      Self(iv::RoomSprite) = On(faction, iv::BigRoomSprite1);
      Self(iv::DrawAngle) = Self(iv::MyImageAngle);
    } else if (object == oBridgeModule) {
      Self(iv::DecoSprite) = On(faction, iv::BridgeRoom);
      Self(bv::sprite_index) = On(faction, iv::BridgeRoom);
    } else if (object == oThrusterModule) {
      Self(iv::DecoSprite) = On(faction, iv::ThrusterRoom);
    } else if (object == oTurretModule) {
      Self(iv::TurretRoomSprite) = On(faction, iv::TurretRoom);
      Self(bv::sprite_index) = On(faction, iv::TurretRoom);
    } else if (object == oSensorModule) {
      Self(iv::SensorRoomSpriteOn) = On(faction, iv::SensorRoom);
      Self(iv::SensorRoomSpriteOff) = On(faction, iv::SensorRoomOff);
      Self(bv::sprite_index) = On(faction, iv::SensorRoom);
    }
    GiveModuleADecoSprite(SelfId());
  }
  return {};
}

}  // namespace game
