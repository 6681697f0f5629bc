/*
 * Keeps a growable table that maps names to script values and fills it with the built-in
 * constants. Additions pass through Code_Constant_Add, which appends to two parallel arrays;
 * lookups scan those arrays from the newest entry back. Code_Constant_ValueOfName also asks a set
 * of registered resource lookups first, so a resource name wins over a constant of the same name.
 * The table and the lookup array are file-level state without locking, so callers must not add or
 * free while another thread reads. Names meant to override built-ins have to be added after
 * Code_Constant_Init, and pointers handed out by the table last only until it next grows or is
 * freed.
 */
#include "variable/constants.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/memory_manager.h"
#include "core/run_error.h"

namespace {

// Two parallel arrays: names[i] belongs to values[i] for i from 0 to count - 1. The table owns
// both arrays, every name string and the contents of every value. There is no destructor, so the
// memory goes back only through Code_Constant_Free.
struct ConstantTable {
  char** names = nullptr;
  ScriptValue* values = nullptr;
  // Number of entries and also the allocated length, since no separate capacity is kept; each
  // append therefore reallocates both arrays.
  int32_t count = 0;
};
ConstantTable g_Constants;

// Indexed by AssetLookupKind and empty until modules register. The array position is the search
// priority, so reordering the enum changes which resource wins when two kinds share a name.
// Code_Constant_Free leaves these entries in place.
AssetNameLookup g_AssetLookups[ASSET_KIND_COUNT] = {};

// Walks both strings together until they differ or one of them ends. Neither pointer may be null.
// The casts to unsigned char matter because std::tolower has undefined behaviour for negative
// values other than EOF, which a plain char of 128 or more could produce.
bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // At least one string has ended here, so the two are equal only if both have. For "pi" and "pit"
  // the loop stops after two characters and compares the terminator with 't', giving false; two
  // empty strings are equal.
  return *a == *b;
}

}  // namespace

// Appends without looking for an existing entry, so a duplicate name takes a second slot. The
// value must not point into the table itself: the arrays may move during reallocation, before the
// value is read. The name is not validated here; Code_Constant_AddName does that for names that
// need it.
void Code_Constant_Add(const char* name, const ScriptValue* value) {
  int32_t n = g_Constants.count + 1;
  // Both arrays grow by exactly one entry; the in-place reallocation zero-fills the new tail.
  MemoryManager_ReallocInPlace(reinterpret_cast<void**>(&g_Constants.names), sizeof(char*) * static_cast<size_t>(n),
                               __FILE__, __LINE__);
  MemoryManager_ReallocInPlace(reinterpret_cast<void**>(&g_Constants.values),
                               sizeof(ScriptValue) * static_cast<size_t>(n), __FILE__, __LINE__);
  // The count is raised only after both arrays have room for n entries, so the table never claims
  // a slot that one of the arrays lacks.
  g_Constants.count = n;
  char*& slotName = g_Constants.names[n - 1];
  // A newly grown slot is zero-filled and its name is null, so nothing is freed in the normal
  // case; the test relies on that zero fill, as garbage here would be passed to the free call.
  if (slotName) MemoryManager_Free(slotName);
  slotName = String_Duplicate(name);
  ScriptValue* slot = &g_Constants.values[n - 1];
  // Clears whatever the slot holds before the fresh copy is written over it, the same order
  // Code_Constant_ValueOfName uses for its output.
  ScriptValue_Release(slot);
  ScriptValue_CopyFresh(slot, value);
}

// Wraps the number in a stack value that exists just for the call. That is enough because
// Code_Constant_Add stores its own copy and keeps no pointer to it.
void Code_Constant_AddReal(const char* name, double value) {
  ScriptValue v;
  ScriptValue_InitReal(&v, value);
  Code_Constant_Add(name, &v);
}

// Accepts "_a1" and "x"; refuses null, "", "1a" and "a-b". Surrounding blanks also make a name
// invalid, which is why Code_Constant_AddName trims first.
bool Code_Constant_IsValidName(const char* name) {
  if (!name || !*name) return false;
  auto c = static_cast<unsigned char>(name[0]);
  // std::isalpha depends on the current locale and may accept accented letters in a single-byte
  // code page. The 0x80 limit keeps names to ASCII whatever the locale; the loop below applies the
  // same limit to the other characters.
  if (!(std::isalpha(c) || c == '_') || c >= 0x80) return false;
  for (const char* p = name + 1; *p; ++p) {
    c = static_cast<unsigned char>(*p);
    if (c >= 0x80 || !(std::isalnum(c) || c == '_')) return false;
  }
  return true;
}

// Trims into a local string, validates that, then registers it. Blanks inside the name are kept,
// so "max hp" still fails validation.
bool Code_Constant_AddName(const char* name) {
  // Null is treated as an empty name, which then takes the normal invalid-name path with its
  // message instead of being dereferenced.
  const char* start = name ? name : "";
  while (*start && static_cast<unsigned char>(*start) <= 32) ++start;
  // Measured after the leading blanks are skipped, so only the tail is left to cut. For "  lives "
  // the start moves to 'l', the length is 6 and drops to 5. A name of blanks only gives length 0
  // and is rejected below. The unsigned casts keep bytes of 128 and above from looking negative
  // and being trimmed as blanks.
  size_t length = std::strlen(start);
  while (length > 0 && static_cast<unsigned char>(start[length - 1]) <= 32) --length;
  std::string trimmed(start, length);
  if (!Code_Constant_IsValidName(trimmed.c_str())) {
    char message[1024];
    // The bounded print cuts a very long name so that the text and its terminator fit the
    // 1024-byte buffer; only the message is shortened.
    std::snprintf(message, sizeof message, "Constant name %s  is not valid.", trimmed.c_str());
    Platform_ShowMessageBox(message);
    return false;
  }
  // No check is made against existing names. Adding "pi" after the built-ins creates a newer entry
  // holding 0, and constant lookups then answer 0 for it.
  Code_Constant_AddReal(trimmed.c_str(), 0.0);
  return true;
}

