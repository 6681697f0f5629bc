#include <gtest/gtest.h>
#include <vector>
#include <utility>

#include <cmath>

#include <string>
#include <cstdint>
#include <initializer_list>

#include "draw_fixture.h"
#include "graphics/builtins_graphics.h"
#include "graphics/draw_colour.h"
#include "graphics/device_texture.h"
#include "graphics/draw_assets.h"
#include "graphics/render_core.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/texture_slots.h"
#include "support/builtin_harness.h"
#include "support/fresh_process.h"
#include "value/ref_array.h"

namespace {
class GraphicsBuiltins : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("draw_set_colour", InitGraphicsFunctions);
  }
};

TEST_F(GraphicsBuiltins, TheGroupEntersItsFamiliesInTableOrder) {
  const char* order[] = {"display_get_width", "display_set_ui_visibility", "window_set_visible",
                         "window_views_mouse_set", "screen_save", "draw_getpixel_ext", "draw_set_color",
                         "merge_colour", "draw_clear_alpha", "draw_point", "draw_path", "draw_point_color",
                         "draw_ellipse_colour", "draw_set_circle_precision", "draw_primitive_end", "sprite_get_uvs",
                         "texture_get_uvs", "draw_set_font", "draw_text_ext_transformed_colour", "draw_self",
                         "draw_background_tiled_ext", "shader_enable_corner_id", "surface_create",
                         "surface_copy_part", "draw_enable_swf_aa", "draw_get_swf_aa_level"};
  int previous = -1;
  for (const char* name : order) {
    const int index = BuiltinTable_Find(name);
    EXPECT_GT(index, previous) << name;
    previous = index;
  }
}

TEST_F(GraphicsBuiltins, ColourArithmeticIsUnmaskedAndTruncating) {
  const struct {
    const char* name;
    std::initializer_list<TestValue> args;
    double want;
  } cases[] = {
      {"make_colour_rgb", {300, 0, 0}, 300},
      {"make_color", {1, 2, 3}, 1 + 2 * 256 + 3 * 65536},
      {"colour_get_red", {-1}, -1},
      {"color_get_green", {0x123456}, 0x34},
      {"colour_get_blue", {0x123456}, 0x12},
  };
  for (const auto& c : cases) EXPECT_EQ(CallBuiltin(c.name, c.args).Real(), c.want) << c.name;
}

// Both spellings of every colour query and maker, on colours whose parts are plain: pure red, green
// and blue (hues 0, 85 and 170 of 255) and a grey with no saturation.
TEST_F(GraphicsBuiltins, EachSpellingOfEachColourQueryAnswersItsPart) {
  struct Colour {
    double word;
    double red, green, blue, hue, saturation, value;
  };
  const Colour colours[] = {
      {0x0000FF, 255, 0, 0, 0, 255, 255},
      {0x00FF00, 0, 255, 0, 85, 255, 255},
      {0xFF0000, 0, 0, 255, 170, 255, 255},
      {0x808080, 128, 128, 128, 0, 0, 128},
  };
  for (const Colour& c : colours) {
    const struct {
      const char* part;
      double want;
    } parts[] = {{"red", c.red}, {"green", c.green}, {"blue", c.blue},
                 {"hue", c.hue}, {"saturation", c.saturation}, {"value", c.value}};
    for (const auto& part : parts)
      for (const char* spelling : {"color_get_", "colour_get_"}) {
        const std::string name = std::string(spelling) + part.part;
        EXPECT_EQ(part.want, CallBuiltin(name.c_str(), {c.word}).Real()) << name << " of " << c.word;
      }
    for (const char* maker : {"make_color", "make_colour", "make_color_rgb", "make_colour_rgb"})
      EXPECT_EQ(c.word, CallBuiltin(maker, {c.red, c.green, c.blue}).Real()) << maker << " of " << c.word;
    for (const char* maker : {"make_color_hsv", "make_colour_hsv"})
      EXPECT_EQ(c.word, CallBuiltin(maker, {c.hue, c.saturation, c.value}).Real()) << maker << " of " << c.word;
  }
  for (const char* setter : {"draw_set_color", "draw_set_colour"}) {
    CallBuiltin(setter, {0x00FF00});
    for (const char* getter : {"draw_get_color", "draw_get_colour"})
      EXPECT_EQ(0x00FF00, CallBuiltin(getter, {}).Real()) << setter << " then " << getter;
    CallBuiltin(setter, {0x0000FF});
    for (const char* getter : {"draw_get_color", "draw_get_colour"})
      EXPECT_EQ(0x0000FF, CallBuiltin(getter, {}).Real()) << setter << " then " << getter;
  }
}

