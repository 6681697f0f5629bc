// The faction table and the faction objects: the five factions made in index order, the queries
// that turn an index into an object, a name or a colour, each faction's own values, the label
// positions on the galaxy map, the territory label's fade and its dark strip where a station's star
// of the map lies under it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activation_fixture.h"
#include "code/builtin_table.h"
#include "game/generated/builtins.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

using game::Value;
using namespace game;

namespace factions_table_test {

// The runtime's colour word of red, green and blue (blue in the high byte).
double Colour(int red, int green, int blue) { return red + green * 256.0 + blue * 65536.0; }

// The blend mode last set, and the one in force at each text drawn, while the recorders stand in.
double g_Blend = -1;
std::vector<double> g_BlendAtText;
BuiltinFunction g_DrawText = nullptr;
void BlendSet(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_Blend = ScriptValue_ToReal(&args[0]);
  ScriptValue_SetReal(r, 0);
}
void TextDrawn(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_BlendAtText.push_back(g_Blend);
  g_DrawText(r, self, other, argc, args);
}


class FactionTableTest : public GalaxyWorldTest {
 protected:
  FactionTableTest() {
    Global(gv::FriendlyBlue) = Colour(30, 180, 255);
    Global(gv::FactionSpriteMap) = Run(qsl_Script_CreateSet);
    Run(qsl_Script_SetUpFactions);
    On(menu_->id, iv::Mode) = "Game";
    On(galaxy_->id, iv::StationCount) = 0;  // as the galaxy controller's create leaves it
  }
  CInstance* Faction(int32_t object) { return InstancesOf(object).at(0); }
  Value Get(int32_t object, InstanceSlot slot) { return On(Faction(object)->id, slot); }
  Value Draw(int32_t object) { return Run(qsl_Object_oFactions_Draw_64, {}, Faction(object)); }
};

TEST_F(FactionTableTest, TheTableListsTheFiveFactionsInIndexOrder) {
  const int32_t objects[] = {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift};
  const char* names[] = {"Glitchers", "Foundry", "Offworld Security", "Sovereign", "Player Faction"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Global(gv::Factions)[i].Real(), objects[i]);
    EXPECT_EQ(Global(gv::FactionNames)[i].Text(), names[i]);
    ASSERT_EQ(InstancesOf(objects[i]).size(), 1u) << names[i];
    EXPECT_EQ(Get(objects[i], iv::FactionIndex).Real(), i);
  }
  EXPECT_EQ(Global(gv::FactionCount).Real(), 5);
  EXPECT_EQ(Global(gv::EnemyFactionCount).Real(), 4);
  EXPECT_EQ(Global(gv::PlayerFactionIndex).Real(), 4);
  EXPECT_EQ(Global(gv::IndependentFactionIndex).Real(), 4);
  EXPECT_EQ(Run(qsl_Script_NeutralFactionIndex).Real(), 4);
  EXPECT_EQ(Run(qsl_Script_PlayerFaction).Real(), 4);
  EXPECT_EQ(Run(qsl_Script_PlayerFactionObject).Real(), oFactionDrift);
  // Made in index order: the player's faction last.
  EXPECT_LT(Faction(oFactionGlitchers)->id, Faction(oFactionFoundry)->id);
  EXPECT_LT(Faction(oFactionSovereign)->id, Faction(oFactionDrift)->id);
}

TEST_F(FactionTableTest, IndexesOutsideTheTableGiveNoFaction) {
  struct Case {
    double index;
    double object;
  } cases[] = {{-1, oNoone}, {5, oNoone}, {0, oFactionGlitchers}, {2.7, oFactionOffworld}, {4, oFactionDrift},
               {4.99, oFactionDrift}, {-0.5, oNoone}};
  for (const Case& c : cases) EXPECT_EQ(Run(qsl_Script_FactionObjectFromIndex, {c.index}).Real(), c.object) << c.index;
}

