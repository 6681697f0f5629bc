// Window glass on generated ships: which hits break a pane, and what a broken pane leaves: its
// cells open in both grids, a big-room forcefield and an airlock on its side, and no entry in the
// ship's contents.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "draws_in_order.h"
#include "interior_fixture.h"
#include "sound_record.h"

using namespace game;

namespace {

// The tests find a ship by searching rather than by naming a seed, so they lean on generation
// giving a window somewhere in the searched range and not on one known layout.
class WindowGlassTest : public InteriorTest {
 protected:
  // The first seed from 1 whose ship has a window.
  int32_t SeedWithWindow() {
    // Seeds 1 to 59 are tried, with seed % 4 as the second argument (seed 6 goes with 2). The
    // tests build their ship again from the same pair, so a change here must be made in their
    // calls too.
    for (int32_t seed = 1; seed < 60; ++seed) {
      CInstance* ship = Ship(seed, seed % 4);
      // The contents are read before the ship is discarded, and only the yes or no outlives it.
      const bool has = !ContentsOf(ship, oWindowGlass).empty();
      DiscardShip(ship);
      if (has) return seed;
    }
    // -1 fails the callers' ASSERT_GT(seed, 0), which ends the test before front() is called on an
    // empty list of panes.
    return -1;
  }
};

TEST_F(WindowGlassTest, OnlyALethalOrConcussiveHitOrTheOverrideBreaksAPane) {
  const int32_t seed = SeedWithWindow();
  ASSERT_GT(seed, 0);
  struct Case {
    const char* what;
    double signal;
    std::vector<int> flags;
    double burstOverride;
    bool breaks;
  };
  // The cases come as contrasts: flag 0 breaks the pane at signal 1 but not at 0.5, flags 4 and 5
  // do nothing even at a full signal, and the override works with no damage at all, at 1 but not
  // at 0.5.
  const Case cases[] = {
      {"lethal", 1, {0}, 0, true},
      {"concussive", 1, {1}, 0, true},
      {"lethal at half a signal", 0.5, {0}, 0, false},
      {"frazzler only", 1, {4}, 0, false},
      {"subverter only", 1, {5}, 0, false},
      {"override 0.5", 0, {}, 0.5, false},
      {"override 1", 0, {}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new ship for each case, since the forcefield left by one broken pane would be counted in
    // the next case.
    CInstance* ship = Ship(seed, seed % 4);
    const Value pane = ContentsOf(ship, oWindowGlass).front();
    Value mask = 0;
    // Each call takes the mask so far and gives back one with flag f set, so the result has to be
    // fed into the next call. With no flags the mask stays 0, as the override cases want.
    for (int f : c.flags) mask = Run(qsl_Script_SetDamageFlag, {mask, f, 1});
    On(pane, iv::DamageSignal) = c.signal;
    On(pane, iv::DamageMask) = mask;
    On(pane, iv::BurstOverride) = c.burstOverride;
    RunOn(qsl_Object_oWindowGlass_Step_0, pane);
    EXPECT_EQ(!Stands(pane), c.breaks);
    // This counts the forcefields of the whole ship, so it also relies on the ship having none
    // before the break.
    EXPECT_EQ(ContentsOf(ship, oForcefield).size(), c.breaks ? 1u : 0u);
    DiscardShip(ship);
  }
}

TEST_F(WindowGlassTest, ABrokenPaneLeavesAnOpenSealedBreach) {
  const int32_t seed = SeedWithWindow();
  ASSERT_GT(seed, 0);
  CInstance* ship = Ship(seed, seed % 4);
  const Value pane = ContentsOf(ship, oWindowGlass).front();
  // The module, angle and extents are taken while the pane stands, because the step destroys it
  // and they are what its remains are compared with.
  const Value module = On(pane, iv::MyModule);
  const double angle = On(pane, iv::MyImageAngle).Real();
  const double aft = On(pane, iv::AftMost).Real(), fore = On(pane, iv::ForeMost).Real(),
               port = On(pane, iv::PortMost).Real(), star = On(pane, iv::StarboardMost).Real();
  // Without this check the NoneBlocked test on the collision grid could pass on cells that were
  // open all along.
  ASSERT_TRUE(AllBlocked(ship, iv::CollisionGrid, aft, port, fore, star));
  // A generated ship may have airlocks of its own, so the test looks for one more than before and
  // not for a fixed number.
  const int airlocksBefore = static_cast<int>(ContentsOf(ship, oAirlock).size());
  On(pane, iv::BurstOverride) = 1;
  RunOn(qsl_Object_oWindowGlass_Step_0, pane);
  EndFrame();
  EXPECT_FALSE(Stands(pane));
  // Other panes may rightly remain, so the list is searched for this one instead of being expected
  // empty.
  for (const Value& thing : ContentsOf(ship, oWindowGlass)) EXPECT_FALSE(thing == pane);
  EXPECT_TRUE(NoneBlocked(ship, iv::CollisionGrid, aft, port, fore, star));
  EXPECT_TRUE(NoneBlocked(ship, iv::PathfindingGrid, aft, port, fore, star));
  EXPECT_EQ(On(module, iv::Burst).Real(), 1);
  std::vector<Value> fields = ContentsOf(ship, oForcefield);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(On(fields[0], iv::MyImageAngle).Real(), angle);
  EXPECT_EQ(On(fields[0], bv::sprite_index).Real(), sBigRoomForcefield);
  EXPECT_EQ(On(fields[0], iv::SecondsToSuck).Real(), 0.5);
  EXPECT_EQ(On(fields[0], iv::MyModule).Real(), module.Real());
  // The airlock is reached through the forcefield, and the module must name the same one. With the
  // count up by exactly one, both refer to a single new airlock.
  const Value airlock = On(fields[0], iv::MyAirlock);
  ASSERT_TRUE(Stands(airlock));
  EXPECT_EQ(On(module, iv::MyAirlock).Real(), airlock.Real());
  EXPECT_EQ(static_cast<int>(ContentsOf(ship, oAirlock).size()), airlocksBefore + 1);
}

// A pane is made invisible to the eye but not to hits: its depth, half sizes, reach, scale, name and
// collision box, unsuckable and not overridden; its step shows it, and a break smashes the glass
// once, at priority 1 and not looped, where an unbroken step is silent.
TEST_F(WindowGlassTest, APaneIsMadeWithItsFiguresAndSmashesOnceWhenItBreaks) {
  // An unusual depth set before the create event runs shows that the pane takes its depth from
  // this global and not from a constant.
  Global(gv::WindowGlassDepth) = -37;
  CInstance* made = Make(oWindowGlass);
  RunOn(qsl_Object_oWindowGlass_Create_0, made->id);
  // The collision box is twice the half sizes: 2 * 96 = 192 across and 2 * 16 = 32 through the
  // glass.
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::HalfThickness, 16}, {iv::HalfWidth, 96},        {iv::Radius, 96},         {iv::Scale, 0.5},
      {iv::Suckable, 0},       {iv::CollisionWidth, 192}, {iv::CollisionLength, 32}, {iv::BurstOverride, 0}};
  for (const auto& [slot, expected] : figures) {
    // Suckable and BurstOverride are expected to be 0, so the type is checked apart from the
    // value: the slot must hold a number and not merely read as one.
    EXPECT_TRUE(Value(On(made->id, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(On(made->id, slot).Real(), expected) << static_cast<int>(slot);
  }
  EXPECT_EQ(On(made->id, bv::depth).Real(), -37);
  EXPECT_NEAR(On(made->id, bv::image_xscale).Real(), 0.5, 1e-6);
  EXPECT_NEAR(On(made->id, bv::image_yscale).Real(), 0.5, 1e-6);
  EXPECT_EQ(On(made->id, iv::Name).Text(), "Window");

  const int32_t seed = SeedWithWindow();
  ASSERT_GT(seed, 0);
  CInstance* ship = Ship(seed, seed % 4);
  const Value pane = ContentsOf(ship, oWindowGlass).front();
  SoundRecorder sounds;
  // Hidden first, so that the 1 read after the step must have been written by it.
  On(pane, bv::visible) = 0;
  RunOn(qsl_Object_oWindowGlass_Step_0, pane);
  EXPECT_EQ(On(pane, bv::visible).Real(), 1);
  EXPECT_EQ(sounds.played.size(), 0u) << "an unbroken pane is silent";
  On(pane, iv::BurstOverride) = 1;
  RunOn(qsl_Object_oWindowGlass_Step_0, pane);
  // One recorder spans both steps. It was empty after the first, so the single smash belongs to
  // the step that broke the pane.
  ASSERT_EQ(sounds.Count(aGlassSmash), 1);
  for (const PlayedSound& p : sounds.played) {
    // Other sounds of the break are let through unchecked.
    if (p.sound != aGlassSmash) continue;
    EXPECT_EQ(p.priority, 1);
    EXPECT_FALSE(p.loop);
  }
  DiscardShip(ship);
}

// With debugging on, a pane draws its bounds in green at full alpha, corner to corner round its
// four sides in the ship's frame, and its four extents in words at its place; otherwise nothing.
TEST_F(WindowGlassTest, InDebugAPaneOutlinesItsBoundsAndNamesThem) {
  CInstance* ship = Ship(7, 1);
  CInstance* pane = Make(oWindowGlass, 333, 444);
  On(pane->id, iv::Parent) = ship->id;
  // The four extents all differ, so a swapped pair would show in the corners or in the text.
  On(pane->id, iv::AftMost) = 2;
  On(pane->id, iv::ForeMost) = 5;
  On(pane->id, iv::PortMost) = 1;
  On(pane->id, iv::StarboardMost) = 3;
  DrawsInOrder recorded({"draw_line"}, false);
  // The silent case runs first on the very same pane, so its empty record comes from the flag and
  // not from missing bounds.
  Global(gv::Debug) = 0;
  host_.ClearCalls();
  RunOn(qsl_Object_oWindowGlass_Draw_0, pane->id);
  EXPECT_TRUE(DrawRows(host_, {"draw_set_colour", "draw_set_alpha", "draw_line", "draw_text"}).empty());
  Global(gv::Debug) = 1;
  host_.ClearCalls();
  RunOn(qsl_Object_oWindowGlass_Draw_0, pane->id);
  // As the record keeps them: to two decimals.
  const auto corner = [&](double fore, double starboard) {
    // Rounds to two decimals, then prints without trailing zeros: 12.504 becomes "12.5". A small
    // negative such as -0.001 rounds to -0.00, which equals 0 and is written "0" rather than "-0".
    const auto kept = [](double v) {
      char two[64], text[64];
      std::snprintf(two, sizeof two, "%.2f", v);
      const double back = std::strtod(two, nullptr);
      std::snprintf(text, sizeof text, "%.10g", back == 0 ? 0.0 : back);
      return std::string(text);
    };
    return kept(Run(qsl_Script_GetX, {fore, starboard, ship->id}).Real()) + " " +
           kept(Run(qsl_Script_GetY, {fore, starboard, ship->id}).Real());
  };
  // The lines run aft port, fore port, fore starboard, aft starboard and back, each starting where
  // the last ended. The whole list is compared, so an extra, missing or reordered call fails too.
  const std::string aftPort = corner(2, 1), forePort = corner(5, 1), aftStar = corner(2, 3), foreStar = corner(5, 3);
  EXPECT_EQ(DrawRows(host_, {"draw_set_colour", "draw_set_alpha", "draw_line", "draw_text"}),
            (std::vector<std::string>{"draw_set_colour 32768", "draw_set_alpha 1",
                                      "draw_line " + aftPort + " " + forePort, "draw_line " + forePort + " " + foreStar,
                                      "draw_line " + foreStar + " " + aftStar, "draw_line " + aftStar + " " + aftPort,
                                      "draw_text 333 444 AftMost2#PortMost1#ForeMost5#StarboardMost3"}));
  // The flag is global and outlasts the pane, so it is put back by hand.
  Global(gv::Debug) = 0;
  DiscardShip(ship);
}

}  // namespace
