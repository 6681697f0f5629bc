/*
 * Connects a running game to a remote debugger: it answers questions about the game's state and
 * lets the debugger pause, step and evaluate watch code. Debug_OpenServer installs the hooks and
 * Debug_CloseServer takes them out again. Polling the server, from TickDebugger, the paused loop
 * or the keep-alive thread, hands packets to ProcessDebugPacket, which either changes the run
 * state or builds one reply through Debug_ReadCommand. g_DebugLink carries the pause and step
 * state from those packets to Debug_BreakBeforeInstruction, which decides whether to stop before
 * an instruction.
 */
#include "vm/debug_link.h"

#include <malloc.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "code/frame_profiler.h"
#include "core/console.h"
#include "core/run_error.h"
#include "core/thread.h"
#include "core/timing.h"
#include "gamedata/game_data.h"
#include "graphics/debug_timing.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "graphics/device_texture.h"
#include "graphics/texture_slots.h"
#include "graphics/window_screen.h"
#include "input/dialogs.h"
#include "input/input_state.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/debug_packet.h"
#include "io/net_socket.h"
#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/instance_id_map.h"
#include "object/lm_object_base.h"
#include "platform/video/video.h"
#include "room/input_events.h"
#include "room/instance_collision.h"
#include "room/run_state.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_names.h"
#include "vm/breakpoints.h"
#include "vm/debug_info.h"
#include "vm/debug_values.h"
#include "vm/interpreter.h"
#include "vm/vm_calls.h"
#include "vm/vm_stack.h"

DebugLink g_DebugLink;

namespace {

constexpr int32_t kLogCapacity = 32768;
// Local slots of a watch run when no interpreter frame lends its own.
constexpr int32_t kWatchLocals = 32;

// Null while no server is open; polling, the paused loop and the keep-alive thread's start all
// depend on it.
lmServer* g_Server = nullptr;
std::vector<char> g_Log;  // made on first use
// Bytes of text in g_Log without the closing NUL; back to 0 each time the log is sent.
int32_t g_LogUsed = 0;
// Non-null only while the keep-alive thread exists.
CThread* g_KeepAlive = nullptr;
// Self and other of a watch that runs with no interpreter frame. Made by the first evaluation,
// deleted by Debug_CloseServer.
CInstance* g_WatchSelf = nullptr;
// String operands of the watch in hand. WatchString gives out pointers into these entries, so the
// list is cleared only after the watch's result has been written and released.
std::vector<std::string> g_WatchStrings;

void PollServer() {
  if (g_Server) g_Server->Tick();
}

int64_t Now() { return Timing_GetMicroseconds(); }

// The flag is held in two places; setting both here keeps them equal.
void SetPausedFlag(bool paused) {
  g_DebugLink.paused = paused;
  g_Run.debuggerPaused = paused;
}

const char* WatchString(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_WatchStrings.size()) return nullptr;
  return g_WatchStrings[static_cast<size_t>(index)].c_str();
}

// A request string as text: the debugger counts the terminating NUL in its length; the text ends
// at the first NUL either way.
bool ReadText(DebugRequestReader* r, std::string* out) {
  if (!r->String(out)) return false;
  const size_t nul = out->find('\0');
  if (nul != std::string::npos) out->resize(nul);
  return true;
}

// Heap use as the allocator reports it, including blocks mapped on their own, less the debugger's
// receive buffer, reply buffer and log, so that being watched does not show as memory of the game.
// The figure stops at 0.
uint32_t MemoryInUse() {
  const struct mallinfo2 info = mallinfo2();
  int64_t used = static_cast<int64_t>(info.uordblks) + static_cast<int64_t>(info.hblkhd);
  if (g_Server && g_Server->main) used -= static_cast<int64_t>(g_Server->main->receive.size());
  used -= DEBUG_REPLY_BUFFER_SIZE;
  used -= g_Log.empty() ? 0 : kLogCapacity;
  return static_cast<uint32_t>(used < 0 ? 0 : used);
}

// The profiler's figures since the last status reply.
void Debug_WriteFrameData(IBuffer* reply) {
  CFrameProfiler::FrameData d;
  // Without figures the reply holds a single zero frame count and none of the fields below.
  if (!g_FrameProfiler.TakeFrameData(&d)) return DebugReply_S32(reply, 0);
  DebugReply_S32(reply, d.frameCount);
  DebugReply_F32(reply, static_cast<float>(d.frameTime) / 1000.0f);
  DebugReply_F32(reply, static_cast<float>(d.stepTime) / 1000.0f);
  DebugReply_F32(reply, static_cast<float>(d.framePeriod) / 1000.0f);
  DebugReply_S32(reply, static_cast<int32_t>(d.nodes.size()));
  // The node count is written in any case, but records follow only from two nodes up: a count of 1
  // has no record behind it.
  if (d.nodes.size() > 1) {
    for (const CFrameProfiler::Node& n : d.nodes) {
      // The top 4 bits of the key are moved to a decimal place of their own: key 0x20000005 is
      // sent as 2 * 100000 + 5 = 200005.
      DebugReply_U32(reply, (n.key >> 28) * 100000u + (n.key & 0x0FFFFFFFu));
      DebugReply_U32(reply, static_cast<uint32_t>(n.calls));
      DebugReply_U32(reply, static_cast<uint32_t>(n.time));
      DebugReply_S32(reply, n.firstChild);
      DebugReply_S32(reply, n.nextSibling);
    }
  }
  DebugReply_U32(reply, d.keepsHistory ? 1 : 0);
  for (uint32_t word : d.history) DebugReply_U32(reply, word);
}

