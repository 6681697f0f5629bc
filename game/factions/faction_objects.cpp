// The faction objects: the parent's defaults, each faction's own names, colours, guard kits and
// art, and the territory label the parent draws on the GUI layer while the galaxy controller
// highlights the faction.
#include <initializer_list>

#include "game/factions/factions.h"
#include "game/galaxy/galaxy.h"
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace faction_objects_local {

// Engine hums of the faction ships: loops of their own, never an impact or a blast.
constexpr int kFoundryEngineSound = aFoundryEngineHum;
constexpr int kOffworldEngineSound = aOffworldEngineHum;
// How long the territory label takes to fade in or out.
constexpr double kFadeSeconds = 0.65;
constexpr double kStripMargin = 10;  // the territory label's dark strip reaches this past its name each side
constexpr int kBlack = 0;

// Lines of a description, joined by carriage return and line feed.
Value Lines(std::initializer_list<const char*> lines) {
  Value text = "";
  bool first = true;
  for (const char* line : lines) {
    text = first ? Value(line) : text + "\r\n" + line;
    first = false;
  }
  return text;
}

void SetColours(InstanceSlot slot, int red, int green, int blue) { Self(slot) = make_colour_rgb(red, green, blue); }

}  // namespace faction_objects_local

GAME_EVENT(oFactions, Create, 0) {
  Self(iv::FadeInFraction) = 0;
  Self(iv::UnitSize) = 32;
  Self(iv::HalfUnit) = Self(iv::UnitSize) / 2;
  Self(iv::WindowWidth) = 6 * Self(iv::UnitSize);
  Self(iv::ModuleWidthGrid) = 8;
  Self(iv::ModuleLengthGrid) = 8;
  Self(iv::Bartender) = "Foundry";
  Self(iv::RoomWidthGrid) = Self(iv::ModuleWidthGrid) - 2;
  Self(iv::RoomLengthGrid) = Self(iv::ModuleLengthGrid) - 2;
  Self(iv::CorridorWidthGrid) = 2;
  Self(iv::HUDColour) = RandomShipExteriorColour();
  Self(iv::Highlighted) = 0;
  Self(iv::CurrentRouteColour) = c_white;
  Self(iv::Name) = "Faction Name Not Set";
  Self(iv::DefiniteArticle) = "";
  Self(iv::SentryObject) = oSentryGun;
  Self(iv::SecondsHighlighted) = 0;
  Self(iv::Alpha) = 0;
  Self(iv::BartenderDialogueFile) = "BartenderDialogue";
  Self(iv::Legs) = "Legs01";
  Self(iv::FemaleSkin) = "Female_SkinC_1";
  Self(iv::MaleSkin) = "Male_SkinC_1";
  Self(iv::ArmourSkin) = "Male_SkinC_2";
  Self(iv::ArmourHead) = "Head_HelmetB_1";
  Self(iv::ArmourLegs) = "Legs04";
  // Every guard kit but the concussive gun and the concussive shotgun.
  for (int kit = 0; kit < 14; ++kit) Self(iv::KitTypes)[kit] = 1;
  Self(iv::KitTypes)[2] = 0;
  Self(iv::KitTypes)[3] = 0;
  Self(iv::EngineSound) = faction_objects_local::kFoundryEngineSound;
  return {};
}

GAME_EVENT(oFactionFoundry, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Foundry";
  Self(iv::TerritoryName) = InsertSpacesBetweenLetters("FOUNDRY");
  Self(iv::Description) =
      faction_objects_local::Lines({"FOUNDRY", "We built this place, bored every station out of cold rock.",
             "When Sovereign ditched us here, we made it home.",
             "Now it's the last good fuel reserve in the quadrant, and everyone wants a slice."});
  Self(iv::CharacterName) = "Didivav Ovuvuz";
  Self(iv::DefiniteArticle) = "the ";
  Self(iv::BartenderDialogueFile) = "BartenderDialogueFoundry";
  Self(iv::FactionFolder) = Self(iv::Name) + "\\";
  LoadArtForFaction(SelfId());
  Self(iv::SentryObject) = oSentryFoundry;
  Self(iv::FactionCharacter) = oFoundryCharacter;
  Self(iv::FemaleSkin) = "Female_SkinC_1";
  Self(iv::MaleSkin) = "Male_SkinC_1";
  Self(iv::ArmourSkin) = "Male_SkinC_2";
  Self(iv::ArmourHead) = "Head_HelmetB_1";
  Self(iv::ArmourLegs) = "Legs04";
  faction_objects_local::SetColours(iv::HUDColour, 235, 137, 12);
  faction_objects_local::SetColours(iv::TextColour, 255, 160, 5);
  faction_objects_local::SetColours(iv::LiberationBackgroundColour, 120, 80, 27);
  Self(iv::RouteColour) = Self(iv::HUDColour);
  Self(iv::StrongholdIcon) = sStrongholdFoundry;
  Self(iv::FactionPodName) = "The Foundry Brick";
  return {};
}

