#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "camera_fixture.h"
#include "object/instance.h"
#include "tools/packgame/manifest.h"
#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"

using namespace game;

namespace {

UiWorld g_UiWorld;
std::vector<HostCall> g_UiCalls;

// Strings are logged as they are, a null text as an empty one; other kinds take the runner's
// printed form, so a number read back from the log may have lost digits and needs a tolerance.
std::string UiPrinted(ScriptValue* v) {
  if (v->Kind() == KIND_STRING) return ScriptValue_GetText(v) ? ScriptValue_GetText(v) : "";
  return ScriptValue_ToStdString(v);
}

// Arguments become text at the time of the call, so the log is unaffected by what the script does
// with its values afterwards.
void UiRecord(const char* name, int argc, ScriptValue* args) {
  HostCall call{name, {}};
  for (int i = 0; i < argc; ++i) call.args.push_back(UiPrinted(&args[i]));
  g_UiCalls.push_back(std::move(call));
}

const std::vector<manifest::Sprite>& UiSprites() {
  static std::vector<manifest::Sprite> sprites;
  // Loaded on first use and kept. A failed load leaves the list empty, so every sprite counts as
  // missing and the next call tries again.
  if (sprites.empty()) {
    std::string here = __FILE__;
    manifest::Manifest m;
    std::string error;
    // The project root is what precedes the last "/tests/" in this source's own path.
    if (manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &m, &error)) sprites = m.sprites;
  }
  return sprites;
}
const manifest::Sprite* UiSprite(ScriptValue* arg) {
  const double index = ScriptValue_ToReal(arg);
  // Matches the manifest's index field, not the position in the list. The pointer handed out stays
  // good because a filled list is not loaded again.
  for (const manifest::Sprite& s : UiSprites())
    if (s.index == index) return &s;
  return nullptr;
}

// The longest line of a text, where "#" and line feeds break lines.
std::vector<std::string> UiLines(const std::string& text) {
  // Starting with one line makes an empty text one line high (20 pixels). "a#b" gives two lines,
  // and a closing "#" adds an empty one.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '#' || c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  return lines;
}
// The widest line counts, at 8 pixels a byte: "abc#de" measures max(24, 16) = 24.
double UiWidth(ScriptValue* arg) {
  double widest = 0;
  for (const std::string& line : UiLines(UiPrinted(arg))) widest = std::max(widest, 8.0 * line.size());
  return widest;
}

#define UI_ANSWER(Body, Name, expr)                                                      \
  void Body(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {        \
    UiRecord(Name, argc, args);                                                           \
    ScriptValue_SetReal(r, (expr));                                                       \
  }
// The _ext measures do not wrap. A line of 30 characters limited to 100 is 100 wide instead of
// 240, yet still one line high; a negative separation means the usual 20.
UI_ANSWER(UiStringWidth, "string_width", UiWidth(&args[0]))
UI_ANSWER(UiStringHeight, "string_height", 20.0 * UiLines(UiPrinted(&args[0])).size())
UI_ANSWER(UiStringWidthExt, "string_width_ext",
          ScriptValue_ToReal(&args[2]) > 0 ? std::min(UiWidth(&args[0]), ScriptValue_ToReal(&args[2]))
                                           : UiWidth(&args[0]))
UI_ANSWER(UiStringHeightExt, "string_height_ext",
          UiLines(UiPrinted(&args[0])).size() * (ScriptValue_ToReal(&args[1]) < 0 ? 20.0 : ScriptValue_ToReal(&args[1])))
UI_ANSWER(UiSpriteGetWidth, "sprite_get_width", UiSprite(&args[0]) ? UiSprite(&args[0])->width : 0)
UI_ANSWER(UiSpriteGetNumber, "sprite_get_number", UiSprite(&args[0]) ? UiSprite(&args[0])->frames : 0)
UI_ANSWER(UiSpriteExists, "sprite_exists", UiSprite(&args[0]) ? 1 : 0)
UI_ANSWER(UiBlendMode, "draw_set_blend_mode", 0)
UI_ANSWER(UiDrawSprite, "draw_sprite", 0)
UI_ANSWER(UiDrawSpriteExt, "draw_sprite_ext", 0)
UI_ANSWER(UiDrawLine, "draw_line", 0)
UI_ANSWER(UiDrawTextExtTransformed, "draw_text_ext_transformed", 0)
UI_ANSWER(UiDrawSelf, "draw_self", 0)
UI_ANSWER(UiSetCursor, "window_set_cursor", 0)
UI_ANSWER(UiUrlOpen, "url_open", 0)
UI_ANSWER(UiGetFullScreen, "window_get_fullscreen", g_UiWorld.fullScreen ? 1 : 0)
UI_ANSWER(UiShadersSupported, "shaders_are_supported", g_UiWorld.shadersSupported ? 1 : 0)
void UiSetFullScreen(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  UiRecord("window_set_fullscreen", argc, args);
  // Kept so that a later window_get_fullscreen answers with the state the script asked for.
  g_UiWorld.fullScreen = Arg_GetBool(args, 0);
  ScriptValue_SetReal(r, 0);
}

// Creation as the runner does it, while a UiCreation lives: the instance is made and its object's
// create event runs through the runner's dispatch.
void UiInstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  // The script passes x, y, object, while Spawn wants the object first. This call is not logged
  // here.
  CInstance* made = GameHost::Current()->Spawn(Arg_GetInt32(args, 2), static_cast<float>(ScriptValue_ToReal(&args[0])),
                                               static_cast<float>(ScriptValue_ToReal(&args[1])));
  ScriptValue_SetReal(r, made->id);
}

