// oPlayer: every agent character is one, the one being played named in the global Player. Its
// creation draws a name that no saved character has (growing the surname by up to five words),
// gives every field of the character record its first value and a random look; its destruction
// takes the character's reticule, personal mission and every item it owns with it.
#include "game/player/player.h"
#include "game/characters/characters.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace player_object_local {

// Surname words added at most to make a new character's name unique against the saved ones.
constexpr int kNameTries = 6;
constexpr int kInventorySlots = 9;
constexpr int kAmmoTypes = 4;
constexpr int sCursorDefault = 26;

void SetStartingFields() {
  Self(iv::Status) = "Available";
  Self(iv::Save) = 0;
  Self(iv::IsChallengeCharacter) = 0;
  Self(iv::CharSelectable) = 0;
  Self(iv::CharExtra) = 0;
  Self(iv::Highlighted) = 0;
  Self(iv::Resting) = 1;
  Self(iv::MyStation) = oNoone;
  Self(iv::CapturedByFactionIndex) = -1;
  Self(iv::OriginalOwner) = -1;
  Self(iv::Accolades) = "";
  Self(iv::CauseOfDeath) = "Killed in mysterious - some might say glitchy - circumstances";
  Self(iv::LiberatingStation) = oNoone;
  Self(iv::Money) = 0;
  Self(iv::MoneyFromEconomy) = 0;
  for (InstanceSlot s : {iv::Kills, iv::Knockouts, iv::TimesInjured, iv::MissionsCompleted, iv::MissionsTaken,
                         iv::ClausesTaken, iv::ClausesCompleted, iv::Alarms, iv::LivingWitnesses, iv::AveragePay,
                         iv::EasyMissionsCompleted, iv::MediumMissionsCompleted, iv::TotalLiberationProgress})
    Self(s) = 0;
  Self(iv::PersonalMission) = oNoone;
  Self(iv::PersonalMissionState) = 0;
  Self(iv::PersonalMissionCost) = 0;
  Self(iv::PersonalMissionIntel) = 0;
  Self(iv::PersonalMissionRescueAgent) = "";
  Self(iv::PodSaveState) = 0;
  Self(iv::SpecialPodType) = 0;
  Self(iv::PodSkin) = "";
  Self(iv::PodThrustColour) = -1;
  Self(iv::PodMaxFuel) = 100;
  Self(iv::BleedOutTime) = 30;
  Self(iv::SecondsUntilBleedOut) = Self(iv::BleedOutTime);
  Self(iv::BleedOutTimeReduction) = 6;
  Self(iv::SecondsSinceLastBloodDrop) = 0;
  Self(iv::SecondsBetweenBloodDrops) = 0.2;
  Self(iv::InitialSecondsOfOxygen) = 60;
  Self(iv::SecondsOfOxygenLeft) = Self(iv::InitialSecondsOfOxygen);
  Self(iv::KnockOutTime) = 6;
  Self(iv::WalkingSpeed) = 90;
  Self(iv::RunningSpeed) = 300;
  Self(iv::Speed) = Self(iv::RunningSpeed);
  Self(iv::SeenAsThreat) = 1;
  Self(iv::SecondsSinceSeen) = 10;
  Self(iv::Walking) = 0;
  Self(iv::DashDirection) = -1;
  Self(iv::AirlockWeWereEjectedFrom) = oNoone;
  Self(iv::ItemToDrawRangeFor) = oNoone;
  Self(iv::InventorySlots) = kInventorySlots;
  for (Value i = 0; i <= Self(iv::InventorySlots); i += 1) Self(iv::Inventory)[i] = oNoone;
  for (InstanceSlot s : {iv::PrimaryItem, iv::SecondaryItem, iv::LastPrimaryItem, iv::LastSecondaryItem,
                         iv::EquippedItem, iv::CurrentlySelectedItem, iv::CursorItem, iv::ItemToDrawRangeFor,
                         iv::NearestLoot, iv::UseObject, iv::DoubleSwordType, iv::PracticeShip, iv::PracticeTerminal,
                         iv::BrowsingShop})
    Self(s) = oNoone;
  Self(iv::SecondsToShowInventoryInfo) = 0;
  Self(iv::StashCount) = 0;
  for (int a = 0; a < kAmmoTypes; ++a) Self(iv::Ammo)[a] = 0;
  Self(iv::InteractiveThings) = 0;
  Self(iv::NearbyHandleCount) = 0;
  Self(iv::NearbyLootHandleCount) = 0;
  Self(iv::ShowUsePrompt) = 0;
  Self(iv::PrimaryAction) = "";
  Self(iv::SecondaryAction) = "";
  Self(iv::AimMode) = -1;
  Self(iv::AimDistance) = 0;
  Self(iv::AimDirection) = -1;
  Self(iv::AimCancel) = 0;
  Self(iv::SecondsUntilSwitchBackToPrimary) = -1;
  Self(iv::ThrowMode) = 0;
  Self(iv::TargetingClickRange) = 500;
  Self(iv::SecondsUntilGlitchGrabberReady) = 0;
  Self(iv::LightningTimeRemaining) = -1;
  Self(iv::DoubleSwordTimeRemaining) = -1;
  Self(iv::MyCursorSprite) = sCursorDefault;
  Self(iv::Security) = 0;
  for (InstanceSlot s : {iv::SpeedSignal, iv::SpeedState, iv::ShieldSignal, iv::StealthArcSignal, iv::StealthArcState,
                         iv::UsedItemSignal, iv::UsedItemState, iv::CursorIsOverAnyInventoryButtonsSignal,
                         iv::CursorIsOverAnyInventoryButtonsState, iv::DestroyMe, iv::RestartPracticeModeSignal,
                         iv::EndPracticeModeSignal, iv::ScriptedSignal, iv::EndScriptedSignal})
    Self(s) = 0;
  Self(iv::PracticeDifficulty) = -1;
  Self(iv::PracticeScenarioName) = "";
  Self(iv::PracticeOriginalPlayerName) = "";
  Self(iv::SecondsUnrecoverable) = 0;
  Self(iv::DeathGUIProgress) = -1;
  Self(iv::InventoryMode) = "";
  Self(iv::SecondsInInventoryMode) = 0;
  Self(iv::InventoryScrollY) = 0;
  Self(iv::SecondItemSlotY) = 0;
  Self(iv::NearbyItemsCount) = 0;
  Self(iv::CursorItemY) = -1;
  Self(iv::Margin) = 0;
  Self(iv::IconSize) = 0;
  Self(iv::LootPromptShownFor) = 0;
  Self(iv::LootTipText) = "";
  Self(iv::UsePromptShownFor) = 0;
  Self(iv::UseTipText) = "";
  Self(iv::AnnotationAlpha) = 0;
  Self(iv::AnnotationBoxHeight) = -1;
  Self(iv::AnnotationBoxWidth) = -1;
  Self(iv::ManualViewSizeToRestore) = -1;
  Self(iv::JauntyViewRotationOffset) = 0;
  Self(iv::KeyboardDirectionsRotatedBy) = 0;
}

