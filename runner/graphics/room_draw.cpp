/*
 * Draws a whole frame from what an installed room source reports, moving between the application
 * surface and the back buffer as it goes. DrawRoom is the driver: it settles the surface, raises
 * the pre-draw event, draws the room once or once per visible view, then runs the window, GUI and
 * cursor passes. DrawTheRoom does the content of one view and picks a depth-ordered walk by what
 * the room holds. The passes share g_RoomDraw, g_Transform and g_DrawState, which event code run
 * in between may change, so values are saved before a pass and put back after it. The device batch
 * must be flushed before a target or viewport changes, or queued vertices land in the wrong place.
 */
#include "graphics/room_draw.h"

#include <cmath>
#include <cstring>

#include "graphics/display_device.h"
#include "graphics/draw_assets.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/gui_space.h"
#include "graphics/layout_record.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/room_draw_source.h"
#include "graphics/shader_d3d.h"
#include "graphics/shapes.h"
#include "graphics/state_apply.h"
#include "graphics/surfaces.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "graphics/device_texture.h"
#include "graphics/view_camera.h"
#include "graphics/window_screen.h"
#include "core/run_error.h"
#include "platform/video/video.h"

RoomDrawState g_RoomDraw;
bool g_NewFormatData = false;

namespace {
// Null until a source is installed. DrawTheRoom, Room_UpdateViews and the event passes test it;
// the instance and tile walks do not, and rely on DrawTheRoom having done so.
RoomDrawSource* g_Source = nullptr;

// Caps a depth from above only: 15000 becomes 11000, while -16000 passes unchanged. This keeps
// content depths below the 12000 that DrawTheRoom sets for the backgrounds.
float Min11000(float depth) { return depth < 11000 ? depth : 11000; }

// Callers often pass g_Transform.viewRect itself, so the copy may be onto its own array, which the
// element loop allows. The bounds derived from the rectangle are marked stale on each call.
void SetRect(const int rect[4]) {
  for (int i = 0; i < 4; ++i) g_Transform.viewRect[i] = rect[i];
  GR_MarkViewBoundsDirty();
}

// Sets an unrotated view over the given area, through the camera code for new-format data and
// directly for legacy data.
void SetWholeView(float x, float y, float w, float h) {
  if (g_NewFormatData) Camera_SetViewFromRect(x, y, w, h, 0);
  else GR_SetView(x, y, w, h, 0);
}

// Draws the instance's own sprite when it has no draw event. Leaving early for a missing sprite
// happens before any state is set, so there is nothing to undo on that path.
void DefaultDraw(const DrawInstanceState& inst) {
  const DrawAssetHooks& a = g_DrawAssets;
  if (!a.spriteExists || !a.spriteExists(inst.sprite)) return;
  if (a.setInstanceBeingDrawn) a.setInstanceBeingDrawn(inst.handle);
  // No event of the instance's runs here, yet its sprite is its own: the record names it the drawer.
  const bool recording = g_LayoutRecord.on;
  // The previous drawer is held here and swapped back after the sprite call, so records made later
  // name the right owner again.
  LayoutDrawer was{};
  if (recording) [[unlikely]]
    was = LayoutRecord_SwapDrawer({inst.object, inst.id, 0});
  // The comparisons are exact: an alpha of 0.999 already takes the full path. If the simple hook
  // is missing, nothing is drawn; the full hook is not used in its place.
  if (inst.xscale == 1 && inst.yscale == 1 && inst.angle == 0 && inst.blend == 0xFFFFFF && inst.alpha == 1) {
    if (a.spriteDrawSimple)
      a.spriteDrawSimple(inst.sprite, static_cast<int>(std::floor(inst.imageIndex)), inst.x, inst.y);
  } else if (a.spriteDraw) {
    // The cast cuts toward zero, while the simple path floors first. Both give frame 2 for an
    // index of 2.7, but for -0.5 this gives 0 and the simple path -1.
    a.spriteDraw(inst.sprite, static_cast<int>(inst.imageIndex), inst.x, inst.y, inst.xscale, inst.yscale,
                 inst.angle, inst.blend, inst.alpha);
  }
  if (recording) [[unlikely]]
    LayoutRecord_SwapDrawer(was);
  if (a.setInstanceBeingDrawn) a.setInstanceBeingDrawn(nullptr);
}

void SetInstanceDepth(float depth) { GR_SetDepth(Min11000(depth)); }

// The depth is set before the event runs, so drawing done by the instance's own handler gets it as
// well as the default sprite.
void DrawInstance(const DrawInstanceState& inst, bool setDepth) {
  if (setDepth) SetInstanceDepth(inst.depth);
  if (!g_Source->PerformDrawEventIfHandled(inst.handle, DRAW_EV_DRAW)) DefaultDraw(inst);
}

// The depth is set before the visibility tests, so a tile that is skipped still leaves its depth
// as the current one.
void DrawTile(const DrawTileState& t, const int rect[4]) {
  GR_SetDepth(Min11000(t.depth));
  const float x2 = t.x + t.width * t.xscale, y2 = t.y + t.height * t.yscale;
  // A negative scale puts the far corner before the origin, so the box is sorted first: x 100,
  // width 16 and xscale -2 give x2 = 68, and the span tested is 68 to 100.
  const float minX = std::fmin(t.x, x2), maxX = std::fmax(t.x, x2), minY = std::fmin(t.y, y2),
              maxY = std::fmax(t.y, y2);
  const DrawAssetHooks& a = g_DrawAssets;
  if (!a.backgroundExists || !a.backgroundExists(t.background) || !a.backgroundDrawPart) return;
  // Edges that merely touch count as overlapping, so a tile ending exactly at the view's left edge
  // is still drawn.
  if (rect[2] >= minX && rect[3] >= minY && maxX >= rect[0] && maxY >= rect[1])
    a.backgroundDrawPart(t.background, static_cast<float>(t.left), static_cast<float>(t.top),
                         static_cast<float>(t.width), static_cast<float>(t.height), t.x, t.y, t.xscale, t.yscale,
                         t.blend, t.alpha);
}

// Runs once per layer side: DrawTheRoom calls it with foreground false before the content and true
// after it. The rectangle's corners are turned into a position and a size for the tiling hook.
void DrawBackgrounds(const int rect[4], bool foreground) {
  const DrawAssetHooks& a = g_DrawAssets;
  for (int i = 0; i < 8; ++i) {
    const RoomBackgroundState b = g_Source->Background(i);
    if (!b.visible || b.foreground != foreground) continue;
    if (!a.backgroundExists || !a.backgroundExists(b.index) || !a.backgroundDrawTiled) continue;
    a.backgroundDrawTiled(b.index, b.x, b.y, b.scaleX, b.scaleY, b.tileX, b.tileY, static_cast<float>(rect[0]),
                          static_cast<float>(rect[1]), static_cast<float>(rect[2] - rect[0]),
                          static_cast<float>(rect[3] - rect[1]), b.blend, b.alpha);
  }
}

// The null test lets the window and GUI passes run with no source installed.
void RaiseOnInstances(int subtype) {
  if (g_Source) g_Source->RaiseDrawEvent(subtype);
}

// The alpha byte is forced to 255, so the clear is opaque whatever the window colour holds there.
void ClearToWindowColour() { GR_Draw_Clear(Window_GetColour() | 0xFF000000u); }

// The world, view and projection matrices the window pass set up, taken before the post-draw
// event can change them; the application surface's draw is a plain copy only under these.
struct WindowPassTransform {
  // True only between the window pass's setup and the end of the application surface draw in
  // DrawRoom. At other times the copy path is refused.
  bool known = false;
  float matrices[3][16];
};
WindowPassTransform g_WindowPass;

void RememberWindowPassTransform() {
  // Indexes 0 to 2 are view, projection and world; the combined matrices follow from these and
  // need no copy.
  for (int i = 0; i < 3; ++i) GR_D3D_GetMatrix(i, g_WindowPass.matrices[i]);
  g_WindowPass.known = true;
}

bool WindowPassTransformUnchanged() {
  if (!g_WindowPass.known) return false;
  for (int i = 0; i < 3; ++i) {
    float now[16];
    GR_D3D_GetMatrix(i, now);
    // Compares bytes, not values, so 0.0 against -0.0 counts as a change. A mismatch merely sends
    // the caller to the textured draw.
    if (std::memcmp(now, g_WindowPass.matrices[i], sizeof now) != 0) return false;
  }
  return true;
}

// The application surface drawn with reset states, in white at alpha 1, pixel for pixel over the
// whole back buffer through the window pass's transform and viewport, without a shader and with
// every colour channel written: each pixel lands on the texel it came from unchanged, so a copy
// gives the same picture without a textured pass over the window.
CTexture* OneToOneSource(CTexture* t, float x, float y, float width, float height) {
  const int bbw = g_Display.backBufferWidth, bbh = g_Display.backBufferHeight;
  // Each test that fails returns null, and the caller then draws a stretched quad. Sizes must
  // match exactly, since the copy does no scaling.
  if (!t || !t->renderTarget || !t->surface || t->Width() != bbw || t->Height() != bbh) return nullptr;
  if (x != 0 || y != 0 || width != static_cast<float>(bbw) || height != static_cast<float>(bbh)) return nullptr;
  const int* v = g_Transform.viewport;
  // Both the transform's viewport and the last one set on the device must cover the whole back
  // buffer.
  if (v[0] != 0 || v[1] != 0 || v[2] != bbw || v[3] != bbh || g_ViewportWidth != bbw || g_ViewportHeight != bbh)
    return nullptr;
  // The low four bits are the colour channels. A mask of 7 leaves alpha unwritten, which a plain
  // copy could not honour.
  if (Shader_GetCurrent() || (g_GPUState.GetRenderState(GS_COLORWRITEENABLE) & 15) != 15) return nullptr;
  // A pushed render target means the draw is not going to the back buffer, where the copy would
  // go.
  if (GR_D3D_TargetDepth() != 0 || !WindowPassTransformUnchanged()) return nullptr;
  return t;
}
}  // namespace

