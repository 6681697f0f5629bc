/*
 * Keeps the table of surfaces, each a record that ties an integer id to a texture slot, and
 * redirects drawing into them. Records live in a hash table and keep their address when a surface
 * is resized; only the texture behind the slot is replaced. Setting target 0 pushes the device
 * targets and a matching entry of viewport, view and target ids, and resetting pops both, so the
 * two stacks have to move together. Batched drawing is flushed before a target changes or pixels
 * are read, since it belongs to the state it was issued under. The draw functions look up the slot
 * and hand the work to the texture quads, and whole upright draws also add the surface's contents
 * to the layout record.
 */
#include "graphics/surfaces.h"

#include "graphics/layout_record.h"

#include <cstring>
#include <vector>

#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/gui_space.h"
#include "graphics/render_core.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "graphics/view_camera.h"
#include "graphics/window_screen.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "io/buffer.h"

ApplicationSurfaceState g_AppSurface;
int32_t g_SurfaceTargets[4] = {-1, -1, -1, -1};
int g_SurfaceStackWords = 0;
bool g_DrawingCursor = false;

namespace {
constexpr int kBuckets = 128;
constexpr int kEntryWords = 14;
// Room for 36 entries of 14 words, 504 in all.
constexpr int kStackWords = 516;
std::vector<SurfaceRecord*> g_Map[kBuckets];
int32_t g_NextId = 0;
uint32_t g_Saved[kStackWords];

// The mask works because kBuckets is a power of two, and the unsigned cast keeps negative ids in
// range: id 130 gives bucket 2 and id -1 gives bucket 127.
std::vector<SurfaceRecord*>& BucketOf(int32_t id) { return g_Map[static_cast<uint32_t>(id) & (kBuckets - 1)]; }

void SetViewRect(float x, float y, float w, float h, float angle) {
  if (g_TransformNewFormat) Camera_SetViewFromRect(x, y, w, h, angle);
  else GR_SetView(x, y, w, h, angle);
}

CTexture* TextureOf(const SurfaceRecord* s) { return s ? GR_Texture_Get(s->slot) : nullptr; }

// Copies the bits rather than the value, so that an angle survives the stack of 32-bit words
// exactly; BitsFloat is the inverse.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

}  // namespace

int32_t GR_Surface_CreateSpecial(int width, int height, int32_t id, int format) {
  SurfaceRecord* record = nullptr;
  if (id < 0) {
    while (GR_Surface_Find(g_NextId)) ++g_NextId;
    record = new SurfaceRecord{};
    record->id = g_NextId++;
    BucketOf(record->id).push_back(record);
  } else {
    record = GR_Surface_Find(id);
    if (!record) return -1;
    // GR_Surface_Release sets the slot to -1, so a surface that has already been released is not
    // freed a second time here.
    if (record->slot >= 0) GR_Texture_Free(record->slot);
  }
  // What the layout record holds for this id describes the old pixels, so it is dropped before the
  // new texture takes over.
  LayoutRecord_ForgetSurface(record->id);
  record->slot = GR_Texture_CreateTarget(width, height, true, format != 4, format);
  record->width = width;
  record->height = height;
  // The size getters answer from this cache for the application surface, so it has to follow every
  // new texture.
  if (record->id == g_AppSurface.id) {
    g_AppSurface.width = width;
    g_AppSurface.height = height;
  }
  return record->id;
}

int32_t GR_Surface_Create(int width, int height, int32_t id) { return GR_Surface_CreateSpecial(width, height, id, 4); }

SurfaceRecord* GR_Surface_Find(int32_t id) {
  for (SurfaceRecord* s : BucketOf(id))
    if (s->id == id) return s;
  return nullptr;
}

bool GR_Surface_Exists(int32_t id) { return GR_Surface_Find(id) != nullptr; }

int GR_Surface_GetWidth(int32_t id) {
  // The second test matters when there is no application surface: a query for SURFACE_NONE then
  // goes to the table and gives -1 instead of a stale cached size.
  if (id == g_AppSurface.id && id != SURFACE_NONE) return g_AppSurface.width;
  const SurfaceRecord* s = GR_Surface_Find(id);
  return s ? s->width : -1;
}

int GR_Surface_GetHeight(int32_t id) {
  if (id == g_AppSurface.id && id != SURFACE_NONE) return g_AppSurface.height;
  const SurfaceRecord* s = GR_Surface_Find(id);
  return s ? s->height : -1;
}