struct UiBuiltin {
  const char* name;
  BuiltinFunction body;
};
const UiBuiltin kUiBuiltins[] = {
    {"string_width", UiStringWidth},
    {"string_height", UiStringHeight},
    {"string_width_ext", UiStringWidthExt},
    {"string_height_ext", UiStringHeightExt},
    {"sprite_get_width", UiSpriteGetWidth},
    {"sprite_get_number", UiSpriteGetNumber},
    {"sprite_exists", UiSpriteExists},
    {"draw_set_blend_mode", UiBlendMode},
    {"draw_sprite", UiDrawSprite},
    {"draw_sprite_ext", UiDrawSpriteExt},
    {"draw_line", UiDrawLine},
    {"draw_text_ext_transformed", UiDrawTextExtTransformed},
    {"draw_self", UiDrawSelf},
    {"window_set_cursor", UiSetCursor},
    {"url_open", UiUrlOpen},
    {"window_get_fullscreen", UiGetFullScreen},
    {"window_set_fullscreen", UiSetFullScreen},
    {"shaders_are_supported", UiShadersSupported},
};

bool UiReal(ScriptValue* out, double d) {
  ScriptValue_InitReal(out, d);
  return true;
}
struct UiVariable {
  const char* name;
  BuiltinVariableGetter get;
  BuiltinVariableSetter set;
};
// A null setter leaves the table's own setter in place. Port and view share the same sizes, so the
// view's scale is 1440 / 1440 = 1.
const UiVariable kUiVariables[] = {
    {"room_speed", [](CInstance*, int32_t, ScriptValue* o) { return UiReal(o, g_UiWorld.roomSpeed); },
     [](CInstance*, int32_t, ScriptValue* v) {
       g_UiWorld.roomSpeed = ScriptValue_ToReal(v);
       return true;
     }},
    {"view_wport", [](CInstance*, int32_t, ScriptValue* o) { return UiReal(o, g_UiWorld.viewWidth); }, nullptr},
    {"view_hport", [](CInstance*, int32_t, ScriptValue* o) { return UiReal(o, g_UiWorld.viewHeight); }, nullptr},
    {"view_wview", [](CInstance*, int32_t, ScriptValue* o) { return UiReal(o, g_UiWorld.viewWidth); }, nullptr},
    {"view_hview", [](CInstance*, int32_t, ScriptValue* o) { return UiReal(o, g_UiWorld.viewHeight); }, nullptr},
    {"view_angle", [](CInstance*, int32_t, ScriptValue* o) { return UiReal(o, g_UiWorld.viewAngle); }, nullptr},
};

// Holds just the entries that were in the tables before the fixture replaced them.
std::vector<std::pair<std::string, BuiltinFunction>> g_UiSavedBodies;
std::vector<std::tuple<int32_t, BuiltinVariableGetter, BuiltinVariableSetter>> g_UiSavedVariables;

}  // namespace