TEST_F(FactionTableTest, NamesCarryTheirArticle) {
  const char* expected[] = {"the Glitchers", "the Foundry", "Offworld Security", "Sovereign", "Independent"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Run(qsl_Script_GetFactionName, {i}).Text(), expected[i]);
}

TEST_F(FactionTableTest, EachFactionHasItsColours) {
  struct Case {
    int index;
    double hud, text, route;
  } cases[] = {
      {0, Colour(217, 64, 131), Colour(255, 81, 255), Colour(255, 81, 255)},
      {1, Colour(235, 137, 12), Colour(255, 160, 5), Colour(235, 137, 12)},
      {2, Colour(1, 126, 138), Colour(18, 244, 255), Colour(1, 126, 138)},
      {3, Colour(223, 23, 1), Colour(255, 46, 0), Colour(223, 23, 1)},
      {4, Colour(30, 180, 255), Colour(30, 180, 255), Colour(30, 180, 255)},
  };
  for (const Case& c : cases) {
    Value object = Global(gv::Factions)[c.index];
    EXPECT_EQ(Run(qsl_Script_GetFactionHUDColour, {c.index}).Real(), c.hud) << c.index;
    EXPECT_EQ(On(object, iv::TextColour).Real(), c.text) << c.index;
    EXPECT_EQ(On(object, iv::RouteColour).Real(), c.route) << c.index;
  }
  EXPECT_EQ(Get(oFactionFoundry, iv::LiberationBackgroundColour).Real(), Colour(120, 80, 27));
}

TEST_F(FactionTableTest, FriendlinessFollowsThePlayersFaction) {
  for (int faction = 0; faction < 5; ++faction) {
    CInstance* guard = Make(oBlob);
    On(guard->id, iv::FactionIndex) = faction;
    EXPECT_EQ(Run(qsl_Script_IsFriendly, {guard->id}).Real(), faction == 4 ? 1 : 0) << faction;
  }
}

