// The people a station's interior holds besides the roster: Devov Rerodo, who introduces and sells
// the personal mission and holds the conversation that ends the game; the faction characters, one
// named representative of each faction whom the player can talk to; and the silent bartender.
// The Rerodo chooses her conversation by the character's personal-mission progress and acts once on
// each response; the faction characters have their files and dialog seats.
#include "game/characters/characters.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace station_people_local {

constexpr double kUseRadius = 64;
constexpr double kCursorUse = 30;
constexpr double kAnnotationOffset = 8;
constexpr double kWhite = 16777215;
// Where the ships of the ending start above their stations: the top of the galaxy nearest.
constexpr double kNearestStart = 3000000, kFarthestStart = 18000000;
constexpr double kLiberationShipSpeed = 466666.666666667;

// The player sits on the seat of the station's layout kept in `seats` for the conversation.
void SeatPlayerForConversation(GlobalSlot seats) {
  for (With w(Global(gv::Player)); w.Next();) {
    Value seat = Value(Global(seats))[On(On(Self(iv::Parent), iv::MyStation), iv::OriginalFactionIndex)];
    PlayerScriptedPosition(GetSeatPositionFore(seat), GetSeatPositionStarboard(seat), GetSeatLookAngle(seat), 1);
  }
}

// The ending: liberation ships sweep down the galaxy as one front, and the finished galaxy's save
// folder goes.
void EndTheGame() {
  UnlockAchievement("ACH_END_GAME");
  StopDialog();
  On(oMusic, iv::IntroSignal) = 1;
  On(oMenu, iv::Mode) = "End Game";
  for (With g(oGalaxy); g.Next();) {
    for (Value i = 0; i < Self(iv::StationCount); i += 1) {
      Value station = Self(iv::Stations)[i];
      Value f = FractionalProgress(On(station, bv::y), Self(iv::yMin), Self(iv::yMax), 1);
      Value offset = lerp(kNearestStart, kFarthestStart, f);
      Value ship = instance_create(On(station, bv::x), On(station, bv::y) - offset, oScriptedLiberationShip);
      Value speed = random_range(0.9, 1.1);
      On(ship, iv::Speed) = speed * kLiberationShipSpeed;
      On(ship, iv::DestinationStation) = station;
    }
    Self(iv::Over) = 1;
    On(oMenu, iv::SecondsSinceEndGame) = 0;
    DeleteGalaxyFolder(Self(iv::GalaxyFolder));
  }
}

}  // namespace station_people_local

GAME_EVENT(oVevere, Create, 0) {
  using namespace station_people_local;
  event_inherited();
  InitialiseSpineAnimation("Female_SkinD_1", "HeadFemale_HairB_1");
  Self(iv::State) = "";
  Self(bv::depth) = Global(gv::ShipCrewDepth);
  Self(iv::Name) = "Devov Rerodo";
  CreateUseHandle(Self(iv::Name), "", "Talk to " + Self(iv::Name), 1, kUseRadius, kCursorUse);
  SetTorsoAnim(GetSittingTorsoAnim());
  RandomiseTorsoAnimProgress();
  SetLegAnim("LegsIdleSat");
  Self(iv::EndGameConversationReady) = 0;
  if (AllStrongholdsLiberated()) Self(iv::EndGameConversationReady) = 1;
  Self(iv::Annotation) = "";
  Self(iv::AnnotationColour) = Global(gv::PersonalMissionColour);
  return {};
}

// Each effect of a conversation happens once although the dialog rests on its block for several
// frames: the state tests guard the first two, and the last two close the dialog at once.
GAME_EVENT(oVevere, Step, 0) {
  using namespace station_people_local;
  event_inherited();
  Value dialog = "";
  if (PlayerExists()) {
    Value state = On(Global(gv::Player), iv::PersonalMissionState);
    if (Self(iv::EndGameConversationReady)) {
      dialog = "VevereEndGame";
      Self(iv::Annotation) = "Rerodo wants to talk";
      Self(iv::AnnotationColour) = Global(gv::Gold);
    } else if (state < 1) {
      dialog = "VevereMeetPlayer";
      Self(iv::Annotation) = "Personal Mission";
    } else if (state < 2) {
      if (PlayerCanAffordPersonalMission()) {
        dialog = "VeverePersonalMissionStart";
        Self(iv::Annotation) = "Start Personal Mission";
      } else {
        dialog = "VeverePersonalMissionNeedMoney";
      }
    }
  }
  const bool chosen = dialog != "";
  MatchLegAngleToTorso();
  AnimatePlayer();
  On(Self(iv::UseHandle), iv::Interactive) = chosen ? 1 : 0;
  if (chosen && Self(iv::Activate)) {
    StartDialog(dialog, "Rerodo");
    SeatPlayerForConversation(gv::VevereDialogSeat);
  }
  Self(iv::Activate) = 0;
  if (PlayerExists()) {
    Value player = Global(gv::Player);
    if (DialogOptionSelected("VevereMeetPlayer", "EngageVevere") && On(player, iv::PersonalMissionState) < 1) {
      On(player, iv::PersonalMissionState) = 1;
      SavePlayerIfOnStation();
    }
    if (On(player, iv::PersonalMissionState) < 2 &&
        DialogOptionSelected("VeverePersonalMissionStart", "AcceptPersonalMission")) {
      On(player, iv::Money) -= On(player, iv::PersonalMissionCost);
      On(player, iv::PersonalMissionState) = 2;
      SavePlayerIfOnStation();
    }
    if (DialogOptionSelected("VevereEndGame", "PersonalMission")) {
      StopDialog();
      Self(iv::EndGameConversationReady) = 0;
      Self(iv::Activate) = 1;  // the next step opens the personal-mission conversation that applies
    }
    if (DialogOptionSelected("VevereEndGame", "EndGame")) EndTheGame();
  }
  UpdateUseHandle();
  return {};
}