// --- Read commands ---

void CmdStatus(IBuffer* reply, DebugRequestReader* r) {
  uint32_t a = 0;
  int32_t flags = 0;
  if (!r->U32(&a) || !r->S32(&flags)) return;
  DebugReply_U32(reply, g_DebugLink.paused ? 1 : 0);
  // The request's first word is sent back unchanged.
  DebugReply_U32(reply, a);
  // No frame counted since the last status: the rate reads 0.
  const int32_t fps = g_DebugLink.fpsCount > 0 ? static_cast<int32_t>(g_DebugLink.fpsSum / static_cast<float>(g_DebugLink.fpsCount)) : 0;
  // The sum and count restart here, so each status averages only the frames since the one before:
  // a sum of 118 over 2 frames gives 59.
  g_DebugLink.fpsSum = 0.0f;
  g_DebugLink.fpsCount = 0;
  DebugReply_S32(reply, fps);
  DebugReply_U32(reply, MemoryInUse());
  DebugReply_U64(reply, 0);
  Debug_WriteLogBuffer(reply);
  // Bit 0 of the flags switches the profiler on; bit 1 switches frame pacing off.
  // Debugger_SetConnected undoes both when the debugger goes away.
  g_FrameProfiler.SetEnabled((flags & 1) != 0);
  g_Run.framePacing = (flags & 2) == 0;
  Debug_WriteFrameData(reply);
}

void CmdInstances(IBuffer* reply, DebugRequestReader* r) {
  uint32_t n = 0;
  // A count that cannot be read is answered as a count of 0, so the reply keeps its form. The
  // other list commands do the same.
  if (!r->Count(&n, 4)) return DebugReply_U32(reply, 0);
  DebugReply_U32(reply, n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t id = 0;
    r->U32(&id);
    DebugReply_U32(reply, id);
    // An id without an instance is still echoed and followed by 0, which keeps the answers in step
    // with the questions.
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id));
    if (!in) {
      DebugReply_U32(reply, 0);
      continue;
    }
    DebugReply_U32(reply, 1);
    Debug_WriteInstance(reply, in);
  }
}

void CmdObjects(IBuffer* reply, DebugRequestReader* r) {
  uint32_t n = 0;
  if (!r->Count(&n, 8)) return DebugReply_U32(reply, 0);
  DebugReply_U32(reply, n);
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t address = 0;
    r->U64(&address);
    DebugReply_U64(reply, address);
    // The address comes from the request, so it is looked up and not used as a pointer; without a
    // match the answer is 0.
    LMObjectBase* object = Debug_FindObject(address);
    if (!object) {
      DebugReply_U32(reply, 0);
      continue;
    }
    DebugReply_U32(reply, 1);
    Debug_WriteObjectProperties(reply, object, true);
  }
}

void CmdArrays(IBuffer* reply, DebugRequestReader* r) {
  uint32_t n = 0;
  if (!r->Count(&n, 12)) return DebugReply_U32(reply, 0);
  DebugReply_U32(reply, n);
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t address = 0;
    int32_t start = 0;
    r->U64(&address);
    r->S32(&start);
    DebugReply_U64(reply, address);
    const RefArray* array = Debug_FindArray(address);
    const int32_t rows = array && array->rows ? array->rowCount : 0;
    int32_t count;
    // A negative start asks for the whole array, granted up to 10 rows; a longer one answers with
    // its row count and no rows. Otherwise at most 10 rows follow from start: of 25 rows, start 20
    // gives 5 and start 30 gives none.
    if (start < 0) {
      start = 0;
      count = rows <= 10 ? rows : 0;
    } else {
      count = rows - start;
      if (count < 0) count = 0;
      if (count > 10) count = 10;
    }
    DebugReply_U32(reply, static_cast<uint32_t>(rows));
    DebugReply_U32(reply, static_cast<uint32_t>(start));
    DebugReply_U32(reply, static_cast<uint32_t>(count));
    for (int32_t row = start; row < start + count; ++row) {
      const ArrayRow& line = array->rows[row];
      const int32_t length = line.items ? line.length : 0;
      DebugReply_U32(reply, static_cast<uint32_t>(length));
      for (int32_t c = 0; c < length; ++c) Debug_WriteValue(reply, &line.items[c]);
    }
  }
}

void CmdDataStructures(IBuffer* reply, DebugRequestReader* r) {
  uint32_t n = 0;
  if (!r->Count(&n, 12)) return DebugReply_U32(reply, 0);
  DebugReply_U32(reply, n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t type = 0, index = 0, start = 0;
    r->U32(&type);
    r->U32(&index);
    r->U32(&start);
    DebugReply_U32(reply, type);
    DebugReply_U32(reply, index);
    // The echoed start is raised to 0, while the writers below receive the value as it was sent.
    DebugReply_U32(reply, static_cast<int32_t>(start) < 0 ? 0 : start);
    const int32_t at = static_cast<int32_t>(index);
    const int32_t from = static_cast<int32_t>(start);
    switch (type) {
      case 0: Debug_WriteDsList(reply, at, from); break;
      case 1: Debug_WriteDsMap(reply, at, from); break;
      case 2: Debug_WriteDsStack(reply, at, from); break;
      case 3: Debug_WriteDsQueue(reply, at, from); break;
      case 4: Debug_WriteDsPriority(reply, at, from); break;
      case 5: Debug_WriteDsGrid(reply, at, from); break;
      // An unknown type ends after the three echoed words.
      default: break;
    }
  }
}