TEST_F(GraphicsBuiltins, DrawStateRoundTrips) {
  CallBuiltin("draw_set_alpha", {0.5});
  CallBuiltin("draw_set_colour", {0x123456});
  EXPECT_EQ(CallBuiltin("draw_get_colour", {}).Real(), 0x123456);
  EXPECT_FLOAT_EQ(static_cast<float>(CallBuiltin("draw_get_alpha", {}).Real()), 127.0f / 255);
  CallBuiltin("draw_set_alpha_test_ref_value", {40});
  EXPECT_EQ(CallBuiltin("draw_get_alpha_test_ref_value", {}).Real(), 40);
}

// Each drawing setting a script gives past its range is held at the range's end, and exactly at
// an end is kept: the alpha from 0 to 1 (its byte truncated), the circle precision from 4 to 64
// in steps of four, the vector anti-aliasing level from 0 to 1.
TEST_F(GraphicsBuiltins, EachClampedSettingIsHeldAtItsEnds) {
  const struct {
    double given, alphaByte;
  } alphas[] = {{-0.5, 0}, {0, 0}, {0.5, 127}, {1, 255}, {1.5, 255}, {std::nan(""), 0}, {0.999, 254}, {0.002, 0},
                {0.004, 1}, {1.1, 255}, {1.0000001, 255}};
  for (const auto& a : alphas) {
    CallBuiltin("draw_set_alpha", {a.given});
    EXPECT_FLOAT_EQ(static_cast<float>(a.alphaByte / 255), static_cast<float>(CallBuiltin("draw_get_alpha", {}).Real()))
        << a.given;
    EXPECT_EQ(static_cast<uint32_t>(a.alphaByte), g_DrawColour >> 24) << a.given;
  }
  CallBuiltin("draw_set_alpha", {1});
  const struct {
    double given;
    int kept;
  } precisions[] = {{-8, 4}, {3, 4}, {4, 4}, {5, 4}, {7, 4}, {8, 8}, {30, 28}, {63, 60}, {64, 64}, {65, 64}, {999, 64}};
  for (const auto& p : precisions) {
    CallBuiltin("draw_set_circle_precision", {p.given});
    EXPECT_EQ(p.kept, g_CirclePrecision) << p.given;
    EXPECT_FLOAT_EQ(1, g_CircleCos[p.kept]) << p.given;  // the table closes the circle
    EXPECT_NEAR(0, g_CircleSin[p.kept], 1e-5) << p.given;
    EXPECT_NEAR(0, g_CircleCos[p.kept / 4], 1e-6) << p.given;  // a quarter of the way round
  }
  CallBuiltin("draw_set_circle_precision", {24});
  for (auto [given, kept] : {std::pair{-1.0, 0.0}, std::pair{0.0, 0.0}, std::pair{0.25, 0.25}, std::pair{1.0, 1.0},
                             std::pair{1.75, 1.0}}) {
    CallBuiltin("draw_set_swf_aa_level", {given});
    EXPECT_EQ(kept, CallBuiltin("draw_get_swf_aa_level", {}).Real()) << given;
  }
}

TEST_F(GraphicsBuiltins, WindowAndDisplayWrappersKeepTheirFixedAnswers) {
  CallBuiltin("window_set_showborder", {1});
  EXPECT_EQ(CallBuiltin("window_get_showborder", {}).Real(), 0);
  const int method = g_VertexBufferMethod;
  EXPECT_EQ(CallBuiltin("display_set_windows_vertex_buffer_method", {5}).Real(), 0);
  EXPECT_EQ(g_VertexBufferMethod, method);
  CallBuiltin("draw_set_swf_aa_level", {2});
  EXPECT_EQ(CallBuiltin("draw_get_swf_aa_level", {}).Real(), 1);
  CallBuiltin("window_set_colour", {0x00FF00});
  EXPECT_EQ(CallBuiltin("window_get_colour", {}).Real(), 0x00FF00);
}

TEST_F(GraphicsBuiltins, TheTextureScaleMustBeAPowerOfTwo) {
  const int saved = g_TextureScale;
  for (int bad : {3, 0, -2}) {
    errors.Clear();
    CallBuiltin("texture_global_scale", {bad});
    ASSERT_FALSE(errors.Fatal().empty()) << bad;
    EXPECT_TRUE(errors.Fatal().back()) << bad;
  }
  errors.Clear();
  CallBuiltin("texture_global_scale", {4});
  EXPECT_TRUE(errors.Empty());
  EXPECT_EQ(g_TextureScale, 4);
  g_TextureScale = saved;
}

