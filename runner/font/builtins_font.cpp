// Builtins that query fonts and make fonts from sprites.
#include "font/builtins_font.h"

#include <algorithm>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "font/font_table.h"
#include "core/run_error.h"
#include "sprite/sprite_table.h"

namespace {

// Gives null when the table has no font at argument 0; the getters that use it turn null into "",
// 0, false or -1 and report no error.
CFontQF* FontArg(ScriptValue* args) { return FontTable_Get(Arg_GetInt32(args, 0)); }

// Characters first, first + 1, ... through the chunk's character map, one per frame; only
// codes inside the 256-entry map are taken.
std::vector<uint16_t> MappedCharacters(const CSprite* s, int32_t first) {
  std::vector<uint16_t> out;
  // The 64-bit counter keeps first + i from overflowing when first is near the 32-bit limit. With
  // first = 250 and 10 frames the codes 250 to 255 are taken, six characters; codes below 0 are
  // passed over without an entry.
  for (int64_t i = 0; i < s->frameCount && first + i <= 255; ++i)
    if (first + i >= 0) out.push_back(FontTable_MapCharacter(static_cast<int>(first + i)));
  return out;
}

// The codes first, first + 1, ... themselves, one per frame, within the 16-bit range.
std::vector<uint16_t> PlainCharacters(const CSprite* s, int32_t first) {
  std::vector<uint16_t> out;
  // The same walk with the limit at 0xFFFF: first = 65530 and 10 frames give the six codes 65530
  // to 65535, so the cast to 16 bits loses nothing.
  for (int64_t i = 0; i < s->frameCount && first + i <= 0xFFFF; ++i)
    if (first + i >= 0) out.push_back(static_cast<uint16_t>(first + i));
  return out;
}

void F_FontExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, FontTable_Exists(Arg_GetInt32(args, 0)));
}

void F_FontGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // This is the name the font table holds for the index, while F_FontGetFontname asks the font
  // object itself.
  ScriptValue_SetString(result, FontTable_GetName(Arg_GetInt32(args, 0)));
}

void F_FontGetFontname(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CFontQF* f = FontArg(args);
  ScriptValue_SetString(result, f ? f->GetFontName() : "");
}

void F_FontGetSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CFontQF* f = FontArg(args);
  ScriptValue_SetReal(result, f ? f->GetSize() : 0.0);
}

void F_FontGetBold(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CFontQF* f = FontArg(args);
  ScriptValue_SetBool(result, f && f->GetBold());
}

void F_FontGetItalic(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CFontQF* f = FontArg(args);
  ScriptValue_SetBool(result, f && f->GetItalic());
}

void F_FontGetFirst(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CFontQF* f = FontArg(args);
  // 0 could be a real first character, so a missing font answers -1.
  ScriptValue_SetReal(result, f ? f->GetFirst() : -1.0);
}

void F_FontGetLast(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CFontQF* f = FontArg(args);
  ScriptValue_SetReal(result, f ? f->GetLast() : -1.0);
}

void F_FontAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The font is filled before the table takes ownership of it. InitFromFile returns nothing, so a
  // file that cannot be found still yields a font for the table, one without glyphs.
  auto font = std::make_unique<CFontQF>();
  font->InitFromFile(Arg_GetString(args, 0), Arg_GetInt32(args, 1), Arg_GetBool(args, 2), Arg_GetBool(args, 3),
                     Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
  ScriptValue_SetReal(result, FontTable_Add(std::move(font)));
}

