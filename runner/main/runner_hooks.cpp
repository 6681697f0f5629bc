/*
 * Connects lower layers to higher ones by handing them function pointers and small adapters. The
 * result-map adapters let asynchronous events build, refill, identify and destroy script maps
 * through plain ids. The game adapters read g_Run, g_Options and g_GameData when they are called,
 * not when they are installed, so the hooks can be set before the game data is loaded. The second
 * installer adds what only a running game can answer, such as its speed and its events.
 */
#include "main/runner_hooks.h"

#include "main/asset_lookups.h"
#include "main/command_line.h"

#include <vector>

#include "audio/mci.h"
#include "audio/audio_debug.h"
#include "audio/ogg_audio.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "core/timing.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "ds/ds_tables.h"
#include "font/debug_overlay.h"
#include "font/text_layout.h"
#include "gamedata/compiled_game_link.h"
#include "gamedata/game_data.h"
#include "gamedata/game_options.h"
#include "gamedata/script_table.h"
#include "graphics/background_draw.h"
#include "graphics/debug_timing.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "input/debug_overlay_input.h"
#include "graphics/surfaces.h"
#include "input/input_state.h"
#include "ds/json_values.h"
#include "ds/secure_map.h"
#include "gamedata/extension.h"
#include "io/async_event.h"
#include "io/async_map.h"
#include "io/http_request.h"
#include "io/load_save.h"
#include "io/load_save_file.h"
#include "main/platform_process.h"
#include "particle/particle.h"
#include "physics/physics.h"
#include "room/collision_tree.h"
#include "room/event_names.h"
#include "room/event_passes.h"
#include "room/object_table.h"
#include "room/room_draw_link.h"
#include "room/room_layers.h"
#include "room/run_state.h"
#include "room/time_line.h"
#include "room/collision_pass.h"
#include "room/instance_path.h"
#include "sprite/sprite_draw.h"
#include "sprite/sprite_skeleton.h"
#include "core/frame_clock.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "variable/variable_list.h"
#include "vm/vm_calls.h"

namespace {

// A count of zero or less gives an empty array, since a negative one cast to size_t would ask for
// a huge allocation.
int CreateResultMap(const AsyncMapPair* pairs, int count) {
  std::vector<DSMapPair> entries(static_cast<size_t>(count > 0 ? count : 0));
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = {pairs[i].key, pairs[i].real, pairs[i].text};
  return DS_Map_CreateFromPairs(count, entries.data());
}

void DestroyResultMap(int id) { DS_Map_Destroy(id); }

// A map slot's serial changes whenever its occupant does; a free slot answers 0.
uint64_t ResultMapIdentity(int id) {
  const DSIdTable* table = DSTable_Of(DS_TYPE_MAP);
  // The lookup must come before the serial is read, so that an id without a map never indexes the
  // array.
  if (!table || !DSTable_Lookup(table, id)) return 0;
  return table->serials[id];
}

// Replaces the contents but keeps the id, so whoever holds that id sees the new values. A missing
// map is reported with false and nothing is created. A pair with text is stored as a string and
// its number is ignored; a null text selects the number.
bool RefillResultMap(int id, const AsyncMapPair* pairs, int count) {
  if (!DS_Map_Get(id)) return false;
  DS_Map_Clear(id);
  for (int i = 0; i < count; ++i) {
    if (pairs[i].text)
      DS_Map_AddStringUnchecked(id, pairs[i].key, pairs[i].text);
    else
      DS_Map_AddRealUnchecked(id, pairs[i].key, pairs[i].real);
  }
  return true;
}

// Ends the game through the pending room, the same field that carries room changes, instead of
// stopping the process on the spot.
void EndGame(int32_t code) { g_Run.pendingRoom = code; }
bool AllErrorsFatal() { return g_Options.everyErrorFatal; }
// The pointer belongs to g_GameData's string and holds only while that string is unchanged.
const char* DisplayName() { return g_GameData.displayName.c_str(); }

}  // namespace