TEST_F(FactionTableTest, ARandomEnemyFactionIsNeverThePlayers) {
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    const double f = Run(qsl_Script_RandomNonPlayerFactionIndex).Real();
    ASSERT_GE(f, 0);
    ASSERT_LE(f, 3);
    ASSERT_EQ(f, static_cast<int>(f));
    seen.insert(static_cast<int>(f));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(FactionTableTest, SettingAFactionCopiesItsIndexAndObject) {
  CInstance* thing = Make(oBlob);
  Run(qsl_Script_SetFaction, {thing->id, oFactionSovereign});
  EXPECT_EQ(On(thing->id, iv::FactionIndex).Real(), 3);
  EXPECT_EQ(On(thing->id, iv::FactionObject).Real(), oFactionSovereign);
  Run(qsl_Script_SetFactionFromIndex, {1}, thing);
  EXPECT_EQ(On(thing->id, iv::FactionIndex).Real(), 1);
  EXPECT_EQ(On(thing->id, iv::FactionObject).Real(), oFactionFoundry);
}

TEST_F(FactionTableTest, GuardKitsAndShipGridsDifferByFaction) {
  // Kits 0 lethal gun, 1 shotgun, 2 and 3 concussive, 5 armour, 6 explosives.
  auto kit = [&](int32_t object, int k) { return Get(object, iv::KitTypes)[k].Real(); };
  EXPECT_EQ(kit(oFactionFoundry, 2), 0);
  EXPECT_EQ(kit(oFactionFoundry, 3), 0);
  EXPECT_EQ(kit(oFactionFoundry, 0), 1);
  EXPECT_EQ(kit(oFactionFoundry, 13), 1);
  for (int k : {0, 1, 5, 6}) EXPECT_EQ(kit(oFactionOffworld, k), 0) << k;
  for (int k : {2, 3, 4}) EXPECT_EQ(kit(oFactionOffworld, k), 1) << k;
  EXPECT_EQ(kit(oFactionSovereign, 5), 0);
  EXPECT_EQ(kit(oFactionSovereign, 6), 1);
  EXPECT_EQ(Get(oFactionGlitchers, iv::RoomWidthGrid).Real(), 4);
  EXPECT_EQ(Get(oFactionGlitchers, iv::RoomLengthGrid).Real(), 4);
  EXPECT_EQ(Get(oFactionGlitchers, iv::ModuleWidthGrid).Real(), 8);
  EXPECT_EQ(Get(oFactionGlitchers, iv::WindowWidth).Real(), 128);
  EXPECT_EQ(Get(oFactionGlitchers, iv::CorridorWidthGrid).Real(), 2);
  for (int32_t object : {oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift}) {
    EXPECT_EQ(Get(object, iv::RoomWidthGrid).Real(), 6);
    EXPECT_EQ(Get(object, iv::RoomLengthGrid).Real(), 6);
    EXPECT_EQ(Get(object, iv::CorridorWidthGrid).Real(), 2);
    EXPECT_EQ(Get(object, iv::WindowWidth).Real(), 192);
    EXPECT_EQ(Get(object, iv::HalfUnit).Real(), 16);
  }
}

TEST_F(FactionTableTest, TextsOfTheFactions) {
  EXPECT_EQ(Get(oFactionFoundry, iv::TerritoryName).Text(), Run(qsl_Script_InsertSpacesBetweenLetters, {"FOUNDRY"}).Text());
  EXPECT_EQ(Get(oFactionDrift, iv::TerritoryName).Text(),
            Run(qsl_Script_InsertSpacesBetweenLetters, {"Independent"}).Text());
  EXPECT_EQ(Get(oFactionOffworld, iv::Description).Text(),
            "OFFWORLD SECURITY\r\nOffworld law enforcement for Caeli, the closest planet.\r\n"
            "We do not kill. We're here to pacify anyone who does.");
  EXPECT_EQ(Get(oFactionGlitchers, iv::Description).Text(), "");
  EXPECT_EQ(Get(oFactionDrift, iv::Description).Text(), "Independent");
  EXPECT_EQ(Get(oFactionOffworld, iv::Bartender).Text(), "Offworld");
  EXPECT_EQ(Get(oFactionSovereign, iv::Bartender).Text(), "Foundry");
  EXPECT_EQ(Get(oFactionSovereign, iv::BartenderDialogueFile).Text(), "BartenderDialogue");
  EXPECT_EQ(Get(oFactionGlitchers, iv::SentryObject).Real(), oSentryGlitchers);
  EXPECT_EQ(Get(oFactionDrift, iv::SentryObject).Real(), oSentryGun);
  EXPECT_EQ(Get(oFactionOffworld, iv::FactionPodName).Text(), "The Zadadedi Derud");
  EXPECT_EQ(Get(oFactionOffworld, iv::EngineSound).Real(), aOffworldEngineHum);
  EXPECT_EQ(Get(oFactionGlitchers, iv::EngineSound).Real(), aFoundryEngineHum);
  EXPECT_EQ(Get(oFactionGlitchers, iv::ArmourHead).Text(), "Head_HelmetB_2");
  EXPECT_EQ(Get(oFactionOffworld, iv::ArmourHead).Text(), "Head_HelmetB_1");
  // The independents borrow the Foundry's doors and keep the Foundry's folder afterwards.
  EXPECT_EQ(Get(oFactionDrift, iv::FactionFolder).Text(), "Foundry\\");
  EXPECT_EQ(Get(oFactionOffworld, iv::FactionFolder).Text(), "Offworld Security\\");
}

// Each faction's people by their looks, its bartender and article, and the layout units all share;
// each faction a row, so a look left to the common one shows in the faction that names its own.
TEST_F(FactionTableTest, EachFactionsLooksBartenderAndUnits) {
  const struct {
    int32_t faction;
    const char *name, *article, *bartender, *dialogue, *legs, *female, *male, *armourSkin, *armourHead, *armourLegs;
  } rows[] = {
      {oFactionFoundry, "Foundry", "the ", "Foundry", "BartenderDialogueFoundry", "Legs01", "Female_SkinC_1",
       "Male_SkinC_1", "Male_SkinC_2", "Head_HelmetB_1", "Legs04"},
      {oFactionOffworld, "Offworld Security", "", "Offworld", "BartenderDialogueOffworld", "Legs02", "Female_SkinC_3",
       "Male_SkinD_1", "Male_SkinC_2", "Head_HelmetB_1", "Legs04"},
      {oFactionGlitchers, "Glitchers", "the ", "Glitchers", "BartenderDialogueGlitchers", "Legs01", "Female_SkinC_2",
       "Male_SkinC_3", "Male_SkinC_4", "Head_HelmetB_2", "Legs05"},
      {oFactionSovereign, "Sovereign", "", "Foundry", "BartenderDialogue", "Legs03", "Female_SkinC_4", "Male_SkinD_2",
       "Male_SkinC_2", "Head_HelmetB_1", "Legs04"},
      {oFactionDrift, "Independent", "", "Foundry", "BartenderDialogue", "Legs01", "Female_SkinC_1", "Male_SkinC_1",
       "Male_SkinC_2", "Head_HelmetB_1", "Legs04"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const std::pair<InstanceSlot, const char*> texts[] = {
        {iv::Name, r.name},           {iv::DefiniteArticle, r.article}, {iv::Bartender, r.bartender},
        {iv::BartenderDialogueFile, r.dialogue}, {iv::Legs, r.legs},   {iv::FemaleSkin, r.female},
        {iv::MaleSkin, r.male},       {iv::ArmourSkin, r.armourSkin},   {iv::ArmourHead, r.armourHead},
        {iv::ArmourLegs, r.armourLegs}};
    for (const auto& [slot, text] : texts) EXPECT_EQ(Get(r.faction, slot).Text(), text) << static_cast<int>(slot);
    const std::pair<InstanceSlot, double> figures[] = {
        {iv::UnitSize, 32},         {iv::ModuleWidthGrid, 8}, {iv::ModuleLengthGrid, 8}, {iv::CorridorWidthGrid, 2},
        {iv::Alpha, 0},             {iv::FadeInFraction, 0},  {iv::Highlighted, 0},      {iv::SecondsHighlighted, 0}};
    for (const auto& [slot, figure] : figures) {
      EXPECT_TRUE(Value(Get(r.faction, slot)).IsNumber()) << static_cast<int>(slot);
      EXPECT_EQ(Value(Get(r.faction, slot)).Real(), figure) << static_cast<int>(slot);
    }
  }
}

TEST_F(FactionTableTest, LabelsSitAtTheMeanOfEachFactionsStations) {
  CInstance* galaxy = galaxy_;
  struct Placed {
    double x, y, faction;
  } placed[] = {{100, 200, 1}, {300, 400, 1}, {-50, 10, 4}, {999, 999, -1}};
  for (int i = 0; i < 4; ++i) {
    CInstance* station = Make(oStation, static_cast<float>(placed[i].x), static_cast<float>(placed[i].y));
    On(station->id, iv::FactionIndex) = placed[i].faction;
    On(galaxy->id, iv::Stations)[i] = station->id;
  }
  On(galaxy->id, iv::StationCount) = 4;
  On(Faction(oFactionSovereign)->id, bv::x) = 77;  // stale from an earlier galaxy
  Run(qsl_Script_SetAllFactionLabelPositions);
  EXPECT_EQ(On(Faction(oFactionFoundry)->id, bv::x).Real(), 200);
  EXPECT_EQ(On(Faction(oFactionFoundry)->id, bv::y).Real(), 300);
  EXPECT_EQ(On(Faction(oFactionFoundry)->id, iv::Stations).Real(), 2);
  EXPECT_EQ(On(Faction(oFactionDrift)->id, bv::x).Real(), -50);
  EXPECT_EQ(On(Faction(oFactionDrift)->id, bv::y).Real(), 10);
  EXPECT_EQ(On(Faction(oFactionSovereign)->id, bv::x).Real(), 0);
  EXPECT_EQ(On(Faction(oFactionSovereign)->id, iv::Stations).Real(), 0);
}

TEST_F(FactionTableTest, TheTerritoryLabelFadesInWhileHighlighted) {
  On(menu_->id, iv::HUD) = 1;
  On(Faction(oFactionFoundry)->id, iv::Highlighted) = 1;
  host_.ClearCalls();
  for (int frame = 0; frame < 60; ++frame) Draw(oFactionFoundry);  // a second at 60 steps
  EXPECT_NEAR(Get(oFactionFoundry, iv::SecondsHighlighted).Real(), 0.65, 1e-9);
  EXPECT_NEAR(Get(oFactionFoundry, iv::Alpha).Real(), 1, 1e-9);
  EXPECT_NEAR(Get(oFactionFoundry, iv::FadeInFraction).Real(), 1, 1e-9);
  std::vector<HostCall> texts = host_.Calls("draw_text");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().args[2], Get(oFactionFoundry, iv::TerritoryName).Text());
  EXPECT_EQ(host_.Calls("draw_set_alpha").back().args[0], "0.75");
  EXPECT_EQ(host_.Calls("draw_set_font").back().args[0], std::to_string(fTerritoryLabels));
  // Faded in, the name is four fifths of the way from white to the faction's route colour, and is
  // drawn in it at the window's middle, 60 above its foot.
  const Value route = Get(oFactionFoundry, iv::RouteColour);
  ASSERT_NE(route.Real(), c_white);
  EXPECT_EQ(Get(oFactionFoundry, iv::CurrentRouteColour).Real(), merge_colour(c_white, route, 0.8).Real());
  ASSERT_FALSE(host_.Calls("draw_set_colour").empty());
  EXPECT_EQ(std::stod(host_.Calls("draw_set_colour").back().args[0]), merge_colour(c_white, route, 0.8).Real());
  EXPECT_EQ(std::stod(texts.back().args[0]), Value(On(menu_->id, bv::view_wport)[0]).Real() / 2);
  EXPECT_EQ(std::stod(texts.back().args[1]), Value(On(menu_->id, bv::view_hport)[0]).Real() - 60);
  // One more frame, its calls in order: the name is added to the map's light, centred both ways,
  // and the normal blend comes back after.
  const BuiltinFunction blendBody = BuiltinTable_Entry(BuiltinTable_Find("draw_set_blend_mode"))->body;
  g_DrawText = BuiltinTable_Entry(BuiltinTable_Find("draw_text"))->body;
  BuiltinTable_ReplaceBody("draw_set_blend_mode", BlendSet);
  BuiltinTable_ReplaceBody("draw_text", TextDrawn);
  g_Blend = -1;
  g_BlendAtText.clear();
  host_.ClearCalls();
  Draw(oFactionFoundry);
  BuiltinTable_ReplaceBody("draw_set_blend_mode", blendBody);
  BuiltinTable_ReplaceBody("draw_text", g_DrawText);
  std::string halign = "none", valign = "none";
  for (const HostCall& c : host_.AllCalls()) {
    if (c.name == "draw_set_halign") halign = c.args.at(0);
    if (c.name == "draw_set_valign") valign = c.args.at(0);
  }
  EXPECT_EQ(g_BlendAtText, std::vector<double>{1});
  EXPECT_EQ(g_Blend, 0);
  EXPECT_EQ(halign, "1");
  EXPECT_EQ(valign, "1");

  // Not in a conversation.
  On(menu_->id, iv::Mode) = "Dialog";
  host_.ClearCalls();
  Draw(oFactionFoundry);
  EXPECT_TRUE(host_.Calls("draw_text").empty());
}

TEST_F(FactionTableTest, TheLabelVanishesBelowTheLastFifthAndTheFadeReturnsToZero) {
  On(menu_->id, iv::HUD) = 1;
  CInstance* foundry = Faction(oFactionFoundry);
  On(foundry->id, iv::SecondsHighlighted) = 0.65;
  On(foundry->id, iv::Highlighted) = 0;
  int drawnFrames = 0;
  for (int frame = 0; frame < 39; ++frame) {  // 0.65 seconds
    host_.ClearCalls();
    Draw(oFactionFoundry);
    const bool drawn = !host_.Calls("draw_text").empty();
    if (drawn) {
      ++drawnFrames;
      EXPECT_GT(Get(oFactionFoundry, iv::Alpha).Real(), 0.8);
    }
  }
  EXPECT_GT(drawnFrames, 0);
  EXPECT_LT(drawnFrames, 39);
  EXPECT_NEAR(Get(oFactionFoundry, iv::FadeInFraction).Real(), 0, 1e-9);
}

// The stars' sprites measured 16 by 16, as the device would give them.
void SixteenPixels(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 16); }

