/*
 * Serialises script, instance and interpreter state into a debugger's reply buffer, and applies
 * the debugger's edits to data-structure items. The larger writers call the smaller ones in a
 * fixed order, and a section switched off by its flag still leaves a count or a marker, so the
 * reader keeps its place. Lists whose length is not known beforehand reserve a count field and
 * patch it after the last item. Page writers and item setters number the items alike, so a
 * position seen in a page can be sent back in an edit. The address lookups go the other way: they
 * search live data for an address that an earlier reply carried.
 */
#include "vm/debug_values.h"

#include <unordered_set>
#include <vector>

#include "core/console.h"
#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "ds/ds_tables.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "graphics/gpu_state.h"
#include "io/buffer.h"
#include "io/debug_packet.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/instance_depth_list.h"
#include "object/js_object.h"
#include "object/lm_object_base.h"
#include "object/script_object_table.h"
#include "physics/physics.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "value/ref_array.h"
#include "variable/builtin_vars_argument.h"
#include "vm/interpreter.h"
#include "vm/vm_calls.h"

namespace {

// Held by value, so the caller of Debug_SetStateWriters need not keep its struct. Until that call
// the hooks are null and Debug_WriteVMState leaves their sections out.
DebugStateWriters g_Writers;


// Widened to 64 bits so that an address takes the same room in a reply on 32-bit and 64-bit
// builds. Debug_FindObject and ArraySearch compare against this same form.
uint64_t Address(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

// Every set slot of an object as {id base + slot, value}: dense slots in slot order, sparse ones
// in the property map's order.
void WriteSlots(IBuffer* reply, LMObjectBase* object, int32_t idBase, bool include) {
  // The count field goes in before the tests, so a list that is left out still has its count in
  // the reply.
  const int at = DebugReply_CountPlaceholder(reply);
  if (!include || !object) return;
  uint32_t n = 0;
  // Dense slots take precedence: the property map is read only when the object has no slot array.
  if (object->slots) {
    for (int32_t i = 0; i < object->slotCount; ++i) {
      // Unset slots are skipped and not counted, so every entry carries its own id. With base
      // 100000 and only slots 0 and 2 set, the entries are 100000 and 100002 and the count is 2.
      if (object->slots[i].Kind() == KIND_UNSET) continue;
      DebugReply_S32(reply, idBase + i);
      Debug_WriteValue(reply, &object->slots[i]);
      ++n;
    }
  } else if (object->propertyMap) {
    int32_t cursor = 0, key = 0;
    ScriptValue* value = nullptr;
    while (object->propertyMap->NextEntry(&cursor, &value, &key)) {
      if (!value || value->Kind() == KIND_UNSET) continue;
      DebugReply_S32(reply, idBase + key);
      Debug_WriteValue(reply, value);
      ++n;
    }
  }
  // Only the walk tells how many entries were set; slotCount would count the unset ones too and
  // make the reader run past the list.
  DebugReply_PatchCount(reply, at, n);
}

// Narrows to the 4-byte float of the wire format; a double such as 0.1 loses its lower digits
// here.
void F32(IBuffer* reply, double v) { DebugReply_F32(reply, static_cast<float>(v)); }

// A physics variable's value as f32; 0 when its getter has nothing to give.
void PhysicsF32(IBuffer* reply, bool (*get)(CInstance*, int32_t, ScriptValue*), CInstance* instance) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 0.0);
  // A getter that fails, or answers with another kind, may already have written to v, so the zero
  // is put back before the payload is read as a double.
  if (!get(instance, 0, &v) || v.Kind() != KIND_REAL) ScriptValue_InitReal(&v, 0.0);
  F32(reply, v.real);
}

// A physics variable as a 0 or 1 word. The getter may answer with a real or a bool, both of which
// keep their number in real, and 0.5 is the threshold: 0.5 gives 1, 0.49 gives 0. A failed getter
// or any other kind gives 0.
void PhysicsFlag(IBuffer* reply, bool (*get)(CInstance*, int32_t, ScriptValue*), CInstance* instance) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 0.0);
  const bool on = get(instance, 0, &v) && (v.Kind() == KIND_REAL || v.Kind() == KIND_BOOL) && v.real >= 0.5;
  DebugReply_U32(reply, on ? 1 : 0);
}

