// Builtins that query, create, replace, copy and save background resources.
#include "graphics/builtins_background.h"

#include <memory>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "gamedata/background_table.h"
#include "gamedata/game_data.h"
#include "graphics/background_image.h"
#include "graphics/bitmap_grab.h"
#include "graphics/device_texture.h"
#include "graphics/texture_slots.h"
#include "value/ref_array.h"

using Body = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

namespace {

// Turns argument i into a table entry by its int32 index. A missing background shows up as a null
// pointer, which the callers below test before use. The lookup is made afresh on each call, so no
// builtin here keeps a pointer from one call to the next.
CGameBackground* BackgroundArg(ScriptValue* args, int i) { return BackgroundTable_Get(Arg_GetInt32(args, i)); }
// A trailing preload switch: on unless the older form passes it.
bool PreloadArg(int argc, ScriptValue* args, int i) { return i < argc ? Arg_GetBool(args, i) : true; }

void F_BackgroundExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // This body reports nothing for an index without a background; the script just gets a bool. That
  // makes it the way to probe an index before calling the builtins that raise an error for a bad
  // one.
  ScriptValue_SetBool(result, BackgroundTable_Exists(Arg_GetInt32(args, 0)));
}

void F_BackgroundGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, BackgroundTable_GetName(Arg_GetInt32(args, 0)));
}

void F_BackgroundGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameBackground* b = BackgroundArg(args, 0);
  // -1.0 marks a missing background, which no real size can equal, and nothing is reported. The
  // height query answers the same way.
  ScriptValue_SetReal(result, b ? double(b->GetWidth()) : -1.0);
}
void F_BackgroundGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameBackground* b = BackgroundArg(args, 0);
  ScriptValue_SetReal(result, b ? double(b->GetHeight()) : -1.0);
}
void F_BackgroundGetTransparent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameBackground* b = BackgroundArg(args, 0);
  // Three answers are possible: 1.0 for set, 0.0 for clear and -1.0 for a missing background. A
  // bool result would have no room for the third, hence the real. The smooth and preload queries
  // follow the same scheme.
  ScriptValue_SetReal(result, b ? double(b->GetTransparent() ? 1 : 0) : -1.0);
}
void F_BackgroundGetSmooth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameBackground* b = BackgroundArg(args, 0);
  ScriptValue_SetReal(result, b ? double(b->GetSmooth() ? 1 : 0) : -1.0);
}
void F_BackgroundGetPreload(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameBackground* b = BackgroundArg(args, 0);
  ScriptValue_SetReal(result, b ? double(b->GetPreload() ? 1 : 0) : -1.0);
}

void F_BackgroundSetAlphaFromBackground(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                        ScriptValue* args) {
  CGameBackground* b = BackgroundArg(args, 0);
  const CGameBackground* from = BackgroundArg(args, 1);
  // Both backgrounds must exist; if either is missing, nothing is changed and nothing is reported.
  if (b && from) Background_SetAlphaFrom(b, *from);
}

void F_BackgroundCreateColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The entry is added first because the fill function works on a background already in the table,
  // fetched back by its new index. The same index is what the script receives.
  const int index = BackgroundTable_AddEmpty();
  // With four arguments the last is read as the preload switch; with three, PreloadArg never
  // touches args[3] and yields true.
  Background_CreateColour(BackgroundTable_Get(index), Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                          Arg_GetUInt32(args, 2), PreloadArg(argc, args, 3));
  ScriptValue_SetReal(result, index);
}

void F_BackgroundCreateGradient(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = BackgroundTable_AddEmpty();
  // The preload switch sits at index 5 here, so a five-argument call gets true.
  Background_CreateGradient(BackgroundTable_Get(index), Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                            Arg_GetUInt32(args, 2), Arg_GetUInt32(args, 3), Arg_GetInt32(args, 4),
                            PreloadArg(argc, args, 5));
  ScriptValue_SetReal(result, index);
}

void F_BackgroundCreateFromScreen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = BackgroundTable_AddEmpty();
  // The index goes into the result before the grab, so the script receives it even when no image
  // comes back. The entry then stays as BackgroundTable_AddEmpty made it.
  ScriptValue_SetReal(result, index);
  std::unique_ptr<TBitmap> image =
      GR_ScreenGrab(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
  if (!image) return;
  // A switch counts as on only when its int32 value is above zero, so -1 is off. The surface
  // variant reads its switches with Arg_GetBool instead.
  const bool transparent = Arg_GetInt32(args, 4) > 0, smooth = Arg_GetInt32(args, 5) > 0;
  // A seventh argument changes two things: it supplies the preload switch, and it forces the last
  // flag to false. Without it preload is off and the last flag is the opposite of transparent:
  // argument 4 equal to 1 gives false, 0 gives true. PreloadArg would not fit here, as its default
  // is true.
  if (argc > 6)
    Background_CreateFromImage(BackgroundTable_Get(index), *image, transparent, smooth, Arg_GetInt32(args, 6) > 0,
                               false);
  else
    Background_CreateFromImage(BackgroundTable_Get(index), *image, transparent, smooth, false, !transparent);
}

