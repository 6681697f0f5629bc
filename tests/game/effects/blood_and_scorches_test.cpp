// Blood splatters and scorch marks aboard a small hand-built ship: a room of 9 by 14 cells with a
// wall along its fore side (fore 320 to 351) and another room beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <algorithm>

#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/guards/people_fixture.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/soak.h"
#include "teleports_seen.h"

using namespace game;

namespace {

constexpr double kWall = 320;  // the fore wall's aft face

struct Splat {
  double fore, starboard, frame, scale, angle, life, delay;
};

class BloodAndScorchesTest : public PeopleTest {
 protected:
  BloodAndScorchesTest() {
    room_ = ShipFromPicture(
        {
            "################",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "#.........#....#",  //
            "################",  //
        },
        2, 2);
    SetStartDepths();
  }
  static std::vector<Splat> Splats(const Value& splatter) {
    std::vector<Splat> out;
    const int count = static_cast<int>(On(splatter, iv::BloodParticleCount).Real());
    for (int i = 0; i < count; ++i) {
      auto at = [&](int c) { return Value(On(splatter, iv::BloodParticles)(i, c)).Real(); };
      out.push_back({at(0), at(1), at(2), at(3), at(4), at(5), at(6)});
    }
    return out;
  }
  void Turn(double angle) {
    On(room_->id, iv::MyImageAngle) = angle;
    Run(qsl_Script_SetForeAndStarboardUnits, {angle}, room_);
  }
  // The splats the splatter's draw event draws: x, y, scale, rotation, alpha of each.
  std::vector<std::vector<double>> Drawn(const Value& splatter) {
    DeviceCalls().clear();
    Run(qsl_Object_oBloodSplatter_Draw_0, {}, InstanceTable_Lookup(static_cast<int32_t>(splatter.Int())));
    std::vector<std::vector<double>> out;
    for (const CameraCall& c : DeviceCalls("draw_sprite_ext"))
      out.push_back({std::stod(c.args[2]), std::stod(c.args[3]), std::stod(c.args[4]), std::stod(c.args[6]),
                     std::stod(c.args[8]), std::stod(c.args[1]), std::stod(c.args[0])});
    return out;
  }
  void StepSplatter(const Value& splatter) {
    Run(qsl_Object_oBloodSplatter_Step_0, {}, InstanceTable_Lookup(static_cast<int32_t>(splatter.Int())));
  }
  bool Alive(const Value& id) {
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
    return in != nullptr && !in->marked;
  }
  CInstance* room_ = nullptr;
};

TEST_F(BloodAndScorchesTest, ASplatterAddsOnlyTheSplatsWithAClearLineFromItsOrigin) {
  const struct {
    const char* what;
    double fore;
    size_t least, most;
  } cases[] = {{"in the open", 160, 5, 5}, {"against the wall", 318, 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int n = 0; n < 20; ++n) {
      const Value splatter = Run(qsl_Script_CreateBloodSplatter, {c.fore, 256, room_->id});
      EXPECT_EQ(On(splatter, iv::Parent).Real(), room_->id);
      const std::vector<Splat> splats = Splats(splatter);
      EXPECT_GE(splats.size(), c.least);
      EXPECT_LE(splats.size(), c.most);
      for (const Splat& s : splats) {
        const double distance = std::hypot(s.fore - c.fore, s.starboard - 256);
        EXPECT_LT(s.fore, kWall);
        EXPECT_GE(distance, 10 - 1e-4);
        EXPECT_LE(distance, 20 + 1e-4);
        EXPECT_TRUE(s.frame == 0 || s.frame == 1 || s.frame == 2 || s.frame == 3);
        EXPECT_TRUE(s.scale >= 0.3 && s.scale <= 0.6);
        EXPECT_TRUE(s.life >= 1.5 && s.life <= 5);
        EXPECT_EQ(s.delay, 0);
      }
    }
  }
}

TEST_F(BloodAndScorchesTest, ABleedingAddsTwoSplatsNearThePointOrNoneWhenTheOriginIsBlocked) {
  const Value open = Run(qsl_Script_CreateBloodSplatter, {160, 256, room_->id});
  const size_t first = Splats(open).size();
  Run(qsl_Script_AddBloodSplat, {open, 100, 200});
  const std::vector<Splat> splats = Splats(open);
  ASSERT_EQ(splats.size(), first + 2);
  // The offsets add up: the second splat is placed from the first one's point.
  EXPECT_LE(std::hypot(splats[first].fore - 100, splats[first].starboard - 200), 10 + 1e-4);
  EXPECT_LE(std::hypot(splats[first + 1].fore - splats[first].fore, splats[first + 1].starboard - splats[first].starboard),
            10 + 1e-4);
  // A splatter whose origin lies in the wall takes none, wherever the point.
  const Value walled = Run(qsl_Script_CreateBloodSplatter, {335, 256, room_->id});
  EXPECT_TRUE(Splats(walled).empty());
  Run(qsl_Script_AddBloodSplat, {walled, 160, 256});
  EXPECT_TRUE(Splats(walled).empty());
  // An id that names nothing is passed over.
  Run(qsl_Script_AddBloodSplat, {oNoone, 160, 256});
  Run(qsl_Script_AddBloodSplat, {100000 + 99999, 160, 256});
}

TEST_F(BloodAndScorchesTest, AnExplosionInTheOpenLeaves36MarksAndAgainstAWallOnlyTheClearOnes) {
  const Value open = Run(qsl_Script_CreateExplosionScorch, {160, 256, room_->id});
  EXPECT_EQ(On(open, bv::sprite_index).Real(), sTeleporterScorch);
  std::vector<Splat> marks = Splats(open);
  ASSERT_EQ(marks.size(), 36u);
  EXPECT_EQ(marks[0].fore, 160);
  EXPECT_EQ(marks[0].scale, 0.8);
  EXPECT_EQ(marks[0].life, 5);
  for (size_t i = 1; i < marks.size(); ++i) {
    const int t = static_cast<int>((i - 1) % 5) + 1;
    EXPECT_NEAR(std::hypot(marks[i].fore - 160, marks[i].starboard - 256), 18.0 * t, 1e-4);  // lengthdir works in single precision
    EXPECT_NEAR(marks[i].scale, 0.8 - t / 5.0 * 0.5, 1e-12);
    EXPECT_GE(marks[i].life, 4 - t / 5.0 * 3 - 1e-9);
    EXPECT_LE(marks[i].life, 5 - t / 5.0 * 3 + 1e-9);
  }

  const Value walled = Run(qsl_Script_CreateExplosionScorch, {300, 256, room_->id});
  marks = Splats(walled);
  EXPECT_GT(marks.size(), 1u);
  EXPECT_LT(marks.size(), 36u);
  for (const Splat& m : marks) EXPECT_LT(m.fore, kWall);
  // From a blocked centre every line fails: the centre mark alone.
  EXPECT_EQ(Splats(Run(qsl_Script_CreateExplosionScorch, {335, 256, room_->id})).size(), 1u);
}

TEST_F(BloodAndScorchesTest, ATeleportScorchMarksBothEndsWithAStreakBackToTheStart) {
  const Value scorch = Run(qsl_Script_CreateTeleporterScorch, {60, 256, 160, 256, room_->id});
  EXPECT_EQ(On(scorch, iv::Fore).Real(), 160);
  const std::vector<Splat> marks = Splats(scorch);
  ASSERT_EQ(marks.size(), 9u);
  for (int i = 0; i < 3; ++i) EXPECT_LE(std::fabs(marks[i].fore - 60), 10);
  EXPECT_EQ(marks[3].fore, 160);
  EXPECT_EQ(marks[3].scale, 0.4);
  for (int t = 1; t <= 5; ++t) {
    EXPECT_NEAR(marks[3 + t].fore, 160 - 12 * t, 1e-4);
    EXPECT_NEAR(marks[3 + t].scale, (0.8 - t / 5.0 * 0.5) * 0.5, 1e-12);
  }
  // An end point in the wall: only the start marks on free cells.
  EXPECT_EQ(Splats(Run(qsl_Script_CreateTeleporterScorch, {160, 256, 335, 256, room_->id})).size(), 3u);
}

TEST_F(BloodAndScorchesTest, ATurnOfTheShipTurnsAndCarriesEverySplat) {
  const Value scorch = Run(qsl_Script_CreateExplosionScorch, {160, 256, room_->id});
  const double ax = Value(On(room_->id, iv::AnchorX)).Real(), ay = Value(On(room_->id, iv::AnchorY)).Real();
  const auto before = Drawn(scorch);
  ASSERT_EQ(before.size(), 36u);
  Turn(90);
  const auto after = Drawn(scorch);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    // A quarter turn anticlockwise on screen, y pointing down: (dx, dy) becomes (dy, -dx).
    EXPECT_NEAR(after[i][0] - ax, before[i][1] - ay, 1e-6);
    EXPECT_NEAR(after[i][1] - ay, -(before[i][0] - ax), 1e-6);
    EXPECT_NEAR(std::remainder(after[i][3] - before[i][3] - 90, 360), 0, 1e-9);
    EXPECT_EQ(after[i][2], before[i][2]);
    EXPECT_EQ(after[i][5], before[i][5]);
    EXPECT_EQ(after[i][6], sTeleporterScorch);
  }
}