// Both paths write 18 fields of 4 bytes, 72 bytes in all, so what follows in the instance record
// sits at the same offset with or without a body.
void WritePhysics(IBuffer* reply, CInstance* in) {
  if (!in->physics_body) {
    // The 18 must match the number of calls below; adding a variable there means raising it here.
    // An integer zero has the same bits as the float 0.0, so one loop serves both field types.
    for (int i = 0; i < 18; ++i) DebugReply_U32(reply, 0);
    return;
  }
  PhysicsFlag(reply, Get_phy_active, in);
  PhysicsFlag(reply, Get_phy_fixed_rotation, in);
  PhysicsF32(reply, Get_phy_angular_velocity, in);
  PhysicsF32(reply, Get_phy_linear_velocity_x, in);
  PhysicsF32(reply, Get_phy_linear_velocity_y, in);
  PhysicsF32(reply, Get_phy_speed_x, in);
  PhysicsF32(reply, Get_phy_speed_y, in);
  PhysicsF32(reply, Get_phy_position_x, in);
  PhysicsF32(reply, Get_phy_position_y, in);
  PhysicsF32(reply, Get_phy_rotation, in);
  PhysicsFlag(reply, Get_phy_bullet, in);
  PhysicsF32(reply, Get_phy_com_x, in);
  PhysicsF32(reply, Get_phy_com_y, in);
  PhysicsFlag(reply, Get_phy_dynamic, in);
  PhysicsFlag(reply, Get_phy_kinematic, in);
  PhysicsF32(reply, Get_phy_inertia, in);
  PhysicsF32(reply, Get_phy_mass, in);
  PhysicsFlag(reply, Get_phy_sleeping, in);
}

// The cast is unchecked: T has to be the class that belongs to kind. Callers test the result for
// null before they use it.
template <class T>
T* Structure(int32_t kind, int32_t index) {
  return static_cast<T*>(DSTable_Lookup(DSTable_Of(kind), index));
}

}  // namespace

void Debug_SetStateWriters(const DebugStateWriters& writers) { g_Writers = writers; }

// Writes the kind word, then a payload whose size depends on the kind: 8 bytes for numbers,
// addresses and 64-bit integers, 4 for a 32-bit integer, text for a string. The reader has to make
// the same choice from the kind word to find the next value.
void Debug_WriteValue(IBuffer* reply, const ScriptValue* value) {
  DebugReply_U32(reply, value->kind);
  // The top four bits are masked off for the choice only. A real whose kind has 0x10000000 set
  // still sends its double, and the word sent before it keeps that bit.
  switch (value->kind & 0x0FFFFFFFu) {
    case KIND_REAL:
    case KIND_BOOL: DebugReply_F64(reply, value->real); break;
    case KIND_STRING: DebugReply_SizedString(reply, value->str ? value->str->text : nullptr); break;
    case KIND_ARRAY:
    case KIND_PTR:
    // Arrays and objects go out as an address, not as contents, so data that refers to itself
    // cannot make this writer loop. The address can be handed back to Debug_FindArray or
    // Debug_FindObject.
    case KIND_OBJECT: DebugReply_U64(reply, Address(value->ptr)); break;
    case KIND_INT32: DebugReply_S32(reply, value->i32); break;
    case KIND_INT64: DebugReply_U64(reply, static_cast<uint64_t>(value->i64)); break;
    // Any other kind is complete with its kind word alone.
    default: break;
  }
}