// Stops at the first failure without undoing earlier additions: with three names of which the
// second is invalid, the first stays in the table, the third is never tried and the answer is
// false. A count of 0 or less adds nothing and succeeds.
bool Code_Constant_Prepare(const char* const* names, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!Code_Constant_AddName(names[i])) return false;
  return true;
}

// Consults constants only, not the resource lookups. The result points into the value array, so it
// must not be kept across a later Code_Constant_Add or Code_Constant_Free. The name must not be
// null.
const ScriptValue* Code_Constant_Find(const char* name) {
  for (int32_t i = g_Constants.count - 1; i >= 0; --i)
    if (g_Constants.names[i] && EqualIgnoringCase(g_Constants.names[i], name)) return &g_Constants.values[i];
  return nullptr;
}

// Resources are asked first, then constants. Unlike Code_Constant_Find, the constant comparison
// here is case-sensitive: with only the built-in "pi" present, "PI" is found there but not here.
// The caller gets its own copy in `out`, which stays valid after the table changes.
bool Code_Constant_ValueOfName(const char* name, ScriptValue* out) {
  // Stored up front so that every path without a match leaves -1 in `out`, with no separate
  // failure code at the end.
  ScriptValue_SetReal(out, -1.0);
  for (AssetNameLookup lookup : g_AssetLookups) {
    if (!lookup) continue;
    int32_t index = lookup(name);
    // Index 0 is a real resource, so the test must include it; only a negative answer moves on to
    // the next kind.
    if (index >= 0) {
      ScriptValue_SetReal(out, index);
      return true;
    }
  }
  // Going backwards makes the newest duplicate win, which is what lets a later registration
  // override a built-in.
  for (int32_t i = g_Constants.count - 1; i >= 0; --i) {
    if (g_Constants.names[i] && std::strcmp(g_Constants.names[i], name) == 0) {
      // `out` already holds the -1 written at the start, so it is released before the fresh copy
      // replaces it.
      ScriptValue_Release(out);
      ScriptValue_CopyFresh(out, &g_Constants.values[i]);
      return true;
    }
  }
  return false;
}

// Replaces any lookup set earlier for that kind, and passing null unregisters it. A kind outside
// the enum, including ASSET_KIND_COUNT itself, is ignored without notice; the range test keeps the
// write inside the array.
void Code_Constant_SetAssetLookup(AssetLookupKind kind, AssetNameLookup lookup) {
  if (kind >= 0 && kind < ASSET_KIND_COUNT) g_AssetLookups[kind] = lookup;
}

// Null has two meanings here: the kind is out of range, or nothing is registered for it.
AssetNameLookup Code_Constant_GetAssetLookup(AssetLookupKind kind) {
  return kind >= 0 && kind < ASSET_KIND_COUNT ? g_AssetLookups[kind] : nullptr;
}

// Releases the contents of each entry before the two arrays, since the arrays hold the only
// pointers to them. Pointers obtained from Code_Constant_Find or Code_Constant_Entry are dangling
// afterwards.
void Code_Constant_Free() {
  for (int32_t i = 0; i < g_Constants.count; ++i) {
    if (g_Constants.names[i]) MemoryManager_Free(g_Constants.names[i]);
    ScriptValue_Release(&g_Constants.values[i]);
  }
  if (g_Constants.names) MemoryManager_Free(g_Constants.names);
  if (g_Constants.values) MemoryManager_Free(g_Constants.values);
  // Resetting to null pointers and count 0 makes a second call do nothing and lets
  // Code_Constant_Add start again from an empty table.
  g_Constants = ConstantTable{};
}

// Counts every stored entry, including older duplicates that lookups no longer reach.
int32_t Code_Constant_Count() { return g_Constants.count; }

// Meant for walking the table with indices from 0 to Code_Constant_Count() - 1, oldest entry
// first. Both outputs are borrowed pointers into the table, and they are left untouched when the
// index is out of range, so the result must be checked before they are used.
bool Code_Constant_Entry(int32_t index, const char** name, const ScriptValue** value) {
  if (index < 0 || index >= g_Constants.count) return false;
  *name = g_Constants.names[index];
  *value = &g_Constants.values[index];
  return true;
}