bool RoomDrawSource::PerformDrawEventIfHandled(void* instance, int subtype) {
  if (!HasDrawEvent(instance, subtype)) return false;
  PerformDrawEvent(instance, subtype);
  return true;
}

// The count is read once, but each state is fetched just before its turn, so changes made by
// earlier events are seen. The depth hook may be null; defaultDraw is called untested and must be
// set.
void RoomDrawSource::DrawInstances(const DrawInstanceHooks& hooks) {
  const int n = InstanceCount();
  for (int i = 0; i < n; ++i) {
    const DrawInstanceState inst = Instance(i);
    if (!inst.visible || !inst.live) continue;
    if (hooks.setDepth) hooks.setDepth(inst.depth);
    if (!PerformDrawEventIfHandled(inst.handle, DRAW_EV_DRAW)) hooks.defaultDraw(inst);
  }
}

void RoomDrawSource::RaiseDrawEvent(int subtype) {
  const int n = InstanceCount();
  for (int i = 0; i < n; ++i) {
    const DrawInstanceState inst = Instance(i);
    if (inst.visible && inst.live) PerformDrawEventIfHandled(inst.handle, subtype);
  }
}

// Stores the pointer without taking ownership: the source must outlive its use here, or be
// replaced by null first.
void RoomDraw_SetSource(RoomDrawSource* source) { g_Source = source; }
RoomDrawSource* RoomDraw_Source() { return g_Source; }