void CmdBuffers(IBuffer* reply, DebugRequestReader* r) {
  uint32_t n = 0;
  if (!r->Count(&n, 8)) return DebugReply_U32(reply, 0);
  DebugReply_U32(reply, n);
  for (uint32_t i = 0; i < n; ++i) {
    int32_t id = 0;
    uint32_t block = 0;
    r->S32(&id);
    r->U32(&block);
    DebugReply_U32(reply, static_cast<uint32_t>(id));
    IBuffer* buffer = Buffer_Get(id);
    // The reply can itself be the buffer asked for. It grows while it is written, so it is
    // answered like a missing one and not copied into itself.
    if (!buffer || buffer == reply) {
      DebugReply_U32(reply, 0xFFFFFFFFu);
      continue;
    }
    const int64_t size = buffer->size;
    int64_t offset = static_cast<int64_t>(block) * 1024;
    // A block past the end gives the last one. With 2500 bytes, block 7 would start at 7168 and is
    // moved to 2048, leaving 452 bytes. The size - 1 matters for exact multiples: 2048 bytes end
    // in the block at 1024, not in an empty one at 2048.
    if (offset >= size) offset = size > 0 ? ((size - 1) / 1024) * 1024 : 0;
    int64_t length = size - offset;
    if (length < 0) length = 0;
    if (length > 1024) length = 1024;
    DebugReply_U32(reply, static_cast<uint32_t>(size));
    DebugReply_U32(reply, static_cast<uint32_t>(buffer->type));
    DebugReply_U32(reply, static_cast<uint32_t>(buffer->alignment));
    DebugReply_U32(reply, static_cast<uint32_t>(buffer->position));
    DebugReply_U32(reply, static_cast<uint32_t>(offset));
    DebugReply_U32(reply, static_cast<uint32_t>(length));
    if (length > 0) reply->WriteBlock(buffer->data + offset, 1, static_cast<int>(length));
  }
}

void CmdSetDsItem(IBuffer* reply, DebugRequestReader* r) {
  uint32_t type = 0, index = 0, i = 0, j = 0, kind = 0;
  bool read = r->U32(&type) && r->U32(&index) && r->U32(&i) && r->U32(&j) && r->U32(&kind);
  ScriptValue value;
  // Undefined from the start, so the release at the end is valid on every path, also when the
  // request breaks off early.
  ScriptValue_InitUndefined(&value);
  if (read && kind == 1) {
    std::string text;
    read = ReadText(r, &text);
    if (read) ScriptValue_InitString(&value, text.c_str());
  } else if (read) {
    uint64_t bits = 0;
    // Any kind other than 1 carries the 64 bits of a double, copied bit for bit.
    read = r->U64(&bits);
    double d = 0;
    std::memcpy(&d, &bits, 8);
    ScriptValue_InitReal(&value, d);
  }
  bool set = false;
  if (read) {
    const int32_t at = static_cast<int32_t>(index), x = static_cast<int32_t>(i), y = static_cast<int32_t>(j);
    switch (type) {
      case 0: set = Debug_SetDsListItem(at, x, &value); break;
      case 1: set = Debug_SetDsMapItem(at, x, &value); break;
      case 2: set = Debug_SetDsStackItem(at, x, &value); break;
      case 3: set = Debug_SetDsQueueItem(at, x, &value); break;
      case 4: set = Debug_SetDsPriorityItem(at, x, &value); break;
      // Only the grid uses the second index; for the other types it is read and left unused.
      case 5: set = Debug_SetDsGridCell(at, x, y, &value); break;
      default: break;
    }
  }
  ScriptValue_Release(&value);
  DebugReply_U32(reply, set ? 1 : 0);
}

void CmdImages(IBuffer* reply, DebugRequestReader* r) {
  uint32_t n = 0;
  if (!r->Count(&n, 8)) return DebugReply_U32(reply, 0);
  DebugReply_U32(reply, n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t id = 0, isTexture = 0;
    r->U32(&id);
    r->U32(&isTexture);
    int32_t slot = static_cast<int32_t>(id), surface = -1;
    // With isTexture 0 the id is a surface and its texture slot is looked up; otherwise the id is
    // the slot itself and the surface is reported as -1.
    if (isTexture == 0) {
      surface = static_cast<int32_t>(id);
      const SurfaceRecord* record = GR_Surface_Find(surface);
      slot = record ? record->slot : -1;
    }
    CTexture* texture = Video_Device() && slot >= 0 ? GR_Texture_Get(slot) : nullptr;
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    if (texture) {
      width = texture->Width();
      height = texture->Height();
      pixels = GR_Surface_ReadPixels(texture, 0, 0, width, height);
    }
    // A missing slot, device or pixel copy is answered by a single -1 in place of the slot, with
    // no size or data after it.
    if (!pixels) {
      DebugReply_S32(reply, -1);
      continue;
    }
    // Four bytes per pixel: 64 by 32 gives 8192.
    const uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u;
    DebugReply_S32(reply, slot);
    DebugReply_S32(reply, surface);
    DebugReply_U32(reply, static_cast<uint32_t>(width));
    DebugReply_U32(reply, static_cast<uint32_t>(height));
    DebugReply_U32(reply, bytes);
    reply->WriteBlock(pixels, 1, static_cast<int>(bytes));
    // The pixel copy is owned here and has to be freed once the reply holds the bytes.
    MemoryManager_Free(pixels);
  }
}