// Splats fade over their last second; a splat whose life is over is not drawn, keeps nothing
// alive and is dropped from the table, the others keeping their order and their looks.
TEST_F(BloodAndScorchesTest, SplatsFadeOutAndTheDeadOnesAreDroppedWithTheOthersKeptInOrder) {
  const Value splatter = Run(qsl_Script_CreateBloodSplatter, {160, 256, room_->id});
  const double lives[] = {0.5, 0.01, 3, 0, 0.01, 2};
  for (int i = 0; i < 6; ++i) {
    On(splatter, iv::BloodParticles)(i, 0) = 100 + 10 * i;
    On(splatter, iv::BloodParticles)(i, 1) = 200;
    On(splatter, iv::BloodParticles)(i, 2) = i % 4;
    On(splatter, iv::BloodParticles)(i, 3) = 0.3 + 0.01 * i;
    On(splatter, iv::BloodParticles)(i, 4) = 10 * i;
    On(splatter, iv::BloodParticles)(i, 5) = lives[i];
    On(splatter, iv::BloodParticles)(i, 6) = 0;
  }
  On(splatter, iv::BloodParticleCount) = 6;
  auto drawn = Drawn(splatter);
  ASSERT_EQ(drawn.size(), 5u);  // the splat of life 0 is not drawn
  EXPECT_NEAR(drawn[0][4], 0.5, 1e-12);
  EXPECT_NEAR(drawn[2][4], 1, 1e-12);
  const auto kept = std::vector<std::vector<double>>{drawn[0], drawn[2], drawn[4]};

  StepSplatter(splatter);
  const std::vector<Splat> left = Splats(splatter);
  ASSERT_EQ(left.size(), 3u);
  const double dt = 1.0 / 60;
  const int rows[] = {0, 2, 5};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(left[k].fore, 100 + 10 * rows[k]);
    EXPECT_EQ(left[k].frame, rows[k] % 4);
    EXPECT_NEAR(left[k].life, lives[rows[k]] - dt, 1e-12);
  }
  drawn = Drawn(splatter);
  ASSERT_EQ(drawn.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(drawn[k][0], kept[k][0]);
    EXPECT_EQ(drawn[k][5], rows[k] % 4);
    EXPECT_NEAR(drawn[k][3], 10 * rows[k], 1e-9);
  }
  EXPECT_TRUE(Alive(splatter));
}

