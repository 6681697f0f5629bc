// The seats of a station's interior, the same in every station of one founding layout: four
// character-select seats where the roster waits, the Rerodo's seat, a visiting faction
// character's seat, and for those two the place the player stands while talking to them. The
// table is filled once at game start; the scripts here query it, offer "Choose a New Character"
// at every empty character-select seat, and seat the Rerodo and a faction visitor in a new
// interior.
#include "game/stations/stations.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace station_seating_local {

// A seat lies within this many pixels of whoever is in it.
constexpr double kSeatReach = 4;

// One place in a station's interior, with the angle its occupant looks at. Make passes the three
// values on in this order, and they become slots 0, 1 and 2 of the seat the scripts handle.
struct Seat {
  double fore, starboard, angle;
};

// `faction` is a faction object, not an index: setup reads that object's FactionIndex to find the
// row, so the order of kLayouts does not decide where a layout is stored.
struct Layout {
  int32_t faction;
  Seat vevere, vevereDialog, npc, npcDialog;
  Seat characters[4];
};

// In the order the faction objects are visited.
constexpr Layout kLayouts[] = {
    {oFactionSovereign,
     {1055, 1114, 308},
     {1073, 1170, 92},
     {1037, 1376, 69},
     {1036, 1330, 290},
     {{1095, 1211, 159}, {1086, 1233, 159}, {1079, 1255, 159}, {1071, 1277, 158}}},
    {oFactionOffworld,
     {1086, 1119, 243},
     {1096, 1157, 149},
     {1048, 1333, 0},
     {1091, 1350, 144},
     {{1053, 1188, 215}, {1065, 1215, 195}, {1068, 1246, 180}, {1068, 1277, 173}}},
    {oFactionFoundry,
     {1098, 1137, 0},
     {1134, 1154, 157},
     {1073, 1155, 161},
     {1038, 1137, 342},
     {{1061, 1188, 270}, {1085, 1209, 180}, {1083, 1232, 180}, {1085, 1260, 180}}},
    {oFactionGlitchers,
     {1113, 1110, 277},
     {1132, 1110, 225},
     {1119, 1297, 195},
     {1090, 1285, 286},
     {{1065, 1182, 227}, {1078, 1199, 209}, {1085, 1217, 199}, {1091, 1245, 179}}},
};

Value Make(const Seat& s) { return CreateStationSeat(s.fore, s.starboard, s.angle); }

// SetUpStationSeating must have run first. The callers here pass the station's
// OriginalFactionIndex as `layout` and keep `i` below StationCharacterSeats.
Value CharacterSeat(const Value& layout, const Value& i) {
  return Value(Global(gv::CharacterSeats)).At(layout, i);
}

// Exactly 4 px still counts as in the seat. The closest two character seats of a layout, {1078,
// 1199} and {1085, 1217}, are about 19 px apart, so one position can never match two of them.
bool Near(const Value& fore, const Value& starboard, const Value& seat) {
  return !(point_distance(fore, starboard, GetSeatPositionFore(seat), GetSeatPositionStarboard(seat)) > kSeatReach);
}

// Parent is left alone, so the person must already have been put into the station's building.
void SitOn(const Value& person, const Value& seat) {
  On(person, iv::Fore) = GetSeatPositionFore(seat);
  On(person, iv::Starboard) = GetSeatPositionStarboard(seat);
  On(person, iv::MyImageAngle) = GetSeatLookAngle(seat);
}

}  // namespace station_seating_local

GAME_SCRIPT(SetUpStationSeating) {
  using namespace station_seating_local;
  // Every later loop over the character seats stops at this number, so it has to agree with the
  // size of Layout::characters and with the loop below.
  Global(gv::StationCharacterSeats) = 4;
  for (const Layout& layout : kLayouts) {
    // The faction objects must have their indices by now. Were the Foundry's index 5, its seats
    // would go to row 5 of each table, although it stands third in kLayouts.
    Value r = On(layout.faction, iv::FactionIndex);
    Global(gv::VevereSeat)[r] = Make(layout.vevere);
    Global(gv::VevereDialogSeat)[r] = Make(layout.vevereDialog);
    Global(gv::NPCSeat)[r] = Make(layout.npc);
    Global(gv::NPCDialogSeat)[r] = Make(layout.npcDialog);
    for (int i = 0; i < 4; ++i) Global(gv::CharacterSeats)(r, i) = Make(layout.characters[i]);
  }
  return {};
}