void CmdVMState(IBuffer* reply, DebugRequestReader* r) {
  int32_t flags = 0;
  if (!r->S32(&flags)) return;
  // This word tells the debugger which of two layouts follows: the game state while running, the
  // interpreter state while paused.
  DebugReply_U32(reply, g_DebugLink.paused ? 1 : 0);
  if (!g_DebugLink.paused) return Debug_WriteGameState(reply, flags);
  DebugReply_U32(reply, MemoryInUse());
  DebugReply_U64(reply, 0);
  Debug_WriteVMState(reply, flags);
}

// --- Watches ---

// A word of the watch's code at `offset` (checked to lie inside it) changed by `change`.
bool PatchWord(std::vector<uint8_t>* code, int64_t offset, uint32_t (*change)(uint32_t old, uint32_t arg), uint32_t arg) {
  // The offset is signed and 64-bit because callers add or subtract 4 from a 32-bit request value:
  // 0 - 4 arrives as -4 and is refused, where 32 bits would wrap.
  if (offset < 0 || offset % 4 != 0 || offset + 4 > static_cast<int64_t>(code->size())) return false;
  uint8_t* at = code->data() + offset;
  VMStack_Write<uint32_t>(at, change(VMStack_Read<uint32_t>(at), arg));
  return true;
}

// The id the game's code reads a variable of the name by, for an instruction of the instance field
// `scope`: as the loader links the game's own code (per-scope tables for newer game data, the one
// name list before), so a watch reads the variable the game writes; -1 when it names none.
int32_t WatchVariableId(const char* name, int32_t scope) {
  // Built-in names win over the game's own names, whatever the scope.
  const int32_t builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  if (g_GameData.version < 15) return Code_Variable_FindOrAddName(name);
  const int32_t index = scope == VARIABLE_SCOPE_GLOBAL ? Code_Variable_FindGlobalName(name) : Code_Variable_FindInstanceName(name);
  // A failed lookup must not be shifted by the base, or it would pass for an id.
  return index >= 0 ? VARIABLE_ID_USER_BASE + index : -1;
}

// Reads one watch's code and patch lists and applies the patches; false when the request is cut
// short. *sound is cleared when the code is not whole words, a patch points outside it or a
// function is unknown: such a watch is not run.
bool ReadWatchCode(DebugRequestReader* r, std::vector<uint8_t>* code, bool* soundOut) {
  std::string bytes;
  if (!r->String(&bytes)) return false;
  code->assign(bytes.begin(), bytes.end());
  // An unsound watch is still read to its end, because the next watch in the request starts right
  // behind it. That is why the faults below clear the flag and do not return.
  bool sound = code->size() % 4 == 0;
  uint32_t names = 0;
  if (!r->Count(&names, 8)) return false;
  for (uint32_t n = 0; n < names; ++n) {
    std::string name;
    uint32_t k = 0;
    if (!ReadText(r, &name) || !r->Count(&k, 4)) return false;
    for (uint32_t m = 0; m < k; ++m) {
      uint32_t offset = 0;
      r->U32(&offset);
      const int32_t id = offset + 4 <= code->size() ? WatchVariableId(name.c_str(), VM_Field(VMStack_Read<uint32_t>(code->data() + offset))) : -1;
      // The listed offset is that of the instruction; its operand is the next word. The operand's
      // top 4 bits are kept and the id fills the low 28: 0xA0000123 with id 0x2A becomes
      // 0xA000002A.
      sound &= id >= 0 &&
               PatchWord(code, int64_t(offset) + 4, [](uint32_t old, uint32_t v) { return (old & 0xF0000000u) | (v & 0x0FFFFFFFu); },
                         static_cast<uint32_t>(id));
    }
  }
  uint32_t functions = 0;
  if (!r->Count(&functions, 8)) return false;
  for (uint32_t n = 0; n < functions; ++n) {
    std::string name;
    uint32_t k = 0;
    if (!ReadText(r, &name) || !r->Count(&k, 4)) return false;
    int id = -1;
    // The offsets of an unknown function are still read and patched with -1, but the cleared flag
    // keeps that code from running.
    if (!FunctionId_FromName(name.c_str(), &id)) sound = false;
    for (uint32_t m = 0; m < k; ++m) {
      uint32_t offset = 0;
      r->U32(&offset);
      // Unlike a variable operand, the whole word is replaced by the id.
      sound &= PatchWord(code, int64_t(offset) + 4, [](uint32_t, uint32_t v) { return v; }, static_cast<uint32_t>(id));
    }
  }
  uint32_t strings = 0;
  if (!r->Count(&strings, 4)) return false;
  for (uint32_t n = 0; n < strings; ++n) {
    std::string text;
    if (!ReadText(r, &text)) return false;
    // An entry's place in the list is the index WatchString serves it by, so the list has to be
    // empty when a watch's strings begin.
    g_WatchStrings.push_back(text);
  }
  uint32_t k = 0;
  if (!r->Count(&k, 4)) return false;
  for (uint32_t m = 0; m < k; ++m) {
    uint32_t offset = 0;
    r->U32(&offset);
    // These offsets lie one word behind the word they change: offset 8 rewrites the word at 4.
    sound &= PatchWord(code, int64_t(offset) - 4, [](uint32_t, uint32_t) { return 0xC0070000u; }, 0);
  }
  *soundOut = sound;
  return true;
}