TEST_F(BloodAndScorchesTest, ASplatterFedLongAfterItsFirstSplatsDiedHoldsOnlyItsLiveSplats) {
  const Value splatter = Run(qsl_Script_CreateBloodSplatter, {160, 256, room_->id});
  size_t most = 0;
  // Four splat lifetimes already show whether the dead ones go; the soak feeds it the ten minutes.
  const int seconds = SoakRun() ? 600 : 20;
  for (int step = 0; step < 60 * seconds; ++step) {
    Run(qsl_Script_AddBloodSplat, {splatter, 160, 256});
    StepSplatter(splatter);
    most = std::max(most, Splats(splatter).size());
  }
  ASSERT_TRUE(Alive(splatter));
  // Two splats a step living at most 5 seconds.
  EXPECT_LE(most, 2u * 5 * 60 + 2);
  for (const Splat& s : Splats(splatter)) EXPECT_GT(s.life, 0);
}

TEST_F(BloodAndScorchesTest, ASplatterEndsWithItsLastSplatOrItsShip) {
  const Value splatter = Run(qsl_Script_CreateExplosionScorch, {160, 256, room_->id});
  int steps = 0;
  while (Alive(splatter) && steps < 400) {
    StepSplatter(splatter);
    steps += 1;
  }
  EXPECT_EQ(steps, 300);  // the centre mark's 5 seconds
  const Value lost = Run(qsl_Script_CreateBloodSplatter, {160, 256, room_->id});
  On(lost, iv::Parent) = lost;
  EXPECT_TRUE(Drawn(lost).empty());
  StepSplatter(lost);
  EXPECT_FALSE(Alive(lost));
}

