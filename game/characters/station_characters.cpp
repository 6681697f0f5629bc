// The characters a friendly station offers: every saved character is loaded, retired ones leave
// again, captives and pending rescues are settled, random characters fill the roster up to the
// station's seats, the first of them may be sent to rescue a captive, and the chooseable ones take
// the seats; characters beyond the seats wait by the residential lift as extras.
#include <vector>

#include "game/characters/characters.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/player/player.h"

namespace game {

namespace station_characters_local {

constexpr int kPersonalMissionOver = 3;
constexpr double kRescueDifficulty = 7;

std::vector<Value> AllCharacters() {
  std::vector<Value> all;
  for (With w(oPlayer); w.Next();) all.push_back(SelfId());
  return all;
}

}  // namespace station_characters_local

GAME_SCRIPT(GenerateCharactersOnStation) {
  using namespace station_characters_local;
  Value station = Arg(0);
  Value target = Global(gv::StationCharacterSeats);
  Value chooseable = 0;
  LoadCharacters(false);
  // Until the first capture the start leaves CapturedAgent unset: no captive yet.
  if (!Value(Global(gv::CapturedAgent)).IsNumber()) Global(gv::CapturedAgent) = oNoone;
  HandleRescuerIncapacitated();

  Value rescuePending = false;
  Value wanted = CreateSet();
  for (const Value& c : AllCharacters()) {
    for (With w(c); w.Next();) {
      if (Self(iv::IsChallengeCharacter) && !IsText(Self(iv::Status), "Retired")) continue;
      if (CharacterIsChooseable(SelfId()) && !Self(iv::IsChallengeCharacter)) {
        chooseable += 1;
        if (Self(iv::PersonalMissionState) != kPersonalMissionOver && Self(iv::PersonalMissionRescueAgent) != "") {
          rescuePending = true;
          SetAdd(wanted, Self(iv::PersonalMissionRescueAgent));
        }
      } else if (Global(gv::CapturedAgent) == oNoone && IsText(Self(iv::Status), "Captured")) {
        Global(gv::CapturedAgent) = SelfId();
      }
    }
  }

  Value seatsForOthers = Global(gv::StationCharacterSeats);
  if (Exists(Global(gv::Player))) seatsForOthers -= 1;
  Value enough = chooseable >= seatsForOthers;

  for (const Value& c : AllCharacters()) {
    Value status = On(c, iv::Status);
    if (IsText(status, "Retired")) {
      DestroyContents(c);
    } else if (IsText(status, "PendingRescue")) {
      if (!SetContains(wanted, On(c, iv::Name))) {
        DebugLog("Unwanted rescue:", On(c, iv::Name), "local:", PlayerOrItemIsLocal(c), "SaveSystem");
        // Nobody is sent for it any more, and its rescuer's going found it no longer loaded: its
        // rescue is given up here, so the player's own reaches the friends through the workshop
        // (its own file goes there), and a friend's goes with its file and instance.
        SendCapturedCharacterToWorkshop(c);
      }
      if (Exists(c)) DestroyContents(c);
    } else if (IsText(status, "Captured")) {
      if (rescuePending || enough) SendCapturedCharacterToWorkshop(c);
    }
  }
  DestroySet(wanted);

  for (Value i = chooseable; i < target; i += 1) {
    Value fresh = CreateRandomCharacter(0, 0);
    if (i == chooseable && !rescuePending && !enough) {
      Value captive = Global(gv::CapturedAgent);
      if (Exists(captive)) {
        // The captive's surname is taken only while the name it makes is nobody's: the captive's
        // own (same forename) would have the rescuer's save write over the captive's file.
        if (choose(1, 0, 0) && !CharacterNameTaken(On(fresh, iv::Forename) + " " + On(captive, iv::Surname), fresh)) {
          On(fresh, iv::Surname) = On(captive, iv::Surname);
          SetNameFromForeAndSurname(fresh);
        }
        SetupPersonalMissionFor(fresh, captive, kRescueDifficulty);
      } else if (choose(1, 0, 0)) {
        Self(iv::WorkshopChar) = GetRandomWorkshopCharacter();
        if (Exists(Self(iv::WorkshopChar))) SetupPersonalMissionFor(fresh, Self(iv::WorkshopChar), kRescueDifficulty);
      }
    }
    if (On(fresh, iv::PersonalMission) == oNoone) SetupPersonalMissionFor(fresh, oNoone, kRescueDifficulty);
  }

  Value building = On(station, iv::MyBuilding);
  Value seat = 0;
  for (const Value& c : AllCharacters()) {
    if (c == Global(gv::Player) || !CharacterIsChooseable(c)) continue;
    Value extra = seat >= seatsForOthers;
    AddPlayerToCharacterSelect(c, extra);
    if (!HasParent(c)) {
      On(c, iv::Parent) = building;
      AddToParentsContents(c);
    }
    if (extra || On(c, iv::IsChallengeCharacter)) {
      On(c, iv::Fore) = On(oStationResidentialLift, iv::Fore);
      On(c, iv::Starboard) = On(oStationResidentialLift, iv::Starboard);
      On(c, iv::MyImageAngle) = 0;
    } else {
      Value entry = Global(gv::CharacterSeats)(On(station, iv::OriginalFactionIndex), seat);
      On(c, iv::Fore) = GetSeatPositionFore(entry);
      On(c, iv::Starboard) = GetSeatPositionStarboard(entry);
      On(c, iv::MyImageAngle) = GetSeatLookAngle(entry);
    }
    seat += 1;
  }
  CreateUseHandlesForEmptySeats(station);
  return {};
}

GAME_SCRIPT(RestoreExtraCharacters) {
  Value extras = 0, chooseable = 0;
  for (With w(oPlayer); w.Next();) {
    if (Self(iv::CharExtra)) extras += 1;
    else if (CharacterIsChooseable(SelfId())) chooseable += 1;
  }
  Value seats = Global(gv::StationCharacterSeats);
  Value restore = 0;
  if (extras >= 1 && chooseable < seats) restore = min(extras, seats - chooseable);
  On(oMenu, iv::ExtraCharacters) = max(0, extras - restore);
  for (With w(oPlayer); w.Next();) {
    if (restore > 0 && Self(iv::CharExtra)) {
      Self(iv::CharExtra) = 0;
      restore -= 1;
    }
  }
  return {};
}

GAME_SCRIPT(PlacePlayerNearTheirStation) {
  if (Self(iv::MyStation) == oNoone) Self(iv::MyStation) = Global(gv::HomeStation);
  if (HasParent(SelfId())) RemoveFromParentsContents(SelfId());
  Value distance = On(oCamera, iv::HUDTrackingRange) * 0.2;
  Value direction = random_range(0, 360);
  Self(bv::x) = On(Self(iv::MyStation), bv::x) + lengthdir_x(distance, direction);
  Self(bv::y) = On(Self(iv::MyStation), bv::y) + lengthdir_y(distance, direction);
  return {};
}

}  // namespace game