void Room_PerformDrawEvent(const int rect[4], int subtype) {
  SetRect(rect);
  RaiseOnInstances(subtype);
}

// Tests and raises the event in two steps, because the clear has to fall between knowing that a
// handler exists and running it. With no handler it returns false even when a clear was asked for,
// and DrawRoom then does the clear later.
bool Room_PerformPreDrawEvent(const int rect[4], int subtype, bool clearFirst) {
  SetRect(rect);
  if (!g_Source) return false;
  bool cleared = false;
  const int n = g_Source->InstanceCount();
  for (int i = 0; i < n; ++i) {
    const DrawInstanceState inst = g_Source->Instance(i);
    if (!inst.visible || !inst.live || !g_Source->HasDrawEvent(inst.handle, subtype)) continue;
    if (clearFirst && !cleared) {
      ClearToWindowColour();
      cleared = true;
    }
    g_Source->PerformDrawEvent(inst.handle, subtype);
  }
  return cleared;
}

// Merges three lists that are each already sorted deepest first: instances, tiles and particle
// depths. At equal depth the instance goes first, then particles, then the tile. The source must
// be installed and the tiles sorted beforehand.
void Room_DrawMerged(const int rect[4]) {
  const int instances = g_Source->InstanceCount(), tiles = g_Source->TileCount();
  int ii = 0, ti = 0;
  float p = g_Source->ParticleMaxDepth();
  for (;;) {
    DrawInstanceState inst;
    bool haveI = false;
    // Skips to the next drawable instance without consuming it. The record is fetched again on
    // each round, so a state changed by the last event drawn counts in the next comparison.
    while (ii < instances) {
      inst = g_Source->Instance(ii);
      if (inst.visible && inst.live) {
        haveI = true;
        break;
      }
      ++ii;
    }
    DrawTileState tile;
    bool haveT = false;
    while (ti < tiles) {
      tile = g_Source->Tile(ti);
      if (tile.visible) {
        haveT = true;
        break;
      }
      ++ti;
    }
    // The source reports -1e9 for no more particles; testing against -1e8 leaves a wide margin
    // from that marker.
    const bool haveP = p > -1e8f;
    if (!haveI && !haveT && !haveP) break;
    // Particles need a strictly greater depth than the instance but only an equal one to the tile,
    // which gives the tie order above.
    if (haveP && (!haveI || p > inst.depth) && (!haveT || p >= tile.depth)) {
      GR_SetDepth(Min11000(p));
      g_Source->ParticleDrawDepth(p);
      // The next depth must be lower than the one just drawn, or this loop would not end.
      p = g_Source->ParticleNextDepth(p);
    } else if (haveI && (!haveT || !(tile.depth > inst.depth))) {
      DrawInstance(inst, true);
      ++ii;
    } else {
      DrawTile(tile, rect);
      ++ti;
    }
  }
  GraphicsFlush();
}