TEST_F(BloodAndScorchesTest, ATeleportAboardMakesTheEffectsItsFlagsAsk) {
  const struct {
    const char* what;
    double trail, scorch, small;
    bool wantTrail, wantScorch;
    int sparks;
  } cases[] = {{"all", 1, 1, 0, true, true, 22},
               {"small", 1, 0, 1, true, false, 23},
               {"scorch only", 0, 1, 0, false, true, 0},
               {"flags at one half", 0.5, 0.5, 0.5, false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TeleportWatch watch;
    Run(qsl_Script_PlayTeleportEffectOnShip, {60, 256, 160, 256, room_->id, 0, c.trail, c.scorch, c.small});
    const std::vector<SeenTeleport> seen = watch.Made();
    ASSERT_EQ(seen.size(), c.wantTrail || c.wantScorch ? 1u : 0u);
    if (seen.empty()) continue;
    EXPECT_EQ(seen[0].trail, c.wantTrail);
    EXPECT_EQ(seen[0].scorch, c.wantScorch);
    EXPECT_EQ(seen[0].sparks, c.sparks);
    EXPECT_EQ(seen[0].toFore, 160);
    if (c.wantTrail) { EXPECT_EQ(seen[0].fromFore, 60); }
  }
}

// A trail of twice the line sprite's width (the camera fixture measures every sprite 512 wide)
// has the scale 2; halfway through its second the coloured copies
// stand 2.5 pixels either side, the blue one to starboard; it ends after 60 steps.
TEST_F(BloodAndScorchesTest, TheTeleportTrailStretchesDriftsApartAndEndsAfterOneRealSecond) {
  Global(gv::ExplosionDepth) = -37;
  const Value trail = Run(qsl_Script_CreateTeleportTrail, {0, 256, 1024, 256, room_->id});
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(trail.Int()));
  // As made, before its first draw works out its look (what a debugger attached reads of it): one
  // second to live, the look's figures marked not worked out yet, never pulled in by a suction.
  EXPECT_EQ(in->depth, -37);
  const struct {
    InstanceSlot slot;
    double value;
  } made[] = {{iv::EffectTime, 1},    {iv::TimeRemaining, 1},   {iv::Scale, -1},       {iv::Direction, -1},
              {iv::OffsetFore, -1},   {iv::OffsetStarboard, -1}, {iv::Suckable, 0},     {iv::OriginFore, 0},
              {iv::OriginStarboard, 256}, {iv::Fore, 1024},       {iv::Starboard, 256}};
  for (const auto& m : made) EXPECT_EQ(On(trail, m.slot).Real(), m.value) << m.value;
  {
    // One across the ship, drawn back toward 90 degrees: its copies drift along 180.
    const Value across = Run(qsl_Script_CreateTeleportTrail, {0, 0, 0, 1024, room_->id});
    Run(qsl_Object_oTeleportTrail_Draw_0, {}, InstanceTable_Lookup(static_cast<int32_t>(across.Int())));
    EXPECT_NEAR(On(across, iv::Direction).Real(), 90, 1e-9);
    EXPECT_NEAR(On(across, iv::OffsetFore).Real(), -1, 1e-9);
    EXPECT_NEAR(On(across, iv::OffsetStarboard).Real(), 0, 1e-9);
  }
  DeviceCalls().clear();
  Run(qsl_Object_oTeleportTrail_Draw_0, {}, in);
  EXPECT_NEAR(On(trail, iv::Scale).Real(), 2, 1e-12);
  // Drawn back toward the origin (180 degrees); the copies drift along the angle turned by +90,
  // the blue one to starboard.
  EXPECT_NEAR(On(trail, iv::Direction).Real(), 180, 1e-9);
  EXPECT_NEAR(On(trail, iv::OffsetFore).Real(), 0, 1e-9);
  EXPECT_NEAR(On(trail, iv::OffsetStarboard).Real(), 1, 1e-9);
  auto copies = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(copies.size(), 3u);
  // Added together, and what is drawn after it is blended as usual again.
  const auto blends = DeviceCalls("draw_set_blend_mode");
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_EQ(std::stod(blends[0].args[0]), bm_add);
  EXPECT_EQ(std::stod(blends[1].args[0]), bm_normal);
  EXPECT_EQ(std::stod(copies[0].args[2]), std::stod(copies[1].args[2]));
  EXPECT_EQ(std::stod(copies[0].args[8]), 1);
  // Red in place, blue and green either side.
  EXPECT_EQ(std::stod(copies[0].args[7]), 0x0000FF);
  EXPECT_EQ(std::stod(copies[1].args[7]), 0xFF0000);
  EXPECT_EQ(std::stod(copies[2].args[7]), 0x008000);
  On(trail, iv::TimeRemaining) = 0.5;
  DeviceCalls().clear();
  Run(qsl_Object_oTeleportTrail_Draw_0, {}, in);
  copies = DeviceCalls("draw_sprite_ext");
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_NEAR(std::stod(copies[0].args[8]), 0.5, 1e-9);
  for (int k = 1; k < 3; ++k)
    EXPECT_NEAR(std::hypot(std::stod(copies[k].args[2]) - std::stod(copies[0].args[2]),
                           std::stod(copies[k].args[3]) - std::stod(copies[0].args[3])),
                2.5, 1e-6);
  On(trail, iv::TimeRemaining) = 1;
  int steps = 0;
  while (Alive(trail) && steps < 100) {
    Run(qsl_Object_oTeleportTrail_Step_0, {}, in);
    steps += 1;
  }
  EXPECT_EQ(steps, 61);
}