void F_BackgroundCreateFromSurface(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args) {
  const int index = BackgroundTable_AddEmpty();
  ScriptValue_SetReal(result, index);
  // The unique_ptr owns the bitmap and frees it when the function returns, so
  // Background_CreateFromImage must be finished with it by then.
  std::unique_ptr<TBitmap> image = GR_Surface_ToBitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                                       Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                                       Arg_GetInt32(args, 4));
  if (!image) return;
  const bool transparent = Arg_GetBool(args, 5);
  // Unlike the screen variant, the last flag is the opposite of transparent for every argument
  // count, and a missing preload argument means on rather than off.
  Background_CreateFromImage(BackgroundTable_Get(index), *image, transparent, Arg_GetBool(args, 6),
                             PreloadArg(argc, args, 7), !transparent);
}

void F_BackgroundAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Loading and adding both happen in the table; its return value goes to the script unchanged,
  // with no check or report here.
  ScriptValue_SetReal(result, BackgroundTable_AddFromFile(Arg_GetString(args, 0), Arg_GetBool(args, 1),
                                                          Arg_GetBool(args, 2), PreloadArg(argc, args, 3)));
}

void F_BackgroundAddAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, BackgroundTable_AddAlpha(Arg_GetString(args, 0), Arg_GetBool(args, 1)));
}

void F_BackgroundReplace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  // The check runs before the other arguments are read. This path answers a real 0.0, while an
  // attempted replacement answers a bool.
  if (!BackgroundTable_Exists(index)) {
    RunError_Report("Trying to replace non-existing background.", false);
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  const bool done = BackgroundTable_Replace(index, Arg_GetString(args, 1), Arg_GetBool(args, 2),
                                            Arg_GetBool(args, 3), PreloadArg(argc, args, 4));
  ScriptValue_SetBool(result, done);
}

void F_BackgroundReplaceAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (!BackgroundTable_Exists(index)) {
    RunError_Report("Trying to replace non-existing background.", false);
    return;
  }
  ScriptValue_SetBool(result, BackgroundTable_ReplaceAlpha(index, Arg_GetString(args, 1), Arg_GetBool(args, 2)));
}

// Does no work: the call is logged and answers -1.0. The arguments are never read, so one body can
// serve names registered with different counts.
void F_Unsupported(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("unsupported function");
  ScriptValue_SetReal(result, -1.0);
}

void F_BackgroundDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (!BackgroundTable_Exists(index)) {
    RunError_Report("Trying to delete non-existing background.", false);
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  ScriptValue_SetBool(result, BackgroundTable_DeleteWithTexture(index));
}

void F_BackgroundDuplicate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (!BackgroundTable_Exists(index)) {
    RunError_Report("Trying to duplicate non-existing background.", false);
    // A successful call returns an index, so 0.0 could be mistaken for one; -1.0 cannot.
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  ScriptValue_SetReal(result, BackgroundTable_Duplicate(index));
}

void F_BackgroundAssign(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // There is no existence check up front. The table's false return is the only failure signal, so
  // one message covers whatever went wrong.
  if (!BackgroundTable_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)))
    RunError_Report("Error assigning a background.", false);
}

void F_BackgroundSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CGameBackground* b = BackgroundArg(args, 0);
  const char* name = Arg_GetString(args, 1);
  // One message covers three cases: no such background, a null name and an empty name. The null
  // test has to precede name[0], which would otherwise read through a null pointer.
  if (!b || !name || !name[0]) {
    RunError_Report("Trying to save non-existing background bitmap.", false);
    return;
  }
  Background_Save(*b, name);
}

void Prefetch(const CGameBackground& b) {
  // A background whose slot yields no texture is passed over quietly. Both prefetch builtins end
  // up here after finding the background.
  if (CTexture* t = GR_Texture_Get(Background_TextureSlot(b))) GR_D3D_PrefetchTexture(t);
}

