// What the heat circle, the noise ring and the window's vision cone draw: the sprite calls each
// makes, with the place, scale, angle, colour and opacity taken from its owner, its module or
// itself, and the additive blending put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_fixture.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"

using namespace game;

namespace {

using Args = std::vector<std::string>;

int g_selfDrawn = 0;
void DrawSelf(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) { ++g_selfDrawn; }

class ControllersDrawTest : public CameraTest {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const CameraCall& c : DeviceCalls()) names.push_back(c.name);
    return names;
  }
  Args Sprite(size_t n) {
    const std::vector<CameraCall> calls = DeviceCalls("draw_sprite_ext");
    EXPECT_GT(calls.size(), n);
    return calls.size() > n ? calls[n].args : Args{};
  }
  static std::string S(int32_t sprite) { return std::to_string(sprite); }
};

// The circle stands on its owner, sized to twice the range (or to the owner ship's icon when that
// is larger), turned against the view, and no more opaque than the owner ship's icon allows.
TEST_F(ControllersDrawTest, TheHeatCircleIsSizedToItsRangeAndColouredByItsHeat) {
  CInstance* ship = Make(oEverything);
  CInstance* owner = Make(oEverything, 1000, 500);
  On(owner->id, iv::Parent) = ship->id;
  CInstance* circle = Make(oHeatRadius);
  On(circle->id, iv::MyOwner) = owner->id;
  On(circle->id, iv::HeatSensorRange) = 3000;
  On(circle->id, iv::ColdSpriteWidth) = 1000;
  View().angle = 30;
  const std::string cold = std::to_string(7 + 189 * 256 + 255 * 65536);
  const std::string hot = std::to_string(255 + 32 * 256 + 7 * 65536);
  const struct {
    double iconScale, iconAlpha, alpha, heat;
    Args expected;  // x, y, xscale, yscale, angle, colour, alpha
  } cases[] = {
      {10, 1, 0.5, 0, {"1000", "500", "6", "6", "-30", cold, "0.30"}},     // the range rules; 0.6 of its alpha
      {100, 1, 1, 1, {"1000", "500", "8", "8", "-30", hot, "0.60"}},       // the icon is larger
      {10, 0.25, 1, 0, {"1000", "500", "6", "6", "-30", cold, "0.25"}},    // the icon's fading caps it
  };
  for (const auto& c : cases) {
    DeviceCalls().clear();
    On(ship->id, iv::CurrentIconScale) = c.iconScale;
    On(ship->id, iv::IconDistanceAlpha) = c.iconAlpha;
    On(circle->id, bv::image_alpha) = c.alpha;
    On(circle->id, iv::HeatProgress) = c.heat;
    Run(qsl_Object_oHeatRadius_Draw_0, {}, circle);
    EXPECT_EQ(Names(), (std::vector<std::string>{"draw_set_blend_mode", "draw_sprite_ext", "draw_set_blend_mode"}));
    EXPECT_EQ(DeviceCalls("draw_set_blend_mode").at(0).args, Args{"1"});
    EXPECT_EQ(DeviceCalls("draw_set_blend_mode").at(1).args, Args{"0"});
    Args expected{S(sHeatCircle), "0"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(Sprite(0), expected) << c.iconScale << " " << c.alpha;
    EXPECT_EQ(On(circle->id, iv::SensorScale).Real(), 6);
  }
}

TEST_F(ControllersDrawTest, TheNoiseRingDrawsItsFullSizeOutlineInWhiteThenItself) {
  CInstance* ring = Make(oSound, 40, -20);
  On(ring->id, bv::sprite_index) = sWhiteSprite;
  On(ring->id, iv::MaxScale) = 3;
  On(ring->id, bv::image_alpha) = 0.5;
  const BuiltinFunction saved = BuiltinTable_Entry(BuiltinTable_Find("draw_self"))->body;
  BuiltinTable_ReplaceBody("draw_self", DrawSelf);
  g_selfDrawn = 0;
  Run(qsl_Object_oSound_Draw_0, {}, ring);
  BuiltinTable_ReplaceBody("draw_self", saved);
  EXPECT_EQ(Sprite(0), (Args{S(sWhiteSprite), "0", "40", "-20", "3", "3", "0", "16777215", "0.50"}));
  EXPECT_EQ(g_selfDrawn, 1);  // then the growing ring, as it stands
}

TEST_F(ControllersDrawTest, TheVisionConeAddsItsAngryTintOnlyWhileAngry) {
  CInstance* window = Make(oEverything, 300, 200);
  On(window->id, iv::ConeFactor) = 2;
  On(window->id, bv::image_angle) = 90;
  CInstance* cone = Make(oVisionCone);
  On(cone->id, iv::MyModule) = window->id;
  On(cone->id, bv::image_alpha) = 0.75;
  On(cone->id, bv::image_blend) = 255;
  On(cone->id, iv::AngryConeAlpha) = 0;
  Run(qsl_Object_oVisionCone_Draw_0, {}, cone);
  EXPECT_EQ(Names(), (std::vector<std::string>{"draw_set_blend_mode", "draw_sprite_ext", "draw_set_blend_mode"}));
  EXPECT_EQ(Sprite(0), (Args{S(sVisionCone), "0", "300", "200", "2", "2", "90", "16777215", "0.75"}));
  DeviceCalls().clear();
  On(cone->id, iv::AngryConeAlpha) = 0.5;
  Run(qsl_Object_oVisionCone_Draw_0, {}, cone);
  EXPECT_EQ(DeviceCalls("draw_sprite_ext").size(), 2u);
  EXPECT_EQ(Sprite(1), (Args{S(sVisionConePlain), "0", "300", "200", "2", "2", "90", "255", "0.50"}));
  EXPECT_EQ(DeviceCalls("draw_set_blend_mode").back().args, Args{"0"});
}

}  // namespace