// Walks the object's property names and sends each as text followed by its value. Names that
// JS_IsInternalName recognises, or that have no text, are passed over, so the count is patched in
// at the end.
void Debug_WriteObjectProperties(IBuffer* reply, LMObjectBase* object, bool include) {
  const int at = DebugReply_CountPlaceholder(reply);
  if (!object || !include) return;
  uint32_t n = 0;
  JS_PropertyIterator it;
  JS_PropertyIterator_Init(&it, object, 0);
  ScriptValue name;
  ScriptValue_InitUndefined(&name);
  while (JS_PropertyIterator_Next(&it, &name)) {
    const char* text = ScriptValue_GetText(&name);
    if (text && !JS_IsInternalName(text)) {
      ScriptValue value;
      // Initialised before the lookup, so a property that yields nothing is written as undefined
      // and the release below has a valid value to work on.
      ScriptValue_InitUndefined(&value);
      JS_GetOwnProperty(object, &value, text);
      DebugReply_SizedString(reply, text);
      Debug_WriteValue(reply, &value);
      ScriptValue_Release(&value);
      ++n;
    }
    // Outside the test, because the name has to be released on every turn, also when the property
    // was passed over.
    ScriptValue_Release(&name);
  }
  DebugReply_PatchCount(reply, at, n);
}

// The id base tells the reader which scope a variable belongs to: globals count from 0, instance
// variables from 100000, locals from 200000. Slot 7 of an instance is sent as 100007. The ranges
// stay apart as long as slot numbers remain below 100000.
void Debug_WriteInstanceVariables(IBuffer* reply, CInstance* instance, bool include) {
  WriteSlots(reply, instance, 100000, include);
}

void Debug_WriteGlobals(IBuffer* reply, bool include) { WriteSlots(reply, g_pGlobal, 0, include); }

void Debug_WriteLocals(IBuffer* reply, bool include) {
  WriteSlots(reply, g_VMCurrentContext ? g_VMCurrentContext->locals : nullptr, 200000, include);
}

// One instance as a record with a fixed field order, closed by its variable list. The order is the
// wire format: a field added, dropped or moved shifts everything after it for the reader.
void Debug_WriteInstance(IBuffer* reply, CInstance* in) {
  DebugReply_U32(reply, static_cast<uint32_t>(in->id));
  DebugReply_U32(reply, static_cast<uint32_t>(in->object_index));
  for (float f : {in->x, in->y, in->direction, in->friction, in->gravity, in->gravity_direction, in->hspeed, in->vspeed,
                  in->speed, in->xprevious, in->yprevious})
    DebugReply_F32(reply, f);
  DebugReply_U32(reply, static_cast<uint32_t>(in->sprite_index));
  DebugReply_F32(reply, in->image_alpha);
  DebugReply_F32(reply, in->image_angle);
  DebugReply_U32(reply, in->image_blend);
  DebugReply_F32(reply, in->image_index);
  DebugReply_U32(reply, static_cast<uint32_t>(in->GetImageNumber()));
  for (float f : {in->image_speed, in->image_xscale, in->image_yscale}) DebugReply_F32(reply, f);
  for (int i = 0; i < 12; ++i) DebugReply_U32(reply, static_cast<uint32_t>(in->GetAlarm(i)));
  DebugReply_U32(reply, static_cast<uint32_t>(in->path_index));
  DebugReply_F32(reply, in->path_position);
  DebugReply_F32(reply, in->path_positionprevious);
  DebugReply_U32(reply, static_cast<uint32_t>(in->path_endaction));
  for (float f : {in->path_scale, in->path_speed, in->path_orientation, in->xstart, in->ystart}) DebugReply_F32(reply, f);
  DebugReply_U32(reply, in->persistent ? 1 : 0);
  DebugReply_F32(reply, in->depth);
  DebugReply_U32(reply, in->visible ? 1 : 0);
  DebugReply_S32(reply, in->mask_index);
  DebugReply_U32(reply, in->solid ? 1 : 0);
  // The box is recomputed on demand, so after a move the stored edges can be out of date until
  // this runs; it has to come before the four edges are read.
  if (in->bbox_dirty) Compute_BoundingBox(in, true);
  for (int32_t v : {in->bbox_top, in->bbox_bottom, in->bbox_left, in->bbox_right}) DebugReply_S32(reply, v);
  // Sprite size and origin are sent scaled: a width of 32 with an image_xscale of 2 gives 64, and
  // a negative scale gives a negative size. Without a sprite four zeros fill the same 16 bytes.
  if (CSprite* sprite = SpriteTable_Get(in->sprite_index)) {
    F32(reply, sprite->width * in->image_xscale);
    F32(reply, sprite->height * in->image_yscale);
    F32(reply, sprite->originX * in->image_xscale);
    F32(reply, sprite->originY * in->image_yscale);
  } else {
    for (int i = 0; i < 4; ++i) DebugReply_F32(reply, 0.0f);
  }
  WritePhysics(reply, in);
  DebugReply_U32(reply, static_cast<uint32_t>(in->timeline_index));
  DebugReply_U32(reply, in->timeline_running ? 1 : 0);
  DebugReply_F32(reply, in->timeline_speed);
  DebugReply_F32(reply, in->timeline_position);
  DebugReply_U32(reply, in->timeline_loop ? 1 : 0);
  Debug_WriteInstanceVariables(reply, in, true);
}