TEST_F(GraphicsBuiltins, UVsOfASlotAreTheWholeTextureAndOfAnEntryItsPlace) {
  TestValue slotUVs = CallBuiltin("texture_get_uvs", {0});
  ASSERT_EQ(slotUVs.Kind(), KIND_ARRAY);
  const double whole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(slotUVs.v.arr->rows[0].items[i].real, whole[i]) << i;
  const int page = GR_Texture_CreateTarget(64, 32, false, false, 4);
  TexturePageEntry e{16, 8, 8, 8, 2, 3, 8, 8, 16, 16, static_cast<int16_t>(page)};
  TestValue handle = TestValue::Int64(TexturePageEntry_Handle(&e));
  TestValue uvs = CallBuiltin("texture_get_uvs", {handle});
  const ScriptValue* v = uvs.v.arr->rows[0].items;
  EXPECT_DOUBLE_EQ(v[0].real, 0.25);
  EXPECT_DOUBLE_EQ(v[1].real, 0.25);
  EXPECT_DOUBLE_EQ(v[2].real, 0.375);
  EXPECT_DOUBLE_EQ(v[4].real, 2);
  EXPECT_DOUBLE_EQ(v[6].real, 0.5);
  GR_Texture_Free(page);
}

// Entry handles begin at 16385, just past the slot indexes of a game with fewer slots than that.
// With exactly that many slots, 16385 is no slot of the table: it is the first entry's handle. The
// table only grows within a process, so the slots are made in a copy of this program.
TEST_F(GraphicsBuiltins, WithAsManySlotsAsTheFirstHandleThatHandleIsStillItsEntry) {
  if (FreshProcessArgument() != nullptr) {
    while (GR_Texture_Count() < TEXTURE_ENTRY_HANDLE_BASE - 1) GR_Texture_Wrap(nullptr, 1, 1);
    const int page = GR_Texture_CreateTarget(64, 32, false, false, 4);
    if (page != TEXTURE_ENTRY_HANDLE_BASE - 1 || GR_Texture_Count() != TEXTURE_ENTRY_HANDLE_BASE) std::exit(3);
    TexturePageEntry_ClearHandles();
    TexturePageEntry e{16, 8, 8, 8, 2, 3, 8, 8, 16, 16, static_cast<int16_t>(page)};
    const int32_t handle = TexturePageEntry_Handle(&e);
    if (handle != GR_Texture_Count()) std::exit(4);
    TestValue uvs = CallBuiltin("texture_get_uvs", {TestValue::Int64(handle)});
    if (uvs.Kind() != KIND_ARRAY) std::exit(5);
    const ScriptValue* v = uvs.v.arr->rows[0].items;
    if (v[0].real != 0.25 || v[1].real != 0.25 || v[2].real != 0.375 || v[4].real != 2) std::exit(6);
    // The last slot, one below the count, is still a slot: the whole texture.
    TestValue slotUVs = CallBuiltin("texture_get_uvs", {page});
    if (slotUVs.Kind() != KIND_ARRAY) std::exit(5);
    const ScriptValue* w = slotUVs.v.arr->rows[0].items;
    if (w[0].real != 0 || w[2].real != 1 || w[4].real != 0 || w[6].real != 1) std::exit(7);
    std::exit(0);
  }
  EXPECT_EQ(RunTestInFreshProcess("slots"), 0)
      << "3: the slots were not made as planned, 4: the handle is not the slot count, 5: no array, "
         "6: the whole texture's UVs, not the entry's, 7: the last slot read as a handle";
}