// background_flush shares this body, so it loads the texture too.
void F_BackgroundPrefetch(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (const CGameBackground* b = BackgroundTable_Get(index))
    Prefetch(*b);
  else
    MainLog("background_prefetch: Background id %d not found\n", index);
  // The answer is 0.0 whether or not the background was found; only the log tells the two apart.
  ScriptValue_SetReal(result, 0.0);
}

void F_BackgroundPrefetchMulti(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Presets the failure answer. The two early returns below leave it in place, and only reaching
  // the end replaces it with 0.0.
  ScriptValue_SetReal(result, -1.0);
  if (args[0].Kind() != KIND_ARRAY || !args[0].arr) {
    MainLog("background_prefetch_multi: parameter should be array of sprite indices\n");
    return;
  }
  const RefArray* array = args[0].arr;
  // Exactly one row is accepted, so a two-dimensional array with more rows is refused as a whole.
  if (array->rowCount != 1 || !array->rows) {
    MainLog("background_prefetch_multi: array parameter invalid\n");
    return;
  }
  const ArrayRow& row = array->rows[0];
  for (int32_t i = 0; i < row.length; ++i) {
    const ScriptValue& item = row.items[i];
    // Only KIND_REAL passes; an entry of an integer or bool kind is logged and skipped. The loop
    // carries on, so one wrong entry does not keep the rest from being prefetched.
    if (item.Kind() != KIND_REAL) {
      MainLog("background_prefetch_multi: array entry %d has wrong type\n", i);
      continue;
    }
    // The cast drops the fraction, so an entry of 2.9 names background 2.
    const int32_t index = static_cast<int32_t>(item.real);
    if (const CGameBackground* b = BackgroundTable_Get(index))
      Prefetch(*b);
    else
      MainLog("background_prefetch_multi: Background id %d not found\n", index);
  }
  // Also reached for an empty row or when every entry was skipped: 0.0 says the array was walked,
  // not that a texture was loaded.
  ScriptValue_SetReal(result, 0.0);
}

// Queries register with the flag cleared; every other name sets it.
void Add(const char* name, Body body, int argc, bool flag = true) { BuiltinTable_Add(name, body, argc, flag); }

}  // namespace

// The bodies index args without checking argc, apart from their optional last switch. Each count
// must therefore cover the highest index its body always reads.
void RegisterBackgroundBuiltins() {
  Add("background_name", F_BackgroundGetName, 1, false);
  Add("background_exists", F_BackgroundExists, 1, false);
  Add("background_get_name", F_BackgroundGetName, 1, false);
  Add("background_get_width", F_BackgroundGetWidth, 1, false);
  Add("background_get_height", F_BackgroundGetHeight, 1, false);
  Add("background_get_transparent", F_BackgroundGetTransparent, 1, false);
  Add("background_get_smooth", F_BackgroundGetSmooth, 1, false);
  Add("background_get_preload", F_BackgroundGetPreload, 1, false);
  Add("background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2);
  // Formats below 800 take one more argument, the trailing preload switch. For background_replace
  // that means 5 arguments, with preload at index 4; from 800 on it is 4, and PreloadArg supplies
  // true.
  const bool old = g_GameData.formatGeneration < 800;
  Add("background_create_color", F_BackgroundCreateColour, old ? 4 : 3);
  Add("background_create_colour", F_BackgroundCreateColour, old ? 4 : 3);
  Add("background_replace", F_BackgroundReplace, old ? 5 : 4);
  Add("background_create_from_screen", F_BackgroundCreateFromScreen, old ? 7 : 6);
  Add("background_create_from_surface", F_BackgroundCreateFromSurface, old ? 8 : 7);
  Add("background_create_gradient", F_BackgroundCreateGradient, old ? 6 : 5);
  Add("background_add", F_BackgroundAdd, old ? 4 : 3);
  // Each branch adds two names, so the number of registered builtins is the same for every format.
  if (old) {
    Add("background_add_alpha", F_BackgroundAddAlpha, 2);
    Add("background_replace_alpha", F_BackgroundReplaceAlpha, 3);
  } else {
    Add("background_add_background", F_Unsupported, 1);
    Add("background_replace_background", F_Unsupported, 2);
  }
  Add("background_delete", F_BackgroundDelete, 1);
  Add("background_duplicate", F_BackgroundDuplicate, 1);
  Add("background_assign", F_BackgroundAssign, 2);
  Add("background_save", F_BackgroundSave, 2);
  Add("background_prefetch", F_BackgroundPrefetch, 1);
  Add("background_prefetch_multi", F_BackgroundPrefetchMulti, 1);
  Add("background_flush", F_BackgroundPrefetch, 1);
  Add("background_flush_multi", F_BackgroundPrefetchMulti, 1);
}