void Debug_WriteCallStack(IBuffer* reply, VMExecContext* ctx, bool include) {
  if (!include || !ctx) {
    // Stands where the argument count would be, which lets the reader tell a call stack that was
    // left out from a script with 0 arguments.
    DebugReply_U32(reply, 0xFFFFFFFFu);
    return;
  }
  DebugReply_U32(reply, static_cast<uint32_t>(g_ScriptArgumentCount));
  for (int32_t i = 0; i < g_ScriptArgumentCount && g_ScriptArguments; ++i) Debug_WriteValue(reply, &g_ScriptArguments[i]);
  const int at = DebugReply_CountPlaceholder(reply);
  uint32_t n = 0;
  VMCallLevel level;
  // Level numbers run from 0 up to the context's depth. The walk ends early at a level that cannot
  // be read or has no code buffer, which is why the count is patched in afterwards instead of
  // being taken from depth.
  for (int32_t i = 0; i < ctx->depth && VM_GetCallLevel(ctx, i, &level) && level.buffer; ++i) {
    DebugReply_U64(reply, Address(level.buffer->code));
    DebugReply_U32(reply, level.returnPosition);
    DebugReply_U32(reply, level.self ? static_cast<uint32_t>(level.self->id) : 0);
    DebugReply_U32(reply, level.other ? static_cast<uint32_t>(level.other->id) : 0);
    DebugReply_U32(reply, static_cast<uint32_t>(level.argumentCount));
    for (int32_t a = 0; a < level.argumentCount && level.arguments; ++a) Debug_WriteValue(reply, &level.arguments[a]);
    WriteSlots(reply, ctx->locals, 200000, true);
    ++n;
  }
  DebugReply_PatchCount(reply, at, n);
}

void Debug_WriteInstanceList(IBuffer* reply, bool include) {
  const int at = DebugReply_CountPlaceholder(reply);
  if (!include || !g_RoomInstances) return;
  uint32_t n = 0;
  // Follows the room's list through depth_next, so the order sent is the order of that list.
  for (CInstance* in = g_RoomInstances->first; in; in = in->depth_next) {
    DebugReply_U32(reply, static_cast<uint32_t>(in->id));
    DebugReply_U32(reply, static_cast<uint32_t>(in->object_index));
    ++n;
  }
  DebugReply_PatchCount(reply, at, n);
}

// The part of the state that does not depend on a running script. It uses the same flag bits as
// Debug_WriteVMState: 8 for globals, 1 for the instance list; the structure counts are sent
// regardless.
void Debug_WriteGameState(IBuffer* reply, int32_t flags) {
  Debug_WriteGlobals(reply, (flags & 8) != 0);
  Debug_WriteDsCounts(reply);
  Debug_WriteInstanceList(reply, (flags & 1) != 0);
}