UiWorld& TheUiWorld() { return g_UiWorld; }

// Saves the body in force before replacing it, so instance_create must already be in the table,
// and nested objects must end in reverse order of their making.
UiCreation::UiCreation() : savedCreate_(BuiltinTable_Entry(BuiltinTable_Find("instance_create"))->body) {
  BuiltinTable_ReplaceBody("instance_create", UiInstanceCreate);
}

UiCreation::~UiCreation() { BuiltinTable_ReplaceBody("instance_create", savedCreate_); }

void UiTest::ReadManifest() {
  UiSprites();
  ShippedDefaultsText();
}

UiTest::UiTest() {
  // The answers and the log outlive a test; without this reset a view angle of 300 set by one test
  // would turn the arrows of the next.
  g_UiWorld = UiWorld{};
  g_UiCalls.clear();
  for (const UiBuiltin& b : kUiBuiltins) {
    int32_t index = BuiltinTable_Find(b.name);
    // A name the table lacks is added and stays there after the test, as nothing is saved to
    // restore. The next fixture finds it and takes the replacing path below.
    if (index < 0) {
      BuiltinTable_Add(b.name, b.body, 0, false);
      continue;
    }
    g_UiSavedBodies.push_back({b.name, BuiltinTable_Entry(index)->body});
    BuiltinTable_ReplaceBody(b.name, b.body);
  }
  for (const UiVariable& v : kUiVariables) {
    int32_t id = Variable_BuiltIn_Find(v.name);
    if (id < 0) continue;
    g_UiSavedVariables.push_back({id, g_BuiltinVariables[id].getter, g_BuiltinVariables[id].setter});
    g_BuiltinVariables[id].getter = v.get;
    if (v.set) g_BuiltinVariables[id].setter = v.set;
  }

  // Set ahead of the create events run further down, so that those find the globals filled.
  Global(gv::ScreenWidth) = 1440;
  Global(gv::ScreenHeight) = 900;
  Global(gv::MenuDepth) = -100;
  Global(gv::TrailerMode) = 0;
  Global(gv::SteamEnabled) = 0;
  Global(gv::AutoZoomEnabled) = 1;
  Global(gv::ControlList) = 0;
  Global(gv::WindowedMode) = 1;
  Global(gv::ShadersEnabled) = 1;
  Global(gv::EnableSharing) = 1;
  Global(gv::DeveloperShortcut) = 0;
  Global(gv::GodMode) = 0;
  Global(gv::LogToDisk) = 0;
  Global(gv::CurrentDefectorID) = "";
  Global(gv::PatchMessage) = "";
  Global(gv::PatchNotes) = "Version: 2017.09.21.3##Notes";
  Global(gv::Player) = oNoone;
  Global(gv::PlayerShip) = oNoone;
  // No conversation is open, as the start leaves it.
  Global(gv::DialogData) = -1;
  Global(gv::DialogHistory) = -1;
  Global(gv::DialogName) = "";
  Global(gv::DialogHeader) = "";
  Run(qsl_Script_SetUpColours);

  tips_ = Make(oTips);
  On(tips_->id, iv::ControlListTipIndex) = 3;
  CreateControls();
  Run(qsl_Object_oMenu_Create_0, {}, menu_);
  cursor_ = Make(oCursor);
  On(cursor_->id, iv::CursorObject) = oNoone;
  On(cursor_->id, iv::CursorSprite) = sNull;
  camera_ = Make(oCamera);
  On(camera_->id, iv::Object) = oNoone;
  On(camera_->id, iv::CurrentZoom) = 1;
  galaxy_ = Make(oGalaxy);
  On(galaxy_->id, iv::Over) = 0;
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
  On(galaxy_->id, iv::WhitelistOption) = 1;
  On(galaxy_->id, iv::LiberationProgress) = 0;
  music_ = Make(oMusic);
  On(music_->id, iv::Volume) = 0.25;
  On(music_->id, iv::Enabled) = 1;
  time_ = Make(oTime);
  Run(qsl_Object_oTime_Create_0, {}, time_);  // the clock as the start makes it, an hour played
  // One hour, two minutes and five seconds (3600 + 120 + 5). Written after the create event so
  // that the event cannot overwrite it.
  On(time_->id, iv::RealSeconds) = 3725;
  blackBox_ = Make(oBlackBox);
  On(blackBox_->id, iv::ShowFullLog) = 0;
  // Needs cursor_ to exist. The step that follows settles the input and the menu, and its calls
  // are then dropped so that a test starts with an empty log.
  PointAt(5, 5);
  InputStep();
  ForgetDrawing();
}

