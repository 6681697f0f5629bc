#include "guard_draw_fixture.h"

#include <array>
#include <utility>

#include "game/generated/builtins.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/guards/guards.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "value/random.h"
#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"

using namespace game;

namespace guard_draw {

namespace {

// The log and the view sit at namespace scope because the replacement builtins and getters are
// plain function pointers with no object to carry state.
std::vector<Call> g_Calls;
View g_View;

void Record(const char* name, CInstance* self, int argc, ScriptValue* args) {
  Call c;
  c.name = name;
  // A string argument goes to text and leaves a 0 in args, so the numbers after it keep their
  // argument positions. With several strings only the last one stays in text.
  for (int i = 0; i < argc; ++i) {
    if (args[i].Kind() == KIND_STRING) {
      c.text = ScriptValue_ToStdString(&args[i]);
      c.args.push_back(0);
    } else {
      c.args.push_back(ScriptValue_ToReal(&args[i]));
    }
  }
  // draw_self takes what it draws from the instance, so x, y, alpha and blend are copied at the
  // moment of the call, as args 0 to 3. Later changes to the instance don't alter the record.
  if (std::string(name) == "draw_self" && self) {
    c.self = self->id;
    c.args = {Value(On(self->id, bv::x)).Real(), Value(On(self->id, bv::y)).Real(),
              Value(On(self->id, bv::image_alpha)).Real(), Value(On(self->id, bv::image_blend)).Real()};
  }
  g_Calls.push_back(std::move(c));
}

const char* const kRecorded[] = {"draw_sprite_ext", "draw_set_blend_mode", "draw_self",       "draw_line",
                                 "draw_text",       "draw_set_alpha",      "draw_set_colour", "draw_rectangle",
                                 "draw_set_halign", "draw_set_valign",     "draw_set_font"};
// A builtin body isn't told which name it was called by, so every recorded name gets its own
// instantiation, with N as its index in kRecorded. Nothing is drawn and the script gets 0 back.
template <int N>
void Recorded(ScriptValue* r, CInstance* self, CInstance*, int argc, ScriptValue* args) {
  Record(kRecorded[N], self, argc, args);
  ScriptValue_SetReal(r, 0);
}
template <size_t... I>
constexpr std::array<BuiltinFunction, sizeof...(I)> Bodies(std::index_sequence<I...>) {
  return {&Recorded<I>...};
}

template <double View::*Field>
bool ViewGet(CInstance*, int32_t index, ScriptValue* out) {
  // An index of 0 or below reads the test's view; any higher view index reads 0.
  ScriptValue_SetReal(out, index <= 0 ? g_View.*Field : 0.0);
  return true;
}
const std::pair<const char*, BuiltinVariableGetter> kViewVariables[] = {
    {"view_xview", ViewGet<&View::xview>}, {"view_yview", ViewGet<&View::yview>},
    {"view_wview", ViewGet<&View::wview>}, {"view_hview", ViewGet<&View::hview>},
    {"view_angle", ViewGet<&View::angle>},
};

}  // namespace

Recorder::Recorder() {
  g_Calls.clear();
  g_View = View();
  constexpr auto bodies = Bodies(std::make_index_sequence<std::size(kRecorded)>());
  for (size_t i = 0; i < std::size(kRecorded); ++i) {
    // The current body has to be saved before the replacement, or the destructor would put the
    // recording body back.
    savedBuiltins_.push_back({kRecorded[i], BuiltinTable_Entry(BuiltinTable_Find(kRecorded[i]))->body});
    BuiltinTable_ReplaceBody(kRecorded[i], bodies[i]);
  }
  for (const auto& [name, get] : kViewVariables) {
    const int32_t id = Variable_BuiltIn_Find(name);
    // A name the runtime doesn't know is skipped, as a negative id would index outside the table.
    if (id < 0) continue;
    savedVariables_.push_back(
        {id, {reinterpret_cast<void*>(g_BuiltinVariables[id].getter), reinterpret_cast<void*>(g_BuiltinVariables[id].setter)}});
    g_BuiltinVariables[id].getter = get;
  }
}

Recorder::~Recorder() {
  for (const auto& [name, body] : savedBuiltins_) BuiltinTable_ReplaceBody(name.c_str(), body);
  for (const auto& [id, saved] : savedVariables_) {
    g_BuiltinVariables[id].getter = reinterpret_cast<BuiltinVariableGetter>(saved.first);
    g_BuiltinVariables[id].setter = reinterpret_cast<BuiltinVariableSetter>(saved.second);
  }
}

std::vector<Call>& Recorder::Calls() { return g_Calls; }
View& Recorder::ViewOf() { return g_View; }

void Recorder::CentreOn(double x, double y, double hview) {
  g_View.hview = hview;
  // The view is always 16:9. A height of 1000 gives a width of about 1777.8, so the left edge lies
  // about 888.9 before x and the top edge 500 before y.
  g_View.wview = hview * 16 / 9;
  g_View.xview = x - g_View.wview / 2;
  g_View.yview = y - g_View.hview / 2;
}

}  // namespace guard_draw