// The screen's split runs along the teleport's way turned from the ship's frame into the world's:
// aboard a ship turned by 30 degrees, a jump straight along its fore axis splits toward -30.
TEST_F(BloodAndScorchesTest, ATeleportAboardSplitsTheScreenAlongItsWayInTheWorld) {
  CInstance* split = Make(oTeleportationEffect);
  Run(qsl_Object_oTeleportationEffect_Create_0, {}, split);
  On(room_->id, iv::MyImageAngle) = 30;
  Run(qsl_Script_PlayTeleportEffectOnShip, {60, 256, 160, 256, room_->id, 1, 0, 0, 0});
  EXPECT_NEAR(Value(On(split->id, iv::DirectionX)).Real(), std::cos(-30 * M_PI / 180), 1e-6);
  EXPECT_NEAR(Value(On(split->id, iv::DirectionY)).Real(), -std::sin(-30 * M_PI / 180), 1e-6);
  EXPECT_EQ(Value(On(split->id, iv::EffectTimeRemaining)).Real(), 0.5);
  On(room_->id, iv::MyImageAngle) = 0;
}

// Every mark of many scorches drawn from its own ranges: a frame 0 to 3 (each seen), an angle from
// 0 to 359, no delay; each spoke of an explosion within 20 degrees of its seventh of a turn, its
// life 4 to 5 less three fifths of a second a step out; the three marks at a teleport's start
// within 10 of it, scaled 0.3 to 0.5 and living 1.5 to 5 seconds.
TEST_F(BloodAndScorchesTest, EveryScorchMarkIsDrawnFromItsOwnRanges) {
  std::vector<int> frames(4, 0);
  double widest = 0;
  auto common = [&](const Splat& s) {
    ASSERT_GE(s.frame, 0);
    ASSERT_LE(s.frame, 3);
    ASSERT_EQ(s.frame, std::floor(s.frame));
    frames[static_cast<int>(s.frame)] += 1;
    EXPECT_GE(s.angle, 0);
    EXPECT_LE(s.angle, 359);
    EXPECT_EQ(s.delay, 0);
  };
  for (int n = 0; n < 40; ++n) {
    const std::vector<Splat> marks = Splats(Run(qsl_Script_CreateExplosionScorch, {160, 256, room_->id}));
    ASSERT_EQ(marks.size(), 36u);
    common(marks[0]);
    EXPECT_EQ(marks[0].life, 5);
    for (size_t i = 1; i < marks.size(); ++i) {
      SCOPED_TRACE(i);
      const int spoke = static_cast<int>((i - 1) / 5), t = static_cast<int>((i - 1) % 5) + 1;
      common(marks[i]);
      // Starboard grows downwards on screen, as lengthdir_y's sign has it.
      const double direction = std::atan2(-(marks[i].starboard - 256), marks[i].fore - 160) * 180 / M_PI;
      const double off = std::remainder(direction - 360.0 / 7 * spoke, 360);
      EXPECT_LE(std::fabs(off), 20 + 1e-3);
      widest = std::max(widest, std::fabs(off));
      EXPECT_GE(marks[i].life, 4 - t / 5.0 * 3 - 1e-9);
      EXPECT_LE(marks[i].life, 5 - t / 5.0 * 3 + 1e-9);
    }
    const std::vector<Splat> streak = Splats(Run(qsl_Script_CreateTeleporterScorch, {60, 200, 160, 256, room_->id}));
    ASSERT_EQ(streak.size(), 9u);
    for (int k = 0; k < 9; ++k) common(streak[k]);
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(std::fabs(streak[k].fore - 60), 10);
      EXPECT_LE(std::fabs(streak[k].starboard - 200), 10);
      EXPECT_GE(streak[k].scale, 0.3 - 1e-12);
      EXPECT_LE(streak[k].scale, 0.5 + 1e-12);
      EXPECT_GE(streak[k].life, 1.5);
      EXPECT_LE(streak[k].life, 5);
    }
    EXPECT_EQ(streak[3].life, 5);
    for (int t = 1; t <= 5; ++t) {
      EXPECT_GE(streak[3 + t].life, 4 - t / 5.0 * 3 - 1e-9);
      EXPECT_LE(streak[3 + t].life, 5 - t / 5.0 * 3 + 1e-9);
    }
  }
  for (int f = 0; f < 4; ++f) EXPECT_GT(frames[f], 0) << "frame " << f;
  EXPECT_GT(widest, 15) << "the spokes do waver";
}