GAME_EVENT(oFactionOffworld, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Offworld Security";
  Self(iv::TerritoryName) = InsertSpacesBetweenLetters("OFFWORLD");
  Self(iv::FactionFolder) = Self(iv::Name) + "\\";
  LoadArtForFaction(SelfId());
  Self(iv::Description) = faction_objects_local::Lines({"OFFWORLD SECURITY", "Offworld law enforcement for Caeli, the closest planet.",
                                 "We do not kill. We're here to pacify anyone who does."});
  Self(iv::Bartender) = "Offworld";
  Self(iv::CharacterName) = "Zezedu Rereduziv";
  Self(iv::BartenderDialogueFile) = "BartenderDialogueOffworld";
  Self(iv::SentryObject) = oSentryOffworld;
  Self(iv::FactionCharacter) = oOffworldCharacter;
  Self(iv::Legs) = "Legs02";
  Self(iv::FemaleSkin) = "Female_SkinC_3";
  Self(iv::MaleSkin) = "Male_SkinD_1";
  // Offworld pacifies: the concussive kits, never lethal guns, shotguns, armour or explosives.
  Self(iv::KitTypes)[2] = 1;
  Self(iv::KitTypes)[3] = 1;
  Self(iv::KitTypes)[0] = 0;
  Self(iv::KitTypes)[1] = 0;
  Self(iv::KitTypes)[6] = 0;
  Self(iv::KitTypes)[5] = 0;
  faction_objects_local::SetColours(iv::HUDColour, 1, 126, 138);
  faction_objects_local::SetColours(iv::TextColour, 18, 244, 255);
  faction_objects_local::SetColours(iv::LiberationBackgroundColour, 36, 104, 125);
  Self(iv::RouteColour) = Self(iv::HUDColour);
  Self(iv::StrongholdIcon) = sStrongholdOffworld;
  Self(iv::FactionPodName) = "The Zadadedi Derud";
  Self(iv::EngineSound) = faction_objects_local::kOffworldEngineSound;
  return {};
}

GAME_EVENT(oFactionGlitchers, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Glitchers";
  Self(iv::TerritoryName) = InsertSpacesBetweenLetters("GLITCHERS");
  Self(iv::Description) = "";
  Self(iv::Bartender) = "Glitchers";
  Self(iv::CharacterName) = "Zeru Vudav";
  Self(iv::DefiniteArticle) = "the ";
  Self(iv::BartenderDialogueFile) = "BartenderDialogueGlitchers";
  Self(iv::FactionFolder) = Self(iv::Name) + "\\";
  LoadArtForFaction(SelfId());
  Self(iv::SentryObject) = oSentryGlitchers;
  Self(iv::FactionCharacter) = oGlitchersCharacter;
  Self(iv::Legs) = "Legs01";
  Self(iv::FemaleSkin) = "Female_SkinC_2";
  Self(iv::MaleSkin) = "Male_SkinC_3";
  Self(iv::ArmourSkin) = "Male_SkinC_4";
  Self(iv::ArmourHead) = "Head_HelmetB_2";
  Self(iv::ArmourLegs) = "Legs05";
  // Glitcher ships have small rooms in modules of the usual size, and narrow windows.
  Self(iv::RoomWidthGrid) = Self(iv::ModuleWidthGrid) - 4;
  Self(iv::RoomLengthGrid) = Self(iv::ModuleLengthGrid) - 4;
  Self(iv::CorridorWidthGrid) = 2;
  Self(iv::WindowWidth) = 4 * Self(iv::UnitSize);
  faction_objects_local::SetColours(iv::HUDColour, 217, 64, 131);
  faction_objects_local::SetColours(iv::TextColour, 255, 81, 255);
  faction_objects_local::SetColours(iv::LiberationBackgroundColour, 152, 69, 145);
  Self(iv::RouteColour) = Self(iv::TextColour);
  Self(iv::StrongholdIcon) = sStrongholdGlitchers;
  Self(iv::FactionPodName) = "The Glitchers Tick";
  return {};
}