// Used when there are no tiles. Before each instance it draws the particles strictly deeper than
// it: with instances at 50 and 0 and particles at 50 and -10, the order is instance 50, particles
// 50, instance 0, particles -10. Depth is set only in 3D mode.
void Room_DrawInstancesAndParticles(const int[4]) {
  const int n = g_Source->InstanceCount();
  float p = g_Source->ParticleMaxDepth();
  for (int i = 0; i < n; ++i) {
    const DrawInstanceState inst = g_Source->Instance(i);
    if (!inst.visible || !inst.live) continue;
    while (p > -1e8f && p > inst.depth) {
      if (g_DrawState.mode3D) GR_SetDepth(Min11000(p));
      g_Source->ParticleDrawDepth(p);
      p = g_Source->ParticleNextDepth(p);
    }
    DrawInstance(inst, g_DrawState.mode3D);
  }
  // Draws the particles that lie at or in front of the last instance.
  while (p > -1e8f) {
    if (g_DrawState.mode3D) GR_SetDepth(Min11000(p));
    g_Source->ParticleDrawDepth(p);
    p = g_Source->ParticleNextDepth(p);
  }
}

void Room_DrawInstances() {
  // The 3D flag is read once here, so an event that switches the mode does not change the hook for
  // the rest of this walk.
  g_Source->DrawInstances(DrawInstanceHooks{g_DrawState.mode3D ? SetInstanceDepth : nullptr, DefaultDraw});
}

void DrawTheRoom(const int rect[4]) {
  SetRect(rect);
  if (!g_Source || !g_Source->HasRoom()) return;
  const RoomDrawSettings room = g_Source->Settings();
  // Bit 1 is colour, 2 depth, 4 stencil. A legacy 2D room that shows no colour ends with 0 and
  // skips the clear, so what is already on the target stays. Any other case clears depth and
  // stencil too: a shown colour gives 7, 3D alone gives 6.
  uint32_t flags = (g_DrawState.mode3D || g_NewFormatData) ? 2u : 0u, colour = 0;
  if (room.showColour) {
    colour = (room.colour & 0xFFFFFFu) | 0xFF000000u;
    flags |= 1;
  }
  if (flags) GR_D3D_Clear(colour, 1.0f, 0, flags | 2 | 4);
  RaiseOnInstances(DRAW_EV_BEGIN);
  // Rooms with layers hand all ordering to the source, and no depth hook is passed. The fixed
  // depths and background slots below serve legacy rooms.
  if (room.hasLayers) {
    g_Source->DrawLayers(rect, DrawInstanceHooks{nullptr, DefaultDraw});
  } else {
    GR_SetDepth(12000);
    DrawBackgrounds(rect, false);
    const float d = g_Source->ParticleMaxDepth();
    const bool instances = g_Source->InstanceCount() > 0;
    // Picks the cheapest walk that still orders everything. With neither tiles nor instances the
    // merged walk is used, as it also draws particles standing alone.
    if (g_Source->TileCount() > 0) Room_DrawMerged(rect);
    else if (instances && d > -1e9f) Room_DrawInstancesAndParticles(rect);
    else if (instances) Room_DrawInstances();
    else Room_DrawMerged(rect);
    GR_SetDepth(-12000);
    DrawBackgrounds(rect, true);
    // The draw-end event runs at this depth, beyond that of the foreground backgrounds.
    GR_SetDepth(-13000);
  }
  RaiseOnInstances(DRAW_EV_END);
}