// A teleport scorch tells its making once on its channel once the channel is read; an explosion
// scorch tells nothing there.
TEST_F(BloodAndScorchesTest, ATeleportScorchIsToldOnceOnItsChannelAndAnExplosionScorchIsNot) {
  // The game's one reader of the log, made here when the test world has none.
  if (Run(qsl_Script_Exists, {oDebug}).Real() < 0.5) Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
  Global(gv::LogToDisk) = true;
  RemakeStartSet(gv::LogWhiteList);
  Global(gv::LogLineMaxCount) = 1000;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "TeleporterEffects"});
  auto told = [&] {
    std::vector<std::string> lines;
    for (int64_t i = 0; i < Global(gv::LogLineCount).Int(); ++i) {
      const std::string line = Global(gv::LogLines)[Value(i)].Text();
      const size_t at = line.find("[TeleporterEffects] ");
      if (at != std::string::npos) lines.push_back(line.substr(at + 20));
    }
    return lines;
  };
  Global(gv::LogLineCount) = 0;
  Global(gv::LogLineIndex) = 0;
  Run(qsl_Script_CreateExplosionScorch, {160, 256, room_->id});
  EXPECT_TRUE(told().empty());
  Run(qsl_Script_CreateTeleporterScorch, {60, 256, 160, 256, room_->id});
  EXPECT_EQ(told(), std::vector<std::string>{"Creating teleporter scorch "});
}

}  // namespace
