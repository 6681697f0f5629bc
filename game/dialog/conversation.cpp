// Opening and closing a conversation, the number-key input of the menu's "Dialog" mode, and the
// poll through which speakers learn that the conversation has reached one of their headers.
#include "game/dialog/dialog.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace conversation_local {

// The grey of the number boxes of a speaker without a faction.
constexpr double kNoFactionOptionColour = 8421504;

// Item control n (1 to 9) pressed this step, also while a menu is open.
bool ItemControlPressed(const Value& n) { return ControlPressed(On(oControls, iv::Item)[n], 1) > 0.5; }

void SetSpeaker(const Value& faction) {
  if (faction == "Rerodo") {
    Global(gv::DialogSpeakerName) = "RURUV AVERUZ";
    Global(gv::DialogPortrait) = sPortraitVevere;
    Global(gv::DialogOptionColour) = On(oFactionSovereign, iv::HUDColour);
  } else if (faction == "Foundry") {
    Global(gv::DialogSpeakerName) = "DIDIVAV OVUVUZ";
    Global(gv::DialogPortrait) = sPortraitFoundry;
    Global(gv::DialogOptionColour) = On(oFactionFoundry, iv::HUDColour);
  } else if (faction == "Sovereign") {
    Global(gv::DialogSpeakerName) = "DARARA REVAZADO";
    Global(gv::DialogPortrait) = sPortraitSovereign;
    Global(gv::DialogOptionColour) = On(oFactionSovereign, iv::HUDColour);
  } else if (faction == "Glitchers") {
    Global(gv::DialogSpeakerName) = On(oFactionGlitchers, iv::CharacterName);
    Global(gv::DialogPortrait) = sPortraitGlitchers;
    Global(gv::DialogOptionColour) = On(oFactionGlitchers, iv::HUDColour);
  } else if (faction == "Offworld") {
    Global(gv::DialogSpeakerName) = "ZEZEDU REREDUZIV";
    Global(gv::DialogPortrait) = sPortraitOffworld;
    Global(gv::DialogOptionColour) = On(oFactionOffworld, iv::HUDColour);
  } else {
    Global(gv::DialogSpeakerName) = "";
    Global(gv::DialogPortrait) = sNull;
    Global(gv::DialogOptionColour) = kNoFactionOptionColour;
  }
}

void DestroyHistory() {
  if (ds_exists(Global(gv::DialogHistory), ds_type_stack)) ds_stack_destroy(Global(gv::DialogHistory));
}

}  // namespace conversation_local

// A conversation already open is replaced: its data and history go, and the player's scripted
// state is not told to end.
GAME_SCRIPT(StartDialog) {
  using namespace conversation_local;
  Global(gv::DialogName) = Arg(0);
  Value faction = ArgCount() > 1 ? Arg(1) : Value("");
  SetSpeaker(faction);
  FreeDialogData(Global(gv::DialogData));
  DestroyHistory();
  Global(gv::DialogData) = LoadDialogFile(Arg(0));
  Global(gv::DialogHistory) = ds_stack_create();
  Global(gv::DialogHeader) = kDialogStart;
  Global(gv::DialogHeaderBlock) = 0;
  On(oMenu, iv::Mode) = "Dialog";
  On(oMenu, iv::CharactersToDraw) = 0;
  return {};
}

GAME_SCRIPT(StopDialog) {
  using namespace conversation_local;
  if (On(oMenu, iv::Mode) != "Dialog") return {};
  FreeDialogData(Global(gv::DialogData));
  Global(gv::DialogData) = -1;
  DestroyHistory();
  Global(gv::DialogHistory) = -1;
  Global(gv::DialogName) = "";
  Global(gv::DialogHeader) = "";
  On(oMenu, iv::Mode) = "Game";
  if (Exists(Global(gv::Player))) On(Global(gv::Player), iv::EndScriptedSignal) = 1;
  ZoomToStationInterior();
  return {};
}

GAME_SCRIPT(DialogOptionSelected) {
  return On(oMenu, iv::Mode) == "Dialog" && Global(gv::DialogName) == Arg(0) && Global(gv::DialogHeader) == Arg(1);
}

GAME_SCRIPT(NextDialogTextBlock) {
  Global(gv::DialogHeaderBlock) += 1;
  NewDialogLine();
  return {};
}

GAME_SCRIPT(DialogBack) {
  Global(gv::DialogHeader) = ds_stack_pop(Global(gv::DialogHistory));
  Global(gv::DialogHeaderBlock) = 0;
  NewDialogLine();
  return {};
}

GAME_SCRIPT(NewDialogLine) {
  On(oMenu, iv::CharactersToDraw) = 0;
  return {};
}

// The count is taken before the loop: a response chosen in it moves the header, and later number
// controls of the same step read the new header's responses.
GAME_SCRIPT(DialogMenu) {
  using namespace conversation_local;
  if (!PlayerExists() || !IsConscious(Global(gv::Player))) {
    StopDialog();
    return {};
  }
  if (Global(gv::DialogHeader) == kDialogEnd) {
    StopDialog();
    return {};
  }
  if (Global(gv::DialogHeaderBlock) < GetDialogTextBlockCount() - 1) {
    if (ItemControlPressed(1)) NextDialogTextBlock();
    return {};
  }
  Value count = GetDialogResponseCount();
  for (Value i = 0; i < count && i < 9; i += 1)
    if (ItemControlPressed(i + 1)) ChangeDialogHeader(GetDialogResponseHeader(i));
  return {};
}

}  // namespace game