void F_FontReplace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  // Checked before the file is read, so a bad index costs no loading and leaves the table
  // untouched.
  if (!FontTable_Exists(index)) {
    RunError_Report("Trying to replace non-existing font.", false);
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  auto font = std::make_unique<CFontQF>();
  // The file arguments sit one place later than in F_FontAdd because argument 0 is the font to
  // replace.
  font->InitFromFile(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetBool(args, 3), Arg_GetBool(args, 4),
                     Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
  ScriptValue_SetBool(result, FontTable_Replace(index, std::move(font)));
}

void F_FontAddSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t spriteIndex = Arg_GetInt32(args, 0);
  // The sprite itself is needed here, not just its existence: MappedCharacters takes one code per
  // frame from its frame count.
  const CSprite* s = SpriteTable_Get(spriteIndex);
  if (!s) {
    RunError_Report("Trying to create font from non-existing sprite.", false);
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  auto font = std::make_unique<CFontQF>();
  // Codes go through FontTable_MapCharacter here, while F_FontReplaceSprite keeps them as they
  // are; the two helpers are not interchangeable.
  font->InitFromSprite(spriteIndex, MappedCharacters(s, Arg_GetInt32(args, 1)), Arg_GetBool(args, 2),
                       Arg_GetInt32(args, 3));
  ScriptValue_SetReal(result, FontTable_Add(std::move(font)));
}

void F_FontAddSpriteExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t spriteIndex = Arg_GetInt32(args, 0);
  if (!SpriteTable_Exists(spriteIndex)) {
    RunError_Report("Trying to create font from non-existing sprite.", false);
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  auto font = std::make_unique<CFontQF>();
  // The string gives the characters, decoded from UTF-8: the first takes frame 0, the next frame
  // 1, and those beyond the frame count are dropped.
  font->InitFromSprite(spriteIndex, Arg_GetString(args, 1), Arg_GetBool(args, 2), Arg_GetInt32(args, 3));
  ScriptValue_SetReal(result, FontTable_Add(std::move(font)));
}

// The checks both sprite replacements share; null when the call stops.
const CSprite* ReplaceSpriteChecks(ScriptValue* result, ScriptValue* args) {
  // Only a missing sprite makes this function return null. A missing font is reported, and the
  // callers still go on to FontTable_Replace, whose answer becomes the result.
  if (!FontTable_Exists(Arg_GetInt32(args, 0))) RunError_Report("Trying to replace non-existing font.", false);
  const CSprite* s = SpriteTable_Get(Arg_GetInt32(args, 1));
  if (!s) {
    RunError_Report("Trying to replace font from non-existing sprite.", false);
    ScriptValue_SetReal(result, 0.0);
  }
  return s;
}

void F_FontReplaceSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CSprite* s = ReplaceSpriteChecks(result, args);
  if (!s) return;
  auto font = std::make_unique<CFontQF>();
  font->InitFromSprite(Arg_GetInt32(args, 1), PlainCharacters(s, Arg_GetInt32(args, 2)), Arg_GetBool(args, 3),
                       Arg_GetInt32(args, 4));
  ScriptValue_SetBool(result, FontTable_Replace(Arg_GetInt32(args, 0), std::move(font)));
}

void F_FontReplaceSpriteExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!ReplaceSpriteChecks(result, args)) return;
  auto font = std::make_unique<CFontQF>();
  font->InitFromSprite(Arg_GetInt32(args, 1), Arg_GetString(args, 2), Arg_GetBool(args, 3), Arg_GetInt32(args, 4));
  ScriptValue_SetBool(result, FontTable_Replace(Arg_GetInt32(args, 0), std::move(font)));
}

void F_FontDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  if (!FontTable_Exists(index)) {
    RunError_Report("Trying to delete non-existing font.", false);
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  FontTable_Delete(index);
  ScriptValue_SetReal(result, 1.0);
}

void F_FontSetCacheSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Accepts the call and changes nothing: the glyph cache gets its size in CFontQF::LoadFreeType,
  // from the font's own glyphs.
  ScriptValue_SetReal(result, 0.0);
}

}  // namespace

// Kept apart from the list below so that the caller can place this entry among the sprite
// builtins.
void RegisterFontCacheBuiltin() { BuiltinTable_Add("font_set_cache_size", F_FontSetCacheSize, 2, false); }

// In this list the number is one more than the highest argument the function reads: font_add reads
// 0 to 5 and has 6. The last flag is true for the functions that add, replace or delete a font and
// false for the queries. Two names share F_FontGetName.
void RegisterFontBuiltins() {
  BuiltinTable_Add("font_name", F_FontGetName, 1, false);
  BuiltinTable_Add("font_exists", F_FontExists, 1, false);
  BuiltinTable_Add("font_get_name", F_FontGetName, 1, false);
  BuiltinTable_Add("font_get_fontname", F_FontGetFontname, 1, false);
  BuiltinTable_Add("font_get_size", F_FontGetSize, 1, false);
  BuiltinTable_Add("font_get_bold", F_FontGetBold, 1, false);
  BuiltinTable_Add("font_get_italic", F_FontGetItalic, 1, false);
  BuiltinTable_Add("font_get_first", F_FontGetFirst, 1, false);
  BuiltinTable_Add("font_get_last", F_FontGetLast, 1, false);
  BuiltinTable_Add("font_add", F_FontAdd, 6, true);
  BuiltinTable_Add("font_replace", F_FontReplace, 7, true);
  BuiltinTable_Add("font_add_sprite", F_FontAddSprite, 4, true);
  BuiltinTable_Add("font_add_sprite_ext", F_FontAddSpriteExt, 4, true);
  BuiltinTable_Add("font_replace_sprite", F_FontReplaceSprite, 5, true);
  BuiltinTable_Add("font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, true);
  BuiltinTable_Add("font_delete", F_FontDelete, 1, true);
}