// Runs one watch as code of the given frame, with its self, other and locals, so the watch sees
// what the paused code sees. The caller owns the result and releases it.
void EvaluateWatch(const std::vector<uint8_t>& code, VMExecContext* frame, ScriptValue* result) {
  if (!g_WatchSelf) g_WatchSelf = new CInstance(0.0f, 0.0f, 0, 0, false);
  ScriptValue_InitUndefined(result);
  const bool catching = g_ErrorCatching, dialog = g_ErrorDialogEnabled;
  // A failing watch must become a text in the reply, not a dialog or the end of the game, so
  // errors are caught quietly during the run. Both former settings come back at the end.
  g_ErrorCatching = true;
  g_ErrorDialogEnabled = false;
  g_ErrorCaught = false;
  CInstance* self = frame ? static_cast<CInstance*>(frame->self) : g_WatchSelf;
  CInstance* other = frame ? static_cast<CInstance*>(frame->other) : g_WatchSelf;
  VMBuffer buffer(code.data(), static_cast<uint32_t>(code.size()));
  VMExecContext* const current = g_VMCurrentContext;
  VM_Execute(&buffer, 0, "watch", self, other, result, frame ? frame->locals : nullptr, kWatchLocals, 0, nullptr);
  // Later commands and Debugger_Step read the current context, so it has to be the paused code's
  // again after the run.
  g_VMCurrentContext = current;
  // Code that could not run at all is as unevaluable as code that failed.
  if (g_ErrorCaught || !buffer.handlers) {
    // The run may have left a value behind before it failed; it is released before the text takes
    // its place.
    ScriptValue_Release(result);
    ScriptValue_InitString(result, "Unable to evaluate");
  }
  g_ErrorCatching = catching;
  g_ErrorDialogEnabled = dialog;
}

void CmdWatches(IBuffer* reply, DebugRequestReader* r) {
  uint32_t n = 0;
  // A watch is at least its id, text, code length and four counts.
  if (!r->Count(&n, 28)) return DebugReply_U32(reply, 0);
  DebugReply_U32(reply, n);
  // Taken once before the first run, so each watch is evaluated in the same frame.
  VMExecContext* const frame = g_VMCurrentContext;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t id = 0;
    std::string text;
    std::vector<uint8_t> code;
    g_WatchStrings.clear();
    bool sound = false;
    // The watch's text is read only to get past it; the reply identifies the watch by its id.
    const bool read = r->U32(&id) && r->String(&text) && ReadWatchCode(r, &code, &sound);
    DebugReply_U32(reply, id);
    ScriptValue result;
    if (read && sound) {
      EvaluateWatch(code, frame, &result);
    } else {
      ScriptValue_InitUndefined(&result);
      ScriptValue_InitString(&result, "Unable to evaluate");
    }
    Debug_WriteValue(reply, &result);
    ScriptValue_Release(&result);
    g_WatchStrings.clear();
    if (!read) {
      // The rest of the request cannot be read: every remaining watch is answered as unevaluable.
      for (++i; i < n; ++i) {
        // The ids of these watches are unknown, so 0 stands in their place and the number of
        // answers still matches n.
        DebugReply_U32(reply, 0);
        ScriptValue failed;
        ScriptValue_InitUndefined(&failed);
        ScriptValue_InitString(&failed, "Unable to evaluate");
        Debug_WriteValue(reply, &failed);
        ScriptValue_Release(&failed);
      }
    }
  }
}

void SetBreakpoints(DebugRequestReader* r) {
  uint32_t n = 0;
  if (!r->Count(&n, 12)) return;
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t address = 0;
    uint32_t set = 0;
    r->U64(&address);
    r->U32(&set);
    auto* at = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
    // Only an instruction of the game's code may be patched; anything else is ignored.
    if (set && !VM_GameCodeBufferHolding(at)) {
      MainLog("Debugger: breakpoint at 0x%llx is not an instruction of the game's code\n",
              static_cast<unsigned long long>(address));
      continue;
    }
    if (set)
      VM_AddBreakpoint(at);
    else
      VM_RemoveBreakpoint(at);
  }
}

// Builds one reply for one request. Command 19 is a batch: its count and then each command id are
// echoed ahead of that command's own output, and all commands share one reader and one reply. A
// batch cannot hold another batch, since Debug_ReadCommand does not know 19.
void ProcessReadCommands(lmSocket* client, IBuffer* reply, const unsigned char* data, int size) {
  DebugRequestReader reader(data, static_cast<std::size_t>(size));
  const uint32_t command = reader.Command();
  DebugReply_Begin(reply, command);
  if (command == 19) {
    uint32_t n = 0;
    if (!reader.Count(&n, 4)) n = 0;
    DebugReply_U32(reply, n);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t c = 0;
      if (!reader.U32(&c)) break;
      DebugReply_U32(reply, c);
      Debug_ReadCommand(c, reply, &reader);
    }
  } else {
    Debug_ReadCommand(command, reply, &reader);
  }
  const uint32_t total = DebugReply_Finish(reply);
  DebugConnection_Send(client, reply->data, static_cast<int>(total));
}

