// A forcefield put across a module's side of a generated ship: it grows to full size in its first
// 0.3 game seconds and, for its first 0.5, throws the loose things of its own module (only) at
// itself at 2000 pixels a second; fixtures keep their speed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/script/script.h"
#include "interior_fixture.h"
#include "recorded_drawing.h"

using namespace game;

namespace {

class ForcefieldTest : public InteriorTest {};

TEST_F(ForcefieldTest, AFieldGrowsAndPullsOnlyTheLooseThingsOfItsModule) {
  CInstance* ship = Ship(81);
  const Value module = On(ship->id, iv::ModuleList)[0];
  const double fore = On(module, iv::Fore).Real(), starboard = On(module, iv::Starboard).Real();
  // A neighbour of the first module, found by its distance.
  Value neighbour = oNoone;
  for (int i = 1; i < On(ship->id, iv::ModuleCount).Real(); ++i) {
    const Value m = On(ship->id, iv::ModuleList)[i];
    if (std::fabs(On(m, iv::Fore).Real() - fore) + std::fabs(On(m, iv::Starboard).Real() - starboard) == 256) neighbour = m;
  }
  ASSERT_FALSE(neighbour == oNoone);
  const Value field = Run(qsl_Script_GiveModuleAForcefieldInDirection, {module, "Fore"});
  ASSERT_TRUE(Stands(field));
  const Value loose = PutAboard(ship, oEnemy, fore - 40, starboard + 30);
  On(loose, iv::Suckable) = 1;
  const Value fixed = PutAboard(ship, oEnemy, fore - 40, starboard - 30);
  On(fixed, iv::Suckable) = 0;
  const Value next = PutAboard(ship, oEnemy, On(neighbour, iv::Fore).Real(), On(neighbour, iv::Starboard).Real());
  On(next, iv::Suckable) = 1;
  for (const Value& v : {loose, fixed, next}) {
    On(v, iv::ForeSpeed) = 7;
    On(v, iv::StarboardSpeed) = 0;
  }
  RunOn(qsl_Object_oForcefield_Step_0, field);
  EXPECT_EQ(On(field, bv::image_xscale).Real(), 0);
  const double d = std::atan2(-(On(field, iv::Starboard).Real() - (starboard + 30)), On(field, iv::Fore).Real() - (fore - 40));
  EXPECT_NEAR(On(loose, iv::ForeSpeed).Real(), 2000 * std::cos(d), 0.01);
  EXPECT_NEAR(On(loose, iv::StarboardSpeed).Real(), -2000 * std::sin(d), 0.01);
  EXPECT_EQ(On(fixed, iv::ForeSpeed).Real(), 7);
  EXPECT_EQ(On(next, iv::ForeSpeed).Real(), 7);
  // Grown by the nineteenth step; no longer pulling after the thirtieth.
  for (int i = 1; i < 19; ++i) RunOn(qsl_Object_oForcefield_Step_0, field);
  EXPECT_NEAR(On(field, bv::image_xscale).Real(), 0.5, 1e-9);
  for (int i = 19; i < 31; ++i) RunOn(qsl_Object_oForcefield_Step_0, field);
  On(loose, iv::ForeSpeed) = 7;
  RunOn(qsl_Object_oForcefield_Step_0, field);
  EXPECT_EQ(On(loose, iv::ForeSpeed).Real(), 7);
}

// A field is drawn added to what lies under it, the blend back to normal after.
TEST_F(ForcefieldTest, AFieldIsDrawnAdded) {
  CInstance* field = Make(oForcefield, 10, 20);
  RecordedDrawing drawing;
  RunOn(qsl_Object_oForcefield_Draw_0, field->id);
  EXPECT_EQ(RecordedDrawing::calls, (std::vector<std::string>{"blend 1", "self", "blend 0"}));
}

}  // namespace