int GR_Surface_GetTextureSlot(int32_t id) {
  const SurfaceRecord* s = GR_Surface_Find(id);
  return s ? s->slot : -1;
}

SurfaceRecord* GR_Surface_Release(int32_t id) {
  SurfaceRecord* s = GR_Surface_Find(id);
  if (!s) return nullptr;
  // The reset comes before the texture is freed, while the surface is still bound. The loop must
  // stop after it, because the reset rewrites the very array being walked.
  for (int32_t target : g_SurfaceTargets)
    if (target == id) {
      GR_Surface_ResetTarget();
      break;
    }
  if (s->slot >= 0) GR_Texture_Free(s->slot);
  s->slot = -1;
  return s;
}

void GR_Surface_Free(int32_t id, bool force) {
  if (!force && id == g_AppSurface.id) return;
  if (!GR_Surface_Find(id)) return;
  // Batched quads may still use this surface's texture, so they are drawn before it goes.
  GraphicsFlush();
  LayoutRecord_ForgetSurface(id);
  SurfaceRecord* s = GR_Surface_Release(id);
  std::vector<SurfaceRecord*>& bucket = BucketOf(id);
  for (size_t i = 0; i < bucket.size(); ++i)
    if (bucket[i] == s) {
      bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  // The record dies here, so pointers from GR_Surface_Find must not be kept across a free.
  delete s;
  if (id == g_AppSurface.id) g_AppSurface.id = SURFACE_NONE;
}

bool GR_Surface_Resize(int32_t id, int width, int height) {
  SurfaceRecord* s = GR_Surface_Find(id);
  if (!s) return false;
  GraphicsFlush();
  // Frees the old texture but keeps the record, so s stays valid and the create call below fills
  // the same record under the same id.
  GR_Surface_Release(id);
  s->width = s->height = 0;
  if (id == g_AppSurface.id) g_AppSurface.width = g_AppSurface.height = 1;
  GR_Surface_Create(width, height, id);
  return TextureOf(s) != nullptr;
}

bool GR_Surface_SetTarget(int index, int32_t id) {
  if (index < 0 || index > 3 || !GR_D3D_HasDevice()) return false;
  // Sends waiting quads to the old target before anything is switched.
  GraphicsFlush();
  SurfaceRecord* s = GR_Surface_Find(id);
  CTexture* texture = TextureOf(s);
  if (!texture) return false;
  // The limit is 496 words: with 35 entries (490 words) one more fits, with 36 (504 words) the
  // call is refused. Targets 1..3 meet the same test although they push nothing.
  if (g_SurfaceStackWords > kStackWords - 20) return false;
  if (index > 0) {
    g_SurfaceTargets[index] = id;
    return GR_D3D_SetRenderTarget(index, texture);
  }
  // The device stack goes first so that a refusal leaves the saved states untouched.
  if (!GR_D3D_PushTargets()) {
    RunError_Show("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().",
                  false);
    return false;
  }
  // Entry layout: words 0..3 viewport, 4..7 view rectangle cut to whole numbers (10.7 is kept as
  // 10), 8 the angle's float bits, 9 the cursor flag, 10..13 all four target ids.
  // GR_Surface_ResetTarget reads the same positions.
  uint32_t* e = g_Saved + g_SurfaceStackWords;
  for (int i = 0; i < 4; ++i) e[i] = static_cast<uint32_t>(g_Transform.viewport[i]);
  for (int i = 0; i < 4; ++i) e[4 + i] = static_cast<uint32_t>(static_cast<int32_t>(g_Transform.lastView[i]));
  e[8] = FloatBits(g_Transform.lastView[4]);
  e[9] = g_DrawingCursor ? 1 : 0;
  for (int i = 0; i < 4; ++i) e[10 + i] = static_cast<uint32_t>(g_SurfaceTargets[i]);
  g_SurfaceStackWords += kEntryWords;
  // If the device refuses the texture, both pushes are undone so that the stacks stay level.
  if (!GR_D3D_SetRenderTarget(0, texture)) {
    g_SurfaceStackWords -= kEntryWords;
    GR_D3D_PopTargets();
    return false;
  }
  // The view matches the surface size with its origin at (0, 0), so one drawing unit is one
  // surface pixel.
  GR_SetViewportRect(0, 0, s->width, s->height);
  SetViewRect(0, 0, static_cast<float>(s->width), static_cast<float>(s->height), 0);
  g_SurfaceTargets[0] = id;
  GR_MarkViewBoundsDirty();
  return true;
}

bool F_SurfaceSetTarget(int32_t id) { return GR_Surface_SetTarget(0, id); }

bool GR_Surface_ResetTarget() {
  if (!GR_D3D_HasDevice()) return false;
  GraphicsFlush();
  if (!GR_D3D_PopTargets()) return false;
  // The device stack had an entry but no saved state goes with it, so there is no viewport or view
  // to restore.
  if (g_SurfaceStackWords < kEntryWords) {
    g_SurfaceTargets[0] = -1;
    return false;
  }
  g_SurfaceStackWords -= kEntryWords;
  const uint32_t* e = g_Saved + g_SurfaceStackWords;
  for (int i = 0; i < 4; ++i) g_SurfaceTargets[i] = static_cast<int32_t>(e[10 + i]);
  g_DrawingCursor = e[9] != 0;
  // In the GUI the view is set up afresh, and the saved viewport and view are ignored.
  if (g_InGUI) {
    GR_SetGUIView();
  } else {
    GR_SetViewportRect(static_cast<int32_t>(e[0]), static_cast<int32_t>(e[1]), static_cast<int32_t>(e[2]),
                       static_cast<int32_t>(e[3]));
    SetViewRect(static_cast<float>(static_cast<int32_t>(e[4])), static_cast<float>(static_cast<int32_t>(e[5])),
                static_cast<float>(static_cast<int32_t>(e[6])), static_cast<float>(static_cast<int32_t>(e[7])),
                BitsFloat(e[8]));
  }
  GR_MarkViewBoundsDirty();
  return true;
}

void GR_Surface_FreeAll() {
  // Releasing may reset targets but does not add or remove records, so walking the buckets stays
  // valid; the records are deleted afterwards in one go.
  for (std::vector<SurfaceRecord*>& bucket : g_Map)
    for (SurfaceRecord* s : bucket) GR_Surface_Release(s->id);
  GR_Surface_ForgetAll();
}

std::vector<int32_t> GR_Surface_Ids() {
  std::vector<int32_t> ids;
  for (const std::vector<SurfaceRecord*>& bucket : g_Map)
    for (const SurfaceRecord* s : bucket) ids.push_back(s->id);
  return ids;
}

// g_NextId is not rewound, so the forgotten ids are not handed out again straight away.
void GR_Surface_ForgetAll() {
  for (std::vector<SurfaceRecord*>& bucket : g_Map) {
    for (SurfaceRecord* s : bucket) delete s;
    bucket.clear();
  }
  g_AppSurface.id = SURFACE_NONE;
}

void GR_Surface_EndFrame() {
  g_SurfaceStackWords = 0;
  for (int32_t& t : g_SurfaceTargets) t = -1;
}

uint32_t* GR_Surface_ReadRect(int32_t id, int x, int y, int width, int height) {
  CTexture* texture = TextureOf(GR_Surface_Find(id));
  if (!texture) return nullptr;
  // Drawing still in the batch has to reach the texture first, or it would be missing from the
  // pixels.
  GraphicsFlush();
  return GR_Surface_ReadPixels(texture, x, y, width, height);
}

namespace {

// The layout record's entry for the whole surface drawn now, with the pictures kept with it; an
// upright draw only, as the kept boxes are laid by the drawn one's.
struct WholeSurfaceDrawn {
  const SurfaceRecord* surface;
  size_t at;
  bool upright;
  // Built before the draw, it notes the entry count; the destructor runs after the draw and acts
  // only if exactly one entry was added, say 5 before and 6 after. It therefore has to be a named
  // local that outlives the draw call.
  WholeSurfaceDrawn(const SurfaceRecord* s, bool uprightDraw)
      : surface(s), at(g_LayoutRecord.entries.size()), upright(uprightDraw) {}
  ~WholeSurfaceDrawn() {
    if (g_LayoutRecord.on && surface && upright && g_LayoutRecord.entries.size() == at + 1)
      LayoutRecord_AddSurfaceContents(surface->id, surface->width, surface->height, at);
  }
};

}  // namespace

bool GR_Surface_Draw(int32_t id, float x, float y) {
  const SurfaceRecord* s = GR_Surface_Find(id);
  const WholeSurfaceDrawn drawn(s, true);
  return s && GR_Texture_DrawSimple(s->slot, x, y);
}

bool GR_Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        double alpha) {
  const SurfaceRecord* s = GR_Surface_Find(id);
  // Turned or mirrored draws do not count as upright, and neither does an angle of 360, as only an
  // exact 0 passes.
  const WholeSurfaceDrawn drawn(s, angle == 0 && xscale > 0 && yscale > 0);
  // The factor is pi / 180, turning degrees into radians: 90 becomes about 1.5708.
  return s && GR_Texture_DrawExt(s->slot, 0, 0, x, y, xscale, yscale, angle * 0.017453292f, colour, alpha);
}

