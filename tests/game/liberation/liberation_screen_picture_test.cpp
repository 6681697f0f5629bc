// The liberation screen of seed 1's galaxy with a hostile station under the pointer, drawn on the
// off-screen OpenGL device: the frame is drawn on the game test host, whose drawing is recorded, and
// the recording replayed in a room on the real device, each sprite as a soft disc of its size in its
// colour (the art is not part of this build), each box as its black rectangle and each line of text
// as a bar of its colour, as wide as its characters at 8 pixels each. The frame read back is written
// as "liberation_screen.png" into the build folder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "disc_replay.h"
#include "liberation_scene.h"
#include "support/builtin_harness.h"
#include "support/image_encode.h"
#include "code/builtin_table.h"
#include "variable/builtin_variable_table.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 720;
constexpr int kScreenDisc = 64;

struct ScreenPiece {
  enum Kind { kSprite, kBox, kText } kind;
  double x1, y1, x2, y2, colour, alpha, blend;
};
std::vector<ScreenPiece> g_ScreenPieces;
std::vector<uint32_t> g_ScreenRead;
// The view of the map: the whole galaxy in a view of the screen's shape, as the map's zoom shows it.
double g_View[4] = {0, 0, kScreenWidth, kScreenHeight};
// Text laid out as the replay draws it: 8 pixels a character, 14 a line, "#" breaking lines and a
// wrap width breaking long ones.
double ScreenTextHeight(const std::string& text, double wrap) {
  const double perLine = std::max(1.0, std::floor(wrap / 8));
  double lines = 0;
  std::stringstream parts(text);
  for (std::string line; std::getline(parts, line, '#');) lines += std::max(1.0, std::ceil(line.size() / perLine));
  if (!text.empty() && text.back() == '#') lines += 1;
  return text.empty() ? 0 : lines * 14;
}
std::string ScreenArgText(ScriptValue* v) {
  return v->Kind() == KIND_STRING && ScriptValue_GetText(v) ? ScriptValue_GetText(v) : "";
}
void ScreenStringHeightExt(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  const double wrap = ScriptValue_ToReal(&args[2]);
  ScriptValue_SetReal(r, ScreenTextHeight(ScreenArgText(&args[0]), wrap > 0 ? wrap : 1e9));
}
void ScreenStringHeight(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, ScreenTextHeight(ScreenArgText(&args[0]), 1e9));
}
void ScreenStringWidth(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  double widest = 0;
  std::stringstream parts(ScreenArgText(&args[0]));
  for (std::string line; std::getline(parts, line, '#');) widest = std::max(widest, line.size() * 8.0);
  ScriptValue_SetReal(r, widest);
}

template <int N>
bool ScreenViewGet(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, g_View[N]);
  return true;
}
double g_HoveredX = 0, g_HoveredY = 0;