void Room_UpdateViews() {
  if (!g_Source || !g_Source->HasRoom()) return;
  const RoomDrawSettings room = g_Source->Settings();
  if (!room.viewsEnabled) return;
  // The bounds start inside out, so with no visible view right stays below left and the port
  // scales keep their values.
  float right = -999999, bottom = -999999, left = 999999, top = 999999;
  for (int i = 0; i < 8; ++i) {
    RoomViewState v = g_Source->View(i);
    if (!v.visible) continue;
    if (g_NewFormatData) {
      if (CViewCamera* c = g_Cameras.Get(v.camera)) c->Update();
    } else if (v.follow >= 0) {
      float tx, ty;
      if (g_Source->FollowTarget(v.follow, &tx, &ty)) {
        // The target is floored first, so the view follows whole pixels. The view record is a
        // copy, so the result has to go back through SetViewPosition for DrawViews to read it.
        const float nx = View_FollowAxis(static_cast<float>(v.borderX), v.width, v.x, std::floor(tx),
                                         static_cast<float>(room.width), static_cast<float>(v.speedX));
        const float ny = View_FollowAxis(static_cast<float>(v.borderY), v.height, v.y, std::floor(ty),
                                         static_cast<float>(room.height), static_cast<float>(v.speedY));
        g_Source->SetViewPosition(i, nx, ny);
      }
    }
    right = std::fmax(right, static_cast<float>(v.portX + v.portWidth));
    bottom = std::fmax(bottom, static_cast<float>(v.portY + v.portHeight));
    left = std::fmin(left, static_cast<float>(v.portX));
    top = std::fmin(top, static_cast<float>(v.portY));
  }
  if (right > left && bottom > top) {
    // Ports are fitted to the application surface as a group. Two ports covering 0 to 400 and 400
    // to 800 on a 1600 wide surface give 1600 / 800 = 2, and the second is then placed at 800.
    g_RoomDraw.portScaleX = static_cast<float>(g_RoomDraw.appWidth) / (right - left);
    g_RoomDraw.portScaleY = static_cast<float>(g_RoomDraw.appHeight) / (bottom - top);
  }
}

