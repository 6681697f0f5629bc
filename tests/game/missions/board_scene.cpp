/*
 * Records drawing by swapping the bodies of builtins for hooks that append to a list. Setter hooks
 * store into one shared state, drawing hooks copy that state into each entry, and measuring hooks
 * answer from Width and Height. The constructor installs the hooks and the destructor puts the
 * saved bodies back. State and list are shared by the whole process, so recordings must not
 * overlap. The list outlives its recording and stays readable until it is cleared or the next
 * recording starts.
 */
#include "board_scene.h"

#include <algorithm>
#include <memory>

#include "font/font.h"
#include "font/font_table.h"
#include "font/text_layout.h"
#include "support/fuzz_corpus.h"
#include "tools/packgame/manifest.h"
#include "value/value_convert.h"

namespace board_scene {

namespace {

// Settings as the hooked setters last left them. Each recording starts from these defaults, so
// whatever was set before it is not seen.
struct State {
  double colour = 0, alpha = 1, font = -1, halign = 0, valign = 0, blend = 0;
  Measures measures = Measures::kHost;
};
State g_State;

// An argument the script left out reads as 0, so draw_rectangle with four arguments records a
// filled box.
double Real(ScriptValue* args, int argc, int i) { return i < argc ? ScriptValue_ToReal(&args[i]) : 0; }
std::string Printed(ScriptValue* v) {
  if (v->Kind() == KIND_STRING) return ScriptValue_GetText(v) ? ScriptValue_GetText(v) : "";
  return ScriptValue_ToStdString(v);
}
void Answer(ScriptValue* r, double v) { ScriptValue_SetReal(r, v); }

// The settings are copied, so a later setter call does not change entries already recorded.
Drawn Stamped(Drawn::Kind kind) {
  Drawn d{kind};
  d.colour = g_State.colour;
  d.alpha = g_State.alpha;
  d.font = g_State.font;
  d.halign = g_State.halign;
  d.valign = g_State.valign;
  d.blend = g_State.blend;
  return d;
}

// The host's measures: lines broken at "#" and line feeds only.
std::vector<std::string> HostLines(const std::string& text) {
  // Starting with one line makes an empty text one line high: 20 pixels by default, with width 0.
  // A carriage return is dropped, so a CR LF pair breaks the line once.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '#' || c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  return lines;
}
// The widest line counts, at 8 pixels a byte: "AB#CDE" gives 24. A character of several UTF-8
// bytes counts once for each byte.
double HostWidth(const std::string& text) {
  double widest = 0;
  for (const std::string& line : HostLines(text)) widest = std::max(widest, 8.0 * line.size());
  return widest;
}

// In host measures a positive wrap only caps the answer: a 120 pixel label with wrap 100 gives
// 100. With game fonts the recorded font must be selected before the layout is asked.
double Width(const std::string& text, double wrap) {
  if (g_State.measures == Measures::kHost) return wrap > 0 ? std::min(HostWidth(text), wrap) : HostWidth(text);
  Text_SetFont(static_cast<int32_t>(g_State.font));
  return Text_GetWidth(text.c_str(), -1, static_cast<int32_t>(wrap));
}
// Host height ignores the wrap, so capping a width adds no lines. "a#b" is 40 high with separation
// -1 and 60 with separation 30.
double Height(const std::string& text, double separation, double wrap) {
  if (g_State.measures == Measures::kHost)
    return HostLines(text).size() * (separation < 0 ? 20.0 : separation);
  Text_SetFont(static_cast<int32_t>(g_State.font));
  return Text_GetHeight(text.c_str(), static_cast<int32_t>(separation), static_cast<int32_t>(wrap));
}

void SetColour(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) { g_State.colour = Real(a, argc, 0), Answer(r, 0); }
void SetAlpha(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) { g_State.alpha = Real(a, argc, 0), Answer(r, 0); }
void SetFont(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) { g_State.font = Real(a, argc, 0), Answer(r, 0); }
void SetHalign(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) { g_State.halign = Real(a, argc, 0), Answer(r, 0); }
void SetValign(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) { g_State.valign = Real(a, argc, 0), Answer(r, 0); }
void SetBlend(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) { g_State.blend = Real(a, argc, 0), Answer(r, 0); }
void Rectangle(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) {
  Drawn d = Stamped(Drawn::kBox);
  d.x1 = Real(a, argc, 0), d.y1 = Real(a, argc, 1), d.x2 = Real(a, argc, 2), d.y2 = Real(a, argc, 3);
  d.outline = Real(a, argc, 4) > 0.5;
  Recording::Calls().push_back(d);
  Answer(r, 0);
}
void Text(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) {
  Drawn d = Stamped(Drawn::kText);
  d.x1 = Real(a, argc, 0), d.y1 = Real(a, argc, 1);
  d.text = argc > 2 ? Printed(&a[2]) : "";
  Recording::Calls().push_back(d);
  Answer(r, 0);
}
// Text appends the entry and the two extra values are then written into that last entry, so
// nothing may be appended in between.
void TextExt(ScriptValue* r, CInstance* s, CInstance* o, int argc, ScriptValue* a) {
  Text(r, s, o, argc, a);
  Recording::Calls().back().separation = Real(a, argc, 3);
  Recording::Calls().back().width = Real(a, argc, 4);
}
void SpriteExt(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) {
  Drawn d = Stamped(Drawn::kSprite);
  d.sprite = Real(a, argc, 0), d.frame = Real(a, argc, 1), d.x1 = Real(a, argc, 2), d.y1 = Real(a, argc, 3);
  d.xscale = Real(a, argc, 4), d.yscale = Real(a, argc, 5), d.angle = Real(a, argc, 6);
  // The call's own colour and alpha replace the stamped ones.
  d.colour = Real(a, argc, 7), d.alpha = Real(a, argc, 8);
  Recording::Calls().push_back(d);
  Answer(r, 0);
}
void Sprite(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) {
  Drawn d = Stamped(Drawn::kSprite);
  d.sprite = Real(a, argc, 0), d.frame = Real(a, argc, 1), d.x1 = Real(a, argc, 2), d.y1 = Real(a, argc, 3);
  // draw_sprite has no colour or alpha arguments, so the entry gets white and full opacity in
  // place of the current settings. Scale and angle keep their defaults, which lets the same entry
  // be drawn with draw_sprite_ext.
  d.colour = 16777215, d.alpha = 1;
  Recording::Calls().push_back(d);
  Answer(r, 0);
}
void StringWidth(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) { Answer(r, Width(Printed(&a[0]), -1)); }
void StringWidthExt(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) {
  // Argument 2 is the wrap width; the separation in argument 1 has no effect on a width.
  Answer(r, Width(Printed(&a[0]), Real(a, argc, 2)));
}
void StringHeight(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* a) { Answer(r, Height(Printed(&a[0]), -1, -1)); }
void StringHeightExt(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* a) {
  Answer(r, Height(Printed(&a[0]), Real(a, argc, 1), Real(a, argc, 2)));
}
// Takes the place of calls that should neither draw nor leave an entry.
void Nothing(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { Answer(r, 0); }

struct Hook {
  const char* name;
  BuiltinFunction body;
};
// A builtin not listed here keeps its own body during a recording, and what it draws is not
// recorded. Both spellings of the colour setter are hooked because scripts may use either.
const Hook kHooks[] = {
    {"draw_set_colour", SetColour},     {"draw_set_color", SetColour},     {"draw_set_alpha", SetAlpha},
    {"draw_set_font", SetFont},         {"draw_set_halign", SetHalign},    {"draw_set_valign", SetValign},
    {"draw_set_blend_mode", SetBlend},  {"draw_rectangle", Rectangle},     {"draw_text", Text},
    {"draw_text_ext", TextExt},         {"draw_sprite_ext", SpriteExt},    {"draw_sprite", Sprite},
    {"string_width", StringWidth},      {"string_width_ext", StringWidthExt}, {"string_height", StringHeight},
    {"string_height_ext", StringHeightExt}, {"draw_self", Nothing},       {"shader_reset", Nothing},
};

// A font of the table made from a baked one: its glyph records, for measuring only (no texture).
std::unique_ptr<CFontQF> MeasuringFont(const packgame::BakedFont& baked) {
  auto font = std::make_unique<CFontQF>();
  font->name = baked.desc.faceName.value_or("");
  font->size = baked.desc.size;
  font->first = baked.desc.first;
  font->last = baked.desc.last;
  font->scaleX = font->scaleY = 1;
  for (const container::GlyphDesc& g : baked.desc.glyphs) {
    font->glyphs.push_back(
        {g.character, g.x, g.y, g.width, g.height, g.shift, g.offset, static_cast<uint16_t>(g.kerning.size())});
    // Pairs are flattened to character, amount, character, amount, while the glyph record above
    // holds the number of pairs, half the length of this list.
    std::vector<int16_t> pairs;
    for (const auto& [other, amount] : g.kerning) pairs.insert(pairs.end(), {other, amount});
    // Pushed even when empty, so that kerning and glyphs share one index.
    font->kerning.push_back(pairs);
    // The line height ends up as that of the tallest glyph.
    font->lineHeight = std::max<int32_t>(font->lineHeight, g.height);
  }
  return font;
}

}  // namespace

std::vector<Drawn>& Recording::Calls() {
  static std::vector<Drawn> calls;
  return calls;
}

Recording::Recording(Measures measures) {
  // The reset comes before the measures are stored, or it would put them back to the host's.
  g_State = State{};
  g_State.measures = measures;
  Clear();
  for (const Hook& h : kHooks) {
    const int32_t index = BuiltinTable_Find(h.name);
    if (index < 0) {
      // A name the table lacks has no earlier body to save, so the destructor leaves this entry in
      // place.
      BuiltinTable_Add(h.name, h.body, 0, false);
      continue;
    }
    // The body must be saved before it is replaced, or the destructor would put the hook itself
    // back.
    saved_.push_back({h.name, BuiltinTable_Entry(index)->body});
    BuiltinTable_ReplaceBody(h.name, h.body);
  }
  if (measures == Measures::kGameFonts) {
    Font_Init();
    // Added in GameFonts order, because Width and Height select a font by the number the script
    // set.
    for (const packgame::BakedFont& f : GameFonts()) FontTable_Add(MeasuringFont(f));
  }
}

Recording::~Recording() {
  for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
  // The shared state still holds this recording's measures here, provided no other recording was
  // started meanwhile.
  if (g_State.measures == Measures::kGameFonts) {
    Font_Init();
    Text_Reset();
  }
}

// Returns copies, in drawing order, which stay valid after the list is cleared.
std::vector<Drawn> Recording::Boxes(bool outline) {
  std::vector<Drawn> out;
  for (const Drawn& d : Calls())
    if (d.kind == Drawn::kBox && d.outline == outline) out.push_back(d);
  return out;
}
std::vector<Drawn> Recording::Texts() {
  std::vector<Drawn> out;
  for (const Drawn& d : Calls())
    if (d.kind == Drawn::kText) out.push_back(d);
  return out;
}
std::vector<Drawn> Recording::Sprites() {
  std::vector<Drawn> out;
  for (const Drawn& d : Calls())
    if (d.kind == Drawn::kSprite) out.push_back(d);
  return out;
}
// The pointer leads into the shared list, so it must not be used after another call is recorded or
// the list is cleared.
const Drawn* Recording::Text(const std::string& text) {
  for (const Drawn& d : Calls())
    if (d.kind == Drawn::kText && d.text == text) return &d;
  return nullptr;
}
std::vector<std::string> Recording::TextsInOrder() {
  std::vector<std::string> out;
  for (const Drawn& d : Texts()) out.push_back(d.text);
  return out;
}

const std::vector<packgame::BakedFont>& GameFonts() {
  static std::vector<packgame::BakedFont> fonts;
  // Only a full success is kept. After a failure the list is still empty, so the next call tries
  // again.
  if (!fonts.empty()) return fonts;
  manifest::Manifest m;
  std::string error;
  const std::string root = TestSourcePath(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
  if (!manifest::Load(root + "/assets/manifest", &m, &error)) return fonts;
  // Baking into a local list means a font that fails halfway leaves no partial set behind for
  // later callers.
  std::vector<packgame::BakedFont> baked(m.fonts.size());
  for (size_t i = 0; i < m.fonts.size(); ++i)
    if (!packgame::BakeFont(m.fonts[i], "/usr/share/fonts/truetype/dejavu", &baked[i], &error)) return fonts;
  fonts = std::move(baked);
  return fonts;
}

}  // namespace board_scene
