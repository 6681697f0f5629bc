// Explosions aboard ride with the hull, explosions in space drift with their velocity, and shrapnel
// flies out around what breaks up; the old recipe leaves its system with the caller.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"
#include "support/builtin_harness.h"

using namespace game;

namespace {

using DamageEffectsTest = DamageTest;

double Builtin(const char* name, std::vector<TestValue> args) {
  TestValue result = CallBuiltin(name, std::move(args));
  return ScriptValue_ToReal(&result.v);
}

// Type 18 is used when no type is given and in place of 7, while 19 and 20 are kept, also when the
// number arrives as text. The burst must be entered in the ship's contents at the very index it
// holds itself.
TEST_F(DamageEffectsTest, AnExplosionAboardJoinsTheShipAndShowsItsType) {
  CInstance* ship = ShipFromText({"M"});
  struct Case {
    std::vector<Value> args;
    double type;
  };
  const Case cases[] = {{{ship->id, 40, 60}, 18}, {{ship->id, 40, 60, 7}, 18}, {{ship->id, 40, 60, 19}, 19},
                        {{ship->id, 40, 60, 20}, 20}, {{ship->id, 40, 60, "19"}, 19}};
  for (const Case& c : cases) {
    // Each case expects exactly one burst, so the record of the case before has to go.
    calls.clear();
    // The number of arguments is part of what is tested, so the call without a type is written out
    // separately rather than passing an empty value.
    if (c.args.size() == 3) Run(qsl_Script_CreateExplosionAboardShipAt, {c.args[0], c.args[1], c.args[2]});
    else Run(qsl_Script_CreateExplosionAboardShipAt, {c.args[0], c.args[1], c.args[2], c.args[3]});
    ASSERT_EQ(CallsOf("ConfigureParticleBurst").size(), 1u);
    EXPECT_EQ(CallsOf("ConfigureParticleBurst")[0].args[0].Real(), c.type);
    // The recorded call carries the id of the burst as its second argument.
    const Value burst = CallsOf("ConfigureParticleBurst")[0].args[1];
    EXPECT_EQ(On(burst, iv::Parent).Real(), ship->id);
    EXPECT_EQ(On(burst, iv::Fore).Real(), 40);
    EXPECT_EQ(On(burst, iv::Starboard).Real(), 60);
    EXPECT_EQ(On(ship->id, iv::Contents)[On(burst, iv::ContentsIndex)].Real(), burst.Real());
  }
}

TEST_F(DamageEffectsTest, AnExplosionInSpaceDriftsWithTheVelocityGiven) {
  Run(qsl_Script_CreateExplosionInSpaceWithVelocity, {300, 400, 120, -80});
  ASSERT_EQ(CallsOf("ConfigureParticleBurst").size(), 1u);
  const Value burst = CallsOf("ConfigureParticleBurst")[0].args[1];
  EXPECT_EQ(On(burst, bv::x).Real(), 300);
  EXPECT_EQ(On(burst, iv::xSpeed).Real(), 120);
  EXPECT_EQ(On(burst, iv::ySpeed).Real(), -80);
}

// Each piece takes over the breaker's velocity and adds its own, in a direction of its own. At a
// speed of 200 the added part lies between 200 and 600.
TEST_F(DamageEffectsTest, ShrapnelFliesAtOneToThreeTimesTheSpeedOnTopOfTheBreakersOwn) {
  CInstance* pod = Make(oPlayerShip, 500, 500);
  On(pod->id, iv::xSpeed) = 100;
  On(pod->id, iv::ySpeed) = 0;
  Run(qsl_Script_CreateShrapnel, {0, 200}, pod);
  EXPECT_TRUE(LiveOf(oShrapnel).empty());
  Run(qsl_Script_CreateShrapnel, {2.5, 200}, pod);
  // A fraction counts as one more piece: 2.5 makes 3.
  EXPECT_EQ(LiveOf(oShrapnel).size(), 3u);
  // These three are removed so that the sample below holds only pieces of the large batch.
  for (CInstance* s : LiveOf(oShrapnel)) Run(qsl_Script_DestroyContents, {s->id});
  Run(qsl_Script_CreateShrapnel, {300, 200}, pod);
  std::map<double, int> sprites;
  for (CInstance* s : LiveOf(oShrapnel)) {
    // The pod moves at 100 along x, so that is taken off before measuring; the small margins below
    // allow for rounding.
    const double speed = std::hypot(Real(s, iv::xSpeed) - 100, Real(s, iv::ySpeed));
    EXPECT_GE(speed, 200 - 1e-6);
    EXPECT_LE(speed, 600 + 1e-6);
    EXPECT_EQ(Real(s, bv::x), 500);
    sprites[Real(s, bv::sprite_index)] += 1;
  }
  ASSERT_EQ(sprites.size(), 3u);
  for (const auto& [sprite, n] : sprites) {
    // An even choice among three sprites gives about 100 of each in 300. The bounds are wide
    // enough that chance should hardly ever break them, yet they show a sprite that is strongly
    // favoured.
    EXPECT_GT(n, 60) << sprite;
    EXPECT_LT(n, 140) << sprite;
  }
}

// The script runs with the explosion as its self and leaves the ids of its system, types and
// emitter in that instance's variables, where the test picks them up.
TEST_F(DamageEffectsTest, TheOldRecipeLeavesItsSystemAndTypesWithTheCaller) {
  CInstance* caller = Make(oExplosion);
  Run(qsl_Script_ParticleExplosion, {100, 200, -50}, caller);
  EXPECT_TRUE(Value(On(caller->id, iv::ParticleSystem)).IsNumber());
  const double types[3] = {Real(caller, iv::particle1), Real(caller, iv::particle2), Real(caller, iv::particle3)};
  EXPECT_NE(types[0], types[1]);
  EXPECT_NE(types[1], types[2]);
  // All three emitters stay in the system, emitter1 naming the last, and 5 + 1 + 10 particles.
  const double system = Real(caller, iv::ParticleSystem);
  EXPECT_EQ(Builtin("part_particles_count", {system}), 16);
  const double last = Real(caller, iv::emitter1);
  // The emitters are found by counting back from the last, which relies on their ids having been
  // handed out one after another.
  for (double e : {last - 2, last - 1, last})
    EXPECT_TRUE(Builtin("part_emitter_exists", {system, e}) > 0.5) << e;
  // The types must outlive the call too, since the caller still holds their ids.
  for (double t : types) EXPECT_TRUE(Builtin("part_type_exists", {t}) > 0.5);
  Run(qsl_Script_CreateOnBoardExplosion);
  EXPECT_TRUE(Reported("Seems to be replaced by CreateExplosionAboardShipAt"));
}

}  // namespace