// Flag bits: 1 instance list, 2 draw state, 4 surfaces, 8 globals, 16 locals, 32 the self
// instance, 64 call stack. Flags of 9 thus ask for globals and the instance list. Bits 16, 32 and
// 64 have an effect only while a context is running.
void Debug_WriteVMState(IBuffer* reply, int32_t flags) {
  if (VMExecContext* ctx = g_VMCurrentContext) {
    DebugReply_U64(reply, Address(ctx->code));
    DebugReply_U32(reply, ctx->current);
    DebugReply_U32(reply, ctx->self ? static_cast<uint32_t>(ctx->self->id) : 0);
    DebugReply_U32(reply, ctx->other ? static_cast<uint32_t>(ctx->other->id) : 0);
    Debug_WriteLocals(reply, (flags & 16) != 0);
    if ((flags & 32) && ctx->self) {
      // A 1 or 0 word says whether an instance record follows, since the record itself has no
      // count to show that it is absent.
      DebugReply_U32(reply, 1);
      Debug_WriteInstance(reply, ctx->self);
    } else {
      DebugReply_U32(reply, 0);
    }
    Debug_WriteCallStack(reply, ctx, (flags & 64) != 0);
  } else {
    // All ones in place of the code address means that no script is running; the position, self,
    // other, locals, instance and call stack fields are then missing altogether, and the globals
    // follow directly.
    DebugReply_U64(reply, ~0ull);
  }
  Debug_WriteGlobals(reply, (flags & 8) != 0);
  if (g_Writers.logBuffer) g_Writers.logBuffer(reply);
  Debug_WriteDsCounts(reply);
  Debug_WriteInstanceList(reply, (flags & 1) != 0);
  Debug_WriteDrawState(reply, (flags & 2) != 0);
  if (g_Writers.surfaceList) g_Writers.surfaceList(reply, (flags & 4) != 0);
  if (g_Writers.errorMessage) g_Writers.errorMessage(reply);
}

// --- Data-structure pages ---

int32_t Debug_WritePageHeader(IBuffer* reply, int32_t total, int32_t* start) {
  DebugReply_U32(reply, static_cast<uint32_t>(total));
  int32_t count;
  // A negative start asks for everything at once. A total of 50 is sent whole; with 51 the count
  // is 0 and the total alone tells the reader that there is more to ask for.
  if (*start < 0) {
    *start = 0;
    count = total <= 50 ? total : 0;
  } else {
    // A start past the end sends nothing.
    count = total - *start;
    // With a total of 120, a start of 0 gives 50 items, 100 gives the last 20, and 130 gives -10,
    // which becomes 0.
    if (count < 0) count = 0;
    if (count > 50) count = 50;
  }
  DebugReply_U32(reply, static_cast<uint32_t>(count));
  return count;
}

void Debug_WriteDsList(IBuffer* reply, int32_t index, int32_t start) {
  CDS_List* list = Structure<CDS_List>(DS_TYPE_LIST, index);
  if (!list) return DebugReply_U32(reply, 0xFFFFFFFFu);
  // The header has to be written before start is used: it turns a negative start into 0, and the
  // loop below indexes from the changed value.
  const int32_t count = Debug_WritePageHeader(reply, list->GetSize(), &start);
  for (int32_t i = 0; i < count; ++i) Debug_WriteValue(reply, list->GetItem(start + i));
}

void Debug_WriteDsStack(IBuffer* reply, int32_t index, int32_t start) {
  CDS_Stack* stack = Structure<CDS_Stack>(DS_TYPE_STACK, index);
  if (!stack) return DebugReply_U32(reply, 0xFFFFFFFFu);
  const int32_t size = stack->GetSize();
  const int32_t count = Debug_WritePageHeader(reply, size, &start);
  // Item 0 is the top of the stack, which is the last array element. For a size of 5 and a start
  // of 0 this reads elements 4, 3, 2, 1 and 0.
  for (int32_t i = 0; i < count; ++i) Debug_WriteValue(reply, &stack->Items()[size - 1 - (start + i)]);
}

void Debug_WriteDsQueue(IBuffer* reply, int32_t index, int32_t start) {
  CDS_Queue* queue = Structure<CDS_Queue>(DS_TYPE_QUEUE, index);
  if (!queue) return DebugReply_U32(reply, 0xFFFFFFFFu);
  const int32_t count = Debug_WritePageHeader(reply, queue->GetSize(), &start);
  // Items are numbered from the head, so the head's offset in the array is added to each index.
  for (int32_t i = 0; i < count; ++i) Debug_WriteValue(reply, &queue->Items()[queue->HeadIndex() + start + i]);
}