GAME_EVENT(oVevere, Draw, 0) {
  event_inherited();
  DrawSpineAnimation();
  return {};
}

// The step sets the annotation again for the next frame.
GAME_EVENT(oVevere, Draw, 64) {
  using namespace station_people_local;
  event_inherited();
  if (ShouldShowCharacterAnnotations() && !InTutorial() && Self(iv::Annotation) != "") {
    SetGUIxGUIy();
    AnnotateObject(SelfId(), Self(iv::Annotation), Self(iv::AnnotationColour), kAnnotationOffset);
  }
  Self(iv::Annotation) = "";
  Self(iv::AnnotationColour) = Global(gv::PersonalMissionColour);
  return {};
}

GAME_EVENT(oVevere, Destroy, 0) {
  event_inherited();
  DestroyUseHandle();
  return {};
}

// The label and prompt of the handle are the child's, once it has its name.
GAME_EVENT(oFactionCharacter, Create, 0) {
  using namespace station_people_local;
  event_inherited();
  Self(iv::State) = "";
  Self(bv::depth) = Global(gv::ShipCrewDepth);
  CreateUseHandle("", "", "", 1, kUseRadius, kCursorUse);
  return {};
}

// The characters do not react to the responses chosen: what a conversation does is its file's.
GAME_EVENT(oFactionCharacter, Step, 0) {
  using namespace station_people_local;
  event_inherited();
  MatchLegAngleToTorso();
  AnimatePlayer();
  if (Self(iv::Activate)) {
    StartDialog(Self(iv::DialogueFile), Self(iv::DialogueType));
    SeatPlayerForConversation(gv::NPCDialogSeat);
  }
  Self(iv::Activate) = 0;
  UpdateUseHandle();
  return {};
}

GAME_EVENT(oFactionCharacter, Draw, 0) {
  event_inherited();
  DrawSpineAnimation();
  return {};
}

// Shown in the tutorial too, unlike the Rerodo's.
GAME_EVENT(oFactionCharacter, Draw, 64) {
  using namespace station_people_local;
  event_inherited();
  if (ShouldShowCharacterAnnotations()) {
    SetGUIxGUIy();
    AnnotateObject(SelfId(), Self(iv::Name), kWhite, kAnnotationOffset);
  }
  return {};
}

GAME_EVENT(oFactionCharacter, Destroy, 0) {
  event_inherited();
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oSovereignCharacter, Create, 0) {
  event_inherited();
  InitialiseSpineAnimation("Male_SkinD_2", "HeadMale_HairD_2");
  Self(iv::Name) = "Darara Revazado";
  Self(iv::DialogueFile) = "BartenderDialogueSovereign";
  Self(iv::DialogueType) = "Sovereign";
  FinishSettingUpFactionCharacter();
  return {};
}

GAME_EVENT(oFoundryCharacter, Create, 0) {
  event_inherited();
  InitialiseSpineAnimation("Male_SkinC_1", "HeadMale_HairC_1");
  Self(iv::Name) = "Didivav Ovuvuz";
  Self(iv::DialogueFile) = "BartenderDialogueFoundry";
  Self(iv::DialogueType) = "Foundry";
  FinishSettingUpFactionCharacter();
  return {};
}

// The inherited step runs first, so a change of file takes effect from the following step.
GAME_EVENT(oFoundryCharacter, Step, 0) {
  event_inherited();
  Self(iv::DialogueFile) = PlayerIsVevere() ? Value("TutorialEnd") : Value("BartenderDialogueFoundry");
  return {};
}

GAME_EVENT(oGlitchersCharacter, Create, 0) {
  event_inherited();
  InitialiseSpineAnimation("Female_SkinC_2", "HeadFemale_HairD_2");
  Self(iv::Name) = On(oFactionGlitchers, iv::CharacterName);
  Self(iv::DialogueFile) = "BartenderDialogueGlitchers";
  Self(iv::DialogueType) = "Glitchers";
  FinishSettingUpFactionCharacter();
  return {};
}

GAME_EVENT(oOffworldCharacter, Create, 0) {
  event_inherited();
  InitialiseSpineAnimation("Female_SkinC_3", "Head_HelmetA_1");
  Self(iv::Name) = "Zezedu Rereduziv";
  Self(iv::DialogueFile) = "BartenderDialogueOffworld";
  Self(iv::DialogueType) = "Offworld";
  FinishSettingUpFactionCharacter();
  return {};
}

// Standing, silent and randomly dressed: no legs animation of its own and no use handle.
GAME_EVENT(oBartender, Create, 0) {
  event_inherited();
  RandomiseSkinAndHead();
  Self(iv::State) = "";
  Self(bv::depth) = Global(gv::ShipCrewDepth);
  SetTorsoAnim("Casual_Idle3");
  RandomiseTorsoAnimProgress();
  return {};
}

GAME_EVENT(oBartender, Step, 0) {
  event_inherited();
  MatchLegAngleToTorso();
  AnimatePlayer();
  return {};
}

GAME_EVENT(oBartender, Draw, 0) {
  event_inherited();
  DrawSpineAnimation();
  return {};
}

}  // namespace game