bool GR_Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour,
                              double alpha) {
  const SurfaceRecord* s = GR_Surface_Find(id);
  if (!s) return false;
  // Written as !(width > 0) so that NaN is refused too. The surface size is a divisor below: a 100
  // pixel wide surface drawn 250 wide gets a scale of 2.5.
  if (!(width > 0) || !(height > 0) || s->width <= 0 || s->height <= 0) return false;
  const WholeSurfaceDrawn drawn(s, true);
  return GR_Texture_DrawExt(s->slot, 0, 0, x, y, width / static_cast<float>(s->width),
                            height / static_cast<float>(s->height), 0, colour, alpha);
}

bool GR_Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, uint32_t colour, double alpha) {
  const SurfaceRecord* s = GR_Surface_Find(id);
  return s && GR_Texture_DrawPartExt(s->slot, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

bool GR_Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, double alpha) {
  const SurfaceRecord* s = GR_Surface_Find(id);
  return s && GR_Texture_DrawGeneral(s->slot, left, top, width, height, x, y, xscale, yscale, angle * 0.017453292f,
                                     c1, c2, c3, c4, alpha);
}

bool GR_Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, uint32_t colour, double alpha) {
  const SurfaceRecord* s = GR_Surface_Find(id);
  if (!s) return false;
  int rw = 0, rh = 0;
  // Without a room hook the size stays 0 by 0.
  if (Camera_Hooks().roomSize) Camera_Hooks().roomSize(&rw, &rh);
  return GR_Texture_DrawTiled(s->slot, 0, 0, x, y, xscale, yscale, true, true, 0, 0, static_cast<float>(rw),
                              static_cast<float>(rh), colour, alpha);
}

