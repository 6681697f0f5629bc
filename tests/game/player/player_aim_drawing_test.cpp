// The aim drawn as recorded draw calls: the dash line against 150 pixels of sprite, the gun's
// line cut at a wall with the sign at the impact, the bounce off that wall, the range of a melee
// weapon and a gun's noise ring, a person drawn elsewhere and put back, and the memorial card.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "drawing_states.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "player_controls_fixture.h"

using namespace game;

namespace {

class AimDrawingTest : public PlayerControlsTest {
 protected:
  AimDrawingTest() {
    On(id_, iv::AimDistance) = 0;
    On(id_, iv::AimDirection) = 0;
    MakeTimeController(host_);
  }
  void Aim(double mode) {
    host_.ClearCalls();
    Do(qsl_Script_DrawAim, {mode});
  }
  // A ship-frame direction from the player's spot whose first `clear` pixels are open, and
  // (when `wallWithin` is positive) that meets a wall before that many; -1 when there is none.
  double Direction(double clear, double wallWithin) {
    for (double a = 0; a < 360; a += 5) {
      const double uf = std::cos(a * M_PI / 180), us = -std::sin(a * M_PI / 180);
      const double f = Get(iv::Fore), s = Get(iv::Starboard);
      if (!LineClear(ship_, f, s, f + clear * uf, s + clear * us, 1)) continue;
      if (wallWithin > 0 && LineClear(ship_, f, s, f + wallWithin * uf, s + wallWithin * us, 1)) continue;
      return a;
    }
    return -1;
  }
  double ShipAngle() const { return On(ship_->id, bv::image_angle).Real(); }
};

TEST_F(AimDrawingTest, ADashAimShowsTheCursorSignOnlyWhenShorterThanItsSprite) {
  const double a = Direction(210, 0);
  ASSERT_GE(a, 0) << Picture(ship_);
  On(id_, iv::AimDirection) = a + ShipAngle();
  const struct {
    double distance;
    bool sign;
  } cases[] = {{100, true}, {200, false}};
  for (const auto& c : cases) {
    On(id_, iv::AimDistance) = c.distance;
    Aim(2);
    const auto lines = SpriteDraws(sDashAim);
    ASSERT_EQ(lines.size(), 1u) << c.distance;
    EXPECT_NEAR(lines[0][4], c.distance / 150, 0.006) << c.distance;
    EXPECT_NEAR(lines[0][8], 0.2, 1e-9);
    EXPECT_EQ(SpriteDraws(sCursorAttack).size(), c.sign ? 1u : 0u) << c.distance;
  }
}

TEST_F(AimDrawingTest, AGunAimStopsAtTheWallAndABounceIsAtMostEighty) {
  const double a = Direction(40, 700);
  ASSERT_GE(a, 0) << Picture(ship_);
  On(id_, iv::AimDirection) = a + ShipAngle();
  On(id_, iv::AimDistance) = 2000;
  Aim(3);
  auto lines = SpriteDraws(sGunAim);
  ASSERT_EQ(lines.size(), 1u);
  // Where the line test stopped, as the drawing left it on the player.
  const double d = std::hypot(Get(iv::ImpactFore) - Get(iv::Fore), Get(iv::ImpactStarboard) - Get(iv::Starboard));
  EXPECT_NEAR(lines[0][4], d / 798, 0.006);
  EXPECT_GT(d, 39);
  EXPECT_LT(d, 701);
  ASSERT_EQ(SpriteDraws(sCursorAttack).size(), 1u);
  EXPECT_TRUE(SpriteDraws(sGunAimBounce).empty());
  // Thrown: the tested length is the whole sprite, so the bounce is the full 80.
  Aim(5);
  auto bounces = SpriteDraws(sGunAimBounce);
  ASSERT_LE(bounces.size(), 1u);
  if (!bounces.empty()) {
    EXPECT_NEAR(bounces[0][4], 80.0 / 256, 0.006);
    EXPECT_NEAR(bounces[0][8], 0.4, 1e-9);
  }
  // A grenade aimed 30 beyond the wall bounces 30.
  On(id_, iv::AimDistance) = d + 30;
  Aim(6);
  bounces = SpriteDraws(sGunAimBounce);
  ASSERT_LE(bounces.size(), 1u);
  if (!bounces.empty()) {
    EXPECT_NEAR(bounces[0][4] * 256, 30, 1.5);
  }
}

TEST_F(AimDrawingTest, BeamsIgnoreWallsAGlitchTrapIsDrawnTwiceAndNothingForNone) {
  On(id_, iv::AimDistance) = 300;
  Aim(0);
  EXPECT_TRUE(host_.Calls("draw_sprite_ext").empty());
  Aim(1);
  EXPECT_EQ(SpriteDraws(sDashAim).size(), 1u);
  EXPECT_NEAR(SpriteDraws(sDashAim)[0][4], 2, 1e-9);
  Aim(4);
  EXPECT_EQ(SpriteDraws(sDashAim).size(), 2u);
  // Adrift, a gun's line is as long as its aim.
  On(id_, iv::Parent) = id_;
  Aim(3);
  ASSERT_EQ(SpriteDraws(sGunAim).size(), 1u);
  EXPECT_NEAR(SpriteDraws(sGunAim)[0][4], 300.0 / 798, 0.006);
  EXPECT_TRUE(SpriteDraws(sCursorAttack).empty());
}

// Every line, sign and bounce of an aim is added to what lies under it, and the normal blend is
// back once the aim is drawn: against a wall, short of it, adrift, for a beam and for a trap.
TEST_F(AimDrawingTest, EveryPartOfAnAimIsDrawnAddedAndTheNormalBlendComesBack) {
  BlendsAtSprites blends;
  const double wall = Direction(40, 700);
  ASSERT_GE(wall, 0) << Picture(ship_);
  const double open = Direction(210, 0);
  ASSERT_GE(open, 0) << Picture(ship_);
  const struct {
    const char* what;
    double direction, distance, mode;
    bool adrift;
    size_t atLeast;
  } cases[] = {
      {"a gun against a wall", wall, 2000, 3, false, 2},
      {"a thrown item against a wall", wall, 2000, 5, false, 2},
      {"a dash short of its sprite", open, 100, 2, false, 2},
      {"a beam", open, 300, 1, false, 1},
      {"a trap", open, 300, 4, false, 2},
      {"a gun adrift", open, 300, 3, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.adrift) On(id_, iv::Parent) = id_;
    On(id_, iv::AimDirection) = c.direction + ShipAngle();
    On(id_, iv::AimDistance) = c.distance;
    BlendsAtSprites::drawn.clear();
    BlendsAtSprites::blend = 0;
    Aim(c.mode);
    EXPECT_GE(BlendsAtSprites::drawn.size(), c.atLeast);
    for (const BlendsAtSprites::Drawn& d : BlendsAtSprites::drawn) EXPECT_EQ(d.blend, bm_add) << "sprite " << d.sprite;
    EXPECT_EQ(BlendsAtSprites::blend, bm_normal);
  }
}

TEST_F(AimDrawingTest, RangesOfMeleeWeaponsAndNoiseRingsOfGuns) {
  Value melee = ItemInSlot(oWrench, 0), gun = ItemInSlot(oGun, 1), other = ItemInSlot(oFrazzler, 2);
  On(gun, iv::NoiseRadius) = 128;
  const struct {
    const char* what;
    Value item;
    double aimRange, hud;
    int32_t sprite;
    double scale, alpha;
  } cases[] = {
      {"short reach", melee, 100, 1, sRangeLimitSmall, 0.78125, 0.5},
      {"long reach", melee, 300, 1, sRangeLimit, 1.171875, 0.25},
      // The sprites reach 256 pixels at a scale of one (the small one 128), and a reach under 128
      // takes the small one.
      {"a far reach", melee, 1000, 1, sRangeLimit, 1000 / 256.0, 0.25},
      {"a reach of 120", melee, 120, 1, sRangeLimitSmall, 120 / 128.0, 0.5},
      {"a reach of 127", melee, 127, 1, sRangeLimitSmall, 127 / 128.0, 0.5},
      {"a reach of 128", melee, 128, 1, sRangeLimit, 0.5, 0.25},
      {"HUD hidden", melee, 300, 0, -1, 0, 0},
      {"a gun", gun, 0, 1, sRangeRing, 0.5, 0.2},
      {"anything else", other, 300, 1, -1, 0, 0},
  };
  for (const auto& c : cases) {
    On(c.item, iv::AimRange) = c.aimRange;
    On(menu_->id, iv::HUD) = c.hud;
    host_.ClearCalls();
    Do(qsl_Script_DrawItemAimRange, {c.item});
    const auto all = host_.Calls("draw_sprite_ext");
    if (c.sprite < 0) {
      EXPECT_TRUE(all.empty()) << c.what;
      continue;
    }
    const auto drawn = SpriteDraws(c.sprite);
    ASSERT_EQ(drawn.size(), 1u) << c.what;
    EXPECT_NEAR(drawn[0][4], c.scale, 0.006) << c.what;
    EXPECT_NEAR(drawn[0][5], c.scale, 0.006) << c.what;
    EXPECT_NEAR(drawn[0][8], c.alpha, 1e-9) << c.what;
  }
  // With the reticule on a target the melee reach is not drawn; an item gone draws nothing.
  On(menu_->id, iv::HUD) = 1;
  Value guard = GuardAt(fore0_ + 50, starboard0_);
  On(V(iv::MyReticule), iv::OnState) = 1;
  On(V(iv::MyReticule), iv::Target) = guard;
  host_.ClearCalls();
  Do(qsl_Script_DrawItemAimRange, {melee});
  EXPECT_TRUE(host_.Calls("draw_sprite_ext").empty());
  const size_t errors = host_.Errors().Messages().size();
  Do(qsl_Script_DrawItemAimRange, {999999});
  EXPECT_EQ(host_.Errors().Messages().size(), errors);
}

TEST_F(AimDrawingTest, APersonIsDrawnElsewhereAndPutBack) {
  Value guard = GuardAt(fore0_, starboard0_);
  // Dressed, with its legs, as a guard's creation dresses it.
  Run(qsl_Script_InitialiseSpineAnimation, {"Male_SkinC_1", "HeadMale_HairA_1"}, InstanceTable_Lookup(static_cast<int32_t>(guard.Int())));
  // A shielded guard: its kit is drawn with it, the bubble where the person is drawn.
  for (int k = 0; k < 14; ++k) On(guard, iv::Kit)[k] = 0;
  On(guard, iv::Kit)[4.0] = 1;
  On(guard, iv::Hacked) = 0;
  const double x = On(guard, bv::x).Real(), y = On(guard, bv::y).Real();
  for (bool backdrop : {false, true}) {
    host_.ClearCalls();
    Forget();
    if (backdrop) Run(qsl_Script_DrawPersonAt, {guard, 10, 20, true});
    else Run(qsl_Script_DrawPersonAt, {guard, 10, 20});
    EXPECT_EQ(SpriteDraws(sPlayerIconBackground).size(), backdrop ? 1u : 0u);
    ASSERT_EQ(SpriteDraws(sShieldBubble).size(), 1u);
    EXPECT_EQ(SpriteDraws(sShieldBubble)[0][2], 10);
    EXPECT_EQ(SpriteDraws(sShieldBubble)[0][3], 20);
    EXPECT_EQ(On(guard, bv::x).Real(), x);
    EXPECT_EQ(On(guard, bv::y).Real(), y);
  }
  // Anyone else is drawn without a guard's kit.
  Forget();
  host_.ClearCalls();
  On(id_, iv::Kit)[4.0] = 1;
  Run(qsl_Script_DrawPersonAt, {id_, 10, 20});
  EXPECT_TRUE(SpriteDraws(sShieldBubble).empty());
}

TEST_F(AimDrawingTest, TheMemorialCardOfADeadCharacterUsesTheDefaultCauseOfDeath) {
  On(menu_->id, iv::Mode) = "Character Select";
  On(menu_->id, iv::HUD) = 1;
  On(id_, iv::State) = "Resting";
  On(id_, iv::Status) = "Dead";
  On(id_, iv::Name) = "Ada";
  On(id_, iv::IsChallengeCharacter) = 0;
  On(id_, iv::Highlighted) = 0;
  const double x = Get(bv::x), y = Get(bv::y);
  host_.ClearCalls();
  Run(qsl_Object_oPlayer_Draw_64, {}, player_);
  const auto texts = host_.Calls("draw_text_ext");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].args[2],
            "Tonight we drink to Ada.##Killed in mysterious - some might say glitchy - circumstances.");
  EXPECT_EQ(std::stod(texts[0].args[0]), 50 + 61);
  EXPECT_EQ(std::stod(texts[0].args[1]), Get(bv::view_hport) / 2 - 27);
  EXPECT_EQ(std::stod(texts[0].args.at(4)), 400);  // wrapped at the card's width
  // The box behind is that width whatever the text, with its padding both sides.
  const auto boxes = host_.Calls("draw_rectangle");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(std::stod(boxes[0].args.at(2)) - std::stod(boxes[0].args.at(0)), 400 + 2 * 15);
  const auto cards = SpriteDraws(sPlayerIconBackground);
  ASSERT_EQ(cards.size(), 1u);
  // Sprite, frame, at the card's place, at its own size, unturned, untinted, opaque.
  EXPECT_EQ(cards[0], (std::vector<double>{double(sPlayerIconBackground), 0, 50, Get(bv::view_hport) / 2, 1, 1, 0, 0, 1}));
  EXPECT_EQ(Get(bv::x), x);
  EXPECT_EQ(Get(bv::y), y);  // the card moves the character only while it is drawn
  // While any character is highlighted no card is drawn.
  On(id_, iv::Highlighted) = 1;
  host_.ClearCalls();
  Run(qsl_Object_oPlayer_Draw_64, {}, player_);
  EXPECT_TRUE(host_.Calls("draw_text_ext").empty());
  // Captured, with the captors named.
  On(id_, iv::Highlighted) = 0;
  On(id_, iv::Status) = "Captured";
  On(id_, iv::CapturedByFactionIndex) = 1;
  host_.ClearCalls();
  Run(qsl_Object_oPlayer_Draw_64, {}, player_);
  ASSERT_EQ(host_.Calls("draw_text_ext").size(), 1u);
  EXPECT_EQ(host_.Calls("draw_text_ext")[0].args[2].rfind("Tonight we drink to Ada.##Captured by ", 0), 0u);
  // Captors outside the enemy factions: the figure without a text.
  Global(gv::EnemyFactionCount) = 4;
  for (double faction : {4.0, -1.0}) {
    On(id_, iv::CapturedByFactionIndex) = faction;
    host_.ClearCalls();
    Run(qsl_Object_oPlayer_Draw_64, {}, player_);
    EXPECT_TRUE(host_.Calls("draw_text_ext").empty()) << faction;
    EXPECT_EQ(SpriteDraws(sPlayerIconBackground).size(), 1u) << faction;
  }
}