namespace {

// The platform constants: systems, devices, browsers, store services and resource kinds.
void InitOSConstants() {
  // Rows may share a value but not be merged: os_win32 and os_windows are both 0, and scripts can
  // use either name. Each os_llvm_ value is the matching os_ value plus 65536, for example
  // os_android 4 and os_llvm_android 65540, so a change to one has to be carried to the other.
  static const struct {
    const char* name;
    double value;
  } kConstants[] = {
      {"os_unknown", -1},
      {"os_win32", 0},
      {"os_windows", 0},
      {"os_macosx", 1},
      {"os_psp", 2},
      {"os_ios", 3},
      {"os_android", 4},
      {"os_symbian", 5},
      {"os_linux", 6},
      {"os_winphone", 7},
      {"os_tizen", 8},
      {"os_win8native", 9},
      {"os_wiiu", 10},
      {"os_3ds", 11},
      {"os_psvita", 12},
      {"os_bb10", 13},
      {"os_ps4", 14},
      {"os_xboxone", 15},
      {"os_ps3", 16},
      {"os_xbox360", 17},
      {"os_uwp", 18},
      {"os_amazon", 19},
      {"os_llvm_win32", 65536},
      {"os_llvm_macosx", 65537},
      {"os_llvm_psp", 65538},
      {"os_llvm_ios", 65539},
      {"os_llvm_android", 65540},
      {"os_llvm_symbian", 65541},
      {"os_llvm_linux", 65542},
      {"os_llvm_winphone", 65543},
      {"device_ios_unknown", -1},
      {"device_ios_iphone", 0},
      {"device_ios_iphone_retina", 1},
      {"device_ios_ipad", 2},
      {"device_ios_ipad_retina", 3},
      {"device_ios_iphone5", 4},
      {"device_emulator", 256},
      {"device_tablet", 2},
      {"browser_not_a_browser", -1},
      {"browser_unknown", 0},
      {"browser_ie", 1},
      {"browser_firefox", 2},
      {"browser_chrome", 3},
      {"browser_safari", 4},
      {"browser_safari_mobile", 5},
      {"browser_opera", 6},
      {"browser_android_default", 7},
      {"browser_windows_store", 8},
      {"browser_tizen", 9},
      {"browser_ie_mobile", 10},
      {"of_challenge_win", 0},
      {"of_challenge_lose", 1},
      {"of_challenge_tie", 2},
      {"leaderboard_type_number", 0},
      {"leaderboard_type_time_mins_secs", 1},
      {"achievement_our_info", 1002},
      {"achievement_friends_info", 1003},
      {"achievement_leaderboard_info", 1004},
      {"achievement_achievement_info", 1005},
      {"achievement_pic_loaded", 1006},
      {"achievement_challenge_completed", 1007},
      {"achievement_challenge_completed_by_remote", 1008},
      {"achievement_challenge_received", 1009},
      {"achievement_challenge_list_received", 1010},
      {"achievement_challenge_launched", 1011},
      {"achievement_filter_all_players", 0},
      {"achievement_filter_friends_only", 1},
      {"achievement_filter_favorites_only", 2},
      {"achievement_filter_friends_alt", 3},
      {"achievement_type_achievement_challenge", 0},
      {"achievement_type_achievement_score", 1},
      {"asset_unknown", -1},
      {"asset_object", 0},
      {"asset_sprite", 1},
      {"asset_sound", 2},
      {"asset_room", 3},
      {"asset_background", 4},
      {"asset_path", 5},
      {"asset_script", 6},
      {"asset_font", 7},
      {"asset_timeline", 8},
      {"ds_type_map", 1},
      {"ds_type_list", 2},
      {"ds_type_stack", 3},
      {"ds_type_queue", 4},
      {"ds_type_grid", 5},
      {"ds_type_priority", 6},
      {"fb_login_default", 0},
      {"fb_login_fallback_to_webview", 1},
      {"fb_login_no_fallback_to_webview", 2},
      {"fb_login_forcing_webview", 3},
      {"fb_login_use_system_account", 4},
      {"fb_login_forcing_safari", 5},
  };
  // Registers in row order. The table copies each name, so Code_Constant_Free never tries to free
  // these string literals.
  for (const auto& c : kConstants) Code_Constant_AddReal(c.name, c.value);
}

}  // namespace