// A shader finds a box pixel's page texel from the eight values: u = left + (x - offset) / (share ×
// box width) × (right - left). An entry scaled onto its page (its source half its target) shows
// whether the edges and the share are measured where they must be.
TEST_F(GraphicsBuiltins, UVsOfATrimmedEntryMapItsBoxOntoWhatLiesOnThePage) {
  const int page = GR_Texture_CreateTarget(64, 32, false, false, 4);
  const struct {
    TexturePageEntry e;
    double right, bottom, share[2];
  } cases[] = {
      {{16, 8, 8, 8, 2, 3, 8, 8, 16, 16, 0}, 24.0 / 64, 16.0 / 32, {0.5, 0.5}},
      {{16, 8, 8, 4, 2, 3, 16, 8, 32, 16, 0}, 24.0 / 64, 12.0 / 32, {0.5, 0.5}},
      {{0, 0, 10, 6, 0, 0, 20, 12, 20, 12, 0}, 10.0 / 64, 6.0 / 32, {1, 1}},
  };
  for (const auto& c : cases) {
    TexturePageEntry e = c.e;
    e.texture = static_cast<int16_t>(page);
    TestValue uvs = CallBuiltin("texture_get_uvs", {TestValue::Int64(TexturePageEntry_Handle(&e))});
    ASSERT_EQ(uvs.Kind(), KIND_ARRAY);
    const ScriptValue* v = uvs.v.arr->rows[0].items;
    EXPECT_DOUBLE_EQ(v[2].real, c.right) << e.sourceWidth;
    EXPECT_DOUBLE_EQ(v[3].real, c.bottom) << e.sourceWidth;
    EXPECT_DOUBLE_EQ(v[6].real, c.share[0]) << e.sourceWidth;
    EXPECT_DOUBLE_EQ(v[7].real, c.share[1]) << e.sourceWidth;
    // The trimmed part's far edge in the box lands on the far edge of its source on the page.
    const double farX = e.targetX + e.targetWidth, farY = e.targetY + e.targetHeight;
    EXPECT_DOUBLE_EQ(v[0].real + (farX - v[4].real) / (v[6].real * e.boundWidth) * (v[2].real - v[0].real),
                     (e.sourceX + e.sourceWidth) / 64.0);
    EXPECT_DOUBLE_EQ(v[1].real + (farY - v[5].real) / (v[7].real * e.boundHeight) * (v[3].real - v[1].real),
                     (e.sourceY + e.sourceHeight) / 32.0);
  }
  GR_Texture_Free(page);
}

TEST_F(GraphicsBuiltins, UnknownAssetsAreReportedAndDrawNothing) {
  const struct {
    const char* name;
    std::initializer_list<TestValue> args;
    const char* message;
  } cases[] = {
      {"draw_sprite", {3, 0, 0, 0}, "Trying to draw non-existing sprite."},
      {"draw_background", {3, 0, 0}, "Trying to draw non-existing background."},
      {"sprite_get_texture", {3, 0}, "Trying to get texture from non-existing sprite."},
      {"font_get_uvs", {3}, "trying to get texture from non-existing font"},
      {"draw_path", {3, 0, 0, 0}, "Trying to drawn non-existing path."},
      {"draw_primitive_begin_texture", {4, 999999}, "Illegal texture supplied."},
  };
  for (const auto& c : cases) {
    errors.Clear();
    CallBuiltin(c.name, c.args);
    EXPECT_EQ(errors.Last(), c.message) << c.name;
  }
  EXPECT_TRUE(Draws().empty());
}

