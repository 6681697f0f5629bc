/*
 * Turns a ROOM entry into a room definition, copies one room into another, and appends placed
 * instances and tiles to a room's data. Loading and copying both begin with Reset, which gives
 * back cameras, layers and the physics world before new values arrive. LoadFromChunk first checks
 * the four record lists with RecordList, after which Record can fetch entries without further
 * checks. formatVersion decides whether views own cameras and whether a layer list is read, so it
 * has to be right whenever cameras are freed.
 */
#include "room/game_room.h"

#include "gamedata/background_table.h"
#include "gamedata/game_data.h"
#include "graphics/view_camera.h"
#include "room/room_layer_read.h"
#include "room/room_table.h"

namespace {

constexpr uint32_t BACKGROUND_ENTRY = 40, VIEW_ENTRY = 56, INSTANCE_RECORD = 36, TILE_RECORD = 48;

// A list {count, offsets} whose records of `recordSize` bytes must all lie in the container.
bool RecordList(const ContainerView& c, uint32_t list, uint32_t recordSize, const char* what, uint32_t room,
                uint32_t* count) {
  *count = 0;
  // Offset 0 stands for a list that is not there: it succeeds with a count of 0, so the loops over
  // it do nothing.
  if (list == 0) return true;
  if (!c.List(list, uint64_t(c.size) - list, count))
    return GameData_Fail("ROOM: %s list of room %u runs past the container", what, room);
  // Checks the record behind each offset, including those past the eighth that the background and
  // view loops skip. One bad offset therefore fails the whole room.
  for (uint32_t i = 0; i < *count; ++i)
    if (!c.Has(ReadU32At(c.At(uint64_t(list) + 4 + 4 * i)), recordSize))
      return GameData_Fail("ROOM: %s %u of room %u lies outside the container", what, i, room);
  return true;
}

// Follows the offset table without any bounds check, so RecordList must have accepted this list
// with a record size that covers the reads, and i must be below its count.
const uint8_t* Record(const ContainerView& c, uint32_t list, uint32_t i) {
  return c.At(ReadU32At(c.At(uint64_t(list) + 4 + 4 * i)));
}

}  // namespace