class LiberationPictureRecorder : public LiberationSceneTest {
 public:
  void TestBody() override {}
  void Record() {
    MakeSeedOnesGalaxy();
    On(galaxy_->id, iv::LiberationProgress) = 0.4;
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int32_t s : StationList()) {
      CInstance* in = InstanceTable_Lookup(s);
      minX = std::min<double>(minX, in->x), maxX = std::max<double>(maxX, in->x);
      minY = std::min<double>(minY, in->y), maxY = std::max<double>(maxY, in->y);
    }
    const double h = std::max(maxY - minY, (maxX - minX) * kScreenHeight / kScreenWidth) * 1.15;
    const double w = h * kScreenWidth / kScreenHeight;
    g_View[0] = (minX + maxX) / 2 - w / 2, g_View[1] = (minY + maxY) / 2 - h / 2, g_View[2] = w, g_View[3] = h;
    const char* names[] = {"view_xview", "view_yview", "view_wview", "view_hview"};
    BuiltinVariableGetter getters[] = {ScreenViewGet<0>, ScreenViewGet<1>, ScreenViewGet<2>, ScreenViewGet<3>};
    std::vector<std::pair<int32_t, BuiltinVariableGetter>> saved;
    for (int i = 0; i < 4; ++i) {
      const int32_t id = Variable_BuiltIn_Find(names[i]);
      saved.push_back({id, g_BuiltinVariables[id].getter});
      g_BuiltinVariables[id].getter = getters[i];
    }
    std::vector<std::pair<std::string, BuiltinFunction>> bodies;
    for (const auto& [name, body] : {std::pair<const char*, BuiltinFunction>{"string_height_ext", ScreenStringHeightExt},
                                     {"string_height", ScreenStringHeight}, {"string_width", ScreenStringWidth}}) {
      bodies.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
      BuiltinTable_ReplaceBody(name, body);
    }
    RecordScreen();
    for (const auto& [name, body] : bodies) BuiltinTable_ReplaceBody(name.c_str(), body);
    for (const auto& [id, getter] : saved) g_BuiltinVariables[id].getter = getter;
  }
  void RecordScreen() {
    // Opened from the player's station nearest the screen's middle.
    int32_t home = -1, hovered = -1;
    double best = 1e300;
    for (int32_t s : StationList()) {
      Run(qsl_Script_SetGUIxGUIyOf, {s});
      const double d = std::hypot(On(s, iv::GUIx).Real() - kScreenWidth / 2.0, On(s, iv::GUIy).Real() - kScreenHeight / 2.0);
      if (On(s, iv::FactionIndex).Real() == player_ && d < best) best = d, home = s;
    }
    ASSERT_GE(home, 0);
    Global(gv::HomeStation) = home;
    Enter(home);
    // The station on offer nearest the screen's middle is hovered.
    best = 1e300;
    for (int i = 0; i < On(galaxy_->id, iv::LiberationStationsCount).Real(); ++i) {
      const int32_t s = static_cast<int32_t>(On(galaxy_->id, iv::LiberationStations)[i].Real());
      Run(qsl_Script_SetGUIxGUIyOf, {s});
      const double d = std::hypot(On(s, iv::GUIx).Real() - kScreenWidth / 2.0, On(s, iv::GUIy).Real() - kScreenHeight / 2.0);
      if (d < best) best = d, hovered = s;
    }
    ASSERT_GE(hovered, 0);
    g_HoveredX = On(hovered, iv::GUIx).Real();
    g_HoveredY = On(hovered, iv::GUIy).Real();
    On(controls_->id, iv::MouseGUIx) = g_HoveredX;
    On(controls_->id, iv::MouseGUIy) = g_HoveredY;
    DrawCalls().clear();
    host_.ClearCalls();
    Frame();
    double blend = 0;
    for (const GalaxyDrawCall& c : DrawCalls()) {
      if (c.name == "draw_set_blend_mode") blend = c.args[0];
      if (c.name != "draw_sprite_ext") continue;
      const double w = CallBuiltin("sprite_get_width", {c.args[0]}).v.real * c.args[4];
      const double h = CallBuiltin("sprite_get_height", {c.args[0]}).v.real * c.args[5];
      g_ScreenPieces.push_back({ScreenPiece::kSprite, c.args[2] - w / 2, c.args[3] - h / 2, c.args[2] + w / 2,
                                c.args[3] + h / 2, c.args[7], c.args[8], blend});
    }
    double colour = 0;
    std::string halign = "0";
    for (const HostCall& c : host_.AllCalls()) {
      if (c.name == "draw_set_colour") colour = std::strtod(c.args[0].c_str(), nullptr);
      if (c.name == "draw_set_halign") halign = c.args[0];
      if (c.name == "draw_rectangle")
        g_ScreenPieces.push_back({ScreenPiece::kBox, std::strtod(c.args[0].c_str(), nullptr), std::strtod(c.args[1].c_str(), nullptr),
                                  std::strtod(c.args[2].c_str(), nullptr), std::strtod(c.args[3].c_str(), nullptr), colour, 1, 0});
      if (c.name != "draw_text" && c.name != "draw_text_ext") continue;
      const double wrap = c.name == "draw_text_ext" ? std::strtod(c.args[4].c_str(), nullptr) : 1e9;
      const double perLine = std::max(1.0, std::floor(wrap / 8));
      double y = std::strtod(c.args[1].c_str(), nullptr);
      const double x = std::strtod(c.args[0].c_str(), nullptr);
      std::stringstream lines(c.args[2]);
      for (std::string line; std::getline(lines, line, '#');) {
        for (size_t at = 0; at < line.size() || at == 0; at += static_cast<size_t>(perLine)) {
          const double chars = std::min<double>(perLine, static_cast<double>(line.size() - std::min(line.size(), at)));
          const double left = halign == "1" ? x - chars * 4 : x;
          if (chars > 0) g_ScreenPieces.push_back({ScreenPiece::kText, left, y + 3, left + chars * 8, y + 11, colour, 1, 0});
          y += 14;
          if (line.empty()) break;
        }
      }
    }
  }
};