namespace {
void PrepareApplicationSurface() {
  RoomDrawState& s = g_RoomDraw;
  if (s.appSurfaceEnabled) {
    // While the surface was off, the size fields followed the back buffer. On the first frame back
    // on, the size remembered at switch-off is restored before the surface is made.
    if (!s.appSurfaceInUse && s.rememberedWidth > 0 && s.rememberedHeight > 0) {
      s.appWidth = s.rememberedWidth;
      s.appHeight = s.rememberedHeight;
    }
    if (g_AppSurface.id < 0 || !GR_Surface_Exists(g_AppSurface.id)) {
      // A surface made again because a device reset freed it leaves the window's size alone: the
      // reset may have been the one that gave the window a size a script asked for.
      const bool remade = s.windowTookAppSize;
      s.windowTookAppSize = true;
      const int32_t id = GR_Surface_Create(s.appWidth, s.appHeight, -1);
      g_AppSurface.id = id;
      g_AppSurface.width = s.appWidth;
      g_AppSurface.height = s.appHeight;
      if (!remade) {
        g_Display.windowedWidth = s.appWidth;
        g_Display.windowedHeight = s.appHeight;
      }
    }
    // A requested resize waits until here, before the surface becomes the frame's target, and the
    // size fields are updated with it.
    if (g_AppSurface.pending) {
      g_AppSurface.pending = false;
      GR_Surface_Resize(g_AppSurface.id, g_AppSurface.pendingWidth, g_AppSurface.pendingHeight);
      s.appWidth = g_AppSurface.pendingWidth;
      s.appHeight = g_AppSurface.pendingHeight;
    }
  } else {
    s.appWidth = g_Display.backBufferWidth;
    s.appHeight = g_Display.backBufferHeight;
    if (GR_Surface_Exists(g_AppSurface.id)) GR_Surface_Free(g_AppSurface.id, true);
    g_AppSurface.id = SURFACE_NONE;
    // Cleared so that a surface made after being enabled again gives the window its size once
    // more.
    s.windowTookAppSize = false;
  }
  // Taken last, because the test for a return from disabled needs the previous frame's value.
  s.appSurfaceInUse = s.appSurfaceEnabled;
  Window_SetApplicationSurface(s.appSurfaceInUse, s.appWidth, s.appHeight);
}

void DrawViews(const RoomDrawSettings& room) {
  if (room.clearViews) ClearToWindowColour();
  for (int i = 0; i < 8; ++i) {
    const RoomViewState v = g_Source->View(i);
    if (!v.visible) continue;
    g_RoomDraw.viewCurrent = i;
    const float savedX = g_RoomDraw.portScaleX, savedY = g_RoomDraw.portScaleY;
    bool ownSurface = false;
    if (v.surface != -1 && GR_Surface_Exists(v.surface)) {
      // Vertices already queued belong to the old target and must be drawn before the switch.
      GraphicsFlush();
      ownSurface = GR_Surface_SetTarget(0, v.surface);
      if (ownSurface) GR_SetViewportRect(0, 0, GR_Surface_GetWidth(v.surface), GR_Surface_GetHeight(v.surface));
    }
    // Also reached when setting the view's surface fails. Port scaling applies here only; a view's
    // own surface is filled from corner to corner at its full size.
    if (!ownSurface)
      GR_SetViewportRect(static_cast<int>(v.portX * savedX), static_cast<int>(v.portY * savedY),
                         static_cast<int>(v.portWidth * savedX), static_cast<int>(v.portHeight * savedY));
    CViewCamera* camera = nullptr;
    if (g_NewFormatData) {
      g_Cameras.SetActive(v.camera);
      camera = g_Cameras.GetActiveCamera();
      if (camera) {
        // The begin script runs before Apply, so changes it makes to the camera take effect in
        // this view.
        camera->RunScript(camera->beginScript);
        camera->Apply();
      }
    } else {
      GR_SetView(v.x, v.y, v.width, v.height, v.angle);
    }
    DrawTheRoom(g_Transform.viewRect);
    if (ownSurface) GR_Surface_ResetTarget();
    g_RoomDraw.portScaleX = savedX;
    g_RoomDraw.portScaleY = savedY;
    if (g_NewFormatData) {
      // The active camera is looked up again, since events in the view may have switched or
      // removed it.
      if (CViewCamera* active = g_Cameras.GetActiveCamera()) active->RunScript(active->endScript);
      g_Cameras.SetActive(-1);
    }
  }
  GraphicsFlush();
}
}  // namespace