// An error waits for the debugger, which reads it in the interpreter state, instead of a dialog.
std::string g_PendingError;
bool HoldForError(const char* text) {
  if (!Debugger_IsConnected()) return false;
  // g_DebugLink holds only a pointer, so the text is copied to storage that outlasts the wait.
  g_PendingError = text ? text : "";
  g_DebugLink.pendingError = g_PendingError.c_str();
  // Blocks here until the debugger continues, steps or the server is gone; packets are answered
  // inside this call.
  Debugger_WaitWhilePaused();
  g_DebugLink.pendingError = nullptr;
  return true;
}

// Stands in for the main loop's polling while a dialog is open. With 16 ms between polls it looks
// about 60 times a second and notices a stop request after at most one sleep and one poll.
int KeepAliveMain(CThread* thread) {
  for (;;) {
    PollServer();
    if (thread->TerminateRequested()) return 0;
    Thread_Sleep(16);
  }
}

}  // namespace

void Debug_InitRemoteInterface() {}

bool Debug_OpenServer(int port) {
  // A second open replaces the first server, with its hooks and breakpoints.
  Debug_CloseServer();
  auto* server = new lmServer(false);
  if (server->Start(0, port, 1, true) != 0) {
    MainTell("-debugger: cannot listen on 127.0.0.1 port %d; no debugger server is opened\n", port);
    delete server;
    return false;
  }
  // Nothing is installed until the port listens, so a failed open leaves the game without debugger
  // hooks.
  g_Server = server;
  DebugLinkCalls calls;
  calls.packet = ProcessDebugPacket;
  calls.setConnected = Debugger_SetConnected;
  calls.destroySocket = Debugger_DestroySocket;
  calls.setPaused = Debugger_SetPaused;
  calls.clearBreakpoints = Debugger_ClearBreakpoints;
  DebugPacket_SetLinkCalls(calls);
  // With a server open but no debugger connected, the wait returns at once; pausing then would
  // leave nobody to resume the game.
  g_VMDebuggerWait = [] {
    if (Debugger_IsConnected()) Debugger_WaitWhilePaused();
  };
  g_VMDebugString = WatchString;
  DebugStateWriters writers;
  writers.logBuffer = Debug_WriteLogBuffer;
  writers.errorMessage = Debug_WriteErrorMessage;
  writers.surfaceList = Debug_WriteSurfaceList;
  Debug_SetStateWriters(writers);
  // The debugger switches the profiler on and takes its figures frame by frame.
  if (!g_FrameProfiler.Created()) g_FrameProfiler.Start(nullptr, 0);
  g_VMDebugLoop = true;
  RunError_SetDebuggerHook(HoldForError);
  DialogModalHooks modal;
  modal.opening = [] {
    if (Debugger_IsConnected()) DebugKeepAlive_Start();
  };
  // Tests the thread and not the connection: the debugger may have disconnected while the dialog
  // was open, and the thread must still be stopped.
  modal.closed = [] {
    if (g_KeepAlive) DebugKeepAlive_Stop();
  };
  Dialog_SetModalHooks(modal);
  MainLog("Debugger: listening on 127.0.0.1 port %d\n", port);
  return true;
}

void Debug_CloseServer() {
  if (!g_Server) return;
  // The thread polls through g_Server, so it has to end before the server is deleted.
  DebugKeepAlive_Stop();
  VM_DisarmBreakpoints();
  delete g_Server;
  g_Server = nullptr;
  DebugPacket_SetLinkCalls(DebugLinkCalls{});
  Debug_SetStateWriters(DebugStateWriters{});
  g_VMDebuggerWait = nullptr;
  g_VMDebugString = nullptr;
  g_VMDebugLoop = false;
  RunError_SetDebuggerHook(nullptr);
  Dialog_SetModalHooks(DialogModalHooks{});
  VM_ClearBreakpoints();
  if (g_WatchSelf) {
    delete g_WatchSelf;
    g_WatchSelf = nullptr;
  }
  g_Log.clear();
  g_LogUsed = 0;
  const DebugLink fresh;
  g_DebugLink = fresh;
  // This copy of the paused flag lies outside g_DebugLink and is not covered by the reset above.
  g_Run.debuggerPaused = false;
}

bool Debug_ServerOpen() { return g_Server != nullptr; }

// Entry point for each packet the server delivers. Pause, continue, step, breakpoints and restart
// get no reply from here; the read commands are parsed afresh by ProcessReadCommands, which takes
// the command word again from the same bytes.
void ProcessDebugPacket(lmSocket* client, IBuffer* reply, const unsigned char* data, int size) {
  DebugRequestReader reader(data, static_cast<std::size_t>(size));
  const uint32_t command = reader.Command();
  switch (command) {
    case 1:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
    case 18:
    case 19: ProcessReadCommands(client, reply, data, size); break;
    case 3: Debugger_SetPaused(true); break;
    case 4: Debugger_SetPaused(false); break;
    case 6: {
      uint32_t mode = 0;
      if (reader.U32(&mode)) Debugger_Step(static_cast<int32_t>(mode));
      break;
    }
    case 2: Debug_SendGameStructure(client, reply); break;
    case 9: SetBreakpoints(&reader); break;
    // Only marks the restart as pending; the packet handler returns to its caller first.
    case 14: g_Run.pendingRoom = ROOM_RESTART_GAME; break;
    case 15: {
      DebugReply_Begin(reply, 15);
      // The id of the instance last clicked, or -1 after a click that hit none.
      DebugReply_S32(reply, g_DebugLink.pickedInstance);
      const uint32_t total = DebugReply_Finish(reply);
      DebugConnection_Send(client, reply->data, static_cast<int>(total));
      break;
    }
    default: ScriptLog("ProcessDebugPacket called with unknown command %d\n", static_cast<int>(command)); break;
  }
}