// Every item of one of the character's item arrays, deactivated ones included.
void DestroyOwned(InstanceSlot items, InstanceSlot count) {
  for (Value i = 0; i < Self(count); i += 1) DestroyPossiblyDisabledInstance(Self(items)[i]);
}

}  // namespace player_object_local

GAME_EVENT(oPlayer, Create, 0) {
  event_inherited();
  PlayerCreate();
  return {};
}

// A name is its file's: one that a saved character or another character in the room (an unsaved
// seat) already has would make two characters save to one file. So the surname grows by a word
// while the name is taken by either. After five words a name still taken is kept; its save then
// refuses to write over the other's file (SaveCharacter).
GAME_SCRIPT(PlayerCreate) {
  Self(iv::Forename) = RandomForename();
  Self(iv::Surname) = RandomSurname(Self(iv::Forename));
  SetNameFromForeAndSurname(SelfId());
  Value tries = 1, last = Self(iv::Surname);
  while (CharacterNameTaken(Self(iv::Name), SelfId()) && tries < player_object_local::kNameTries) {
    Value extra = RandomSurname(last);
    Self(iv::Surname) = Self(iv::Surname) + " " + extra;
    SetNameFromForeAndSurname(SelfId());
    tries += 1;
    last = extra;
  }
  player_object_local::SetStartingFields();
  ControlLockSet(-1);
  SetOnlyMeAsThingToDebugOnChannel("PlayerSucking");
  SetGUIxGUIy();
  SetAgentStatus(SelfId(), "Available", false);
  Self(iv::MyReticule) = instance_create(Self(bv::x), Self(bv::y), oReticule);
  InitialiseStateMachine("Resting");
  Self(iv::FactionIndex) = Global(gv::PlayerFactionIndex);
  Self(iv::CapturedByFactionIndex) = -1;
  CollisionSensorInitialise();
  Self(bv::depth) = Global(gv::PlayerDepth);
  RandomiseSkinAndHead();
  InitialiseInventory();
  InitialiseGunOwnerShip();
  for (int a = 0; a < player_object_local::kAmmoTypes; ++a) Self(iv::Ammo)[a] = 0;
  Self(iv::LightningTimeRemaining) = -1;
  Self(iv::DoubleSwordTimeRemaining) = -1;
  Self(iv::DoubleSwordType) = oNoone;
  return {};
}

// The captive this unplayed character was to rescue goes back to the workshop sharing.
GAME_EVENT(oPlayer, Destroy, 0) {
  for (With w(Self(iv::MyReticule)); w.Next();) DestroyInstance();
  for (With w(Self(iv::PersonalMission)); w.Next();) DestroyInstance();
  Value rescue = Self(iv::PersonalMissionRescueAgent);
  if (Self(iv::Status) == "Available" && !(rescue.IsString() && rescue == "")) {
    Value captive = FindPlayerByName(rescue);
    if (Exists(captive)) SendCapturedCharacterToWorkshop(captive);
  }
  player_object_local::DestroyOwned(iv::Inventory, iv::InventoryCount);
  player_object_local::DestroyOwned(iv::PassiveInventory, iv::PassiveInventoryCount);
  for (Value i = 0; i < Self(iv::StashCount); i += 1) {
    DebugLog("Destroying stash item", i, "StashDestroy");
    DestroyPossiblyDisabledInstance(Self(iv::Stash)[i]);
  }
  event_inherited();
  return {};
}

GAME_SCRIPT(PlayerExists) { return Exists(Global(gv::Player)); }

GAME_SCRIPT(PlayerState) {
  if (Exists(Global(gv::Player))) return On(Global(gv::Player), iv::State);
  return "None";
}

}  // namespace game