// A seat is a plain array of three numbers; the three getters below depend on this slot order.
GAME_SCRIPT(CreateStationSeat) {
  Value seat;
  seat.Set(0, Arg(0));
  seat.Set(1, Arg(1));
  seat.Set(2, Arg(2));
  return seat;
}

GAME_SCRIPT(GetSeatPositionFore) { return Arg(0)[0]; }
GAME_SCRIPT(GetSeatPositionStarboard) { return Arg(0)[1]; }
GAME_SCRIPT(GetSeatLookAngle) { return Arg(0)[2]; }

// Only a character who is both resting and selectable takes up a seat; one merely standing on the
// spot leaves it empty.
GAME_SCRIPT(SeatHasPlayer) {
  using namespace station_seating_local;
  Value seat = Arg(0);
  Value result = false;
  for (With w(oPlayer); w.Next();) {
    if (!(Value(Self(iv::Resting)).Int() > 0 && Value(Self(iv::CharSelectable)).Int() > 0)) continue;
    if (Near(Self(iv::Fore), Self(iv::Starboard), seat)) {
      result = true;
      break;
    }
  }
  return result;
}

// No empty seat gives oNoone; of seats at the same distance the lower index wins.
GAME_SCRIPT(GetNearestEmptySeat) {
  using namespace station_seating_local;
  Value station = Arg(0), fore = Arg(1), starboard = Arg(2);
  Value best = oNoone;
  // This -1 is never compared: `none` lets the first empty seat in whatever its distance.
  Value bestDistance = -1;
  bool none = true;
  // The founding faction picks the row, because FactionIndex changes when a station turns to
  // another faction while its seats stay where they are.
  Value layout = On(station, iv::OriginalFactionIndex);
  for (Value i = 0; i < Global(gv::StationCharacterSeats); i += 1) {
    Value seat = CharacterSeat(layout, i);
    if (SeatHasPlayer(seat)) continue;
    Value d = point_distance(fore, starboard, GetSeatPositionFore(seat), GetSeatPositionStarboard(seat));
    // With empty seats at distances 30, 12 and 12, the first is taken, the second replaces it and
    // the third is passed over.
    if (!none && !(d < bestDistance)) continue;
    none = false;
    best = seat;
    bestDistance = d;
  }
  return best;
}

// -1 for a person in no seat: not aboard a station building, or more than 4 px from each.
GAME_SCRIPT(SeatPlayerIsIn) {
  using namespace station_seating_local;
  Value person = Arg(0);
  Value parent = On(person, iv::Parent);
  // Existence is tested first so that Station is not read through a missing parent, and MyStation
  // is read only once the parent is known to be a station building.
  if (!Exists(parent) || !On(parent, iv::Station)) return -1;
  Value layout = On(On(parent, iv::MyStation), iv::OriginalFactionIndex);
  Value fore = On(person, iv::Fore), starboard = On(person, iv::Starboard);
  for (Value i = 0; i < Global(gv::StationCharacterSeats); i += 1) {
    Value seat = CharacterSeat(layout, i);
    if (Near(fore, starboard, seat)) return seat;
  }
  return -1;
}

// Rebuilds the handles from scratch, so it can be run again whenever somebody sits down or gets
// up. The station's building must exist, as it becomes the parent of each handle.
GAME_SCRIPT(CreateUseHandlesForEmptySeats) {
  using namespace station_seating_local;
  Value station = Arg(0);
  for (With w(oCharacterSeat); w.Next();) DestroyContents(SelfId());
  Value layout = On(station, iv::OriginalFactionIndex);
  for (Value i = 0; i < Global(gv::StationCharacterSeats); i += 1) {
    Value seat = CharacterSeat(layout, i);
    if (SeatHasPlayer(seat)) continue;
    Value handle = instance_create(0, 0, oCharacterSeat);
    // Parent has to be set before AddToParentsContents, which is given nothing but the handle.
    On(handle, iv::Parent) = On(station, iv::MyBuilding);
    AddToParentsContents(handle);
    On(handle, iv::Fore) = GetSeatPositionFore(seat);
    On(handle, iv::Starboard) = GetSeatPositionStarboard(seat);
    // Each pass overwrites this, so the tutorial ends up with the last empty seat: with seats 0
    // and 2 taken, that is seat 3. With all four taken it keeps its former value.
    On(oTutorial, iv::EmptySeat) = handle;
  }
  return {};
}