// Runs before the base fixture's destructor, so the tables are restored by the time that one
// works. Clearing the lists keeps these entries from being restored again after a later test.
UiTest::~UiTest() {
  for (const auto& [name, body] : g_UiSavedBodies) BuiltinTable_ReplaceBody(name.c_str(), body);
  g_UiSavedBodies.clear();
  for (const auto& [id, getter, setter] : g_UiSavedVariables) {
    g_BuiltinVariables[id].getter = getter;
    g_BuiltinVariables[id].setter = setter;
  }
  g_UiSavedVariables.clear();
}

void UiTest::PointAt(double x, double y) {
  // The host's mouse takes whole pixels, cut toward zero, while the cursor instance keeps the
  // fraction: 10.7 becomes 10 for the host and stays 10.7 in GUIx.
  host_.MouseMove(static_cast<int32_t>(x), static_cast<int32_t>(y));
  On(cursor_->id, iv::GUIx) = x;
  On(cursor_->id, iv::GUIy) = y;
  On(cursor_->id, bv::x) = x;
  On(cursor_->id, bv::y) = y;
}

void UiTest::InputStep() {
  Step();
  Run(qsl_Script_ChooseCursor, {}, cursor_);
  Run(qsl_Object_oMenu_Step_0, {}, menu_);
}

// Two steps with the button up come first: a caught click stays caught through the step of its
// release, and a press in the step after that would be caught with it.
void UiTest::ClickAt(double x, double y) {
  PointAt(x, y);
  Step();
  Step();
  host_.MouseDown(1);
  // Takes the press over before the button is let go, so the controls' begin step below still sees
  // it. The menu's step is not run here, unlike in InputStep.
  host_.StartInputStep();
  host_.MouseUp(1);
  Run(qsl_Object_oControls_Step_1, {}, controls_);
}

void UiTest::DrawGUI() {
  ForgetDrawing();
  Run(qsl_Object_oMenu_Draw_64, {}, menu_);
}

std::vector<HostCall> UiTest::Drawn(const std::string& name) const {
  std::vector<HostCall> found;
  for (const HostCall& c : g_UiCalls)
    if (c.name == name) found.push_back(c);
  // The host's log is asked only when the fixture's has no call of this name; the two are not
  // merged.
  if (found.empty()) return host_.Calls(name);
  return found;
}

std::vector<std::string> UiTest::BoxTexts() const {
  std::vector<std::string> texts;
  // The text is the third argument of draw_text_ext, after x and y.
  for (const HostCall& c : host_.Calls("draw_text_ext")) texts.push_back(c.args.at(2));
  return texts;
}

// Compares whole texts, so part of a label does not match.
bool UiTest::BoxShown(const std::string& text) const {
  const std::vector<std::string> texts = BoxTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void UiTest::ClickBox(const std::string& label) {
  DrawGUI();
  // The value -100 marks a label not found. If several boxes carry the label, the last one drawn
  // is clicked.
  double x = -100, y = -100;
  for (const HostCall& c : host_.Calls("draw_text_ext"))
    if (c.args.at(2) == label) x = std::stod(c.args.at(0)), y = std::stod(c.args.at(1));
  // On failure this leaves ClickBox alone; the calling test goes on unless it checks for the
  // failure.
  ASSERT_NE(x, -100) << "no box " << label;
  ClickAt(x, y);
  DrawGUI();
}

void UiTest::ForgetDrawing() {
  // Both logs are emptied, since Drawn falls back on the host's and would otherwise bring up calls
  // of an earlier frame.
  g_UiCalls.clear();
  host_.ClearCalls();
}

Value UiTest::Menu(InstanceSlot slot) const { return On(menu_->id, slot); }
void UiTest::SetMenu(InstanceSlot slot, const Value& v) { On(menu_->id, slot) = v; }