void Debug_WriteDsPriority(IBuffer* reply, int32_t index, int32_t start) {
  CDS_Priority* priority = Structure<CDS_Priority>(DS_TYPE_PRIORITY, index);
  if (!priority) return DebugReply_U32(reply, 0xFFFFFFFFu);
  const int32_t count = Debug_WritePageHeader(reply, priority->GetSize(), &start);
  const CDS_Priority* view = priority;
  for (int32_t i = 0; i < count; ++i) {
    Debug_WriteValue(reply, &view->Values()[start + i]);
    const ScriptValue* p = &view->Priorities()[start + i];
    // The priority follows its value as a bare double without a kind word; one that is not a real
    // is sent as 0.0.
    DebugReply_F64(reply, p->Kind() == KIND_REAL ? p->real : 0.0);
  }
}

void Debug_WriteDsMap(IBuffer* reply, int32_t index, int32_t start) {
  CDS_KeyMap* map = Structure<CDS_KeyMap>(DS_TYPE_MAP, index);
  if (!map) return DebugReply_U32(reply, 0xFFFFFFFFu);
  const int32_t size = map->GetSize();
  const int32_t count = Debug_WritePageHeader(reply, size, &start);
  HashNode* node = map->FirstNode();
  // Nodes can be reached only one after the other, so a page first steps over the start entries
  // before it. Debug_SetDsMapItem walks the same way, which makes positions agree as long as the
  // map is not changed in between.
  for (int32_t i = 0; i < start && node; ++i) node = map->NextNode(node);
  for (int32_t i = 0; i < count; ++i) {
    if (!node) {
      MainLog("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, start, count);
      continue;
    }
    const CDS_KeyMapEntry* entry = CDS_KeyMap::EntryOf(node);
    Debug_WriteValue(reply, &entry->key);
    Debug_WriteValue(reply, &entry->value);
    node = map->NextNode(node);
  }
}

void Debug_WriteDsGrid(IBuffer* reply, int32_t index, int32_t start) {
  CDS_Grid2D* grid = Structure<CDS_Grid2D>(DS_TYPE_GRID, index);
  if (!grid) return DebugReply_U32(reply, 0xFFFFFFFFu);
  const int32_t width = grid->Width(), height = grid->Height();
  int32_t x0 = 0, columns = 0;
  // A grid is paged by whole columns and has its own header of width, height and column count. A
  // negative start sends the grid whole up to 400 cells: 20 by 20 fits, 21 by 20 gives 0 columns.
  // Any other start sends that one column, or none past the width. The product is taken in 64 bits
  // so that large sides cannot overflow it.
  if (start < 0) {
    columns = static_cast<int64_t>(width) * height <= 400 ? width : 0;
  } else {
    x0 = start;
    columns = start < width ? 1 : 0;
  }
  DebugReply_U32(reply, static_cast<uint32_t>(width));
  DebugReply_U32(reply, static_cast<uint32_t>(height));
  DebugReply_U32(reply, static_cast<uint32_t>(columns));
  for (int32_t x = x0; x < x0 + columns; ++x)
    for (int32_t y = 0; y < height; ++y) Debug_WriteValue(reply, grid->Cell(x, y));
}

// --- Item edits ---

namespace {
// Returns true so that it can close a chain of && tests: the assignment happens only once every
// check before it has passed.
bool Store(ScriptValue* item, const ScriptValue* value) {
  ScriptValue_Assign(item, value);
  return true;
}
}  // namespace

bool Debug_SetDsListItem(int32_t index, int32_t i, const ScriptValue* value) {
  CDS_List* list = Structure<CDS_List>(DS_TYPE_LIST, index);
  return list && i >= 0 && i < list->GetSize() && Store(list->GetItem(i), value);
}

bool Debug_SetDsStackItem(int32_t index, int32_t i, const ScriptValue* value) {
  CDS_Stack* stack = Structure<CDS_Stack>(DS_TYPE_STACK, index);
  // Uses the numbering of Debug_WriteDsStack, where 0 is the top: with 5 items, i = 0 edits
  // element 4. The two must change together.
  return stack && i >= 0 && i < stack->GetSize() && Store(&stack->Items()[stack->GetSize() - 1 - i], value);
}

bool Debug_SetDsQueueItem(int32_t index, int32_t i, const ScriptValue* value) {
  CDS_Queue* queue = Structure<CDS_Queue>(DS_TYPE_QUEUE, index);
  return queue && i >= 0 && i < queue->GetSize() && Store(&queue->Items()[queue->HeadIndex() + i], value);
}

bool Debug_SetDsPriorityItem(int32_t index, int32_t i, const ScriptValue* value) {
  CDS_Priority* priority = Structure<CDS_Priority>(DS_TYPE_PRIORITY, index);
  // Replaces the value only; the item keeps its priority.
  return priority && i >= 0 && i < priority->GetSize() && Store(&priority->Values()[i], value);
}

bool Debug_SetDsMapItem(int32_t index, int32_t i, const ScriptValue* value) {
  CDS_KeyMap* map = Structure<CDS_KeyMap>(DS_TYPE_MAP, index);
  if (!map || i < 0 || i >= map->GetSize()) return false;
  HashNode* node = map->FirstNode();
  for (int32_t n = 0; n < i && node; ++n) node = map->NextNode(node);
  if (!node) return false;
  // Only the value changes. The key stays as it is, so the entry keeps its place in the map.
  CDS_KeyMap::EntryOf(node)->SetValue(value);
  map->Touch();
  return true;
}

bool Debug_SetDsGridCell(int32_t index, int32_t x, int32_t y, const ScriptValue* value) {
  CDS_Grid2D* grid = Structure<CDS_Grid2D>(DS_TYPE_GRID, index);
  if (!grid || !grid->InBounds(x, y)) return false;
  grid->SetCell(x, y, value);
  return true;
}

// --- Shared small writers ---

void Debug_WriteDrawState(IBuffer* reply, bool include) {
  if (!include) return DebugReply_U32(reply, 0);
  // The 38 words announced are the 35 render states plus colour, alpha and the 3D flag. The array
  // below must be as long as what WriteRenderStates fills in.
  DebugReply_U32(reply, 38);
  uint32_t states[35];
  g_GPUState.WriteRenderStates(states);
  for (uint32_t s : states) DebugReply_U32(reply, s);
  // Alpha goes into the top byte above the colour: an alpha of 0x80 with colour 0x0000FF gives
  // 0x800000FF.
  DebugReply_U32(reply, F_DrawGetColour() | (g_DrawAlphaByte << 24));
  DebugReply_U32(reply, g_DrawAlphaByte);
  DebugReply_U32(reply, g_DrawState.mode3D ? 1 : 0);
}

void Debug_WriteDsCounts(IBuffer* reply) {
  // This order is part of the reply format. The figure is the size of the table's index range, in
  // which Debug_FindArray meets empty entries, so it can be higher than the number of live
  // structures.
  for (int32_t kind : {DS_TYPE_LIST, DS_TYPE_STACK, DS_TYPE_MAP, DS_TYPE_QUEUE, DS_TYPE_PRIORITY, DS_TYPE_GRID}) {
    const DSIdTable* table = DSTable_Of(kind);
    DebugReply_U32(reply, table ? static_cast<uint32_t>(table->count) : 0);
  }
}

// --- Addresses from the debugger ---

LMObjectBase* Debug_FindObject(uint64_t address) {
  if (address == 0) return nullptr;
  const int32_t capacity = ObjectTable_Capacity();
  for (int32_t i = 0; i < capacity; ++i) {
    LMObjectBase* object = ObjectTable_At(i);
    // The given number is only compared, never turned into a pointer, so a stale or invented
    // address simply finds nothing.
    if (object && Address(object) == address) return object;
  }
  return nullptr;
}

namespace {

// Searches the arrays a value reaches, each array once.
class ArraySearch {
 public:
  explicit ArraySearch(uint64_t wanted) : wanted_(wanted) {}
  RefArray* found = nullptr;

  // Goes depth first through nested arrays. It does not follow object values: Debug_FindArray
  // covers those by visiting the object table entry by entry.
  void Value(const ScriptValue* v) {
    if (found || !v || v->Kind() != KIND_ARRAY || !v->arr) return;
    RefArray* array = v->arr;
    // Marked as seen before its items are visited, so an array that contains itself, directly or
    // through others, ends the recursion here.
    if (!seen_.insert(array).second) return;
    if (Address(array) == wanted_) {
      found = array;
      return;
    }
    for (int32_t r = 0; r < array->rowCount && array->rows; ++r)
      for (int32_t c = 0; c < array->rows[r].length && array->rows[r].items; ++c) Value(&array->rows[r].items[c]);
  }
  void Values(const ScriptValue* values, int32_t n) {
    for (int32_t i = 0; i < n && values && !found; ++i) Value(&values[i]);
  }
  // Looks through slots, property map and variable list in turn, since an object may have more
  // than one of them.
  void Object(LMObjectBase* object) {
    if (!object) return;
    Values(object->slots, object->slots ? object->slotCount : 0);
    if (object->propertyMap) {
      int32_t cursor = 0, key = 0;
      ScriptValue* value = nullptr;
      while (!found && object->propertyMap->NextEntry(&cursor, &value, &key)) Value(value);
    }
    if (object->variables && g_VariableListOps.next) {
      VariableListCursor cursor;
      const ScriptValue* key = nullptr;
      ScriptValue* value = nullptr;
      while (!found && g_VariableListOps.next(object->variables, &cursor, &key, &value)) Value(value);
    }
  }

 private:
  uint64_t wanted_;
  // Kept for the whole search, so an array shared by many objects is walked only once.
  std::unordered_set<const RefArray*> seen_;
};

}  // namespace

// Searches the script objects first, then the current script's arguments, then the data
// structures, and stops at the first match. The result is null when no value reaches an array at
// that address.
RefArray* Debug_FindArray(uint64_t address) {
  if (address == 0) return nullptr;
  ArraySearch search(address);
  const int32_t capacity = ObjectTable_Capacity();
  for (int32_t i = 0; i < capacity && !search.found; ++i) search.Object(ObjectTable_At(i));
  search.Values(g_ScriptArguments, g_ScriptArgumentCount);
  // Relies on the kind constants running without a gap from map to priority; a kind numbered
  // outside that range would not be searched.
  for (int32_t kind = DS_TYPE_MAP; kind <= DS_TYPE_PRIORITY && !search.found; ++kind) {
    const DSIdTable* table = DSTable_Of(kind);
    for (int32_t i = 0; table && i < table->count && !search.found; ++i) {
      void* item = DSTable_Lookup(table, i);
      if (!item) continue;
      switch (kind) {
        case DS_TYPE_LIST: {
          auto* list = static_cast<CDS_List*>(item);
          search.Values(list->Items(), list->GetSize());
          break;
        }
        case DS_TYPE_STACK: {
          auto* stack = static_cast<CDS_Stack*>(item);
          search.Values(stack->Items(), stack->GetSize());
          break;
        }
        case DS_TYPE_QUEUE: {
          auto* queue = static_cast<CDS_Queue*>(item);
          // Tested first, because the head offset must not be added to a null array.
          if (queue->Items()) search.Values(queue->Items() + queue->HeadIndex(), queue->GetSize());
          break;
        }
        case DS_TYPE_PRIORITY: {
          const auto* priority = static_cast<const CDS_Priority*>(item);
          search.Values(priority->Values(), priority->GetSize());
          break;
        }
        case DS_TYPE_GRID: {
          auto* grid = static_cast<CDS_Grid2D*>(item);
          search.Values(grid->Cells(), grid->Width() * grid->Height());
          break;
        }
        case DS_TYPE_MAP: {
          auto* map = static_cast<CDS_KeyMap*>(item);
          for (HashNode* node = map->FirstNode(); node && !search.found; node = map->NextNode(node)) {
            // Keys are searched as well as values, since a key is a full script value and may hold
            // an array.
            search.Value(&CDS_KeyMap::EntryOf(node)->key);
            search.Value(&CDS_KeyMap::EntryOf(node)->value);
          }
          break;
        }
        default: break;
      }
    }
  }
  return search.found;
}