int32_t WholeInt32(double value) {
  // NaN is the one value unequal to itself. It and the out-of-range values are dealt with before
  // the cast, which is undefined for them; -3.7 gives -3 and 3e9 gives INT32_MAX.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

void CGameRoom::FreeViewCameras() {
  // Reads the room's current formatVersion, so it must run before that field is reset or
  // overwritten; otherwise the cameras of a new-format room would stay in g_Cameras with no owner.
  if (formatVersion <= 1) return;
  for (RoomView& v : views) {
    // The default camera serves every legacy view; no room owns it.
    if (v.camera != -1 && v.camera != g_DefaultCamera) g_Cameras.Destroy(v.camera);
    v.camera = -1;
  }
}

// Also runs from the constructor, when most plain fields are still unset. It can do so because
// physics, formatVersion and the view cameras have initialisers, and those are what it reads
// before assigning.
void CGameRoom::Reset() {
  if (physics && g_RoomPhysicsHooks.destroy) g_RoomPhysicsHooks.destroy(this);
  // Has to come before the views are replaced and formatVersion is zeroed below, since it needs
  // both to find the cameras.
  FreeViewCameras();
  caption.clear();
  speed = 30;
  width = 640;
  height = 480;
  persistent = false;
  colour = 0xC0C0C0;
  showColour = true;
  for (auto& b : backgrounds) b = RoomBackground();
  viewsEnabled = viewClear = false;
  clearDisplayBuffer = true;
  for (auto& v : views) v = RoomView();
  creationCodeName.clear();
  creationCode = -1;
  physicsWorld = false;
  gravityX = gravityY = 0;
  pixelsToMetres = 0;
  formatVersion = 0;
  layerList = 0;
  instances.clear();
  tiles.clear();
  ownsData = false;
  if (layers.head) Layer_FreeAll(this);
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<RoomTile>().swap(runTiles);
  lastFoundTile = -1;
}

// Returning false can leave the room partly filled; the next Reset releases whatever it had
// acquired by then.
bool CGameRoom::LoadFromChunk(const ContainerView& c, uint32_t entry, uint32_t index) {
  Reset();
  // Covers the fixed words up to offset 55. The physics fields need 88 bytes and the layer list
  // offset needs 92, and each is checked where its condition is known.
  if (!c.Has(entry, 56)) return GameData_Fail("ROOM: entry of room %u lies outside the container", index);
  const uint8_t* e = c.At(entry);
  const char* text;
  if (!c.String(ReadU32At(e + 4), &text)) return GameData_Fail("ROOM: caption of room %u outside the container", index);
  if (text) caption = text;
  width = ReadI32At(e + 8);
  height = ReadI32At(e + 12);
  speed = ReadI32At(e + 16);
  persistent = ReadU32At(e + 20) != 0;
  colour = ReadI32At(e + 24);
  showColour = ReadU32At(e + 28) != 0;
  creationCode = ReadI32At(e + 32);
  if (!GameData_CheckCodeIndex(creationCode, true, "ROOM")) return false;
  // The low bits are switches and the high half is the format version. For example 0x00020005
  // gives version 2, views enabled, no view clearing, and no clearing of the display buffer,
  // because bit 2 is stored inverted.
  uint32_t flags = ReadU32At(e + 36);
  viewsEnabled = (flags & 1) != 0;
  viewClear = (flags & 2) != 0;
  clearDisplayBuffer = (flags & 4) == 0;
  formatVersion = static_cast<int16_t>(flags >> 16);
  if (g_GameData.version > 5) {
    if (!c.Has(entry, 88)) return GameData_Fail("ROOM: physics fields of room %u run past the container", index);
    physicsWorld = ReadU32At(e + 56) != 0;
    gravityX = WholeInt32(ReadF32At(e + 76));
    gravityY = WholeInt32(ReadF32At(e + 80));
    pixelsToMetres = ReadF32At(e + 84);
  }
  uint32_t lists[4] = {ReadU32At(e + 40), ReadU32At(e + 44), ReadU32At(e + 48), ReadU32At(e + 52)};
  uint32_t backgroundCount, viewCount, instanceCount, tileCount;
  if (!RecordList(c, lists[0], BACKGROUND_ENTRY, "background", index, &backgroundCount) ||
      !RecordList(c, lists[1], VIEW_ENTRY, "view", index, &viewCount) ||
      !RecordList(c, lists[2], INSTANCE_RECORD, "instance", index, &instanceCount) ||
      !RecordList(c, lists[3], TILE_RECORD, "tile", index, &tileCount))
    return false;
  // Eight records of each: entries past the eighth are not read.
  for (uint32_t i = 0; i < backgroundCount && i < 8; ++i) {
    const uint8_t* r = Record(c, lists[0], i);
    RoomBackground& b = backgrounds[i];
    b.visible = ReadU32At(r) != 0;
    b.foreground = ReadU32At(r + 4) != 0;
    b.index = ReadI32At(r + 8);
    b.x = static_cast<float>(ReadI32At(r + 12));
    b.y = static_cast<float>(ReadI32At(r + 16));
    b.tileX = ReadU32At(r + 20) != 0;
    b.tileY = ReadU32At(r + 24) != 0;
    b.speedX = static_cast<float>(ReadI32At(r + 28));
    b.speedY = static_cast<float>(ReadI32At(r + 32));
    // Stretched backgrounds store no scale: it is worked out from the room size, so a 320 wide
    // background in a 640 wide room gets scaleX 2. The background table must be loaded before the
    // rooms, or the scale stays 1.
    if (ReadU32At(r + 36) != 0) {
      if (CGameBackground* bg = BackgroundTable_Get(b.index)) {
        if (bg->width > 0) b.scaleX = float(width) / float(bg->width);
        if (bg->height > 0) b.scaleY = float(height) / float(bg->height);
      }
    }
  }
  for (uint32_t i = 0; i < viewCount && i < 8; ++i) {
    const uint8_t* r = Record(c, lists[1], i);
    RoomView& v = views[i];
    v.visible = ReadU32At(r) != 0;
    v.viewX = static_cast<float>(ReadI32At(r + 4));
    v.viewY = static_cast<float>(ReadI32At(r + 8));
    v.viewWidth = static_cast<float>(ReadI32At(r + 12));
    v.viewHeight = static_cast<float>(ReadI32At(r + 16));
    v.portX = ReadI32At(r + 20);
    v.portY = ReadI32At(r + 24);
    v.portWidth = ReadI32At(r + 28);
    v.portHeight = ReadI32At(r + 32);
    v.angle = 0;
    v.borderX = ReadI32At(r + 36);
    v.borderY = ReadI32At(r + 40);
    v.speedX = ReadI32At(r + 44);
    v.speedY = ReadI32At(r + 48);
    v.followObject = ReadI32At(r + 52);
    // New-format rooms look through cameras; each view gets one made from it, which the room owns.
    if (formatVersion > 1) {
      const CameraViewSource source{v.viewX,
                                    v.viewY,
                                    v.viewWidth,
                                    v.viewHeight,
                                    static_cast<float>(v.speedX),
                                    static_cast<float>(v.speedY),
                                    static_cast<float>(v.borderX),
                                    static_cast<float>(v.borderY),
                                    v.followObject};
      CViewCamera* camera = g_Cameras.CreateFromView(source);
      // A failed creation leaves -1, which FreeViewCameras skips.
      v.camera = camera ? camera->GetId() : -1;
    }
  }
  instances.resize(instanceCount);
  for (uint32_t i = 0; i < instanceCount; ++i) {
    const uint8_t* r = Record(c, lists[2], i);
    PlacedInstance& p = instances[i];
    p = {ReadI32At(r), ReadI32At(r + 4), ReadI32At(r + 8), ReadI32At(r + 12), ReadI32At(r + 16),
         ReadF32At(r + 20), ReadF32At(r + 24), ReadU32At(r + 28), ReadF32At(r + 32)};
    if (!GameData_CheckCodeIndex(p.creationCode, true, "ROOM instance")) return false;
  }
  tiles.resize(tileCount);
  for (uint32_t i = 0; i < tileCount; ++i) {
    const uint8_t* r = Record(c, lists[3], i);
    TileData& t = tiles[i];
    t = {ReadI32At(r), ReadI32At(r + 4), ReadI32At(r + 8), ReadI32At(r + 12), ReadI32At(r + 16), ReadI32At(r + 20),
         ReadI32At(r + 24), ReadI32At(r + 28), ReadI32At(r + 32), ReadF32At(r + 36), ReadF32At(r + 40),
         ReadU32At(r + 44)};
  }
  if (formatVersion > 1) {
    if (!c.Has(entry, 92)) return GameData_Fail("ROOM: layer list of room %u runs past the container", index);
    layerList = ReadU32At(e + 88);
    if (!Layer_ReadRoomLayers(this, c, layerList, index)) return false;
  }
  return true;
}

// The name and ownsData belong to this room and survive the copy. Reset runs before anything is
// read from the source, so the source must be a different room. A null source leaves a freshly
// reset room.
void CGameRoom::CopyFrom(const CGameRoom* source) {
  const bool owns = ownsData;
  const std::string keptName = name;
  Reset();
  ownsData = owns;
  name = keptName;
  if (!source) return;
  caption = source->caption;
  width = source->width;
  height = source->height;
  speed = source->speed;
  persistent = source->persistent;
  colour = source->colour;
  showColour = source->showColour;
  creationCodeName = source->creationCodeName;
  creationCode = source->creationCode;
  physicsWorld = source->physicsWorld;
  gravityX = source->gravityX;
  gravityY = source->gravityY;
  pixelsToMetres = source->pixelsToMetres;
  for (int i = 0; i < 8; ++i) {
    backgrounds[i] = source->backgrounds[i];
    // This also copies the source's camera id, which must not stay: both rooms would then destroy
    // the same camera. The clone's id replaces it, or -1 when cloning fails, while the shared
    // default camera is kept.
    views[i] = source->views[i];
    // Each copy has cameras of its own, so that resetting one leaves the other's in place.
    if (source->formatVersion > 1 && views[i].camera != -1 && views[i].camera != g_DefaultCamera) {
      CViewCamera* clone = g_Cameras.Clone(views[i].camera);
      views[i].camera = clone ? clone->GetId() : -1;
    }
  }
  viewsEnabled = source->viewsEnabled;
  viewClear = source->viewClear;
  clearDisplayBuffer = source->clearDisplayBuffer;
  formatVersion = source->formatVersion;
  layerList = source->layerList;
  instances = source->instances;
  tiles = source->tiles;
  Layer_CopyAll(this, source);
  // A room that owns its data gets the tile data but no run-time tiles from the source.
  if (!ownsData) runTiles = source->runTiles;
}

// Size, backgrounds, views and the other settings keep their present values. Setting ownsData
// makes a later CopyFrom into this room leave out the run-time tiles.
void CGameRoom::CreateEmptyData() {
  speed = 30;
  instances.clear();
  tiles.clear();
  ownsData = true;
}

// Returns the new instance id, not its position in the array. The defaults are no creation code,
// scale 1, angle 0, and white at full alpha. WholeInt32 cuts x = 10.9 to 10.
int32_t CGameRoom::AddInstanceData(float x, float y, int32_t objectIndex) {
  PlacedInstance p{WholeInt32(x), WholeInt32(y), objectIndex, Room_NextInstanceId(), -1, 1.0f, 1.0f,
                   0xFFFFFFFFu, 0.0f};
  instances.push_back(p);
  return p.id;
}

int32_t CGameRoom::AddTileData(int32_t background, int32_t left, int32_t top, int32_t w, int32_t h, int32_t x,
                               int32_t y, int32_t depth, float scaleX, float scaleY, uint32_t blend) {
  // The aggregate is filled by position, so this order must follow TileData's fields: depth comes
  // before the id here, unlike in the parameter list.
  TileData t{x, y, background, left, top, w, h, depth, Room_NextTileId(), scaleX, scaleY, blend};
  tiles.push_back(t);
  return t.id;
}