// Each handler has to read exactly its own part of the request: in a batch the next command id
// follows directly, and a word too many or too few would shift everything behind it.
void Debug_ReadCommand(uint32_t command, IBuffer* reply, DebugRequestReader* request) {
  switch (command) {
    case 1: CmdStatus(reply, request); break;
    case 7: CmdInstances(reply, request); break;
    case 8: CmdObjects(reply, request); break;
    case 10: CmdWatches(reply, request); break;
    case 11: CmdVMState(reply, request); break;
    case 12: CmdArrays(reply, request); break;
    case 13: CmdDataStructures(reply, request); break;
    case 16: CmdBuffers(reply, request); break;
    case 17: CmdSetDsItem(reply, request); break;
    case 18: CmdImages(reply, request); break;
    default: MainLog("Debug_ReadCommand: unknown command %d\n", static_cast<int>(command)); break;
  }
}

bool DebugConnection_Send(lmSocket* client, const unsigned char* bytes, int length) {
  // The reply waits in the connection's queue for what the socket cannot take now: the frame goes
  // on, and the server's poll drops a connection whose reply is not taken within its time.
  return client->QueueSend(bytes, length);
}

// Polls between disarming and arming the breakpoints, so packets that add or remove breakpoints
// are handled while none is armed.
void TickDebugger() {
  if (!g_Server) return;
  g_DebugLink.lastTick = Now();
  VM_DisarmBreakpoints();
  PollServer();
  VM_ArmBreakpoints();
  if (g_DebugLink.paused) {
    Debugger_PickInstance();
    if (g_DebugLink.paused) return;
  }
  // Only frames outside a pause are counted, so a pause does not pull down the rate that CmdStatus
  // reports.
  g_DebugLink.fpsSum += g_DebugTiming.lastFps;
  ++g_DebugLink.fpsCount;
}

void Debugger_SetConnected(bool connected) {
  g_DebugLink.connected = connected;
  ScriptLog(connected ? "Debugger connected\n" : "Debugger disconnected\n");
  // Gives the game its normal pacing back and stops profiling, whatever the last status request
  // had set.
  if (!connected) {
    g_Run.framePacing = true;
    g_FrameProfiler.SetEnabled(false);
  }
}

bool Debugger_IsConnected() { return g_DebugLink.connected; }

void Debugger_DestroySocket() {
  // Nothing here opens the ping's socket; a debugger that has logged in needs no ping.
  g_DebugLink.pingSocket = -1;
  g_DebugLink.pingOn = false;
}

void Debugger_SetPaused(bool paused) {
  g_FrameProfiler.SetSuspended(paused);
  SetPausedFlag(paused);
  // Forgets the line a former step started from, so it cannot be taken for the start of a later
  // one.
  g_DebugLink.stepLine = -1;
  g_DebugLink.stepText = nullptr;
}

void Debugger_ClearBreakpoints() { VM_ClearBreakpoints(); }

// Notes where the step begins: source line, source text and call depth.
// Debug_BreakBeforeInstruction compares each later instruction with these. Without a current
// context there is no starting line, so the comparison with it cannot hold back the first code
// that has source text.
void Debugger_Step(int32_t mode) {
  if (VMExecContext* ctx = g_VMCurrentContext) {
    const int32_t codeIndex = ctx->buffer ? ctx->buffer->codeIndex : -1;
    const char* text = DebugInfo_SourceText(codeIndex);
    const DebugLinePair* entry = DebugInfo_FindLineEntry(DebugInfo_LineTable(codeIndex), static_cast<int32_t>(ctx->current));
    g_DebugLink.stepLine = DebugInfo_GetSourceLine(entry, text, nullptr);
    g_DebugLink.stepText = text;
    g_DebugLink.stepDepth = ctx->depth;
  } else {
    g_DebugLink.stepText = nullptr;
    g_DebugLink.stepDepth = 0;
    g_DebugLink.stepLine = -1;
  }
  // Debugger_SetPaused would wipe the step line and text recorded above, so only the flag is
  // changed.
  SetPausedFlag(false);
  g_DebugLink.stepMode = mode;
}

// Keeps the game waiting while still serving the debugger and the window's messages. Returns true
// when a step ends the wait, false when the game continues or the server has closed.
bool Debugger_WaitWhilePaused() {
  g_DebugLink.breakRequest = false;
  SetPausedFlag(true);
  do {
    Debugger_PickInstance();
    g_DebugLink.lastTick = Now();
    Timing_PumpMessages();
    PollServer();
    // A step request arrives during the poll above, so it is looked at before sleeping.
    if (g_DebugLink.stepMode >= 0) return true;
    // Polling finds nothing new more often than every millisecond.
    if (g_DebugLink.paused) Thread_Sleep(1);
  } while (g_DebugLink.paused && g_Server);
  return false;
}