GAME_EVENT(oFactionSovereign, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Sovereign";
  Self(iv::TerritoryName) = InsertSpacesBetweenLetters("SOVEREIGN");
  Self(iv::FactionFolder) = Self(iv::Name) + "\\";
  LoadArtForFaction(SelfId());
  Self(iv::Description) = faction_objects_local::Lines({"SOVEREIGN", "If you're good at what you do, you know who we are.",
                                 "If you're the best, you already work here."});
  Self(iv::CharacterName) = "Darara Revazado";
  Self(iv::SentryObject) = oSentrySovereign;
  Self(iv::FactionCharacter) = oSovereignCharacter;
  Self(iv::Legs) = "Legs03";
  Self(iv::FemaleSkin) = "Female_SkinC_4";
  Self(iv::MaleSkin) = "Male_SkinD_2";
  Self(iv::KitTypes)[5] = 0;  // Sovereign guards wear no armour
  faction_objects_local::SetColours(iv::HUDColour, 223, 23, 1);
  faction_objects_local::SetColours(iv::TextColour, 255, 46, 0);
  faction_objects_local::SetColours(iv::LiberationBackgroundColour, 129, 32, 41);
  Self(iv::RouteColour) = Self(iv::HUDColour);
  Self(iv::StrongholdIcon) = sStrongholdSovereign;
  Self(iv::FactionPodName) = "The Sovereign Coldfire";
  return {};
}

GAME_EVENT(oFactionDrift, Create, 0) {
  event_inherited();
  Self(iv::Name) = "Independent";
  Self(iv::TerritoryName) = InsertSpacesBetweenLetters(Self(iv::Name));
  Self(iv::FactionFolder) = Self(iv::Name) + "\\";
  LoadArtForFaction(SelfId());
  Self(iv::Description) = "Independent";
  // The independents' doors are the Foundry's, loaded by the Foundry faction before this one.
  Self(iv::FactionFolder) = "Foundry\\";
  Self(iv::DoorSprite) = LoadSpriteFromFactionFolder("DoorSprite", 18);
  Self(iv::HUDColour) = Global(gv::FriendlyBlue);
  Self(iv::TextColour) = Self(iv::HUDColour);
  Self(iv::RouteColour) = Self(iv::HUDColour);
  return {};
}

// The territory label fades in over 0.65 seconds while the faction is highlighted and out again
// after; it shows only in the last fifth of the fade, and not where the interface covers it.
GAME_EVENT(oFactions, Draw, 64) {
  if (Self(iv::Highlighted) > 0.5) Self(iv::SecondsHighlighted) += RealSecondsPassed();
  else Self(iv::SecondsHighlighted) -= RealSecondsPassed();
  Self(iv::SecondsHighlighted) = clamp(Self(iv::SecondsHighlighted), 0, faction_objects_local::kFadeSeconds);
  Self(iv::FadeInFraction) = SpeedRampsDownLinearly(Self(iv::SecondsHighlighted) / faction_objects_local::kFadeSeconds);
  Self(iv::Alpha) = Self(iv::FadeInFraction);
  Self(iv::CurrentRouteColour) = merge_colour(c_white, Self(iv::RouteColour), lerp(0.4, 0.8, Self(iv::FadeInFraction)));
  Value alpha = FractionalProgress(Self(iv::Alpha), 0.8, 1, 1) * 0.75;
  if (alpha > math_get_epsilon() && On(oMenu, iv::HUD) >= 1 &&
      (MenuModeIs("Game") || MenuModeIs("Inventory") || MenuModeIs("Liberation"))) {
    draw_set_font(fTerritoryLabels);
    Value x = Self(bv::view_wport)[0] / 2, y = Self(bv::view_hport)[0] - 60;
    Value halfWidth = string_width(Self(iv::TerritoryName)) / 2, halfHeight = string_height(Self(iv::TerritoryName)) / 2;
    Value left = x - halfWidth, top = y - halfHeight, right = x + halfWidth, bottom = y + halfHeight;
    // Left out where the interface's panels met it in the last frame.
    if (GuiWasCovered(left, top, right, bottom)) return {};
    // Added to the map's light, its letters vanish on a station's star: where a star lies under the
    // name, it stands on a dark strip, whole while the name shows at all, so no star shows through.
    if (MapStarMeets(left, top, right, bottom)) {
      draw_set_alpha(1);
      draw_set_colour(faction_objects_local::kBlack);
      draw_rectangle(left - faction_objects_local::kStripMargin, top, right + faction_objects_local::kStripMargin, bottom, false);
    }
    draw_set_alpha(alpha);
    draw_set_colour(Self(iv::CurrentRouteColour));
    draw_set_halign(fa_center);
    draw_set_valign(fa_middle);
    draw_set_blend_mode(bm_add);
    draw_text(x, y, Self(iv::TerritoryName));
    draw_set_blend_mode(bm_normal);
  }
  return {};
}

}  // namespace game