void DrawRoom() {
  RoomDrawState& s = g_RoomDraw;
  if (g_LayoutRecord.on) LayoutRecord_BeginFrame();
  PrepareApplicationSurface();
  const bool saved3D = g_DrawState.mode3D;
  // New-format data raises the pre-draw event in 2D; the flag is put back before the room is
  // drawn.
  if (g_NewFormatData) g_DrawState.mode3D = false;
  const int bbw = g_Display.backBufferWidth, bbh = g_Display.backBufferHeight;
  GR_SetViewportRect(0, 0, bbw, bbh);
  SetWholeView(0, 0, static_cast<float>(bbw), static_cast<float>(bbh));
  s.portScaleX = s.portScaleY = 1;
  const bool hasRoom = g_Source && g_Source->HasRoom();
  const RoomDrawSettings room = hasRoom ? g_Source->Settings() : RoomDrawSettings{};
  const bool clearFirst = room.clearDisplayBuffer && s.appSurfaceInUse;
  const bool cleared = Room_PerformPreDrawEvent(g_Transform.viewRect, DRAW_EV_PRE, clearFirst);
  // The window clear happens once per frame: before the first pre-draw handler, or, when there is
  // none, just before the post-draw event.
  const bool clearOwed = clearFirst && !cleared;
  if (g_NewFormatData) g_DrawState.mode3D = saved3D;
  if (s.appSurfaceInUse) GR_Surface_SetTarget(0, g_AppSurface.id);
  Room_UpdateViews();
  if (hasRoom && !room.hasLayers) g_Source->SortTiles();
  if (hasRoom && room.viewsEnabled) {
    DrawViews(room);
  } else if (hasRoom) {
    s.viewCurrent = 0;
    GraphicsFlush();
    GR_SetViewportRect(0, 0, s.appWidth, s.appHeight);
    SetWholeView(0, 0, static_cast<float>(room.width), static_cast<float>(room.height));
    DrawTheRoom(g_Transform.viewRect);
  }
  if (s.appSurfaceInUse) GR_Surface_ResetTarget();
  // Read after the room is drawn, so a mode switched by the room's events is the one put back at
  // the end of the frame.
  const bool window3D = g_DrawState.mode3D;
  const bool perspective = g_DrawState.perspective;
  g_DrawState.mode3D = false;
  GR_SetViewportRect(0, 0, bbw, bbh);
  GR_SetView(0, 0, static_cast<float>(bbw), static_cast<float>(bbh), 0);
  RememberWindowPassTransform();
  const float savedX = s.portScaleX, savedY = s.portScaleY;
  s.portScaleX = s.portScaleY = 1;
  if (clearOwed) ClearToWindowColour();
  Room_PerformDrawEvent(g_Transform.viewRect, DRAW_EV_POST);
  // A target still set here would take the window and GUI drawing. The frame is given up: the
  // error is shown, the targets are unwound, and the application surface, GUI and cursor passes
  // are skipped.
  if (g_SurfaceStackWords > 0 || GR_D3D_TargetDepth() > 0) {
    RunError_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
    // Unwind what the scripts left so the next frame starts on the back buffer.
    while (g_SurfaceStackWords > 0 && GR_Surface_ResetTarget()) {
    }
    GR_D3D_PopAllTargets();
    GR_Surface_EndFrame();
    g_WindowPass.known = false;
    g_DrawState.mode3D = window3D;
    s.viewCurrent = 0;
    return;
  }
  // Post-draw handlers ran with port scales of 1; the room's scales return before the GUI events.
  s.portScaleX = savedX;
  s.portScaleY = savedY;
  if (s.appSurfaceDrawEnabled && s.appSurfaceInUse)
    GR_DrawApplicationSurface(g_AppSurface.id, 0, 0, bbw, bbh, g_Display.letterbox, true);
  // Ends the period in which the saved matrices are valid, so later calls that draw the surface
  // use the quad.
  g_WindowPass.known = false;
  g_DrawState.mode3D = window3D;
  GR_Set3DMode(false);
  GR_SetDepth(0);
  g_InGUI = true;
  GR_SetGUIView();
  Room_PerformDrawEvent(g_Transform.viewRect, DRAW_EV_GUI_BEGIN);
  Room_PerformDrawEvent(g_Transform.viewRect, DRAW_EV_GUI);
  Room_PerformDrawEvent(g_Transform.viewRect, DRAW_EV_GUI_END);
  g_InGUI = false;
  if (g_Source) {
    const int cursor = g_Source->CursorSprite();
    const DrawAssetHooks& a = g_DrawAssets;
    if (a.spriteExists && a.spriteExists(cursor) && a.spriteDraw) {
      float view[16];
      Matrix_Identity(view);
      // Shifts the origin from the view's centre to its corner, so window pixels can be used
      // directly: at a width of 640 the shift is -320, and a mouse x of 320 lands on 0.
      view[12] = -bbw * 0.5f;
      view[13] = -bbh * 0.5f;
      view[14] = 16000;
      GR_D3D_SetMatrix(MATRIX_VIEW, view);
      int mx = 0, my = 0;
      g_Source->MouseWindowPosition(&mx, &my);
      const bool culling = g_Transform.spriteCullingOff;
      g_Transform.spriteCullingOff = true;
      g_DrawingCursor = true;
      a.spriteDraw(cursor, g_Source->CursorFrame(), static_cast<float>(mx), static_cast<float>(my), 1, 1, 0,
                   0xFFFFFF, 1);
      g_DrawingCursor = false;
      g_Transform.spriteCullingOff = culling;
    }
  }
  GR_Set3DMode(window3D);
  g_DrawState.perspective = perspective;
  s.viewCurrent = 0;
}

