// Textured quads into the vertex batch: whole texture slots (surfaces, run-time images)
// and texture-page entries (sprite frames, backgrounds, fonts). Angles in radians; colours
// are script colours and alphas 0..1. Each returns false for an invalid slot or entry.
// A quad with no opacity under normal or additive blending, writing no depth or stencil, changes no
// pixel and is left out. An entry trimmed on its page draws where and in the colours its whole
// picture would: free corners and a part's corner colours are taken at the trimmed part's place in
// the box, and so are the texture coordinates sprite_get_uvs gives and the attachments skeletons
// make from frames.
#pragma once
#include <cstdint>

struct CTexture;
struct TexturePageEntry;

// When set, the page emitters mark each vertex's corner in bit 0 (blue) and bit 16 (red).
extern bool g_CornerIdEnabled;

struct QuadPoint {
  float x, y;
};
// Six vertices TL, TR, BR, BR, BL, TL with u0, v0 at TL and u1, v1 at BR.
void GR_Batch_AddQuad(CTexture* texture, QuadPoint tl, QuadPoint tr, QuadPoint br, QuadPoint bl, float u0, float v0,
                      float u1, float v1, const uint32_t vertexColours[4]);

bool GR_Texture_DrawSimple(int slot, float x, float y);
bool GR_Texture_DrawExt(int slot, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, double alpha);
bool GR_Texture_DrawPartExt(int slot, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, double alpha);
bool GR_Texture_DrawGeneral(int slot, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, double alpha);
bool GR_Texture_DrawTiled(int slot, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                          bool tileAcross, bool tileDown, float areaLeft, float areaTop, float areaWidth,
                          float areaHeight, uint32_t colour, double alpha);

bool GR_TexPage_DrawSimple(TexturePageEntry* entry, float x, float y);
bool GR_TexPage_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3,
                        float x4, float y4, uint32_t colour, double alpha);
bool GR_TexPage_DrawExt(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                        float yscale, float angle, uint32_t colour, double alpha);
bool GR_TexPage_DrawPartExt(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, float angle, uint32_t colour, double alpha);
bool GR_TexPage_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                            float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, double alpha);
// Tiles over the current view rectangle; the area and origin arguments are not used then.
bool GR_TexPage_DrawTiled(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                          float yscale, bool tileAcross, bool tileDown, float areaLeft, float areaTop,
                          float areaWidth, float areaHeight, uint32_t colour, double alpha);