void Debugger_PickInstance() {
  const bool down = Input_MouseButtonDown(1, 0);
  // Acts on the change from up to down only, so a held button picks once. The release is recorded
  // too, or the next press would go unnoticed.
  if (down == g_DebugLink.mouseWasDown) return;
  g_DebugLink.mouseWasDown = down;
  if (!down) return;
  // A click on empty space therefore clears the former pick.
  g_DebugLink.pickedInstance = -1;
  if (!g_RoomInstances) return;
  const float x = Input_MouseRoomX(), y = Input_MouseRoomY();
  // The first hit in list order wins; deactivated and marked instances are passed over.
  for (CInstance* in = g_RoomInstances->first; in; in = in->depth_next) {
    if (in->deactivated || in->marked) continue;
    if (Instance_CollisionPoint(in, x, y, true)) {
      g_DebugLink.pickedInstance = in->id;
      return;
    }
  }
}

// Starting twice leaves one thread: the second call finds g_KeepAlive set and returns.
void DebugKeepAlive_Start() {
  g_FrameProfiler.SetSuspended(true);
  if (g_KeepAlive || !g_Server) return;
  g_DebugLink.breakRequest = false;
  g_KeepAlive = new CThread();
  if (!g_KeepAlive->Start(KeepAliveMain, nullptr, 0)) {
    // Dropped on failure, so a non-null g_KeepAlive means a thread that was really started.
    delete g_KeepAlive;
    g_KeepAlive = nullptr;
  }
}

// Waits for the thread to end before deleting the object it reads, so it must not be called from
// the keep-alive thread itself, which would wait for its own exit.
void DebugKeepAlive_Stop() {
  g_FrameProfiler.SetSuspended(false);
  if (!g_KeepAlive) return;
  g_KeepAlive->RequestTerminate();
  g_KeepAlive->WaitForExit();
  delete g_KeepAlive;
  g_KeepAlive = nullptr;
}

void Debug_AppendLog(const char* text) {
  if (!text) return;
  if (g_Log.empty()) {
    g_Log.assign(kLogCapacity, '\0');
    g_LogUsed = 0;
  }
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  // A text that does not fit is dropped whole, never cut. With 32760 bytes used, 6 more are taken
  // and 7 are refused, so there is always room for the NUL copied along.
  if (g_LogUsed + length >= kLogCapacity - 1) return;
  std::memcpy(g_Log.data() + g_LogUsed, text, static_cast<size_t>(length) + 1);
  g_LogUsed += static_cast<int32_t>(length);
}

void Debug_WriteLogBuffer(IBuffer* reply) {
  if (g_Log.empty()) return DebugReply_SizedString(reply, "");
  // The length counts the NUL: a log of "ab" goes out as 3 and three bytes.
  DebugReply_U32(reply, static_cast<uint32_t>(g_LogUsed + 1));
  g_Log[static_cast<size_t>(g_LogUsed)] = '\0';
  reply->WriteBlock(g_Log.data(), 1, g_LogUsed + 1);
  // Sending empties the log, so each text reaches the debugger once and the full capacity is free
  // again.
  g_LogUsed = 0;
  g_Log[0] = '\0';
}

void Debug_WriteErrorMessage(IBuffer* reply) {
  DebugReply_SizedString(reply, g_DebugLink.pendingError ? g_DebugLink.pendingError : "");
  // Cleared once written, so a later state request during the same wait does not report the error
  // again.
  g_DebugLink.pendingError = nullptr;
}

void Debug_WriteSurfaceList(IBuffer* reply, bool include) {
  if (!include) return DebugReply_U32(reply, 0);
  const int32_t slots = GR_Texture_Count();
  DebugReply_S32(reply, slots);
  // With no texture slots the slot count is the whole answer; the application surface and the id
  // list are left out.
  if (slots < 1) return;
  DebugReply_S32(reply, g_AppSurface.id);
  const std::vector<int32_t> ids = GR_Surface_Ids();
  DebugReply_U32(reply, static_cast<uint32_t>(ids.size()));
  for (int32_t id : ids) DebugReply_U32(reply, static_cast<uint32_t>(id));
}

// True when the interpreter has to stop before the instruction at ctx->current. During a step it
// first decides whether this instruction is far enough from where the step began; a breakRequest
// that is already set stops it without any step.
bool Debug_BreakBeforeInstruction(VMExecContext* ctx) {
  DebugLink& link = g_DebugLink;
  if (link.stepMode >= 0) {
    const int32_t codeIndex = ctx->buffer ? ctx->buffer->codeIndex : -1;
    const char* text = DebugInfo_SourceText(codeIndex);
    // Code without source text has no line to show, so a step runs through it.
    bool run = !text;
    if (!run) {
      const DebugLinePair* entry =
          DebugInfo_FindLineEntry(DebugInfo_LineTable(codeIndex), static_cast<int32_t>(ctx->current));
      const int32_t line = DebugInfo_GetSourceLine(entry, text, nullptr);
      run = (text == link.stepText && line == link.stepLine) || (link.stepMode == 1 && ctx->depth > link.stepDepth) ||
            (link.stepMode == 2 && (ctx->depth > link.stepDepth || text == link.stepText));
    }
    if (!run) link.breakRequest = true;
  }
  if (!link.breakRequest) return false;
  link.breakRequest = false;
  // Ends the step. Debugger_WaitWhilePaused returns as soon as stepMode is 0 or more, so an old
  // mode left here would end the next wait at once.
  link.stepMode = -1;
  return true;
}