void GR_DrawApplicationSurface(int32_t surface, int x, int y, int width, int height, bool keepAspect,
                               bool resetStates) {
  // Draws what is queued first, so that it uses its own render states and ends up beneath the
  // surface.
  GraphicsFlush();
  const int slot = GR_Surface_GetTextureSlot(surface);
  if (!GR_Texture_Get(slot)) return;
  if (resetStates)
    for (int id : {GS_CULLMODE, GS_ZENABLE, GS_LIGHTING, GS_FOGENABLE, GS_ALPHABLENDENABLE, GS_ALPHATESTENABLE,
                   GS_STENCILENABLE})
      GR_D3D_ApplyRenderState(id, 0);
  const float sw = static_cast<float>(GR_Surface_GetWidth(surface)),
              sh = static_cast<float>(GR_Surface_GetHeight(surface));
  float dx = static_cast<float>(x), dy = static_cast<float>(y), dw = static_cast<float>(width),
        dh = static_cast<float>(height);
  // Fits the picture inside the rectangle and centres it. A 640 by 480 surface in 1280 by 720 has
  // aspect 1.333; 720 is less than 1280 / 1.333 = 960, so the width becomes 960 and x moves by
  // 160. The size tests avoid dividing by zero.
  if (keepAspect && sw > 0 && sh > 0) {
    const float aspect = sw / sh;
    if (dh > dw / aspect) {
      const float drawn = dw * sh / sw;
      dy += (dh - drawn) / 2;
      dh = drawn;
    } else if (dh < dw / aspect) {
      const float drawn = dh * aspect;
      dx += (dw - drawn) / 2;
      dw = drawn;
    }
  }
  if (CTexture* source = OneToOneSource(GR_Texture_Get(slot), dx, dy, dw, dh)) {
    const int rect[4] = {0, 0, source->Width(), source->Height()};
    Video_Device()->StretchRect(source->surface, rect, nullptr, rect, false);
  } else {
    GR_Surface_DrawStretched(surface, dx, dy, dw, dh, 0xFFFFFF, 1.0);
  }
  // The quad must be drawn before the states return, or it would be drawn with the script's
  // blending and culling.
  GraphicsFlush();
  if (resetStates) g_GPUState.ApplyAll();
}

void Room_ApplyWindowSize() {
  if (!g_Source || !g_Source->HasRoom()) return;
  const RoomDrawSettings room = g_Source->Settings();
  int w = room.width, h = room.height;
  if (room.viewsEnabled) {
    // With views, the window covers the far edge of each visible port: ports at 0 and 640 with
    // widths 640 and 320 give 960. With none visible it stays 8 by 8.
    w = h = 8;
    for (int i = 0; i < 8; ++i) {
      const RoomViewState v = g_Source->View(i);
      if (!v.visible) continue;
      if (v.portX + v.portWidth > w) w = v.portX + v.portWidth;
      if (v.portY + v.portHeight > h) h = v.portY + v.portHeight;
    }
  }
  if (!g_Adapters.empty()) {
    // Limits each side on its own to the first adapter's desktop, so the shape may change.
    if (w > g_Adapters[0].desktopWidth) w = g_Adapters[0].desktopWidth;
    if (h > g_Adapters[0].desktopHeight) h = g_Adapters[0].desktopHeight;
  }
  if (w == g_Display.windowedWidth && h == g_Display.windowedHeight) return;
  GR_SetScreenSize(w, h);
}

// The size is kept only on the step from on to off; a second call with false must not replace it
// with the back buffer's size. The surface itself is freed or made when the next frame starts.
void Room_SetApplicationSurfaceEnabled(bool on) {
  if (!on && g_RoomDraw.appSurfaceEnabled) {
    g_RoomDraw.rememberedWidth = g_RoomDraw.appWidth;
    g_RoomDraw.rememberedHeight = g_RoomDraw.appHeight;
  }
  g_RoomDraw.appSurfaceEnabled = on;
}
