/*
 * Writes the running game to a buffer and reads it back, replacing the running game only once the
 * whole buffer has been accepted. Writer and Reader move values through one shared buffer
 * position, so save and load functions must handle the same fields in the same order.
 * GameLoad_Read builds rooms aside, backs up the globals and virtual buttons that it has to load
 * in place, and then swaps everything in. Loads are not run when asked for: Game_Load or
 * Game_QueueLoad records a buffer, and Game_DoQueuedLoad reads it later.
 */
#include "room/game_save.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "gamedata/game_data.h"
#include "graphics/room_draw.h"
#include "input/virtual_buttons.h"
#include "io/buffer_table.h"
#include "io/load_save.h"
#include "io/load_save_file.h"
#include "io/value_save.h"
#include "io/variable_save.h"
#include "object/global_object.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/lm_object_base.h"
#include "object/object_resource_fwd.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/room_layers.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "value/script_value.h"
#include "variable/variable_list.h"

namespace {

// --- Writing ---

struct Writer {
  IBuffer* b;
  // One value is reused for all writes, and the destructor releases the string it may still hold.
  ScriptValue v{};
  void Num(BufferDataType type, double value) {
    // Numbers travel as doubles, which hold any 32-bit integer or float exactly, so nothing is
    // lost before the buffer narrows them to `type`.
    ScriptValue_SetReal(&v, value);
    b->Write(type, &v);
  }
  void S32(double value) { Num(BufferDataType::S32, value); }
  void U32(uint32_t value) { Num(BufferDataType::U32, value); }
  void F32(double value) { Num(BufferDataType::F32, value); }
  void F64(double value) { Num(BufferDataType::F64, value); }
  void Text(const std::string& text) {
    // Passed as a C string, so text containing a zero byte is cut there; Reader::Text depends on
    // that byte as the end mark.
    ScriptValue_SetString(&v, text.c_str());
    b->Write(BufferDataType::String, &v);
  }
  ~Writer() { ScriptValue_Release(&v); }
};

// A view's position and size are kept as whole numbers. A script (or a saved game read back: its
// largest whole number is no float, and reads as the float above it) can leave them beyond what
// 32 bits hold, or not a number at all; each is kept as the nearest whole number that fits, NaN as
// 0, where a plain conversion would be undefined.
int32_t WholeViewNumber(float f) {
  // NaN fails both range tests below, so it must be caught here. In-range values lose their
  // fraction: 12.9 is kept as 12 and -12.9 as -12.
  if (!(f == f)) return 0;
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

std::string CaptionText(const RefString* caption) {
  return caption && caption->text ? caption->text : "";
}

// --- Reading: every value checked against the bytes left ---

struct Reader {
  IBuffer* b;
  // Once false it stays false, and further reads return 0 or empty text without moving the
  // position. Callers can therefore read a run of fields and test it once, before using a value as
  // a size or index.
  bool ok = true;
  ScriptValue v{};
  // Taken from the buffer on each call rather than cached, because other loaders advance the same
  // position between this reader's calls.
  int64_t Left() const { return static_cast<int64_t>(b->size) - b->position; }
  double Num(BufferDataType type, int bytes) {
    if (!ok || Left() < bytes || b->Read(type, &v) != 0) {
      ok = false;
      return 0;
    }
    return v.real;
  }
  int32_t S32() { return static_cast<int32_t>(Num(BufferDataType::S32, 4)); }
  uint32_t U32() { return static_cast<uint32_t>(Num(BufferDataType::U32, 4)); }
  float F32() { return static_cast<float>(Num(BufferDataType::F32, 4)); }
  double F64() { return Num(BufferDataType::F64, 8); }
  bool Bool() { return S32() != 0; }
  std::string Text() {
    if (!ok) return {};
    // The end mark is searched for only within the bytes left, so the string constructed below
    // cannot run past the buffer. "abc" moves the position by 4, its zero byte included.
    const void* end = Left() > 0 ? std::memchr(b->data + b->position, 0, static_cast<std::size_t>(Left())) : nullptr;
    if (!end) {
      ok = false;
      return {};
    }
    std::string text(reinterpret_cast<const char*>(b->data + b->position));
    b->position += static_cast<int32_t>(text.size()) + 1;
    return text;
  }
  // A count that must be 0 or more and whose elements (at least `bytesEach`) fit in what is left.
  int32_t Count(int64_t bytesEach) {
    const int32_t n = S32();
    // The product is formed in 64 bits so that a large count cannot wrap. A count of 1000 tiles
    // needs 56000 bytes left, which keeps a damaged count from causing a huge allocation.
    if (!ok || n < 0 || static_cast<int64_t>(n) * bytesEach > Left()) ok = false;
    return ok ? n : 0;
  }
  ~Reader() { ScriptValue_Release(&v); }
};

// Minimum sizes used to judge counts: the fixed fields take 4 bytes each. An instance's variables
// and slots follow these and are not included. Adding a saved field means changing the matching
// constant too.
constexpr int kInstanceFieldBytes = 63 * 4;
constexpr int kTileBytes = 14 * 4;

}  // namespace

void InstanceState_Save(CInstance* in, IBuffer* buffer) {
  // The bounding box is among the saved fields, so a stale one is recomputed before it is written.
  if (in->bbox_dirty) Compute_BoundingBox(in, true);
  Writer w{buffer};
  w.S32(in->id);
  w.S32(in->deactivated);
  w.S32(in->object_index);
  w.S32(in->sprite_index);
  for (float f : {in->image_index, in->image_speed, in->image_xscale, in->image_yscale, in->image_angle,
                  in->image_alpha})
    w.F32(f);
  w.U32(in->image_blend);
  w.S32(in->mask_index);
  w.F32(in->depth);
  w.S32(in->precise);
  for (float f : {in->x, in->y, in->xstart, in->ystart, in->xprevious, in->yprevious, in->direction, in->speed,
                  in->friction, in->gravity_direction, in->gravity, in->hspeed, in->vspeed})
    w.F32(f);
  for (int32_t i : {in->bbox_left, in->bbox_right, in->bbox_top, in->bbox_bottom}) w.S32(i);
  w.S32(in->visible);
  w.S32(in->solid);
  w.S32(in->persistent);
  for (int32_t a : in->alarm) w.S32(a);
  w.S32(in->marked);
  w.S32(in->path_index);
  for (float f : {in->path_position, in->path_positionprevious, in->path_speed, in->path_scale, in->path_orientation})
    w.F32(f);
  w.S32(in->path_endaction);
  w.F32(in->path_origin_x);
  w.F32(in->path_origin_y);
  w.S32(in->timeline_index);
  w.F32(in->timeline_prevposition);
  w.F32(in->timeline_position);
  w.F32(in->timeline_speed);
  w.S32(in->timeline_running);
  w.S32(in->timeline_loop);
  w.S32(in->outside_room);
  if (in->variables) VariableList_Save(in->variables, buffer);
  // No count is written for an instance without slots. InstanceState_Load decides from the
  // slotCount of the instance it fills whether to expect one, so both sides must agree on that.
  if (in->slotCount != 0) {
    w.S32(in->slotCount);
    for (int32_t i = 0; i < in->slotCount; ++i) ScriptValue_Save(in->GetSlot(i), buffer);
  }
}

// A false return can leave the instance partly filled, and the caller is expected to discard it.
// With `join` set, a deactivated instance still does not join its object's lists.
bool InstanceState_Load(CInstance* in, IBuffer* buffer, bool join) {
  Reader r{buffer};
  if (r.Left() < kInstanceFieldBytes) return false;
  in->id = r.S32();
  in->deactivated = r.Bool();
  // Depends on the deactivated flag read just before, so these two reads cannot be swapped.
  in->SetObject(r.S32(), join && !in->deactivated);
  in->sprite_index = r.S32();
  for (float* f : {&in->image_index, &in->image_speed, &in->image_xscale, &in->image_yscale, &in->image_angle,
                   &in->image_alpha})
    *f = r.F32();
  in->image_blend = r.U32();
  in->mask_index = r.S32();
  in->depth = r.F32();
  in->precise = r.Bool();
  for (float* f : {&in->x, &in->y, &in->xstart, &in->ystart, &in->xprevious, &in->yprevious, &in->direction,
                   &in->speed, &in->friction, &in->gravity_direction, &in->gravity, &in->hspeed, &in->vspeed})
    *f = r.F32();
  for (int32_t* i : {&in->bbox_left, &in->bbox_right, &in->bbox_top, &in->bbox_bottom}) *i = r.S32();
  in->visible = r.Bool();
  in->solid = r.Bool();
  in->persistent = r.Bool();
  for (int32_t& a : in->alarm) a = r.S32();
  in->marked = r.Bool();
  in->path_index = r.S32();
  for (float* f : {&in->path_position, &in->path_positionprevious, &in->path_speed, &in->path_scale,
                   &in->path_orientation})
    *f = r.F32();
  in->path_endaction = r.S32();
  in->path_origin_x = r.F32();
  in->path_origin_y = r.F32();
  in->timeline_index = r.S32();
  in->timeline_prevposition = r.F32();
  in->timeline_position = r.F32();
  in->timeline_speed = r.F32();
  in->timeline_running = r.Bool();
  in->timeline_loop = r.Bool();
  in->outside_room = r.Bool();
  // Checked before the variable list, which reads the buffer without knowing this reader's state
  // and would carry on from a wrong position.
  if (!r.ok) return false;
  if (in->variables && !VariableList_Load(in->variables, buffer)) return false;
  if (in->slotCount != 0) {
    // Each saved value takes at least its kind word.
    const int32_t n = r.Count(4);
    if (!r.ok) return false;
    // A different count is only warned about; loading continues with as many values as were saved.
    if (n != g_InstanceVariableCount) ScriptLog("WARNING! game_load variable mismatch - unpredictable results!\n");
    ScriptValue extra;
    ScriptValue_InitUndefined(&extra);
    bool read = true;
    // With 5 saved values and 3 slots, the last two go into `extra` and are released. With fewer
    // saved values than slots, the remaining slots keep what they had.
    for (int32_t i = 0; i < n && read; ++i) {
      // Values past the instance's own slots are read and dropped.
      read = ScriptValue_Load(i < in->slotCount ? in->GetSlot(i) : &extra, buffer);
      ScriptValue_Release(&extra);
    }
    if (!read) return false;
  }
  return true;
}

// Saves the room as it stands at run time: run tiles and live instances, not the placed instances
// and tile data of its definition. RoomState_Load must mirror any change in the order here.
void RoomState_Save(CGameRoom* room, IBuffer* buffer) {
  Writer w{buffer};
  w.Text(room->caption);
  w.S32(room->width);
  w.S32(room->height);
  w.S32(room->speed);
  w.S32(room->persistent);
  w.U32(static_cast<uint32_t>(room->colour));
  w.S32(room->showColour);
  w.Text(room->creationCodeName);
  for (const RoomBackground& bg : room->backgrounds) {
    w.S32(bg.visible);
    w.S32(bg.foreground);
    w.S32(bg.index);
    w.F32(bg.x);
    w.F32(bg.y);
    w.S32(bg.tileX);
    w.S32(bg.tileY);
    w.F32(bg.speedX);
    w.F32(bg.speedY);
    w.F32(bg.scaleX);
    w.F32(bg.scaleY);
    w.S32(static_cast<int32_t>(bg.blend));
    w.F32(bg.alpha);
  }
  w.S32(room->viewsEnabled);
  for (const RoomView& v : room->views) {
    w.S32(v.visible);
    for (float f : {v.viewX, v.viewY, v.viewWidth, v.viewHeight}) w.S32(WholeViewNumber(f));
    for (int32_t i : {v.portX, v.portY, v.portWidth, v.portHeight}) w.S32(i);
    w.F32(v.angle);
    for (int32_t i : {v.borderX, v.borderY, v.speedX, v.speedY, v.followObject, v.surface}) w.S32(i);
  }
  w.S32(room->TileCount());
  for (int32_t i = 0; i < room->TileCount(); ++i) {
    const RoomTile& t = *room->Tile(i);
    w.F32(t.x);
    w.F32(t.y);
    for (int32_t v : {t.background, t.left, t.top, t.width, t.height}) w.S32(v);
    w.F32(t.depth);
    w.S32(t.id);
    w.F32(t.scaleX);
    w.F32(t.scaleY);
    w.S32(static_cast<int32_t>(t.blend));
    w.F32(t.alpha);
    w.S32(t.visible);
  }
  // The count comes from the list and the records from walking it, so the two must match;
  // otherwise the reader would take the next section's words for instance fields, or the reverse.
  w.S32(room->active.count);
  for (CInstance* in = room->active.first; in; in = in->depth_next) InstanceState_Save(in, buffer);
  w.S32(room->deactivated.count);
  for (CInstance* in = room->deactivated.first; in; in = in->depth_next) InstanceState_Save(in, buffer);
}

// Expects a fresh room, since instances are added to its lists without emptying them. On false the
// room holds whatever was read so far, and deleting it is up to the caller.
bool RoomState_Load(CGameRoom* room, IBuffer* buffer) {
  Reader r{buffer};
  room->caption = r.Text();
  room->width = r.S32();
  room->height = r.S32();
  room->speed = r.S32();
  room->persistent = r.Bool();
  room->colour = static_cast<int32_t>(r.U32());
  room->showColour = r.Bool();
  room->creationCodeName = r.Text();
  for (RoomBackground& bg : room->backgrounds) {
    bg.visible = r.Bool();
    bg.foreground = r.Bool();
    bg.index = r.S32();
    bg.x = r.F32();
    bg.y = r.F32();
    bg.tileX = r.Bool();
    bg.tileY = r.Bool();
    bg.speedX = r.F32();
    bg.speedY = r.F32();
    bg.scaleX = r.F32();
    bg.scaleY = r.F32();
    bg.blend = static_cast<uint32_t>(r.S32());
    bg.alpha = r.F32();
  }
  room->viewsEnabled = r.Bool();
  for (RoomView& v : room->views) {
    v.visible = r.Bool();
    for (float* f : {&v.viewX, &v.viewY, &v.viewWidth, &v.viewHeight}) *f = static_cast<float>(r.S32());
    for (int32_t* i : {&v.portX, &v.portY, &v.portWidth, &v.portHeight}) *i = r.S32();
    v.angle = r.F32();
    for (int32_t* i : {&v.borderX, &v.borderY, &v.speedX, &v.speedY, &v.followObject, &v.surface}) *i = r.S32();
  }
  const int32_t tiles = r.Count(kTileBytes);
  // Also covers the settings read above, as a failure there makes Count fail as well. The reserve
  // below thus gets a count that fits the remaining bytes.
  if (!r.ok) return false;
  room->runTiles.clear();
  room->runTiles.reserve(static_cast<std::size_t>(tiles));
  for (int32_t i = 0; i < tiles; ++i) {
    RoomTile t;
    t.x = r.F32();
    t.y = r.F32();
    for (int32_t* v : {&t.background, &t.left, &t.top, &t.width, &t.height}) *v = r.S32();
    t.depth = r.F32();
    t.id = r.S32();
    t.scaleX = r.F32();
    t.scaleY = r.F32();
    t.blend = static_cast<uint32_t>(r.S32());
    t.alpha = r.F32();
    t.visible = r.Bool();
    // Stored ids are kept as they are; the id counter is left alone.
    room->runTiles.push_back(t);
  }
  // The remembered index referred to the tile array that has just been replaced.
  room->lastFoundTile = -1;
  // Active instances come first and deactivated ones second, the order in which RoomState_Save
  // writes them.
  for (bool deactivatedList : {false, true}) {
    const int32_t count = r.Count(kInstanceFieldBytes);
    if (!r.ok) return false;
    for (int32_t i = 0; i < count; ++i) {
      auto* in = new CInstance(0, 0, 0, 0, false);
      // Loaded without joining the object lists, because the running game still uses those.
      // GameLoad_Read adds the instances after the whole save has been accepted.
      if (!InstanceState_Load(in, buffer, false)) {
        delete in;
        return false;
      }
      if (deactivatedList) {
        room->AppendDeactivated(in);
      } else {
        // Must follow the load: the active list is ordered by depth, and the instance has its
        // depth only once its fields are read.
        room->active.Insert(in);
      }
    }
  }
  return r.ok;
}

// The order is header, globals, room count and id counters, rooms, virtual buttons. Writing begins
// at the buffer's current position, and nothing is rewound afterwards.
void GameSave_Write(IBuffer* buffer) {
  Writer w{buffer};
  w.S32(GAME_SAVE_TAG);
  w.S32(g_GameData.gameId);
  w.S32(g_Run.currentRoomIndex);
  w.S32(g_Run.pendingRoom);
  w.S32(g_Run.transitionKind);
  w.S32(g_Run.score);
  w.S32(g_Run.showScore);
  w.S32(g_Run.captionChanged);
  w.Text(CaptionText(g_Run.captionScore));
  w.S32(g_Run.lives);
  w.S32(g_Run.showLives);
  w.Text(CaptionText(g_Run.captionLives));
  w.F64(g_Run.health);
  w.S32(g_Run.showHealth);
  w.Text(CaptionText(g_Run.captionHealth));
  w.S32(g_Run.cursorSprite);
  w.S32(g_Run.stepCounter);
  w.S32(g_Run.autoDraw);
  Variable_SaveGlobals(buffer);
  w.S32(static_cast<int32_t>(g_Run.roomStates.size()));
  w.S32(Room_GetInstanceIdCounter());
  w.S32(Room_GetTileIdCounter());
  for (CGameRoom* room : g_Run.roomStates) {
    if (room && room->physicsWorld) RunError_Show("ERROR: game_save unavailable for rooms using physics", true);
    // Empty room slots get a 0 word instead of being left out, so a room's place in the sequence
    // remains its room index.
    w.S32(room != nullptr);
    if (room) RoomState_Save(room, buffer);
  }
  VirtualButtons_Save(buffer);
}

void GameSave_ToFile(const char* name) {
  auto* buffer = new IBuffer(131072, BUFFER_GROW, 1);
  GameSave_Write(buffer);
  // The new buffer starts empty, so after the write its position is the number of bytes to store;
  // the allocated size may be larger.
  LoadSave_WriteSaveFile(name, buffer->data, buffer->position);
  delete buffer;
}

// GameLoad_Read also starts at the buffer's current position, so a caller that wants to load from
// this buffer has to move back to where the save began.
bool GameSave_ToBuffer(int bufferIndex) {
  IBuffer* buffer = Buffer_Get(bufferIndex);
  if (!buffer) return false;
  GameSave_Write(buffer);
  return true;
}

namespace {

// Holds the header until the rest has been read, so that a save failing halfway leaves g_Run as it
// was. showScoreSet ends up in g_Run.captionChanged.
struct StagedHeader {
  int32_t room = -1, pendingRoom = ROOM_NO_CHANGE, transitionKind = 0, score = 0, lives = 0, cursorSprite = -1,
          stepCounter = 0;
  bool showScore = false, showScoreSet = false, showLives = false, showHealth = false, autoDraw = true;
  std::string captionScore, captionLives, captionHealth;
  double health = 0;
};

// Gives up the slot's reference to the old text before storing a new string, and accepts an empty
// slot.
void SetCaption(RefString** slot, const std::string& text) {
  if (*slot) RefString_Release(*slot);
  *slot = new RefString(text.c_str());
}

// Deletes a room record that is not the running one: its instances are on no list or map.
void DeleteStaged(std::vector<CGameRoom*>& rooms) {
  for (CGameRoom*& room : rooms) {
    delete room;
    room = nullptr;
  }
}

void Fail(const char* what) { MainLog("WARNING: Game load failed, %s; the game is unchanged\n", what); }

int g_QueuedLoad = -1;       // the buffer to load at the next step, -1 none
int g_QueuedLoadIndex = -1;  // the buffer Game_Load made, deleted after the load
std::string g_StoredName;     // the name the last game_load was given; the pending code -300 loads it
bool g_QueuedFromPending = false;  // the queued load was started by the pending code -300

}  // namespace

// Works in two halves. Up to the last failure return, the changes to the running game are confined
// to globals and virtual buttons, which `restore` can undo. After that nothing can fail, so the
// old rooms may be destroyed.
bool GameLoad_Read(IBuffer* buffer) {
  Reader r{buffer};
  if (r.S32() != GAME_SAVE_TAG) {
    // A tag cut short reads as 0 with ok cleared, which separates truncated data from data of
    // another kind.
    Fail(r.ok ? "the data is not a saved game" : "the data ends early");
    return false;
  }
  StagedHeader h;
  (void)r.S32();  // game id
  h.room = r.S32();
  h.pendingRoom = r.S32();
  h.transitionKind = r.S32();
  h.score = r.S32();
  h.showScore = r.Bool();
  h.showScoreSet = r.Bool();
  h.captionScore = r.Text();
  h.lives = r.S32();
  h.showLives = r.Bool();
  h.captionLives = r.Text();
  h.health = r.F64();
  h.showHealth = r.Bool();
  h.captionHealth = r.Text();
  h.cursorSprite = r.S32();
  h.stepCounter = r.S32();
  h.autoDraw = r.Bool();
  if (!r.ok) {
    Fail("the header ends early");
    return false;
  }
  // The globals are read into the running game but put back when a later part fails.
  const int32_t globalsAt = buffer->position;
  // Looks ahead at the count that opens the globals block; the position is then put back because
  // Variable_LoadGlobals reads that word itself. A mismatch is refused before any global has been
  // changed.
  if (r.S32() != g_GlobalVariableCount || !r.ok) {
    Fail("its global variables do not match this game");
    return false;
  }
  buffer->position = globalsAt;
  // Made with the same functions that write a save, so restoring is an ordinary load from position
  // 0 in the same order: globals, then buttons.
  auto* backup = new IBuffer(4096, BUFFER_GROW, 1);
  Variable_SaveGlobals(backup);
  VirtualButtons_Save(backup);
  auto restore = [&] {
    backup->position = 0;
    Variable_LoadGlobals(backup);
    VirtualButtons_Load(backup);
  };
  std::vector<CGameRoom*> staged;
  bool ok = Variable_LoadGlobals(buffer);
  int32_t roomCount = 0, instanceCounter = 0, tileCounter = 0;
  if (ok) {
    // A room slot takes at least its 4-byte presence word, which bounds the count before the
    // vector is sized from it.
    roomCount = r.Count(4);
    instanceCounter = r.S32();
    tileCounter = r.S32();
    ok = r.ok;
  }
  if (ok) {
    staged.assign(static_cast<std::size_t>(roomCount), nullptr);
    for (int32_t i = 0; i < roomCount && ok; ++i) {
      const bool present = r.Bool();
      ok = r.ok;
      if (!ok || !present) continue;
      // Stored in `staged` before it is filled, so a room whose load fails is still found and
      // deleted by DeleteStaged.
      staged[static_cast<std::size_t>(i)] = new CGameRoom();
      ok = RoomState_Load(staged[static_cast<std::size_t>(i)], buffer);
    }
  }
  if (ok) {
    // The buttons' block: its tag, its count and that many records of 44 bytes.
    const int32_t at = buffer->position;
    (void)r.S32();
    const int32_t buttons = r.S32();
    // Two words have been read by now, so Left() counts the records alone: 3 buttons need 132
    // bytes. The position then returns to the tag, as VirtualButtons_Load reads the block from its
    // start.
    ok = r.ok && buttons >= 0 && static_cast<int64_t>(buttons) * 44 <= r.Left();
    buffer->position = at;
  }
  if (ok) ok = VirtualButtons_Load(buffer);
  if (!ok) {
    // Also needed when the globals failed partway, since some of them may already have been
    // overwritten.
    restore();
    delete backup;
    DeleteStaged(staged);
    Fail("the saved game is damaged or cut short");
    return false;
  }
  delete backup;

  // Everything read: the running state is replaced.
  if (CGameRoom* current = Run_CurrentRoom()) current->DeleteAllInstances();
  // Done before the old rooms are deleted and well before the loaded instances are added, so the
  // object lists start out empty for them.
  ObjectTable_ClearInstanceLists();
  for (CGameRoom*& room : g_Run.roomStates) {
    // Clears the current room first, so g_Run does not keep pointing at a deleted room.
    if (room == g_Run.currentRoom) Run_SetCurrentRoom(nullptr);
    delete room;
    room = nullptr;
  }
  // Must come before the loaded instances are registered: their ids may equal those of the old
  // game, and an old entry would make the lookups below skip them.
  g_InstanceIdMap.Clear(HASHMAP_DELETE);
  Room_SetInstanceIdCounter(instanceCounter);
  Room_SetTileIdCounter(tileCounter);
  RoomArray_SetLength(roomCount);
  // Ownership passes to g_Run.roomStates here; `staged` is only read from now on.
  for (int32_t i = 0; i < roomCount; ++i) g_Run.roomStates[static_cast<std::size_t>(i)] = staged[static_cast<std::size_t>(i)];
  g_Run.pendingRoom = h.pendingRoom;
  g_Run.transitionKind = h.transitionKind;
  g_Run.score = h.score;
  g_Run.showScore = h.showScore;
  g_Run.captionChanged = h.showScoreSet;
  SetCaption(&g_Run.captionScore, h.captionScore);
  g_Run.lives = h.lives;
  g_Run.showLives = h.showLives;
  SetCaption(&g_Run.captionLives, h.captionLives);
  g_Run.health = h.health;
  g_Run.showHealth = h.showHealth;
  SetCaption(&g_Run.captionHealth, h.captionHealth);
  g_Run.cursorSprite = h.cursorSprite;
  g_Run.stepCounter = h.stepCounter;
  g_Run.autoDraw = h.autoDraw;
  // An index outside the saved rooms, or one naming an empty slot, gives no current room. For
  // example, room 7 of 5 saved rooms leaves currentRoomIndex at -1.
  CGameRoom* current = h.room >= 0 && h.room < roomCount ? staged[static_cast<std::size_t>(h.room)] : nullptr;
  g_Run.currentRoomIndex = current ? h.room : -1;
  Run_SetCurrentRoom(current);
  if (current) {
    for (CInstance* in = current->active.first; in; in = in->depth_next) {
      // Makes up for the join that RoomState_Load left out. An active-list instance whose
      // deactivated flag is set stays out of its object's lists.
      if (in->object && !in->deactivated) g_ObjectResourceOps.addInstance(in->object, in);
      // When two instances share an id, the first one met keeps the map entry, and the later one
      // is put in neither the map nor a layer.
      if (!InstanceTable_Lookup(in->id)) {
        InstanceTable_Add(in, in->id);
        Layer_AddInstance(current, in);
      }
    }
    // Deactivated instances are made findable by id, but are not added to object lists or layers.
    for (CInstance* in = current->deactivated.first; in; in = in->depth_next)
      if (!InstanceTable_Lookup(in->id)) InstanceTable_Add(in, in->id);
    Room_ApplyWindowSize();
  }
  return true;
}

namespace {

// Game_Load's work; true when the file's buffer was queued.
bool LoadFile(const char* name) {
  if (!name) {
    MainLog("WARNING: Game load failed, null filename passed\n");
    return false;
  }
  // Stored before the file is looked for, so Game_LoadStored can try the name again even if this
  // attempt finds nothing.
  g_StoredName = name;
  char path[1024] = "";
  // A file in the save area wins over a bundled one of the same name. If neither exists the path
  // stays empty, and the null `bytes` below reports it.
  if (LoadSave_SaveFileExists(name))
    LoadSave_MapToSave(path, sizeof path, name);
  else if (LoadSave_BundleFileExists(name))
    LoadSave_MapToBundle(path, sizeof path, name);
  int size = 0;
  unsigned char* bytes = path[0] ? LoadSave_ReadWholeFile(path, &size) : nullptr;
  if (!bytes) {
    MainLog("WARNING: Game load failed, %s not found\n", path);
    return false;
  }
  // An empty file still gets a buffer of one byte; the copy below then moves nothing.
  const int index = Buffer_Create(size > 0 ? size : 1, BUFFER_GROW, 1);
  IBuffer* buffer = Buffer_Get(index);
  std::memcpy(buffer->data, bytes, static_cast<std::size_t>(size));
  MemoryManager_Free(bytes);
  // A refused load leaves the buffer with this function, which deletes it. An accepted one is
  // recorded in g_QueuedLoadIndex, and Game_DoQueuedLoad or Game_ResetLoads deletes it.
  if (!Game_QueueLoad(index)) {
    Buffer_Delete(index);
    return false;
  }
  g_QueuedLoadIndex = index;
  return true;
}

}  // namespace

void Game_Load(const char* name) { LoadFile(name); }

void Game_LoadStored() {
  // The request is taken back before the attempt, so a missing name or file does not cause it to
  // be repeated on later steps.
  g_Run.pendingRoom = ROOM_NO_CHANGE;
  if (g_StoredName.empty()) {
    MainLog("WARNING: Game load failed, no saved game has been named\n");
    return;
  }
  // A copy: the load stores the name again.
  const std::string name = g_StoredName;
  g_QueuedFromPending = LoadFile(name.c_str());
}

void Game_ResetLoads() {
  // Deletes the buffer that LoadFile made. A buffer queued directly through Game_QueueLoad belongs
  // to its caller and is merely forgotten.
  if (g_QueuedLoadIndex >= 0) Buffer_Delete(g_QueuedLoadIndex);
  g_QueuedLoad = g_QueuedLoadIndex = -1;
  g_StoredName.clear();
  g_QueuedFromPending = false;
}

bool Game_QueueLoad(int bufferIndex) {
  // Refuses while a buffer made by LoadFile is waiting. A waiting buffer that a caller queued
  // itself does not block; a later request takes its place.
  if (g_QueuedLoadIndex >= 0) {
    MainLog("WARNING: Load game being ignored due to load game already queued\n");
    return false;
  }
  IBuffer* buffer = Buffer_Get(bufferIndex);
  if (!buffer) {
    MainLog("WARNING: No buffer available for %d\n", bufferIndex);
    return false;
  }
  g_QueuedLoad = bufferIndex;
  return true;
}

bool Game_DoQueuedLoad() {
  if (g_QueuedLoad < 0) return false;
  // A buffer deleted since it was queued loads nothing.
  IBuffer* buffer = Buffer_Get(g_QueuedLoad);
  // The queue entry and its origin flag are cleared before reading, so a failed load is not tried
  // again on the next step.
  g_QueuedLoad = -1;
  const bool fromPending = g_QueuedFromPending;
  g_QueuedFromPending = false;
  const bool read = buffer && GameLoad_Read(buffer);
  // Tested after the read because pendingRoom now holds the value from the saved game. It applies
  // to loads started by Game_LoadStored; others keep the saved request.
  if (read && fromPending && g_Run.pendingRoom == ROOM_LOAD_GAME) {
    // A saved game that again asks for the load would reload itself every step.
    MainLog("WARNING: the loaded game asks to load a saved game again; ignored\n");
    g_Run.pendingRoom = ROOM_NO_CHANGE;
  }
  // Runs whether or not the read succeeded. Resetting the index afterwards lets Game_QueueLoad
  // accept requests again.
  if (g_QueuedLoadIndex >= 0) Buffer_Delete(g_QueuedLoadIndex);
  g_QueuedLoadIndex = -1;
  return read;
}
