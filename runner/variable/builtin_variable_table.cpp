/*
 * Keeps the registered built-in variables in a fixed array and finds them by name through a hash
 * map. Registration appends a name with its accessors, and the position becomes the id that other
 * code uses to index the array directly. The map is only a cache: changing the table through these
 * functions marks it stale, and the next search rebuilds it. Code that writes to the public array
 * or count itself does not mark it. The list of game-wide names at the end is separate from the
 * table, so being in one says nothing about being in the other.
 */
#include "variable/builtin_variable_table.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "core/memory_manager.h"
#include "core/run_error.h"

BuiltinVariableEntry g_BuiltinVariables[BUILTIN_VARIABLE_CAPACITY];
int32_t g_BuiltinVariableCount = 0;

namespace {
// Each name's first id, built again at the first search after the table changed: every variable
// name of a game's start is searched here first, and a scan per name cost more than the start.
std::unordered_map<std::string, int32_t> g_BuiltinIds;
// False whenever the map may disagree with the table. The map's keys are copies, so freeing a
// table name leaves no dangling key, only an outdated id that this flag keeps from being used.
bool g_BuiltinIdsCurrent = false;
}  // namespace

// Duplicate names are accepted and get their own id, but a search by name returns the earlier
// entry.
void Variable_BuiltIn_Add(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter) {
  if (g_BuiltinVariableCount == BUILTIN_VARIABLE_CAPACITY) {
    Platform_ShowMessageBox("INTERNAL ERROR: Adding too many variables");
    return;
  }
  BuiltinVariableEntry& e = g_BuiltinVariables[g_BuiltinVariableCount];
  // A slot at the count can still hold a name if the public count was set back without clearing
  // the table; freeing it here avoids a leak.
  if (e.name) {
    MemoryManager_Free(e.name);
    e.name = nullptr;
  }
  e.name = String_Duplicate(name);
  e.getter = getter;
  e.setter = setter;
  e.settable = setter ? 1 : 0;
  ++g_BuiltinVariableCount;
  // Only the flag changes, so a long run of registrations costs one rebuild at the next search
  // instead of one per call.
  g_BuiltinIdsCurrent = false;
}

int32_t Variable_BuiltIn_Find(const char* name) {
  // Must come before the lookup, which builds a std::string from the name and cannot take null.
  if (!name) return -1;
  if (!g_BuiltinIdsCurrent) {
    g_BuiltinIds.clear();
    // emplace leaves an existing key alone, so a name registered at 3 and again at 9 is found as
    // 3. Entries zeroed since registration have no name and are skipped.
    for (int32_t i = 0; i < g_BuiltinVariableCount; ++i)
      if (g_BuiltinVariables[i].name) g_BuiltinIds.emplace(g_BuiltinVariables[i].name, i);
    g_BuiltinIdsCurrent = true;
  }
  auto found = g_BuiltinIds.find(name);
  return found != g_BuiltinIds.end() ? found->second : -1;
}

// The text belongs to the table and is gone once the entry is cleared. An id inside the count
// whose entry was zeroed gives null, not the placeholder.
const char* Variable_BuiltIn_GetName(int32_t id) {
  if (id < 0 || id >= g_BuiltinVariableCount) return "<unknown built-in variable>";
  return g_BuiltinVariables[id].name;
}

// Because the count stays, ids are not reused: with 200 entries zeroed, the next registration gets
// id 200, and the old names are no longer found.
void Variable_BuiltIn_ZeroEntries() {
  // Names left by a previous run are freed before the entries are zeroed; the count stays.
  for (auto& e : g_BuiltinVariables) {
    if (e.name) MemoryManager_Free(e.name);
    e = BuiltinVariableEntry{};
  }
  // Without this a search could still return the id of an entry whose getter is now null.
  g_BuiltinIdsCurrent = false;
}