// The label, faded in, with one station on the map: a strip is drawn before the name exactly where
// the station's star, as the map draws it (upright about the station, its look's size times the map's
// 0.8, through the view), meets the name's box; a stronghold's star is the large one.
TEST_F(FactionTableTest, TheTerritoryLabelStandsOnADarkStripOnlyWhereAStationsStarLiesUnderIt) {
  const char* const measured[] = {"sprite_get_width", "sprite_get_height"};
  std::vector<BuiltinFunction> saved;
  for (const char* name : measured) {
    saved.push_back(BuiltinTable_Entry(BuiltinTable_Find(name))->body);
    BuiltinTable_ReplaceBody(name, SixteenPixels);
  }
  On(menu_->id, iv::HUD) = 1;
  On(Faction(oFactionFoundry)->id, iv::Highlighted) = 1;
  for (int frame = 0; frame < 60; ++frame) Draw(oFactionFoundry);
  // The name's box on the window: its middle 60 above the bottom, as wide and high as the runner
  // measures it.
  const std::string name = Get(oFactionFoundry, iv::TerritoryName).Text();
  const double x = View().wport / 2, y = View().hport - 60;
  const double halfWidth = string_width(Value(name)).Real() / 2, halfHeight = string_height(Value(name)).Real() / 2;
  ASSERT_GT(halfWidth, 0);

  Station s = MakeStation(0, 0);
  const double station = s.station->id;
  On(station, iv::FactionIndex) = Get(oFactionSovereign, iv::FactionIndex);
  On(galaxy_->id, iv::Stations)[0] = station;
  On(galaxy_->id, iv::StationCount) = 1;
  struct Row {
    const char* what;
    double gx, gy;     // where the station lies on the window
    double scale;      // its star's scale (InitialStarScale)
    bool stronghold;
    double zoom;       // the room's units a window pixel
    bool strip;
  };
  const double half = 16 * 0.8 / 2;  // the half of a star of scale 1 on the window, a unit a pixel
  const double clear = 0.05;         // a hair past an edge: the place goes through the view's turn and back
  const std::vector<Row> rows = {
      {"on the name's middle", x, y, 1, false, 1, true},
      {"its star's top just below the name's bottom", x, y + halfHeight + half + clear, 1, false, 1, false},
      {"its star a pixel up into the name", x, y + halfHeight + half - 1, 1, false, 1, true},
      {"its star's left just past the name's right end", x + halfWidth + half + clear, y, 1, false, 1, false},
      {"its star a pixel into the name's right end", x + halfWidth + half - 1, y, 1, false, 1, true},
      {"its star's bottom just above the name's top", x - halfWidth, y - halfHeight - half - clear, 1, false, 1, false},
      {"its star a pixel down into the name's top", x - halfWidth, y - halfHeight - half + 1, 1, false, 1, true},
      {"its star's right just before the name's left end", x - halfWidth - half - clear, y, 1, false, 1, false},
      {"its star a pixel into the name's left end", x - halfWidth - half + 1, y, 1, false, 1, true},
      {"a speck far below the name", x, y + 200, 1, false, 1, false},
      {"a stronghold there, its star reaching the name", x, y + 200, 1, true, 1, true},
      {"a star of four times the scale reaching the name from below", x, y + halfHeight + 4 * half - 6, 4, false, 1, true},
      {"the same on a view of two units a pixel, half its size on the window", x, y + halfHeight + 4 * half - 6, 4, false,
       2, false},
  };
  for (const Row& r : rows) {
    // The view's middle on the window's middle, `zoom` units a pixel.
    View().wview = View().wport * r.zoom;
    View().hview = View().hport * r.zoom;
    View().xview = View().wport / 2 - View().wview / 2;
    View().yview = View().hport / 2 - View().hview / 2;
    On(station, bv::x) = View().wport / 2 + (r.gx - View().wport / 2) * r.zoom;
    On(station, bv::y) = View().hport / 2 + (r.gy - View().hport / 2) * r.zoom;
    On(station, iv::InitialStarScale) = r.scale;
    On(station, iv::Stronghold) = r.stronghold ? 1 : 0;
    host_.ClearCalls();
    Draw(oFactionFoundry);
    const std::vector<HostCall> strips = host_.Calls("draw_rectangle");
    ASSERT_EQ(r.strip ? 1u : 0u, strips.size()) << r.what;
    ASSERT_EQ(1u, host_.Calls("draw_text").size()) << r.what;
    if (!r.strip) continue;
    // Black and whole, the name's line and ten pixels each side, drawn before the name.
    EXPECT_EQ(strips[0].args, (std::vector<std::string>{Value(x - halfWidth - 10).Text(), Value(y - halfHeight).Text(),
                                                        Value(x + halfWidth + 10).Text(), Value(y + halfHeight).Text(), "0"}))
        << r.what;
    std::vector<std::string> order;
    std::string alphaOfStrip;
    for (const HostCall& c : host_.AllCalls()) {
      if (c.name == "draw_rectangle" || c.name == "draw_text") order.push_back(c.name);
      if (c.name == "draw_set_alpha" && order.empty()) alphaOfStrip = c.args.at(0);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"draw_rectangle", "draw_text"})) << r.what;
    EXPECT_EQ(alphaOfStrip, "1") << r.what << ": the strip whole";
  }
  // A star exactly touching an end or a side of the name meets it nowhere. On a window 120 high the
  // name's line runs through the view's middle, so a station straight across, above or below it is
  // laid without any turn's rounding; a star of scale 1.25 is 16 pixels, 8 each side.
  View() = CameraView{};
  View().hport = View().hview = 120;
  const double mid = View().wport / 2, line = 60;  // the name's middle, the window's middle too
  On(station, iv::InitialStarScale) = 1.25;
  On(station, iv::Stronghold) = 0;
  struct Touch {
    const char* what;
    double x, y;
  };
  const Touch touching[] = {{"its left on the name's right end", mid + halfWidth + 8, line},
                            {"its right on the name's left end", mid - halfWidth - 8, line},
                            {"its top on the name's bottom", mid, line + halfHeight + 8},
                            {"its bottom on the name's top", mid, line - halfHeight - 8}};
  for (const Touch& t : touching) {
    for (const double in : {0.0, 0.5}) {
      const double towardX = t.x > mid + 1 ? -in : t.x < mid - 1 ? in : 0, towardY = t.y > line + 1 ? -in : t.y < line - 1 ? in : 0;
      On(station, bv::x) = t.x + towardX;
      On(station, bv::y) = t.y + towardY;
      host_.ClearCalls();
      Draw(oFactionFoundry);
      EXPECT_EQ(in > 0 ? 1u : 0u, host_.Calls("draw_rectangle").size()) << t.what << (in > 0 ? ", half a pixel in" : "");
    }
  }

  // An entry of the list that names no station any more (one gone without its destroy event) is
  // passed over: no star, and no error.
  On(galaxy_->id, iv::Stations)[0] = 987654;
  host_.ClearCalls();
  Draw(oFactionFoundry);
  EXPECT_TRUE(host_.Calls("draw_rectangle").empty());
  EXPECT_EQ(1u, host_.Calls("draw_text").size());
  View() = CameraView{};
  for (size_t i = 0; i < saved.size(); ++i) BuiltinTable_ReplaceBody(measured[i], saved[i]);
}

}  // namespace factions_table_test