// Appends to whatever the table already holds and does not clear it. A second call without
// Code_Constant_Free in between would store every constant twice; lookups would still work, but
// the count and the entry indices would change.
void Code_Constant_Init(bool steamEnabled) {
  // These special targets are negative, so they cannot be confused with resource indices, which
  // are 0 or more. The sequence has a gap: -6 is not assigned here.
  Code_Constant_AddReal("self", -1);
  Code_Constant_AddReal("other", -2);
  Code_Constant_AddReal("all", -3);
  Code_Constant_AddReal("noone", -4);
  Code_Constant_AddReal("global", -5);
  Code_Constant_AddReal("local", -7);
  // Truth values are registered as plain reals, so a script that reads them gets the numbers 1 and
  // 0.
  Code_Constant_AddReal("true", 1);
  Code_Constant_AddReal("false", 0);
  // The round trip through float is deliberate in effect: scripts see about 3.14159274 instead of
  // the double value 3.14159265. Dropping the inner cast would change the results of every script
  // calculation that uses pi.
  Code_Constant_AddReal("pi", static_cast<double>(static_cast<float>(3.14159265358979323846)));
  Code_Constant_AddReal("pr_pointlist", 1);
  Code_Constant_AddReal("pr_linelist", 2);
  Code_Constant_AddReal("pr_linestrip", 3);
  Code_Constant_AddReal("pr_trianglelist", 4);
  Code_Constant_AddReal("pr_trianglestrip", 5);
  Code_Constant_AddReal("pr_trianglefan", 6);
  // Colours keep red in the lowest byte: red + green * 256 + blue * 65536. So c_red is 255 and
  // c_blue is 255 * 65536 = 16711680, the reverse of the usual web order. For c_orange, 4235519
  // splits into red 255, green 160 and blue 64.
  Code_Constant_AddReal("c_aqua", 16776960);
  Code_Constant_AddReal("c_black", 0);
  Code_Constant_AddReal("c_blue", 16711680);
  Code_Constant_AddReal("c_dkgray", 4210752);
  Code_Constant_AddReal("c_fuchsia", 16711935);
  Code_Constant_AddReal("c_gray", 8421504);
  Code_Constant_AddReal("c_green", 32768);
  Code_Constant_AddReal("c_lime", 65280);
  Code_Constant_AddReal("c_ltgray", 12632256);
  Code_Constant_AddReal("c_maroon", 128);
  Code_Constant_AddReal("c_navy", 8388608);
  Code_Constant_AddReal("c_olive", 32896);
  Code_Constant_AddReal("c_purple", 8388736);
  Code_Constant_AddReal("c_red", 255);
  Code_Constant_AddReal("c_silver", 12632256);
  Code_Constant_AddReal("c_teal", 8421376);
  Code_Constant_AddReal("c_white", 16777215);
  Code_Constant_AddReal("c_yellow", 65535);
  Code_Constant_AddReal("c_orange", 4235519);
  Code_Constant_AddReal("bm_normal", 0);
  Code_Constant_AddReal("bm_add", 1);
  Code_Constant_AddReal("bm_max", 2);
  Code_Constant_AddReal("bm_subtract", 3);
  // Numbering starts over within the bm_ prefix: the four names above use 0 to 3, and these run
  // from 1 to 11. bm_add and bm_zero are both 1, so the number alone does not tell which name was
  // meant.
  Code_Constant_AddReal("bm_zero", 1);
  Code_Constant_AddReal("bm_one", 2);
  // The color and colour spellings must keep the same number, since scripts may use either.
  Code_Constant_AddReal("bm_src_color", 3);
  Code_Constant_AddReal("bm_src_colour", 3);
  Code_Constant_AddReal("bm_inv_src_color", 4);
  Code_Constant_AddReal("bm_inv_src_colour", 4);
  Code_Constant_AddReal("bm_src_alpha", 5);
  Code_Constant_AddReal("bm_inv_src_alpha", 6);
  Code_Constant_AddReal("bm_dest_alpha", 7);
  Code_Constant_AddReal("bm_inv_dest_alpha", 8);
  Code_Constant_AddReal("bm_dest_color", 9);
  Code_Constant_AddReal("bm_dest_colour", 9);
  Code_Constant_AddReal("bm_inv_dest_colour", 10);
  Code_Constant_AddReal("bm_src_alpha_sat", 11);
  // Each effect is a separate bit, so they can be combined: se_echo + se_reverb is 2 + 16 = 18. A
  // new entry would need the next free power of two.
  Code_Constant_AddReal("se_none", 0);
  Code_Constant_AddReal("se_chorus", 1);
  Code_Constant_AddReal("se_echo", 2);
  Code_Constant_AddReal("se_flanger", 4);
  Code_Constant_AddReal("se_gargle", 8);
  Code_Constant_AddReal("se_reverb", 16);
  Code_Constant_AddReal("se_compressor", 32);
  Code_Constant_AddReal("se_equalizer", 64);
  // Horizontal and vertical alignment each count from 0 to 2, so fa_left and fa_top are the same
  // number and only the place of use tells them apart. The file attributes further down share the
  // fa_ prefix but use bit values.
  Code_Constant_AddReal("fa_left", 0);
  Code_Constant_AddReal("fa_center", 1);
  Code_Constant_AddReal("fa_right", 2);
  Code_Constant_AddReal("fa_top", 0);
  Code_Constant_AddReal("fa_middle", 1);
  Code_Constant_AddReal("fa_bottom", 2);
  Code_Constant_AddReal("mb_any", -1);
  Code_Constant_AddReal("mb_none", 0);
  Code_Constant_AddReal("mb_left", 1);
  Code_Constant_AddReal("mb_right", 2);
  Code_Constant_AddReal("mb_middle", 3);
  Code_Constant_AddReal("vk_nokey", 0);
  Code_Constant_AddReal("vk_anykey", 1);
  // From here on the vk_ values are the Windows virtual-key codes, so they are fixed by the
  // platform and not free to renumber. vk_enter and vk_return are two names for code 13.
  Code_Constant_AddReal("vk_enter", 13);
  Code_Constant_AddReal("vk_return", 13);
  Code_Constant_AddReal("vk_shift", 16);
  Code_Constant_AddReal("vk_control", 17);
  Code_Constant_AddReal("vk_alt", 18);
  Code_Constant_AddReal("vk_escape", 27);
  Code_Constant_AddReal("vk_space", 32);
  Code_Constant_AddReal("vk_backspace", 8);
  Code_Constant_AddReal("vk_tab", 9);
  Code_Constant_AddReal("vk_pause", 19);
  Code_Constant_AddReal("vk_printscreen", 44);
  Code_Constant_AddReal("vk_left", 37);
  Code_Constant_AddReal("vk_right", 39);
  Code_Constant_AddReal("vk_up", 38);
  Code_Constant_AddReal("vk_down", 40);
  Code_Constant_AddReal("vk_home", 36);
  Code_Constant_AddReal("vk_end", 35);
  Code_Constant_AddReal("vk_delete", 46);
  Code_Constant_AddReal("vk_insert", 45);
  Code_Constant_AddReal("vk_pageup", 33);
  Code_Constant_AddReal("vk_pagedown", 34);
  // Function keys and numpad digits are consecutive, so a key can be computed: F5 is 112 + 4 =
  // 116, and numpad 7 is 96 + 7 = 103.
  Code_Constant_AddReal("vk_f1", 112);
  Code_Constant_AddReal("vk_f2", 113);
  Code_Constant_AddReal("vk_f3", 114);
  Code_Constant_AddReal("vk_f4", 115);
  Code_Constant_AddReal("vk_f5", 116);
  Code_Constant_AddReal("vk_f6", 117);
  Code_Constant_AddReal("vk_f7", 118);
  Code_Constant_AddReal("vk_f8", 119);
  Code_Constant_AddReal("vk_f9", 120);
  Code_Constant_AddReal("vk_f10", 121);
  Code_Constant_AddReal("vk_f11", 122);
  Code_Constant_AddReal("vk_f12", 123);
  Code_Constant_AddReal("vk_numpad0", 96);
  Code_Constant_AddReal("vk_numpad1", 97);
  Code_Constant_AddReal("vk_numpad2", 98);
  Code_Constant_AddReal("vk_numpad3", 99);
  Code_Constant_AddReal("vk_numpad4", 100);
  Code_Constant_AddReal("vk_numpad5", 101);
  Code_Constant_AddReal("vk_numpad6", 102);
  Code_Constant_AddReal("vk_numpad7", 103);
  Code_Constant_AddReal("vk_numpad8", 104);
  Code_Constant_AddReal("vk_numpad9", 105);
  Code_Constant_AddReal("vk_divide", 111);
  Code_Constant_AddReal("vk_multiply", 106);
  Code_Constant_AddReal("vk_subtract", 109);
  Code_Constant_AddReal("vk_add", 107);
  Code_Constant_AddReal("vk_decimal", 110);
  // Codes for one side of the keyboard, distinct from the general vk_shift, vk_control and vk_alt.
  // Left and right alternate: shift 160 and 161, control 162 and 163, alt 164 and 165.
  Code_Constant_AddReal("vk_lshift", 160);
  Code_Constant_AddReal("vk_lcontrol", 162);
  Code_Constant_AddReal("vk_lalt", 164);
  Code_Constant_AddReal("vk_rshift", 161);
  Code_Constant_AddReal("vk_rcontrol", 163);
  Code_Constant_AddReal("vk_ralt", 165);
  // The gp_ values run without gaps from 32769 to 32788, far above the highest vk_ code of 165, so
  // the two sets never overlap.
  Code_Constant_AddReal("gp_face1", 32769);
  Code_Constant_AddReal("gp_face2", 32770);
  Code_Constant_AddReal("gp_face3", 32771);
  Code_Constant_AddReal("gp_face4", 32772);
  Code_Constant_AddReal("gp_shoulderl", 32773);
  Code_Constant_AddReal("gp_shoulderr", 32774);
  Code_Constant_AddReal("gp_shoulderlb", 32775);
  Code_Constant_AddReal("gp_shoulderrb", 32776);
  Code_Constant_AddReal("gp_select", 32777);
  Code_Constant_AddReal("gp_start", 32778);
  Code_Constant_AddReal("gp_stickl", 32779);
  Code_Constant_AddReal("gp_stickr", 32780);
  Code_Constant_AddReal("gp_padu", 32781);
  Code_Constant_AddReal("gp_padd", 32782);
  Code_Constant_AddReal("gp_padl", 32783);
  Code_Constant_AddReal("gp_padr", 32784);
  Code_Constant_AddReal("gp_axislh", 32785);
  Code_Constant_AddReal("gp_axislv", 32786);
  Code_Constant_AddReal("gp_axisrh", 32787);
  Code_Constant_AddReal("gp_axisrv", 32788);
  // Event numbers are unique only within their group. Counting restarts at ev_left_button,
  // ev_outside and ev_step_normal, so 0 can mean any of those or ev_create. Registration order is
  // not numeric order either: ev_step is 3 and comes before ev_alarm, 2.
  Code_Constant_AddReal("ev_create", 0);
  Code_Constant_AddReal("ev_destroy", 1);
  Code_Constant_AddReal("ev_step", 3);
  Code_Constant_AddReal("ev_alarm", 2);
  Code_Constant_AddReal("ev_keyboard", 5);
  Code_Constant_AddReal("ev_mouse", 6);
  Code_Constant_AddReal("ev_collision", 4);
  Code_Constant_AddReal("ev_other", 7);
  Code_Constant_AddReal("ev_draw", 8);
  Code_Constant_AddReal("ev_keypress", 9);
  Code_Constant_AddReal("ev_keyrelease", 10);
  Code_Constant_AddReal("ev_left_button", 0);
  Code_Constant_AddReal("ev_right_button", 1);
  Code_Constant_AddReal("ev_middle_button", 2);
  Code_Constant_AddReal("ev_no_button", 3);
  Code_Constant_AddReal("ev_left_press", 4);
  Code_Constant_AddReal("ev_right_press", 5);
  Code_Constant_AddReal("ev_middle_press", 6);
  Code_Constant_AddReal("ev_left_release", 7);
  Code_Constant_AddReal("ev_right_release", 8);
  Code_Constant_AddReal("ev_middle_release", 9);
  Code_Constant_AddReal("ev_mouse_enter", 10);
  Code_Constant_AddReal("ev_mouse_leave", 11);
  Code_Constant_AddReal("ev_global_press", 12);
  Code_Constant_AddReal("ev_global_release", 13);
  // The second joystick repeats this block 15 higher: left is 16 and 31, button 1 is 21 and 36,
  // button 8 is 28 and 43. Both blocks skip one number between down and button 1.
  Code_Constant_AddReal("ev_joystick1_left", 16);
  Code_Constant_AddReal("ev_joystick1_right", 17);
  Code_Constant_AddReal("ev_joystick1_up", 18);
  Code_Constant_AddReal("ev_joystick1_down", 19);
  Code_Constant_AddReal("ev_joystick1_button1", 21);
  Code_Constant_AddReal("ev_joystick1_button2", 22);
  Code_Constant_AddReal("ev_joystick1_button3", 23);
  Code_Constant_AddReal("ev_joystick1_button4", 24);
  Code_Constant_AddReal("ev_joystick1_button5", 25);
  Code_Constant_AddReal("ev_joystick1_button6", 26);
  Code_Constant_AddReal("ev_joystick1_button7", 27);
  Code_Constant_AddReal("ev_joystick1_button8", 28);
  Code_Constant_AddReal("ev_joystick2_left", 31);
  Code_Constant_AddReal("ev_joystick2_right", 32);
  Code_Constant_AddReal("ev_joystick2_up", 33);
  Code_Constant_AddReal("ev_joystick2_down", 34);
  Code_Constant_AddReal("ev_joystick2_button1", 36);
  Code_Constant_AddReal("ev_joystick2_button2", 37);
  Code_Constant_AddReal("ev_joystick2_button3", 38);
  Code_Constant_AddReal("ev_joystick2_button4", 39);
  Code_Constant_AddReal("ev_joystick2_button5", 40);
  Code_Constant_AddReal("ev_joystick2_button6", 41);
  Code_Constant_AddReal("ev_joystick2_button7", 42);
  Code_Constant_AddReal("ev_joystick2_button8", 43);
  // The held buttons are the plain mouse numbers plus 50, but press and release are plus 49,
  // because ev_no_button (3) has no global counterpart: ev_left_press 4 becomes 53.
  Code_Constant_AddReal("ev_global_left_button", 50);
  Code_Constant_AddReal("ev_global_right_button", 51);
  Code_Constant_AddReal("ev_global_middle_button", 52);
  Code_Constant_AddReal("ev_global_left_press", 53);
  Code_Constant_AddReal("ev_global_right_press", 54);
  Code_Constant_AddReal("ev_global_middle_press", 55);
  Code_Constant_AddReal("ev_global_left_release", 56);
  Code_Constant_AddReal("ev_global_right_release", 57);
  Code_Constant_AddReal("ev_global_middle_release", 58);
  Code_Constant_AddReal("ev_mouse_wheel_up", 60);
  Code_Constant_AddReal("ev_mouse_wheel_down", 61);
  Code_Constant_AddReal("ev_outside", 0);
  Code_Constant_AddReal("ev_boundary", 1);
  Code_Constant_AddReal("ev_game_start", 2);
  Code_Constant_AddReal("ev_game_end", 3);
  Code_Constant_AddReal("ev_room_start", 4);
  Code_Constant_AddReal("ev_room_end", 5);
  Code_Constant_AddReal("ev_no_more_lives", 6);
  Code_Constant_AddReal("ev_animation_end", 7);
  Code_Constant_AddReal("ev_end_of_path", 8);
  Code_Constant_AddReal("ev_no_more_health", 9);
  // User event n has the number 10 + n, so ev_user15 is 25; 26 to 29 stay unassigned before
  // ev_close_button.
  Code_Constant_AddReal("ev_user0", 10);
  Code_Constant_AddReal("ev_user1", 11);
  Code_Constant_AddReal("ev_user2", 12);
  Code_Constant_AddReal("ev_user3", 13);
  Code_Constant_AddReal("ev_user4", 14);
  Code_Constant_AddReal("ev_user5", 15);
  Code_Constant_AddReal("ev_user6", 16);
  Code_Constant_AddReal("ev_user7", 17);
  Code_Constant_AddReal("ev_user8", 18);
  Code_Constant_AddReal("ev_user9", 19);
  Code_Constant_AddReal("ev_user10", 20);
  Code_Constant_AddReal("ev_user11", 21);
  Code_Constant_AddReal("ev_user12", 22);
  Code_Constant_AddReal("ev_user13", 23);
  Code_Constant_AddReal("ev_user14", 24);
  Code_Constant_AddReal("ev_user15", 25);
  Code_Constant_AddReal("ev_close_button", 30);
  Code_Constant_AddReal("ev_step_normal", 0);
  Code_Constant_AddReal("ev_step_begin", 1);
  Code_Constant_AddReal("ev_step_end", 2);
  Code_Constant_AddReal("ev_gui", 64);
  Code_Constant_AddReal("ty_real", 0);
  Code_Constant_AddReal("ty_string", 1);
  // With Steam enabled these two names are absent altogether, so looking them up fails instead of
  // giving a value. Every later entry then sits two places earlier, so entry indices must not be
  // stored as fixed numbers.
  if (!steamEnabled) {
    Code_Constant_AddReal("dll_cdecl", 0);
    Code_Constant_AddReal("dll_stdcall", 1);
  }
  // Bit values that can be added together: read-only plus hidden is 1 + 2 = 3. They overlap
  // numerically with the alignment constants, so fa_readonly equals fa_center.
  Code_Constant_AddReal("fa_readonly", 1);
  Code_Constant_AddReal("fa_hidden", 2);
  Code_Constant_AddReal("fa_sysfile", 4);
  Code_Constant_AddReal("fa_volumeid", 8);
  Code_Constant_AddReal("fa_directory", 16);
  Code_Constant_AddReal("fa_archive", 32);
  // Cursor numbers count down from 0 to -22, with -5 left out; a script cannot derive one by
  // position in this list.
  Code_Constant_AddReal("cr_default", 0);
  Code_Constant_AddReal("cr_none", -1);
  Code_Constant_AddReal("cr_arrow", -2);
  Code_Constant_AddReal("cr_cross", -3);
  Code_Constant_AddReal("cr_beam", -4);
  Code_Constant_AddReal("cr_size_nesw", -6);
  Code_Constant_AddReal("cr_size_ns", -7);
  Code_Constant_AddReal("cr_size_nwse", -8);
  Code_Constant_AddReal("cr_size_we", -9);
  Code_Constant_AddReal("cr_uparrow", -10);
  Code_Constant_AddReal("cr_hourglass", -11);
  Code_Constant_AddReal("cr_drag", -12);
  Code_Constant_AddReal("cr_nodrop", -13);
  Code_Constant_AddReal("cr_hsplit", -14);
  Code_Constant_AddReal("cr_vsplit", -15);
  Code_Constant_AddReal("cr_multidrag", -16);
  Code_Constant_AddReal("cr_sqlwait", -17);
  Code_Constant_AddReal("cr_no", -18);
  Code_Constant_AddReal("cr_appstart", -19);
  Code_Constant_AddReal("cr_help", -20);
  Code_Constant_AddReal("cr_handpoint", -21);
  Code_Constant_AddReal("cr_size_all", -22);
  // Shape numbers are separate from the ef_ effect numbers below even where the names agree:
  // pt_shape_star is 4 but ef_star is 6, so the two sets cannot be swapped.
  Code_Constant_AddReal("pt_shape_pixel", 0);
  Code_Constant_AddReal("pt_shape_disk", 1);
  Code_Constant_AddReal("pt_shape_square", 2);
  Code_Constant_AddReal("pt_shape_line", 3);
  Code_Constant_AddReal("pt_shape_star", 4);
  Code_Constant_AddReal("pt_shape_circle", 5);
  Code_Constant_AddReal("pt_shape_ring", 6);
  Code_Constant_AddReal("pt_shape_sphere", 7);
  Code_Constant_AddReal("pt_shape_flare", 8);
  Code_Constant_AddReal("pt_shape_spark", 9);
  Code_Constant_AddReal("pt_shape_explosion", 10);
  Code_Constant_AddReal("pt_shape_cloud", 11);
  Code_Constant_AddReal("pt_shape_smoke", 12);
  Code_Constant_AddReal("pt_shape_snow", 13);
  // Each ps_ family counts from 0 on its own, so ps_shape_line and other ps_ values make sense
  // only for the setting they belong to.
  Code_Constant_AddReal("ps_distr_linear", 0);
  Code_Constant_AddReal("ps_distr_gaussian", 1);
  Code_Constant_AddReal("ps_distr_invgaussian", 2);
  Code_Constant_AddReal("ps_shape_rectangle", 0);
  Code_Constant_AddReal("ps_shape_ellipse", 1);
  Code_Constant_AddReal("ps_shape_diamond", 2);
  Code_Constant_AddReal("ps_shape_line", 3);
  Code_Constant_AddReal("ps_force_constant", 0);
  Code_Constant_AddReal("ps_force_linear", 1);
  Code_Constant_AddReal("ps_force_quadratic", 2);
  Code_Constant_AddReal("ps_deflect_vertical", 0);
  Code_Constant_AddReal("ps_deflect_horizontal", 1);
  Code_Constant_AddReal("ps_change_all", 0);
  Code_Constant_AddReal("ps_change_shape", 1);
  Code_Constant_AddReal("ps_change_motion", 2);
  Code_Constant_AddReal("ef_explosion", 0);
  Code_Constant_AddReal("ef_ring", 1);
  Code_Constant_AddReal("ef_ellipse", 2);
  Code_Constant_AddReal("ef_firework", 3);
  Code_Constant_AddReal("ef_smoke", 4);
  Code_Constant_AddReal("ef_smokeup", 5);
  Code_Constant_AddReal("ef_star", 6);
  Code_Constant_AddReal("ef_spark", 7);
  Code_Constant_AddReal("ef_flare", 8);
  Code_Constant_AddReal("ef_cloud", 9);
  Code_Constant_AddReal("ef_rain", 10);
  Code_Constant_AddReal("ef_snow", 11);
  // Odd values are portrait and even ones landscape, and the flipped form adds 2: portrait 1
  // becomes 3.
  Code_Constant_AddReal("display_landscape", 0);
  Code_Constant_AddReal("display_portrait", 1);
  Code_Constant_AddReal("display_landscape_flipped", 2);
  Code_Constant_AddReal("display_portrait_flipped", 3);
  Code_Constant_AddReal("phy_joint_anchor_1_x", 0);
  Code_Constant_AddReal("phy_joint_anchor_1_y", 1);
  Code_Constant_AddReal("phy_joint_anchor_2_x", 2);
  Code_Constant_AddReal("phy_joint_anchor_2_y", 3);
  Code_Constant_AddReal("phy_joint_reaction_force_x", 4);
  Code_Constant_AddReal("phy_joint_reaction_force_y", 5);
  Code_Constant_AddReal("phy_joint_reaction_torque", 6);
  // Listed before motor speed although its number is higher; the explicit values count here, not
  // the position.
  Code_Constant_AddReal("phy_joint_angle", 8);
  Code_Constant_AddReal("phy_joint_motor_speed", 7);
  Code_Constant_AddReal("phy_joint_motor_torque", 9);
  Code_Constant_AddReal("phy_joint_max_motor_torque", 10);
  Code_Constant_AddReal("phy_joint_translation", 11);
  Code_Constant_AddReal("phy_joint_speed", 12);
  Code_Constant_AddReal("phy_joint_motor_force", 13);
  Code_Constant_AddReal("phy_joint_max_motor_force", 14);
  Code_Constant_AddReal("phy_joint_length_1", 15);
  Code_Constant_AddReal("phy_joint_length_2", 16);
  Code_Constant_AddReal("phy_joint_damping_ratio", 17);
  Code_Constant_AddReal("phy_joint_frequency", 18);
  // One bit per kind of drawing, so shapes with joints is 1 + 2 = 3 and all seven together give
  // 127.
  Code_Constant_AddReal("phy_debug_render_shapes", 1);
  Code_Constant_AddReal("phy_debug_render_joints", 2);
  Code_Constant_AddReal("phy_debug_render_coms", 4);
  Code_Constant_AddReal("phy_debug_render_aabb", 8);
  Code_Constant_AddReal("phy_debug_render_obb", 16);
  Code_Constant_AddReal("phy_debug_render_core_shapes", 32);
  Code_Constant_AddReal("phy_debug_render_collision_pairs", 64);
  // Every clamped model is one above its unclamped form: inverse distance is 1 and 2, linear 3 and
  // 4, exponent 5 and 6.
  Code_Constant_AddReal("audio_falloff_none", 0);
  Code_Constant_AddReal("audio_falloff_inverse_distance", 1);
  Code_Constant_AddReal("audio_falloff_inverse_distance_clamped", 2);
  Code_Constant_AddReal("audio_falloff_linear_distance", 3);
  Code_Constant_AddReal("audio_falloff_linear_distance_clamped", 4);
  Code_Constant_AddReal("audio_falloff_exponent_distance", 5);
  Code_Constant_AddReal("audio_falloff_exponent_distance_clamped", 6);
  Code_Constant_AddReal("audio_old_system", 0);
  Code_Constant_AddReal("audio_new_system", 1);
  Code_Constant_AddReal("audio_mono", 0);
  Code_Constant_AddReal("audio_stereo", 1);
  Code_Constant_AddReal("audio_3d", 2);
  // The overlay, leaderboard and ugc_ names are registered whatever steamEnabled says, so finding
  // one of them does not show that Steam is on.
  Code_Constant_AddReal("ov_friends", 0);
  Code_Constant_AddReal("ov_community", 1);
  Code_Constant_AddReal("ov_players", 2);
  Code_Constant_AddReal("ov_settings", 3);
  Code_Constant_AddReal("ov_gamegroup", 4);
  Code_Constant_AddReal("ov_achievements", 5);
  Code_Constant_AddReal("lb_sort_none", 0);
  Code_Constant_AddReal("lb_sort_ascending", 1);
  Code_Constant_AddReal("lb_sort_descending", 2);
  Code_Constant_AddReal("lb_disp_none", 0);
  Code_Constant_AddReal("lb_disp_numeric", 1);
  Code_Constant_AddReal("lb_disp_time_sec", 2);
  Code_Constant_AddReal("lb_disp_time_ms", 3);
  Code_Constant_AddReal("ugc_result_success", 1);
  Code_Constant_AddReal("ugc_filetype_community", 0);
  Code_Constant_AddReal("ugc_filetype_microtrans", 1);
  Code_Constant_AddReal("ugc_visibility_public", 0);
  Code_Constant_AddReal("ugc_visibility_friends_only", 1);
  Code_Constant_AddReal("ugc_visibility_private", 2);
  // These names contain capitals. Code_Constant_ValueOfName needs the exact spelling, while
  // Code_Constant_Find also accepts other letter case.
  Code_Constant_AddReal("ugc_query_RankedByVote", 0);
  Code_Constant_AddReal("ugc_query_RankedByPublicationDate", 1);
  Code_Constant_AddReal("ugc_query_AcceptedForGameRankedByAcceptanceDate", 2);
  Code_Constant_AddReal("ugc_query_RankedByTrend", 3);
  Code_Constant_AddReal("ugc_query_FavoritedByFriendsRankedByPublicationDate", 4);
  Code_Constant_AddReal("ugc_query_CreatedByFriendsRankedByPublicationDate", 5);
  Code_Constant_AddReal("ugc_query_RankedByNumTimesReported", 6);
  Code_Constant_AddReal("ugc_query_CreatedByFollowedUsersRankedByPublicationDate", 7);
  Code_Constant_AddReal("ugc_query_NotYetRated", 8);
  Code_Constant_AddReal("ugc_query_RankedByTotalVotesAsc", 9);
  Code_Constant_AddReal("ugc_query_RankedByVotesUp", 10);
  Code_Constant_AddReal("ugc_query_RankedByTextSearch", 11);
  Code_Constant_AddReal("ugc_sortorder_CreationOrderDesc", 0);
  Code_Constant_AddReal("ugc_sortorder_CreationOrderAsc", 1);
  Code_Constant_AddReal("ugc_sortorder_TitleAsc", 2);
  Code_Constant_AddReal("ugc_sortorder_LastUpdatedDesc", 3);
  Code_Constant_AddReal("ugc_sortorder_SubscriptionDateDesc", 4);
  Code_Constant_AddReal("ugc_sortorder_VoteScoreDesc", 5);
  Code_Constant_AddReal("ugc_sortorder_ForModeration", 6);
  Code_Constant_AddReal("ugc_list_Published", 0);
  Code_Constant_AddReal("ugc_list_VotedOn", 1);
  Code_Constant_AddReal("ugc_list_VotedUp", 2);
  Code_Constant_AddReal("ugc_list_VotedDown", 3);
  Code_Constant_AddReal("ugc_list_WillVoteLater", 4);
  Code_Constant_AddReal("ugc_list_Favorited", 5);
  Code_Constant_AddReal("ugc_list_Subscribed", 6);
  Code_Constant_AddReal("ugc_list_UsedOrPlayed", 7);
  Code_Constant_AddReal("ugc_list_Followed", 8);
  Code_Constant_AddReal("ugc_match_Items", 0);
  Code_Constant_AddReal("ugc_match_Items_Mtx", 1);
  Code_Constant_AddReal("ugc_match_Items_ReadyToUse", 2);
  Code_Constant_AddReal("ugc_match_Collections", 3);
  Code_Constant_AddReal("ugc_match_Artwork", 4);
  Code_Constant_AddReal("ugc_match_Videos", 5);
  Code_Constant_AddReal("ugc_match_Screenshots", 6);
  Code_Constant_AddReal("ugc_match_AllGuides", 7);
  Code_Constant_AddReal("ugc_match_WebGuides", 8);
  Code_Constant_AddReal("ugc_match_IntegratedGuides", 9);
  Code_Constant_AddReal("ugc_match_UsableInGame", 10);
  Code_Constant_AddReal("ugc_match_ControllerBindings", 11);
  Code_Constant_AddReal("timezone_local", 0);
  Code_Constant_AddReal("timezone_utc", 1);
  // Runs last, so the platform names end the built-in part of the table and would win over an
  // equal name registered above.
  InitOSConstants();
}
