// The end of a life and the places around the character-select screen. A death in the tutorial
// or in practice restarts that run instead; otherwise the character lies dead, its file is deleted
// and Save is 0 so that nothing writes it back, and every other character instance goes. A
// challenge character whose challenge is done retires once it is back aboard a station.
#include <vector>

#include "game/player/player.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace death_local {

// PersonalMissionState once the personal mission is over.
constexpr int kPersonalMissionOver = 3;

Value LoadPersonalMission(const Value& player) {
  return LoadMissionFromFile(FilenameFromCharacterName(On(player, iv::Name)), player);
}

}  // namespace death_local

GAME_SCRIPT(KillPlayer) {
  Value player = Arg(0), cause = Arg(1);
  for (With w(player); w.Next();) {
    if (InTutorial()) {
      StartTutorial();
      continue;
    }
    if (PlayerInPracticeMode(SelfId())) {
      RestartPracticeMode();
      continue;
    }
    if (Global(gv::GodMode) != 0) continue;
    Self(iv::Dead) = 1;
    if (HasParent(SelfId()))
      for (With parent(Self(iv::Parent)); parent.Next();) SetInteriorVisibilityTo(0);
    Self(iv::CauseOfDeath) = cause;
    Self(iv::Resting) = 1;
    std::vector<Value> others;
    Value me = SelfId();
    for (With other(oPlayer); other.Next();)
      if (SelfId() != me) others.push_back(SelfId());
    for (const Value& other : others) DestroyContents(other);
    LookDead();
    SetAgentStatus(SelfId(), "Dead", 0);
    DeleteFileByCharacterName(Self(iv::Name));
    StartDeathZoom();
    CancelMission();
  }
  return {};
}

// The status becomes "Retired" here, so a character retires once.
GAME_SCRIPT(ChallengeCharacterRetireAfterMission) {
  if (!(Value(Value(Self(iv::IsChallengeCharacter)).Int()) > 0)) return {};
  if (!On(Self(iv::ChallengeStation), iv::ChallengeCompleted)) return {};
  if (!HasParent(SelfId()) || !On(Self(iv::Parent), iv::Station)) return {};
  if (Exists(Global(gv::Mission))) return {};
  if (IsText(Self(iv::Status), "Retired")) return {};
  Self(iv::PrimaryItem) = oNoone;
  RetireCharacter(SelfId());
  PlayerScriptedPosition(On(oStationResidentialLift, iv::Fore), On(oStationResidentialLift, iv::Starboard), 0, 0, 0, 1);
  StartANewLife();
  Self(iv::Resting) = 0;
  return {};
}

// An extra is seated but cannot be chosen; a character who cannot be chosen is left as it is.
GAME_SCRIPT(AddPlayerToCharacterSelect) {
  Value character = Arg(0), extra = Arg(1);
  if (!CharacterIsChooseable(character)) return {};
  On(character, iv::Resting) = 1;
  On(character, iv::CharSelectable) = extra == 0 ? 1 : 0;
  On(character, iv::CharExtra) = extra;
  return {};
}

// The first character, in creation order (ids grow as instances are made; a with-loop does not
// promise that order), whose personal mission rescues the given one.
GAME_SCRIPT(GetRescuer) {
  Value name = On(Arg(0), iv::Name);
  Value rescuer = oNoone;
  for (With w(oPlayer); w.Next();) {
    Value agent = Self(iv::PersonalMissionRescueAgent);
    if (agent.IsString() && name.IsString() && agent == name && (rescuer == oNoone || SelfId() < rescuer))
      rescuer = SelfId();
  }
  return rescuer;
}

// Loaded from the character's file when missing. A started mission whose ship has gone keeps
// going without it; one not yet started is loaded afresh.
GAME_SCRIPT(GetPlayerPersonalMission) {
  using namespace death_local;
  if (!PlayerExists()) return oNoone;
  Value player = Global(gv::Player);
  if (On(player, iv::PersonalMissionState) == kPersonalMissionOver)
    Crash("Personal mission over, cannot call GetPlayerPersonalMission()");
  if (!Exists(On(player, iv::PersonalMission))) On(player, iv::PersonalMission) = LoadPersonalMission(player);
  Value mission = On(player, iv::PersonalMission);
  if (!Exists(On(mission, iv::Ship))) {
    if (On(mission, iv::Started)) {
      On(mission, iv::Ship) = oNoone;
    } else {
      for (With w(mission); w.Next();) DestroyInstance();
      On(player, iv::PersonalMission) = LoadPersonalMission(player);
    }
  }
  return On(player, iv::PersonalMission);
}

}  // namespace game
