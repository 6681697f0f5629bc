// The game's structure for the debugger: its code, objects, scripts, names, rooms and timelines,
// each section behind a four-character tag. Code addresses are those breakpoints are set at.
#include <cstring>

#include "code/builtin_table.h"
#include "code/code_piece.h"
#include "core/console.h"
#include "gamedata/game_data.h"
#include "gamedata/script_table.h"
#include "io/buffer.h"
#include "io/debug_packet.h"
#include "io/net_socket.h"
#include "room/event.h"
#include "room/game_object.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "room/time_line.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_names.h"
#include "vm/bytecode.h"
#include "vm/debug_info.h"
#include "vm/debug_link.h"
#include "vm/interpreter.h"
#include "vm/vm_calls.h"

namespace {

uint32_t g_PlatformType = 0;

constexpr uint32_t Tag(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
         uint32_t(uint8_t(name[3]));
}

uint64_t CodeAddress(int32_t codeIndex) {
  const VMBuffer* buffer = VM_GameCodeBuffer(codeIndex);
  return buffer ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buffer->code)) : 0;
}


void WriteCodeList(IBuffer* reply) {
  // Only pieces with a code index are listed, so the count says so too.
  const int at = DebugReply_CountPlaceholder(reply);
  uint32_t n = 0;
  for (const CCode* c = g_CodeList; c; c = c->next) {
    if (c->codeIndex < 0) continue;
    DebugReply_U32(reply, static_cast<uint32_t>(c->codeIndex));
    DebugReply_SizedString(reply, c->name);
    const VMBuffer* buffer = VM_GameCodeBuffer(c->codeIndex);
    DebugReply_BytesPadded(reply, buffer ? buffer->code : nullptr, buffer ? static_cast<uint32_t>(buffer->length) : 0);
    ++n;
  }
  DebugReply_PatchCount(reply, at, n);
}

void WriteObjects(IBuffer* reply) {
  const int at = DebugReply_CountPlaceholder(reply);
  uint32_t n = 0;
  for (int b = 0; b < ObjectTable_BucketCount(); ++b) {
    for (int i = 0; i < ObjectTable_BucketSize(b); ++i) {
      const CGameObject* o = ObjectTable_BucketObject(b, i);
      if (!o) continue;
      DebugReply_U32(reply, static_cast<uint32_t>(o->GetIndex()));
      DebugReply_U32(reply, ((o->flags & OBJECT_FLAG_SOLID) ? 1u : 0u) | ((o->flags & OBJECT_FLAG_VISIBLE) ? 2u : 0u) |
                                ((o->flags & OBJECT_FLAG_PERSISTENT) ? 4u : 0u));
      DebugReply_U32(reply, static_cast<uint32_t>(o->spriteIndex));
      DebugReply_U32(reply, static_cast<uint32_t>(o->maskIndex));
      DebugReply_U32(reply, static_cast<uint32_t>(o->depth));
      DebugReply_U32(reply, static_cast<uint32_t>(o->parentIndex));
      DebugReply_SizedString(reply, o->GetName());
      for (int type = 0; type <= 10; ++type) {
        const auto handlers = o->Handlers(type);
        DebugReply_U32(reply, static_cast<uint32_t>(handlers.size()));
        for (const auto& [subtype, event] : handlers) {
          DebugReply_U32(reply, static_cast<uint32_t>(subtype));
          DebugReply_U32(reply, static_cast<uint32_t>(event->codeIndex));
          DebugReply_U64(reply, CodeAddress(event->codeIndex));
          DebugReply_SizedString(reply, event->code ? event->code->name : nullptr);
        }
      }
      ++n;
    }
  }
  DebugReply_PatchCount(reply, at, n);
}

void WriteScripts(IBuffer* reply) {
  const int count = ScriptTable_Count();
  DebugReply_U32(reply, static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    const CScript* script = ScriptTable_Get(i);
    const int32_t codeIndex = script ? script->codeIndex : -1;
    DebugReply_U32(reply, static_cast<uint32_t>(codeIndex));
    if (codeIndex >= 0) DebugReply_U64(reply, CodeAddress(codeIndex));
    DebugReply_SizedString(reply, script ? script->name : nullptr);
  }
}