GuardDrawingTest::GuardDrawingTest() {
  guard_ = Guard(open_, 300, 128);
  if (Value(instance_number(oMenu)).Real() < 1) menu_ = Make(oMenu);
  On(oMenu, iv::HUD) = 1;
  On(oMenu, iv::Mode) = "Game";
  On(oTime, iv::GameSeconds) = 0;
  On(oTime, iv::RealSeconds) = 0;
  Global(gv::TimeScale) = 1;
  Global(gv::ScreenWidth) = 1280;
  Global(gv::ScreenHeight) = 720;
  Global(gv::Debug) = 0;
  Global(gv::TrailerMode) = 0;
  On(open_->id, iv::InteriorRevealed) = 1;
  On(open_->id, iv::Station) = 0;
  for (int k = 0; k < 14; ++k) On(guard_->id, iv::Kit)[k] = 0;
  On(guard_->id, iv::Hacked) = 0;
  On(guard_->id, iv::State) = "Patrolling";
  // This has to come after the Recorder is constructed, since its constructor resets the view.
  guard_draw::Recorder::CentreOn(guard_->x, guard_->y, 1000);
}

std::array<int32_t, 4> GuardDrawingTest::SetUpFactionLooks() {
  using namespace game;
  // A fixed seed makes random choices in the faction creation events repeat from run to run.
  Random_SetSeed(17);
  const std::array<int32_t, 4> factions = {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign};
  Global(gv::FactionSpriteMap) = ds_map_create();
  Global(gv::PlayerFactionIndex) = 4;
  // The looks are read from the first instance of each faction object, which the ships fixture
  // made without its creation: their creation runs on those, in the start's order, each index
  // written after it as the start writes it.
  for (int f = 0; f < 4; ++f) {
    CInstance* faction = InstanceTable_Lookup(static_cast<int32_t>(instance_find(factions[f], 0).Real()));
    RunEvent(faction, 0, 0);
    On(faction->id, iv::FactionIndex) = f;
    Global(gv::Factions)[f] = factions[f];
  }
  // The fifth entry is the one PlayerFactionIndex points at. It is not among the returned four,
  // and its creation event is not run here.
  Global(gv::Factions)[4] = oFactionDrift;
  return factions;
}

CInstance* GuardDrawingTest::CrowdGuard(int i, const std::array<int32_t, 4>& factions) {
  using namespace game;
  // Guards fill columns of five. For i = 7 that is fore 108, starboard 112 and a last argument of
  // 270.
  CInstance* g = Guard(open_, 60 + 48 * (i / 5), 48 + 32 * (i % 5), 90 * (i % 4));
  On(g->id, iv::Female) = i % 2;
  // Female alternates with i while the faction moves on every second guard, so each faction gets
  // both values within eight guards.
  Run(qsl_Script_MatchEnemyApperanceToFaction, {g->id, factions[(i / 2) % 4]});
  for (int k = 0; k < 14; ++k) On(g->id, iv::Kit)[k] = 0;
  // The remainders by 3, 4 and 5 mix the kit: guard 4 has none of the three pieces, 7 only the
  // glitch dash, 12 that and the shield, 57 all three.
  On(g->id, iv::Kit)[kKitShield] = i % 3 == 0;
  On(g->id, iv::Kit)[kKitExplosive] = i % 4 == 1;
  On(g->id, iv::Kit)[kKitGlitchDash] = i % 5 == 2;
  On(g->id, iv::State) = i % 2 ? "Patrolling" : "Searching";
  On(g->id, iv::SecondsSinceAlarmed) = -1;
  return g;
}

void GuardDrawingTest::DrawWith(ScriptFunction piece, CInstance* self) {
  // Emptying the log first means the lookups below see only this piece's calls, and indices count
  // from its first one.
  guard_draw::Recorder::Calls().clear();
  Run(piece, {}, self ? self : guard_);
}

std::vector<guard_draw::Call> GuardDrawingTest::CallsOf(const std::string& name) const {
  std::vector<guard_draw::Call> out;
  for (const guard_draw::Call& c : guard_draw::Recorder::Calls())
    if (c.name == name) out.push_back(c);
  return out;
}

std::vector<guard_draw::Call> GuardDrawingTest::SpriteDraws(int32_t sprite) const {
  std::vector<guard_draw::Call> out;
  for (const guard_draw::Call& c : CallsOf("draw_sprite_ext"))
    if (!c.args.empty() && c.args[0] == sprite) out.push_back(c);
  return out;
}

// Gives the place of the first matching call in the log, so two results can be compared for
// drawing order. A negative sprite matches on the name alone; -1 means there was no such call.
int GuardDrawingTest::IndexOf(const std::string& name, int32_t sprite) const {
  const auto& calls = guard_draw::Recorder::Calls();
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].name == name && (sprite < 0 || (!calls[i].args.empty() && calls[i].args[0] == sprite)))
      return static_cast<int>(i);
  return -1;
}

namespace guard_draw {

// Expects a draw_self record, whose args hold position and alpha. Sprite, frame and angle are read
// from the instance as it is now, so call this before they change. It returns false and leaves the
// figure untouched when the instance is gone or no figure comes out.
bool FigureOf(const Call& call, people_art::Figure* figure) {
  CInstance* in = InstanceTable_Lookup(call.self);
  if (!in) return false;
  const PersonTest::Drawn d{call.self, in->sprite_index, in->image_index, call.args[0], call.args[1], in->image_angle,
                            call.args[2]};
  const std::vector<people_art::Figure> f = people_art::FiguresOf({d});
  if (f.empty()) return false;
  *figure = f[0];
  return true;
}

}  // namespace guard_draw