void PaintScreen() {
  CallBuiltin("draw_clear", {0x201008});
  CallBuiltin("draw_set_colour_write_enable", {1, 1, 1, 0});
  for (const ScreenPiece& p : g_ScreenPieces) {
    CallBuiltin("draw_set_blend_mode", {p.blend});
    if (p.kind == ScreenPiece::kSprite) {
      CallBuiltin("draw_sprite_ext", {0, 0, p.x1, p.y1, (p.x2 - p.x1) / kScreenDisc, (p.y2 - p.y1) / kScreenDisc, 0, p.colour,
                                      p.alpha});
    } else {
      CallBuiltin("draw_set_alpha", {1});
      CallBuiltin("draw_set_colour", {p.colour});
      CallBuiltin("draw_rectangle", {p.x1, p.y1, p.x2, p.y2, 0});
    }
  }
  CallBuiltin("draw_set_blend_mode", {0});
  CallBuiltin("draw_set_colour_write_enable", {1, 1, 1, 1});
}

// Opaque out to two sevenths of its radius, fading to nothing at its edge.
double ScreenDiscAlpha(double d) { return std::clamp(1.4 - d * 1.4, 0.0, 1.0); }

uint32_t ScreenPixel(int x, int y) { return g_ScreenRead[static_cast<size_t>(y) * kScreenWidth + x] & 0xFFFFFFu; }
// A colour word (red low) as the pixel read back (red high).
uint32_t AsPixel(double colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

TEST(LiberationScreenPictureTest, SeedOnesScreenWithAHostileStationHovered) {
  g_ScreenPieces.clear();
  std::vector<ScreenPiece> recorded;
  double liberationColour = 0;
  {
    LiberationPictureRecorder recorder;
    recorder.Record();
    recorded = g_ScreenPieces;
    liberationColour = game::Global(gv::LiberationColour).Real();
  }
  ASSERT_FALSE(recorded.empty());
  g_ScreenRead.clear();
  if (!RunDiscReplay({kScreenDisc, ScreenDiscAlpha, false, kScreenWidth, kScreenHeight, PaintScreen, &g_ScreenRead}))
    GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_EQ(g_ScreenRead.size(), static_cast<size_t>(kScreenWidth * kScreenHeight));
  EXPECT_TRUE(WriteFramePng(TestPictureFolder() + "/liberation_screen.png", g_ScreenRead, kScreenWidth, kScreenHeight, false));

  // The hovered station's large star: its middle is bright blue over everything under it.
  const uint32_t middle = ScreenPixel(static_cast<int>(g_HoveredX), static_cast<int>(g_HoveredY));
  EXPECT_GT(middle & 0xFF, 0xC0u) << std::hex << middle;
  // The left column's first text is the count of liberations, in the liberation colour, over its
  // black box, with the progress bar under the box.
  bool found = false;
  for (const ScreenPiece& p : recorded)
    if (p.kind == ScreenPiece::kText && p.colour == liberationColour && p.x1 == 30) {
      EXPECT_EQ(ScreenPixel(static_cast<int>(p.x1) + 2, static_cast<int>(p.y1) + 2), AsPixel(liberationColour));
      EXPECT_EQ(ScreenPixel(20, static_cast<int>(p.y1) + 2), 0u);
      found = true;
      break;
    }
  EXPECT_TRUE(found);
}

}  // namespace