TEST_F(AimDrawingTest, AtABridgeTheMessagesFollowTheShip) {
  CInstance* bridge = Make(oBridgeModule);
  On(bridge->id, iv::Parent) = ship_->id;
  On(id_, iv::Controlling) = bridge->id;
  On(id_, iv::State) = "Controlling";
  On(id_, iv::NewState) = "Controlling";
  On(ship_->id, iv::Siege) = 0;
  On(ship_->id, iv::Secured) = 0;
  On(menu_->id, iv::UpdateText) = "";
  Run(qsl_Object_oPlayer_Draw_64, {}, player_);
  EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), "Neutralise all crew if you want to capture this ship.");
  EXPECT_EQ(Get(bv::depth), Global(gv::PlayerDepth).Real());
}

// At a bridge, what the ship's state offers: the course for the enemy stronghold under siege, the
// defector's wait while the mission is not done, the course for a friendly station once the ship is
// secured and not already bound for one (but not in the tutorial), the crew to neutralise before.
// The tip stands 150 above the screen's bottom, 75 left of the middle.
TEST_F(AimDrawingTest, AtABridgeEachShipStateOffersItsCourseOrItsMessage) {
  CInstance* bridge = Make(oBridgeModule);
  On(bridge->id, iv::Parent) = ship_->id;
  On(id_, iv::Controlling) = bridge->id;
  On(id_, iv::State) = "Controlling";
  On(id_, iv::NewState) = "Controlling";
  On(menu_->id, iv::HUD) = 1;
  Global(gv::PlayerFactionIndex) = 4;
  CInstance* friendly = Make(oStation);
  On(friendly->id, iv::FactionIndex) = 4;
  CInstance* hostile = Make(oStation);
  On(hostile->id, iv::FactionIndex) = 2;
  CInstance* mission = Make(oMission);
  On(mission->id, iv::Type) = "Assassinate";
  CInstance* tutorial = Make(oTutorial);
  const std::string stronghold = "Set course for enemy Stronghold", friendlyCourse = "Set course for nearest friendly station",
                    defector = "As a Defector, you need to complete your mission before independent stations will let you dock.",
                    crew = "Neutralise all crew if you want to capture this ship.";
  const struct {
    const char* what;
    bool siege, secured, defecting, tutorial;
    CInstance* destination;
    std::string tip, message;
  } cases[] = {
      {"under siege", true, true, false, false, nullptr, stronghold, ""},
      {"a defector's mission not done", false, true, true, false, nullptr, "", defector},
      {"secured, bound nowhere", false, true, false, false, nullptr, friendlyCourse, ""},
      {"secured, bound for a friendly station", false, true, false, false, friendly, "", ""},
      {"secured, bound for a hostile station", false, true, false, false, hostile, friendlyCourse, ""},
      {"secured, bound for a ship", false, true, false, false, ship_, friendlyCourse, ""},
      {"secured, in the tutorial", false, true, false, true, nullptr, "", ""},
      {"not secured", false, false, false, false, nullptr, "", crew},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    On(ship_->id, iv::Siege) = c.siege;
    On(ship_->id, iv::Secured) = c.secured;
    On(ship_->id, iv::DestinationObject) = c.destination ? Value(c.destination->id) : Value(oNoone);
    On(id_, iv::IsChallengeCharacter) = c.defecting ? 1 : 0;
    On(id_, iv::PersonalMissionState) = 0;
    On(mission->id, iv::AssassinationCompleted) = 0;
    Global(gv::Mission) = c.defecting ? Value(mission->id) : Value(oNoone);
    Global(gv::Objective) = oNoone;
    On(tutorial->id, iv::State) = c.tutorial ? 24 : 0;
    On(menu_->id, iv::UpdateText) = "";
    host_.ClearCalls();
    Run(qsl_Object_oPlayer_Draw_64, {}, player_);
    std::vector<std::string> texts;
    for (const HostCall& call : host_.Calls("draw_text")) texts.push_back(call.args.at(2));
    EXPECT_EQ(texts, c.tip.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.tip});
    if (!c.tip.empty() && texts.size() == 1) {
      EXPECT_EQ(std::stod(host_.Calls("draw_text")[0].args.at(1)), Get(bv::view_hport) - 150);
      EXPECT_LT(std::stod(host_.Calls("draw_text")[0].args.at(0)), Get(bv::view_wport) / 2 - 75);
    }
    EXPECT_EQ(On(menu_->id, iv::UpdateText).Text(), c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(On(menu_->id, iv::SecondsToShowUpdateFor).Real(), 3);
    }
  }
}

}  // namespace
