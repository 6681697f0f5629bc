// Surface builtins: creation, size, targets, drawing, pixels, saving and copies.
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/colour.h"
#include "graphics/draw_colour.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "graphics/texture_slots.h"
#include "graphics/window_screen.h"
#include "core/memory_manager.h"
#include "core/run_error.h"

namespace {

// Shared by every builtin that checks its surface through Known, so they all report a missing
// surface in the same words.
constexpr const char* kNoSurface = "Trying to use non-existing surface.";

// The surface named by argument i, or -1 after reporting.
bool Known(ScriptValue* args, int i, int32_t* id) {
  *id = Arg_GetInt32(args, i);
  // The id is stored before this test, so it is filled in even when the answer is false; callers
  // must go by the return value and not by the id.
  if (GR_Surface_Exists(*id)) return true;
  RunError_Report(kNoSurface, false);
  return false;
}

// Reads a rectangle of the surface, reorders its colours and writes it as a PNG. A null name or an
// empty or negative size ends it quietly before anything is read. The block that was read belongs
// to this function, which frees it whether or not the file could be written.
void SavePart(int32_t id, const char* file, int x, int y, int width, int height) {
  if (!file || width <= 0 || height <= 0) return;
  // The block always has the requested size; what lies outside the surface stays clear.
  uint32_t* pixels = GR_Surface_ReadRect(id, x, y, width, height);
  if (!pixels) return;
  // Surface pixels arrive with blue in the lowest byte, while Graphics_SavePng expects red first.
  // The swap works in place on the block just read, so the surface itself keeps its colours.
  Image_SwapRedBlue(pixels, width, height);
  Graphics_SavePng(file, pixels, width, height);
  MemoryManager_Free(pixels);
}

// Reads a single pixel as a 1 by 1 rectangle and returns it with red in the lowest byte and alpha
// in the highest. When no block comes back the answer is 0, which a caller can't tell from a clear
// black pixel.
uint32_t PixelAt(int32_t id, int x, int y) {
  uint32_t* p = GR_Surface_ReadRect(id, x, y, 1, 1);
  if (!p) return 0;
  const uint32_t v = p[0];
  MemoryManager_Free(p);
  // Green and alpha stay where they are while the two outer colour bytes change places. For
  // example 0x80112233 keeps 0x80002200, moves 0x33 up and 0x11 down, and becomes 0x80332211.
  return (v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
}

// The blend colour for drawings that take none from the script: full red, green and blue, with the
// top byte zero. Opacity travels separately, as the F_DrawGetAlpha() value passed beside it.
uint32_t WhiteAlpha() { return 0xFFFFFFu; }

// The handlers below share this signature because the builtin table stores them all alike. None of
// them looks at argc, so the count given at registration has to cover the highest argument index
// the handler reads.
void F_SurfaceCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, GR_Surface_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), -1));
}
void F_SurfaceCreateSpecial(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(
      result, GR_Surface_CreateSpecial(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), -1, Arg_GetInt32(args, 2)));
}
void F_SurfaceCreateExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Nothing is created; the -1 gives the script a definite value that differs from a slot or size.
  RunError_Report("surface_create_ext() not supported", false);
  ScriptValue_SetReal(result, -1);
}
// Handles two cases: the application surface only has its new size noted, while any other surface
// is resized at once. The result is set to 1 on success and is not written on any failing path.
void F_SurfaceResize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t id = Arg_GetInt32(args, 0), w = Arg_GetInt32(args, 1), h = Arg_GetInt32(args, 2);
  // Both sides must lie between 1 and 8192 inclusive, so 8192 passes and 8193 is reported. The
  // test comes first so that it covers the application surface too, whose size is stored without
  // further checks here.
  if (w < 1 || h < 1 || w > 8192 || h > 8192) {
    RunError_Report("Invalid surface dimensions", false);
    return;
  }
  // Before the first frame creates the application surface its size waits as well: the game
  // sizes it at start, before anything is drawn.
  if (id == g_AppSurface.id) {
    // Only the request is recorded, and the surface keeps its present size for now. A second call
    // before the request is taken up replaces the first, and the 1 returned means accepted, not
    // yet resized.
    g_AppSurface.pendingWidth = w;
    g_AppSurface.pendingHeight = h;
    g_AppSurface.pending = true;
    ScriptValue_SetReal(result, 1);
    return;
  }
  // This has to follow the application surface case, since that one must succeed even while its
  // surface does not exist.
  if (!GR_Surface_Exists(id)) {
    RunError_Report("Surface does not exist", false);
    return;
  }
  if (GR_Surface_Resize(id, w, h)) ScriptValue_SetReal(result, 1);
}
void F_SurfaceFree(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Unlike the drawing builtins, this does not go through Known, so no missing-surface report is
  // made from here.
  GR_Surface_Free(Arg_GetInt32(args, 0), false);
}
void F_SurfaceExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, GR_Surface_Exists(Arg_GetInt32(args, 0)));
}
void F_SurfaceGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, GR_Surface_GetWidth(Arg_GetInt32(args, 0)));
}
void F_SurfaceGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, GR_Surface_GetHeight(Arg_GetInt32(args, 0)));
}
void F_SurfaceGetTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The slot goes back as a pointer-kind value holding a small number, which F_TextureGetUVs can
  // read again. A negative slot means there is no texture and becomes the ordinary real -1
  // instead, so the two outcomes differ in kind as well as in value.
  const int slot = GR_Surface_GetTextureSlot(Arg_GetInt32(args, 0));
  if (slot < 0)
    ScriptValue_SetReal(result, -1);
  else
    ScriptValue_SetHandle(result, slot);
}
void F_SurfaceSetTarget(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  // On an unknown surface the target is left as it was and the result is not written. The plain
  // form always sets target index 0; the variant below takes the index from the script.
  if (!Known(args, 0, &id)) return;
  ScriptValue_SetBool(result, GR_Surface_SetTarget(0, id));
}
void F_SurfaceSetTargetExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  // The surface is argument 1 here, because argument 0 holds the target index.
  if (!Known(args, 1, &id)) return;
  ScriptValue_SetBool(result, GR_Surface_SetTarget(Arg_GetInt32(args, 0), id));
}
void F_SurfaceResetTarget(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Takes no surface: which target comes back is decided by the surface layer, and only its
  // success is passed on.
  ScriptValue_SetBool(result, GR_Surface_ResetTarget());
}
void F_DrawSurface(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  if (Known(args, 0, &id)) GR_Surface_Draw(id, F(args, 1), F(args, 2));
}
void F_DrawSurfaceExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  if (Known(args, 0, &id))
    GR_Surface_DrawExt(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), U(args, 6), F(args, 7));
}
void F_DrawSurfaceStretched(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  // The short forms of the drawing builtins fill in what the script leaves out: white, so that the
  // colours are unchanged, and the draw alpha current at the time of the call. The longer forms
  // take both from their arguments and ignore the draw alpha here.
  if (Known(args, 0, &id))
    GR_Surface_DrawStretched(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), WhiteAlpha(), F_DrawGetAlpha());
}
void F_DrawSurfaceStretchedExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  if (Known(args, 0, &id))
    GR_Surface_DrawStretched(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), U(args, 5), F(args, 6));
}
void F_DrawSurfacePart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  // The source rectangle in arguments 1 to 4 is read as whole numbers and only then widened to
  // float, so it falls on pixel boundaries. The position in arguments 5 and 6 keeps its fraction.
  // The two ones are the scales.
  if (Known(args, 0, &id))
    GR_Surface_DrawPart(id, static_cast<float>(Arg_GetInt32(args, 1)), static_cast<float>(Arg_GetInt32(args, 2)),
                        static_cast<float>(Arg_GetInt32(args, 3)), static_cast<float>(Arg_GetInt32(args, 4)),
                        F(args, 5), F(args, 6), 1, 1, WhiteAlpha(), F_DrawGetAlpha());
}
void F_DrawSurfacePartExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  if (Known(args, 0, &id))
    GR_Surface_DrawPart(id, static_cast<float>(Arg_GetInt32(args, 1)), static_cast<float>(Arg_GetInt32(args, 2)),
                        static_cast<float>(Arg_GetInt32(args, 3)), static_cast<float>(Arg_GetInt32(args, 4)),
                        F(args, 5), F(args, 6), F(args, 7), F(args, 8), U(args, 9), F(args, 10));
}
void F_DrawSurfaceGeneral(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  // Arguments 10 to 13 are four separate colour words, read with U so that their bits survive
  // unchanged; a float could not hold every 32-bit value exactly. The single alpha in argument 14
  // applies beside them.
  if (Known(args, 0, &id))
    GR_Surface_DrawGeneral(id, static_cast<float>(Arg_GetInt32(args, 1)), static_cast<float>(Arg_GetInt32(args, 2)),
                           static_cast<float>(Arg_GetInt32(args, 3)), static_cast<float>(Arg_GetInt32(args, 4)),
                           F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 9), U(args, 10), U(args, 11),
                           U(args, 12), U(args, 13), F(args, 14));
}
void F_DrawSurfaceTiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  if (Known(args, 0, &id)) GR_Surface_DrawTiled(id, F(args, 1), F(args, 2), 1, 1, WhiteAlpha(), F_DrawGetAlpha());
}
void F_DrawSurfaceTiledExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  if (Known(args, 0, &id))
    GR_Surface_DrawTiled(id, F(args, 1), F(args, 2), F(args, 3), F(args, 4), U(args, 5), F(args, 6));
}
void F_SurfaceSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  // Saves from the origin over the full size, so this is the part save with the surface's own
  // width and height filled in.
  if (Known(args, 0, &id))
    SavePart(id, Arg_GetString(args, 1), 0, 0, GR_Surface_GetWidth(id), GR_Surface_GetHeight(id));
}
void F_SurfaceSavePart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  if (Known(args, 0, &id))
    SavePart(id, Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
             Arg_GetInt32(args, 5));
}
void F_SurfaceGetPixel(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  // Zero is stored before the check so that an unknown surface still gives the script a number,
  // besides the report.
  ScriptValue_SetReal(result, 0);
  // The mask drops alpha: a pixel that PixelAt returns as 0x80332211 reaches the script as
  // 0x332211.
  if (Known(args, 0, &id))
    ScriptValue_SetReal(result, PixelAt(id, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)) & 0xFFFFFFu);
}
void F_SurfaceGetPixelExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t id;
  ScriptValue_SetReal(result, 0);
  // All four bytes are kept, and since the value is unsigned a high alpha does not make it
  // negative: 0x80332211 comes out as 2150834705.
  if (Known(args, 0, &id)) ScriptValue_SetReal(result, PixelAt(id, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}
void F_SurfaceCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t dest, source;
  // The destination is checked first, and a missing one ends the test, so at most one report is
  // made even when both surfaces are unknown.
  if (!Known(args, 0, &dest) || !Known(args, 3, &source)) return;
  // Drawing that is still batched has to be carried out before the copy, or the copy could miss
  // what was drawn to the source and later drawing could land in the wrong order.
  GraphicsFlush();
  // The copy works on textures, so each surface id is first turned into its slot and then its
  // texture. With arguments 10 and 20 and a source of 64 by 32, the rectangle 0, 0, 64, 32 lands
  // at 10, 20 of the destination, unscaled.
  GR_Surface_CopyRect(GR_Texture_Get(GR_Surface_GetTextureSlot(dest)), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                      GR_Texture_Get(GR_Surface_GetTextureSlot(source)), 0, 0, GR_Surface_GetWidth(source),
                      GR_Surface_GetHeight(source));
}
// Differs from the whole copy only in taking the source corner from arguments 4 and 5 and the size
// from 6 and 7. Those numbers are handed on as given, with no clipping to either surface at this
// level.
void F_SurfaceCopyPart(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int32_t dest, source;
  if (!Known(args, 0, &dest) || !Known(args, 3, &source)) return;
  GraphicsFlush();
  GR_Surface_CopyRect(GR_Texture_Get(GR_Surface_GetTextureSlot(dest)), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                      GR_Texture_Get(GR_Surface_GetTextureSlot(source)), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5),
                      Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

}  // namespace