TEST_F(GraphicsBuiltins, PartsOfVectorSpritesAreRefused) {
  const DrawAssetHooks saved = g_DrawAssets;
  g_DrawAssets.spriteExists = [](int) { return true; };
  g_DrawAssets.spriteKind = [](int s) { return s; };
  CallBuiltin("draw_sprite_part", {1, 0, 0, 0, 4, 4, 0, 0});
  EXPECT_EQ(errors.Last(), "draw_sprite_part: not supported for vector sprites");
  CallBuiltin("draw_sprite_general", {2, 0, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(errors.Last(), "draw_sprite_general: not supported for skeleton based sprites");
  g_DrawAssets = saved;
}

// The texture and UV getters of sprites, backgrounds and fonts: a sprite, background or font that
// does not exist is told in its own words and answers nothing; a vector sprite has no texture and
// no UVs, a skeleton sprite no texture (each answering -1 for the texture) but its UVs; a bitmap
// sprite's texture is its frame's entry, a negative frame the calling instance's.
TEST_F(GraphicsBuiltins, TextureGettersTellEachKindTheyCannotAnswer) {
  const DrawAssetHooks saved = g_DrawAssets;
  static TexturePageEntry entry{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0};
  static int askedFrame = -99;
  g_DrawAssets.spriteExists = [](int s) { return s == SPRITE_DRAW_KIND_BITMAP || s == SPRITE_DRAW_KIND_VECTOR ||
                                                 s == SPRITE_DRAW_KIND_SKELETON; };
  g_DrawAssets.spriteKind = [](int s) { return s; };
  g_DrawAssets.spriteEntry = [](int, int frame) {
    askedFrame = frame;
    return &entry;
  };
  g_DrawAssets.backgroundExists = [](int b) { return b == 0; };
  g_DrawAssets.backgroundEntry = [](int) { return &entry; };
  g_DrawAssets.fontExists = [](int f) { return f == 0; };
  g_DrawAssets.fontEntry = [](int) { return &entry; };
  const struct {
    const char* name;
    std::vector<TestValue> args;
    const char* message;  // null: answered
    double answer;        // for a texture refused: the number it gives (-1), else NaN for none given
  } rows[] = {
      {"sprite_get_texture", {9, 0}, "Trying to get texture from non-existing sprite.", std::nan("")},
      {"sprite_get_uvs", {9, 0}, "Trying to get texture from non-existing sprite.", std::nan("")},
      {"sprite_get_texture", {SPRITE_DRAW_KIND_VECTOR, 0}, "sprite_get_texture: not supported for vector sprites", -1},
      {"sprite_get_uvs", {SPRITE_DRAW_KIND_VECTOR, 0}, "sprite_get_uvs: not supported for vector sprites",
       std::nan("")},
      {"sprite_get_texture", {SPRITE_DRAW_KIND_SKELETON, 0},
       "sprite_get_texture: not supported for skeleton based sprites", -1},
      {"sprite_get_uvs", {SPRITE_DRAW_KIND_SKELETON, 0}, nullptr, 0},
      {"sprite_get_texture", {SPRITE_DRAW_KIND_BITMAP, 2}, nullptr, 0},
      {"background_get_texture", {5}, "Trying to get texture from non-existing background.", std::nan("")},
      {"background_get_uvs", {5}, "Trying to get texture from non-existing background.", std::nan("")},
      {"font_get_texture", {5}, "trying to get texture from non-existing font", std::nan("")},
      {"font_get_uvs", {5}, "trying to get texture from non-existing font", std::nan("")},
      {"background_get_texture", {0}, nullptr, 0},
      {"font_get_texture", {0}, nullptr, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " of " + std::to_string(r.args[0].Real()));
    errors.Clear();
    TestValue got = CallBuiltin(r.name, r.args);
    if (r.message) {
      ASSERT_EQ(errors.Messages().size(), 1u);
      EXPECT_EQ(errors.Last(), r.message);
      EXPECT_FALSE(errors.Fatal()[0]);
      if (!std::isnan(r.answer)) EXPECT_EQ(got.Real(), r.answer);
      else EXPECT_NE(got.Kind(), KIND_ARRAY);
    } else {
      EXPECT_TRUE(errors.Empty());
      if (std::string(r.name).find("uvs") != std::string::npos) EXPECT_EQ(got.Kind(), KIND_ARRAY);
      else EXPECT_EQ(TexturePageEntry_FromHandle(Arg_GetNumberOrPointer(&got.v, 0)), &entry);
    }
  }
  // A frame given is taken as it is, frame 0 too; a negative one is the caller's image index.
  g_DrawAssets.instanceFields = [](CInstance* instance, InstanceDrawFields* out) {
    if (!instance) return false;
    out->imageIndex = 5.5f;
    return true;
  };
  long storage = 0;  // stands for the calling instance, which the hook above never looks into
  CInstance* self = reinterpret_cast<CInstance*>(&storage);
  for (const auto& [given, asked] : {std::pair{3, 3}, std::pair{0, 0}, std::pair{-1, 5}}) {
    askedFrame = -99;
    CallBuiltin(self, self, "sprite_get_texture", {SPRITE_DRAW_KIND_BITMAP, given});
    EXPECT_EQ(askedFrame, asked) << given;
  }
  g_DrawAssets = saved;
}

TEST_F(GraphicsBuiltins, TextIsPrintedFromAnyValue) {
  const DrawAssetHooks saved = g_DrawAssets;
  static std::string drawn;
  g_DrawAssets.textDraw = [](float, float, const char* text, float, float) { drawn = text; };
  CallBuiltin("draw_text", {0, 0, 3});
  EXPECT_EQ(drawn, "3");
  CallBuiltin("draw_text", {0, 0, 3.14159});
  EXPECT_EQ(drawn, "3.14");
  CallBuiltin("draw_text", {0, 0, "hi"});
  EXPECT_EQ(drawn, "hi");
  g_DrawAssets = saved;
}
}  // namespace
