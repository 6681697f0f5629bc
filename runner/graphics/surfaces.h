// Surfaces: render-target textures in texture slots, known by integer ids; the target
// stack that redirects drawing into them and back; drawing, reading and saving them.
#pragma once
#include <cstdint>
#include <vector>

struct SurfaceRecord {
  int32_t id = -1;
  int32_t slot = -1;
  int32_t width = 0, height = 0;
};

constexpr int32_t SURFACE_NONE = static_cast<int32_t>(0xFEEEDEADu);

// The application surface: its id (SURFACE_NONE when there is none), cached size and a
// size requested by a script, applied at the next room drawing.
struct ApplicationSurfaceState {
  int32_t id = SURFACE_NONE;
  int32_t width = 0, height = 0;
  bool pending = false;
  int32_t pendingWidth = 0, pendingHeight = 0;
};
extern ApplicationSurfaceState g_AppSurface;
// Surface ids of render targets 0..3 (-1: the back buffer).
extern int32_t g_SurfaceTargets[4];
// Saved-state stack words in use (14 per set target on index 0).
extern int g_SurfaceStackWords;
// Set while the cursor sprite is drawn; saved with each target push.
extern bool g_DrawingCursor;

// id < 0: a new surface with a new id; otherwise the existing record gets a new texture
// (-1 when that id has no record). Returns the id.
int32_t GR_Surface_Create(int width, int height, int32_t id);
int32_t GR_Surface_CreateSpecial(int width, int height, int32_t id, int format);
SurfaceRecord* GR_Surface_Find(int32_t id);
bool GR_Surface_Exists(int32_t id);
// -1 when unknown; the application surface answers from its cached size.
int GR_Surface_GetWidth(int32_t id);
int GR_Surface_GetHeight(int32_t id);
int GR_Surface_GetTextureSlot(int32_t id);
// Resets the target once when the surface is one, then frees its texture; the record stays.
SurfaceRecord* GR_Surface_Release(int32_t id);
// Without force the application surface is left alone.
void GR_Surface_Free(int32_t id, bool force);
bool GR_Surface_Resize(int32_t id, int width, int height);
// Index 0 pushes the saved state and the device targets; 1..3 only bind. A failed push
// leaves both stacks as they were and reports the full stack.
bool GR_Surface_SetTarget(int index, int32_t id);
bool F_SurfaceSetTarget(int32_t id);
bool GR_Surface_ResetTarget();
// Frees every surface (device reset, shutdown); the application surface id is forgotten.
void GR_Surface_FreeAll();
// Every surface id, in the table's hash order.
std::vector<int32_t> GR_Surface_Ids();
// A device reset frees every surface; render targets that no surface owns lose their device
// objects and are made again on first use.
void GR_Surface_FreeForReset();
// Forgets every record without touching textures (their slots are being freed).
void GR_Surface_ForgetAll();
// The frame's end empties the device target stack; the saved states go with it, so an
// unbalanced set in one frame does not limit the next.
void GR_Surface_EndFrame();
// Lets buffer_get_surface and buffer_set_surface reach the surfaces' pixels.
void GR_Surface_InstallBufferHooks();
// New memory-manager block of width × height pixels (blue in the low byte), or null.
uint32_t* GR_Surface_ReadRect(int32_t id, int x, int y, int width, int height);

bool GR_Surface_Draw(int32_t id, float x, float y);
bool GR_Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                        double alpha);
bool GR_Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour,
                              double alpha);
bool GR_Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, uint32_t colour, double alpha);
bool GR_Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, double alpha);
// Tiled over (0, 0) to the room size given by the room hook.
bool GR_Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, uint32_t colour, double alpha);