// Ties each script name to its handler. The number is the argument count and must stay one above
// the highest index the handler reads: draw_surface_general reads up to args[14] and is entered
// with 15.
void RegisterSurfaceBuiltins() {
  BuiltinTable_Add("surface_create", F_SurfaceCreate, 2, true);
  BuiltinTable_Add("surface_create_special", F_SurfaceCreateSpecial, 3, true);
  BuiltinTable_Add("surface_create_ext", F_SurfaceCreateExt, 3, true);
  BuiltinTable_Add("surface_resize", F_SurfaceResize, 3, true);
  BuiltinTable_Add("surface_free", F_SurfaceFree, 1, true);
  BuiltinTable_Add("surface_exists", F_SurfaceExists, 1, true);
  BuiltinTable_Add("surface_get_width", F_SurfaceGetWidth, 1, true);
  BuiltinTable_Add("surface_get_height", F_SurfaceGetHeight, 1, true);
  BuiltinTable_Add("surface_get_texture", F_SurfaceGetTexture, 1, true);
  BuiltinTable_Add("surface_set_target", F_SurfaceSetTarget, 1, true);
  BuiltinTable_Add("surface_set_target_ext", F_SurfaceSetTargetExt, 2, true);
  BuiltinTable_Add("surface_reset_target", F_SurfaceResetTarget, 0, true);
  BuiltinTable_Add("draw_surface", F_DrawSurface, 3, true);
  BuiltinTable_Add("draw_surface_ext", F_DrawSurfaceExt, 8, true);
  BuiltinTable_Add("draw_surface_stretched", F_DrawSurfaceStretched, 5, true);
  BuiltinTable_Add("draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7, true);
  BuiltinTable_Add("draw_surface_part", F_DrawSurfacePart, 7, true);
  BuiltinTable_Add("draw_surface_part_ext", F_DrawSurfacePartExt, 11, true);
  BuiltinTable_Add("draw_surface_general", F_DrawSurfaceGeneral, 15, true);
  BuiltinTable_Add("draw_surface_tiled", F_DrawSurfaceTiled, 3, true);
  BuiltinTable_Add("draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7, true);
  BuiltinTable_Add("surface_save", F_SurfaceSave, 2, true);
  BuiltinTable_Add("surface_save_part", F_SurfaceSavePart, 6, true);
  BuiltinTable_Add("surface_getpixel", F_SurfaceGetPixel, 3, true);
  BuiltinTable_Add("surface_getpixel_ext", F_SurfaceGetPixelExt, 3, true);
  BuiltinTable_Add("surface_copy", F_SurfaceCopy, 4, true);
  BuiltinTable_Add("surface_copy_part", F_SurfaceCopyPart, 8, true);
}