void GR_Surface_FreeForReset() {
  GR_Surface_FreeAll();
  GR_D3D_ReleaseAllRenderTargets();
}

namespace {

// The buffer builtins reach a surface's pixels through these: its size while it has a texture,
// and its pixels whole, blue in the low byte of each word as the buffer holds them.
bool BufferSurfaceSize(int surface, int* width, int* height) {
  const SurfaceRecord* s = GR_Surface_Find(surface);
  if (!s || !TextureOf(s)) return false;
  *width = s->width;
  *height = s->height;
  return true;
}

// The caller's block must hold width * height * 4 bytes; BufferSurfaceSize gives the size to
// allocate for.
bool BufferSurfaceRead(int surface, uint32_t* pixels) {
  const SurfaceRecord* s = GR_Surface_Find(surface);
  uint32_t* read = s ? GR_Surface_ReadRect(surface, 0, 0, s->width, s->height) : nullptr;
  if (!read) return false;
  std::memcpy(pixels, read, static_cast<size_t>(s->width) * static_cast<size_t>(s->height) * 4);
  // The block from GR_Surface_ReadRect belongs to its caller, so it is given back once copied.
  MemoryManager_Free(read);
  return true;
}

bool BufferSurfaceWrite(int surface, const uint32_t* pixels) {
  const SurfaceRecord* s = GR_Surface_Find(surface);
  CTexture* texture = TextureOf(s);
  // TextureOf gives null for a null record, so this one test also guards the use of s below.
  if (!texture) return false;
  GR_Surface_WritePixels(pixels, texture, 0, 0, s->width, s->height);
  return true;
}

}  // namespace

void GR_Surface_InstallBufferHooks() {
  BufferSurfaceHooks hooks;
  hooks.size = BufferSurfaceSize;
  hooks.readPixels = BufferSurfaceRead;
  hooks.writePixels = BufferSurfaceWrite;
  Buffer_SetSurfaceHooks(hooks);
}