void Runner_InstallHooks() {
  FunctionIdLookups lookups;
  lookups.findScript = ScriptTable_FindByName;
  lookups.findExtensionFunction = Extension_FindFunction;
  // Evaluated at each call, so a link set after installation is still noticed.
  lookups.compiledCodeMode = [] { return g_CompiledGameLink != nullptr; };
  FunctionId_SetLookups(lookups);
  VM_InstallCodeRunner();
  GR_Surface_InstallBufferHooks();
  RunError_SetNameHooks(Event_GetName, ObjectTable_GetName, TimeLine_GetName);
  AsyncMap_SetHooks(CreateResultMap, DestroyResultMap);
  AsyncMap_SetRefillHook(RefillResultMap);
  AsyncMap_SetIdentityHook(ResultMapIdentity);
  Async_SetWorkerPoll(Http_PollWorkers);
  SecureMap_SetJsonCodec(Json_SecureEncode, Json_SecureDecode);
  VariableList_InstallObjectOps();
  GR_SetSurfaceFreeAllHook(GR_Surface_FreeForReset);
  SpriteDraw_InstallHooks();
  BackgroundDraw_InstallHooks();
  Asset_InstallNameLookups();
  Text_InstallDrawHooks();
  OggAudio_Install();
  Mci_InstallMusic();
  // Passes the address, so the audio side can follow the word as the overlay drawer below updates
  // it.
  AudioDebug_SetOverlayFlagsWord(&g_Runner.debugOverlay);
  DebugOverlay_ResetGesture();
  DebugTiming_SetOverlayDrawer([] {
    const int w = g_Display.backBufferWidth, h = g_Display.backBufferHeight;
    // Input is handled first, so a change of flags shows in the same drawing.
    g_Runner.debugOverlay = DebugOverlay_HandleInput(g_Runner.debugOverlay, w, h);
    DebugOverlay_Draw(g_Runner.debugOverlay, w, h);
    AudioDebug_DrawOverlay();
  });
  Layer_InstallInstanceServices();
  Physics_InstallHooks();
  static bool flushAdded = false;  // the flush list only grows
  // The static flag keeps a repeated installation from adding the same flush a second time.
  if (!flushAdded) RunError_AddFlushHook(LoadSave_FlushAll);
  flushAdded = true;
}

void Runner_InstallRunHooks() {
  RunErrorGameHooks hooks;
  hooks.endGame = EndGame;
  hooks.clearInput = Input_Clear;
  hooks.allErrorsFatal = AllErrorsFatal;
  hooks.displayName = DisplayName;
  hooks.pumpMessages = Platform_PumpMessages;
  RunError_SetGameHooks(hooks);
  Async_SetEventDispatch(Event_DispatchAsync);
  // Run-time errors, timing and input share one pump, so a window closed while any of them is
  // pumping also clears the run flag.
  Timing_SetMessagePump(Platform_PumpMessages);
  Input_SetMessagePump(Platform_PumpMessages);
  RoomDrawLink_Install();
  Particles_InstallHooks();
  CollisionTree_InstallServices();
  // Skeleton animations run at the game's speed; scripts move bones in the animation-update event.
  g_SkeletonGameSpeed = [] {
    // The newer format takes its speed from the game clock; otherwise the current room decides, so
    // a room speed of 60 gives 60. With no current room, 30 is used and the null pointer is not
    // read.
    if (g_GameData.newFormat) return static_cast<float>(g_GameClock.GetFps());
    const CGameRoom* room = Run_CurrentRoom();
    return room ? static_cast<float>(room->speed) : 30.0f;
  };
  g_SkeletonAnimationUpdate = [](CInstance* in) { PerformEventInstance(in, in, EV_OTHER, EV_OTHER_ANIMATION_UPDATE); };
  // Solid instances that collide move on along their paths before they are tested again.
  g_CollisionAdvancePath = [](CInstance* in) { Instance_AdvancePath(in); };
}