GAME_EVENT(oCharacterSeat, Create, 0) {
  event_inherited();
  Self(bv::image_speed) = 0;
  Self(bv::sprite_index) = sNull;
  Self(bv::depth) = Global(gv::ShipFloorMarkerDepth);
  Self(iv::Name) = "Character Select";
  CreateUseHandle(Self(iv::Name), "", UseText("Choose a New Character"), 1, 25, sCursorUse);
  return {};
}

// Interactive is written anew each step, before UpdateUseHandle runs, so a change of the played
// character takes effect without rebuilding the seats.
GAME_EVENT(oCharacterSeat, Step, 0) {
  event_inherited();
  Value handle = Self(iv::UseHandle);
  // While the player plays the Rerodo in the tutorial the seats cannot be used.
  if (PlayerIsVevere()) {
    On(handle, iv::Interactive) = 0;
  } else {
    On(handle, iv::Interactive) = 1;
    if (Self(iv::Activate)) {
      QuitOrStartANewLife(0, "Game");
      // Cleared so that one use asks once; left set, the request would be repeated on the next
      // step.
      Self(iv::Activate) = 0;
    }
  }
  UpdateUseHandle();
  return {};
}

// Gives back the use handle made in Create, so that it does not outlive the seat.
GAME_EVENT(oCharacterSeat, Destroy, 0) {
  DestroyUseHandle();
  return {};
}

// The result is kept in Rerodo on the calling instance, not on the station passed in.
GAME_SCRIPT(CreateVevereOnStation) {
  using namespace station_seating_local;
  Value station = Arg(0);
  Value centre = On(On(station, iv::MyBuilding), iv::CenterModule);
  Value made;
  if (PlayerIsVevere()) {
    // The player already is the Rerodo here, so a marker takes the seat instead of a second one,
    // and the tutorial is told where it is.
    made = CreateContentsOnTopOf(oTutorialMarker, centre);
    Self(iv::Rerodo) = made;
    On(oTutorial, iv::VevereSeatMarker) = made;
  } else {
    made = CreateContentsOnTopOf(oVevere, centre);
    Self(iv::Rerodo) = made;
  }
  // Creation puts the newcomer on the centre module; this then moves it to its seat.
  SitOn(made, Value(Global(gv::VevereSeat)[On(station, iv::OriginalFactionIndex)]));
  return {};
}

// At most one visitor comes of a call. A faction that is drawn but does not qualify is not
// replaced by another draw, so the seat then stays empty.
GAME_SCRIPT(ChanceToCreateFactionCharacterOnStation) {
  using namespace station_seating_local;
  Value station = Arg(0);
  if (!RandomBoolean(1)) return {};
  DebugLog("Chance passed", "FactionCharacters");
  // irandom_range includes both ends, hence the - 1: with four enemy factions it draws 0 to 3.
  Value k = irandom_range(0, Global(gv::EnemyFactionCount) - 1);
  DebugLog("CharacterFactionIndex", k, "FactionCharacters");
  Value faction = FactionObjectFromIndex(k);
  DebugLog("chose", On(faction, iv::Name), "FactionCharacters");
  Value create = false;
  // The Foundry's character may come at any time; any other faction's needs that faction's
  // stronghold liberated first.
  if (k != On(oFactionFoundry, iv::FactionIndex)) {
    if (StrongholdForFactionIsLiberated(k)) {
      create = true;
      DebugLog("Stronghold is friendly", "FactionCharacters");
    }
  } else {
    create = true;
    DebugLog("Faction is foundry", "FactionCharacters");
  }
  DebugLog("CreateCharacter", create, "FactionCharacters");
  if (!create) return {};
  DebugLog("CreateCharacter for ", On(faction, iv::Name), "FactionCharacters");
  Value centre = On(On(station, iv::MyBuilding), iv::CenterModule);
  Value character = CreateContentsOnTopOf(On(faction, iv::FactionCharacter), centre);
  // The row is the station's, not the visitor's: a Foundry character visiting a station of
  // Sovereign layout sits at 1037, 1376 and looks at angle 69.
  SitOn(character, Value(Global(gv::NPCSeat)[On(station, iv::OriginalFactionIndex)]));
  return {};
}

}  // namespace game