void WriteNames(IBuffer* reply) {
  const int builtins = BuiltinTable_Count();
  DebugReply_U32(reply, static_cast<uint32_t>(builtins));
  for (int i = 0; i < builtins; ++i) {
    const BuiltinEntry* entry = BuiltinTable_Entry(i);
    DebugReply_SizedString(reply, entry ? entry->name : nullptr);
  }
  // The built-in variables with a name, from the start of the table.
  int32_t named = 0;
  while (named < Variable_BuiltIn_Count() && Variable_BuiltIn_GetName(named)) ++named;
  DebugReply_U32(reply, static_cast<uint32_t>(named));
  for (int32_t i = 0; i < named; ++i) DebugReply_SizedString(reply, Variable_BuiltIn_GetName(i));
  const int32_t globals = Code_Variable_GlobalNameCount();
  DebugReply_U32(reply, static_cast<uint32_t>(globals));
  for (int32_t i = 0; i < globals; ++i) {
    DebugReply_S32(reply, i);
    DebugReply_SizedString(reply, Code_Variable_GlobalNameAt(i));
  }
  const int32_t instances = Code_Variable_InstanceNameCount();
  DebugReply_U32(reply, static_cast<uint32_t>(instances));
  for (int32_t i = 0; i < instances; ++i) {
    DebugReply_S32(reply, 100000 + i);
    DebugReply_SizedString(reply, Code_Variable_InstanceNameAt(i));
  }
  const int32_t lists = Code_Variable_LocalListCount();
  DebugReply_U32(reply, static_cast<uint32_t>(lists));
  for (int32_t l = 0; l < lists; ++l) {
    DebugReply_SizedString(reply, Code_Variable_LocalListName(l));
    const int32_t locals = Code_Variable_LocalCount(l);
    DebugReply_U32(reply, static_cast<uint32_t>(locals));
    for (int32_t i = 0; i < locals; ++i) {
      DebugReply_S32(reply, 200000 + i);
      DebugReply_SizedString(reply, Code_Variable_LocalNameAt(l, i));
    }
  }
  const uint8_t* table = g_GameData.stringList ? g_GameData.container.At(g_GameData.stringList) : nullptr;
  DebugReply_U64(reply, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(table)));
  DebugReply_U32(reply, g_GameData.stringCount);
  for (uint32_t i = 0; i < g_GameData.stringCount; ++i) DebugReply_SizedString(reply, VM_GameString(static_cast<int32_t>(i)));
}

void WriteRooms(IBuffer* reply) {
  const int count = RoomTable_Count();
  DebugReply_U32(reply, static_cast<uint32_t>(count));
  int32_t instanceName = 0;  // the debug information's names run across all rooms
  for (int r = 0; r < count; ++r) {
    const CGameRoom* room = RoomTable_Get(r);
    DebugReply_SizedString(reply, RoomTable_GetName(r));
    if (room && room->creationCode >= 0) {
      DebugReply_U32(reply, static_cast<uint32_t>(room->creationCode));
      DebugReply_U64(reply, CodeAddress(room->creationCode));
    } else {
      DebugReply_U32(reply, 0xFFFFFFFFu);
    }
    const int at = DebugReply_CountPlaceholder(reply);
    uint32_t n = 0;
    if (room) {
      for (const PlacedInstance& p : room->instances) {
        if (p.id < 0 || p.creationCode < 0 || !VM_GameCodeBuffer(p.creationCode)) continue;
        DebugReply_U32(reply, static_cast<uint32_t>(p.creationCode));
        DebugReply_U64(reply, CodeAddress(p.creationCode));
        DebugReply_SizedString(reply, DebugInfo_InstanceName(instanceName++));
        DebugReply_U32(reply, static_cast<uint32_t>(p.id));
        ++n;
      }
    }
    DebugReply_PatchCount(reply, at, n);
  }
}

void WriteTimelines(IBuffer* reply) {
  const int count = TimeLine_Count();
  DebugReply_U32(reply, static_cast<uint32_t>(count));
  for (int t = 0; t < count; ++t) {
    const CTimeLine* line = TimeLine_Get(t);
    DebugReply_SizedString(reply, TimeLine_GetName(t));
    const int32_t moments = line ? line->GetMomentCount() : 0;
    DebugReply_U32(reply, static_cast<uint32_t>(moments));
    for (int32_t m = 0; m < moments; ++m) {
      const CEvent* event = line->GetMomentEvent(m);
      const int32_t codeIndex = event ? event->codeIndex : -1;
      DebugReply_U32(reply, static_cast<uint32_t>(line->GetMomentTime(m)));
      DebugReply_U32(reply, static_cast<uint32_t>(codeIndex));
      DebugReply_U64(reply, CodeAddress(codeIndex));
    }
  }
}

}  // namespace

void Debug_SetPlatformType(uint32_t type) { g_PlatformType = type; }

void Debug_SendGameStructure(lmSocket* client, IBuffer* reply) {
  DebugReply_Begin(reply, 2);
  DebugReply_U32(reply, Tag("VER_"));
  DebugReply_U32(reply, 4);
  DebugReply_U32(reply, g_PlatformType);
  DebugReply_U32(reply, Tag("CODE"));
  WriteCodeList(reply);
  DebugReply_U32(reply, Tag("OBJ_"));
  WriteObjects(reply);
  DebugReply_U32(reply, Tag("SCRT"));
  WriteScripts(reply);
  DebugReply_U32(reply, Tag("FUNC"));
  WriteNames(reply);
  DebugReply_U32(reply, Tag("CCOD"));
  WriteRooms(reply);
  DebugReply_U32(reply, Tag("TMLN"));
  WriteTimelines(reply);
  const uint32_t total = DebugReply_Finish(reply);
  MainLog("Debug_SendGameStructure: packet size %d\n", static_cast<int>(total));
  DebugConnection_Send(client, reply->data, static_cast<int>(total));
}