// The loop covers the whole capacity, not just the count, so a name left beyond the count is freed
// as well. Ids start at 0 again afterwards, so ids kept from before must be looked up anew.
void Variable_BuiltIn_Clear() {
  for (auto& e : g_BuiltinVariables) {
    if (e.name) MemoryManager_Free(e.name);
    e = BuiltinVariableEntry{};
  }
  g_BuiltinVariableCount = 0;
  g_BuiltinIdsCurrent = false;
}

int32_t Variable_BuiltIn_Count() { return g_BuiltinVariableCount; }

// Points into the table itself: the address stays valid, but clearing or registering again changes
// what it shows.
const BuiltinVariableEntry* Variable_BuiltIn_Entry(int32_t id) {
  if (id < 0 || id >= g_BuiltinVariableCount) return nullptr;
  return &g_BuiltinVariables[id];
}

bool Get_Pending(CInstance*, int32_t, ScriptValue* out) {
  // The release drops whatever out held, so a caller that ignores the false answer does not read
  // an earlier value.
  ScriptValue_Release(out);
  return false;
}

bool SV_Pending(CInstance*, int32_t, ScriptValue*) { return false; }

bool BuiltinVariable_IsGlobalName(const char* name) {
  // The names that are not fields of an instance: instances of the object runtime get accessor
  // properties for every other built-in variable.
  static const char* const kGlobalNames[] = {
    "application_surface",
    "argument",
    "argument0",
    "argument1",
    "argument10",
    "argument11",
    "argument12",
    "argument13",
    "argument14",
    "argument15",
    "argument2",
    "argument3",
    "argument4",
    "argument5",
    "argument6",
    "argument7",
    "argument8",
    "argument9",
    "argument_count",
    "argument_relative",
    "async_load",
    "background_alpha",
    "background_blend",
    "background_color",
    "background_colour",
    "background_foreground",
    "background_height",
    "background_hspeed",
    "background_htiled",
    "background_index",
    "background_showcolor",
    "background_showcolour",
    "background_visible",
    "background_vspeed",
    "background_vtiled",
    "background_width",
    "background_x",
    "background_xscale",
    "background_y",
    "background_yscale",
    "browser_height",
    "browser_width",
    "caption_health",
    "caption_lives",
    "caption_score",
    "current_day",
    "current_hour",
    "current_minute",
    "current_month",
    "current_second",
    "current_time",
    "current_weekday",
    "current_year",
    "cursor_sprite",
    "debug_mode",
    "delta_time",
    "display_aa",
    "error_last",
    "error_occurred",
    "event_action",
    "event_number",
    "event_object",
    "event_type",
    "fps",
    "fps_real",
    "game_display_name",
    "game_id",
    "game_project_name",
    "game_save_id",
    "quillforge_version",
    "health",
    "instance_count",
    "instance_id",
    "keyboard_key",
    "keyboard_lastchar",
    "keyboard_lastkey",
    "keyboard_string",
    "lives",
    "mouse_button",
    "mouse_lastbutton",
    "mouse_x",
    "mouse_y",
    "os_browser",
    "os_device",
    "os_type",
    "os_version",
    "pointer_invalid",
    "pointer_null",
    "program_directory",
    "room",
    "room_caption",
    "room_first",
    "room_height",
    "room_last",
    "room_persistent",
    "room_speed",
    "room_width",
    "score",
    "secure_mode",
    "show_health",
    "show_lives",
    "show_score",
    "temp_directory",
    "transition_color",
    "transition_kind",
    "transition_steps",
    "undefined",
    "view_angle",
    "view_current",
    "view_enabled",
    "view_hborder",
    "view_hport",
    "view_hspeed",
    "view_hview",
    "view_object",
    "view_surface_id",
    "view_camera",
    "view_vborder",
    "view_visible",
    "view_vspeed",
    "view_wport",
    "view_wview",
    "view_xport",
    "view_xview",
    "view_yport",
    "view_yview",
  };
  // A plain scan, so the list needs no sorting. The name must not be null. A new game-wide
  // variable has to be added to the list, or it is taken for an instance field.
  for (const char* global : kGlobalNames)
    if (std::strcmp(global, name) == 0) return true;
  return false;
}
