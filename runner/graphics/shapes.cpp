/*
 * Turns simple and compound shapes into coloured vertices in the render batch. A shape reserves
 * vertices for its primitive type, gives up on that part if the reserve returns null, and fills
 * them at the shared draw depth. Plain variants use the current draw colour, while colour variants
 * pass theirs through WithDrawAlpha. The primitive offset differs by shape: lines, points and
 * ellipses add it to all coordinates, filled rectangles only to the far corner, and triangles not
 * at all.
 */
#include "graphics/shapes.h"

#include <cmath>

#include "graphics/colour.h"
#include "graphics/draw_colour.h"
#include "graphics/frame.h"
#include "graphics/layout_record.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"

namespace {

// The size passed must match the vertex struct returned, because callers index the result as an
// array of that struct.
Vertex16* Reserve16(int type, int count) {
  return static_cast<Vertex16*>(GR_Batch_Reserve(type, g_WhiteTexture, 16, count));
}
Vertex24* Reserve24(int type, int count) {
  return static_cast<Vertex24*>(GR_Batch_Reserve(type, g_WhiteTexture, 24, count));
}
void Put(Vertex16* v, float x, float y, uint32_t colour) { *v = Vertex16{x, y, g_Transform.drawDepth, colour}; }
void Put(Vertex24* v, float x, float y, uint32_t colour) {
  *v = Vertex24{x, y, g_Transform.drawDepth, colour, 0.0f, 0.0f};
}
uint32_t WithDrawAlpha(uint32_t colour) { return Colour_ToVertex(colour, g_DrawAlphaByte); }
float OffX() { return g_PrimitiveOffset[0]; }
float OffY() { return g_PrimitiveOffset[1]; }
void Sort(float* a, float* b) {
  if (*a > *b) {
    const float t = *a;
    *a = *b;
    *b = t;
  }
}
// A far edge on a whole number moves by 0.01 so that the edge pixel is covered.
float NudgeWhole(float v) { return std::floor(v) == v ? v + 0.01f : v; }

void LineWidthRaw(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
  const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  // A line without length has no direction to widen along, and the division below would be by
  // zero.
  if (length == 0.0f) return;
  const float ax = x1 + OffX(), ay = y1 + OffY(), bx = x2 + OffX(), by = y2 + OffY();
  // (hx, hy) runs along the line with half its width as length; swapping the parts and negating
  // one turns it sideways. From (0, 0) to (10, 0) with width 4 and no offset, hx is 2 and hy is 0,
  // so the corners are (0, 2), (10, 2), (10, -2) and (0, -2).
  const float hx = (bx - ax) * width / 2.0f / length, hy = (by - ay) * width / 2.0f / length;
  Vertex16* v = Reserve16(PR_TRIANGLEFAN, 4);
  if (!v) return;
  Put(v + 0, ax - hy, ay + hx, c1);
  Put(v + 1, bx - hy, by + hx, c2);
  Put(v + 2, bx + hy, by - hx, c2);
  Put(v + 3, ax + hy, ay - hx, c1);
}

void TriangleRaw(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
                 bool outline) {
  // A strip does not close by itself, so the outline takes a fourth vertex that repeats the first.
  Vertex24* v = Reserve24(outline ? PR_LINESTRIP : PR_TRIANGLELIST, outline ? 4 : 3);
  if (!v) return;
  Put(v + 0, x1, y1, c1);
  Put(v + 1, x2, y2, c2);
  Put(v + 2, x3, y3, c3);
  if (outline) Put(v + 3, x1, y1, c1);
}

}  // namespace

void GR_Draw_Clear(uint32_t colour) {
  // Shapes still in the batch were drawn before the clear, so they must reach the target first or
  // they would appear on top of it.
  GraphicsFlush();
  if (g_SurfaceTargets[0] != -1) LayoutRecord_ForgetSurface(g_SurfaceTargets[0]);
  GR_D3D_Clear(colour, 1.0f, 0, 7);
}

void GR_Draw_ClearAlpha(uint32_t colour, double alpha) {
  // The colour's own top byte is masked off, or the OR would mix it with the new alpha.
  GR_Draw_Clear((colour & 0xFFFFFFu) | (Colour_AlphaToByte(alpha) << 24));
}

void GR_Draw_Point(float x, float y) {
  if (Vertex16* v = Reserve16(PR_POINTLIST, 1)) Put(v, x + OffX(), y + OffY(), g_DrawColour);
}

void GR_Draw_PointColour(float x, float y, uint32_t colour) {
  if (Vertex16* v = Reserve16(PR_POINTLIST, 1)) Put(v, x + OffX(), y + OffY(), WithDrawAlpha(colour));
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) {
  Vertex16* v = Reserve16(PR_LINELIST, 2);
  if (!v) return;
  Put(v + 0, x1 + OffX(), y1 + OffY(), g_DrawColour);
  Put(v + 1, x2 + OffX(), y2 + OffY(), g_DrawColour);
}

void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  Vertex16* v = Reserve16(PR_LINELIST, 2);
  if (!v) return;
  Put(v + 0, x1 + OffX(), y1 + OffY(), WithDrawAlpha(colour1));
  Put(v + 1, x2 + OffX(), y2 + OffY(), WithDrawAlpha(colour2));
}

void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
  LineWidthRaw(x1, y1, x2, y2, width, g_DrawColour, g_DrawColour);
}

void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1,
                             uint32_t colour2) {
  LineWidthRaw(x1, y1, x2, y2, width, WithDrawAlpha(colour1), WithDrawAlpha(colour2));
}

void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
  // Sorting gives x1 and y1 the smaller values, so the offset below goes to the far edges
  // whichever corners the caller names.
  Sort(&x1, &x2);
  Sort(&y1, &y2);
  const uint32_t c = g_DrawColour;
  if (!outline) {
    // Only the far corner moves. With an offset of 1, a fill from 10 to 20 covers 10 to 21, while
    // the outline further down runs from 11 to 21.
    const float r = x2 + OffX(), b = y2 + OffY();
    Vertex24* v = Reserve24(PR_TRIANGLELIST, 6);
    if (!v) return;
    // Recorded only once the reserve has succeeded, so a rectangle that is not drawn leaves no
    // entry. Outlines are not recorded.
    if (g_LayoutRecord.on) {
      const uint32_t colours[4] = {c, c, c, c};
      LayoutRecord_AddCoverRect(LayoutKind::kPanel, x1, y1, r, b, colours);
    }
    // Two triangles that share the diagonal from the near corner to the far one.
    Put(v + 0, x1, y1, c);
    Put(v + 1, r, y1, c);
    Put(v + 2, r, b, c);
    Put(v + 3, r, b, c);
    Put(v + 4, x1, b, c);
    Put(v + 5, x1, y1, c);
    return;
  }
  const float l = x1 + OffX(), t = y1 + OffY(), r = x2 + OffX(), b = y2 + OffY();
  if (Vertex24* v = Reserve24(PR_LINESTRIP, 5)) {
    Put(v + 0, l, t, c);
    Put(v + 1, r, t, c);
    Put(v + 2, r, b, c);
    Put(v + 3, l, b, c);
    Put(v + 4, l, t, c);
  }
  // A line strip can leave out the pixel at its end, so a point is put on each corner as well.
  if (Vertex24* p = Reserve24(PR_POINTLIST, 4)) {
    Put(p + 0, l, t, c);
    Put(p + 1, r, t, c);
    Put(p + 2, r, b, c);
    Put(p + 3, l, b, c);
  }
}

void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, bool outline) {
  // Added before the sort, so the offset belongs to the x2 and y2 the caller gave, even if they
  // turn out to be the near edges.
  x2 += OffX();
  y2 += OffY();
  Sort(&x1, &x2);
  Sort(&y1, &y2);
  // Nudging has to follow the sort to reach the far edges: 20 becomes 20.01, while 20.5 stays.
  x2 = NudgeWhole(x2);
  y2 = NudgeWhole(y2);
  // The same five vertices serve both forms. The last repeats the first, which closes the strip
  // and adds only an empty triangle to the fan.
  Vertex24* v = Reserve24(outline ? PR_LINESTRIP : PR_TRIANGLEFAN, 5);
  if (!v) return;
  if (g_LayoutRecord.on && !outline) {
    const uint32_t colours[4] = {WithDrawAlpha(c1), WithDrawAlpha(c2), WithDrawAlpha(c3), WithDrawAlpha(c4)};
    LayoutRecord_AddCoverRect(LayoutKind::kPanel, x1, y1, x2, y2, colours);
  }
  // Colours belong to corners of the sorted box: c1 is at the smaller x and y, and the others
  // follow round through (x2, y1). Swapping the coordinates passed in does not swap the colours.
  Put(v + 0, x1, y1, WithDrawAlpha(c1));
  Put(v + 1, x2, y1, WithDrawAlpha(c2));
  Put(v + 2, x2, y2, WithDrawAlpha(c3));
  Put(v + 3, x1, y2, WithDrawAlpha(c4));
  Put(v + 4, x1, y1, WithDrawAlpha(c1));
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
  TriangleRaw(x1, y1, x2, y2, x3, y3, g_DrawColour, g_DrawColour, g_DrawColour, outline);
}

void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                            uint32_t c3, bool outline) {
  TriangleRaw(x1, y1, x2, y2, x3, y3, WithDrawAlpha(c1), WithDrawAlpha(c2), WithDrawAlpha(c3), outline);
}

void GR_Draw_EllipseRaw(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
  x1 += OffX();
  x2 += OffX();
  y1 += OffY();
  y2 += OffY();
  // The midpoint and the absolute differences make the order of the two corners irrelevant, so no
  // sort is needed.
  const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
  const float rx = std::fabs(x1 - x2) / 2.0f, ry = std::fabs(y1 - y2) / 2.0f;
  const int n = g_CirclePrecision;
  if (outline) {
    Vertex16* v = Reserve16(PR_LINESTRIP, n + 1);
    if (!v) return;
    // The loop includes n, so both circle tables need n + 1 entries, with the last equal to the
    // first for the outline to close.
    for (int i = 0; i <= n; ++i) Put(v + i, cx + g_CircleCos[i] * rx, cy + g_CircleSin[i] * ry, edge);
    return;
  }
  // Separate triangles round the centre, three vertices for each step: a precision of 24 takes 72,
  // against 25 for the outline. Giving the hub one colour and the rim another produces the
  // gradient.
  Vertex16* v = Reserve16(PR_TRIANGLELIST, 3 * n);
  if (!v) return;
  for (int i = 0; i < n; ++i) {
    Put(v + 3 * i, cx, cy, centre);
    Put(v + 3 * i + 1, cx + g_CircleCos[i] * rx, cy + g_CircleSin[i] * ry, edge);
    Put(v + 3 * i + 2, cx + g_CircleCos[i + 1] * rx, cy + g_CircleSin[i + 1] * ry, edge);
  }
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
  GR_Draw_EllipseRaw(x1, y1, x2, y2, g_DrawColour, g_DrawColour, outline);
}

void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                           bool outline) {
  GR_Draw_EllipseRaw(x1, y1, x2, y2, WithDrawAlpha(colour1), WithDrawAlpha(colour2), outline);
}

void GR_Draw_Circle(float x, float y, float r, bool outline) { GR_Draw_Ellipse(x - r, y - r, x + r, y + r, outline); }

void GR_Draw_CircleColour(float x, float y, float r, uint32_t colour1, uint32_t colour2, bool outline) {
  GR_Draw_EllipseColour(x - r, y - r, x + r, y + r, colour1, colour2, outline);
}

void GR_Draw_RoundRectRaw(float x1, float y1, float x2, float y2, float cornerW, float cornerH, uint32_t centre,
                          uint32_t edge, bool outline) {
  x1 += OffX();
  x2 += OffX();
  y1 += OffY();
  y2 += OffY();
  const float cx = (x1 + x2) / 2.0f, cy = (y1 + y2) / 2.0f;
  const float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
  // The corner sizes are full widths and heights, not radii. Capping them at the box keeps
  // opposite arcs from crossing.
  if (cornerW > w) cornerW = w;
  if (cornerH > h) cornerH = h;
  const float a = cornerW / 2.0f, b = cornerH / 2.0f;
  // These are the arc centres. For a box from 0 to 100 with cornerW 20, a is 10, so left is 10 and
  // right is 90; at the cap both meet at 50.
  const float right = cx + (w / 2.0f - a), left = cx - (w / 2.0f - a);
  const float bottom = cy + (h / 2.0f - b), top = cy - (h / 2.0f - b);
  const int n = g_CirclePrecision, q = n / 4;
  // One slot for the centre, four arcs with both ends included and one closing vertex: for n = 24
  // that is 1 + 4 * 7 + 1 = 30. The sum holds only when n is a multiple of 4.
  const int count = n + 6;
  Vertex24* v = Reserve24(outline ? PR_LINESTRIP : PR_TRIANGLEFAN, count);
  if (!v) return;
  int k = 1;
  // Arc centres follow the order of the circle table's quarters. The straight sides need no
  // vertices of their own, because the end of one arc joins the start of the next.
  const float arcX[4] = {right, left, left, right}, arcY[4] = {bottom, bottom, top, top};
  for (int arc = 0; arc < 4; ++arc)
    for (int i = arc * q; i <= (arc + 1) * q; ++i)
      Put(v + k++, arcX[arc] + g_CircleCos[i] * a, arcY[arc] + g_CircleSin[i] * b, edge);
  // Repeating the first arc point closes the shape. An outline has no use for the centre, so slot
  // 0 gets that same point and adds a segment of no length.
  v[k++] = v[1];
  if (outline) v[0] = v[1];
  else Put(v, cx, cy, centre);
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float cornerW, float cornerH, bool outline) {
  // The raw version takes corners in either order, but NudgeWhole must get the far edges, so they
  // are sorted here.
  Sort(&x1, &x2);
  Sort(&y1, &y2);
  GR_Draw_RoundRectRaw(x1, y1, NudgeWhole(x2), NudgeWhole(y2), cornerW, cornerH, g_DrawColour, g_DrawColour,
                       outline);
}

void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float cornerW, float cornerH, uint32_t colour1,
                             uint32_t colour2, bool outline) {
  Sort(&x1, &x2);
  Sort(&y1, &y2);
  GR_Draw_RoundRectRaw(x1, y1, NudgeWhole(x2), NudgeWhole(y2), cornerW, cornerH, WithDrawAlpha(colour1),
                       WithDrawAlpha(colour2), outline);
}

void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
  const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  if (length == 0.0f) return;
  // The head is never longer than the whole line.
  if (size > length) size = length;
  const uint32_t c = g_DrawColour;
  if (Vertex16* v = Reserve16(PR_LINELIST, 2)) {
    Put(v + 0, x1 + OffX(), y1 + OffY(), c);
    Put(v + 1, x2 + OffX(), y2 + OffY(), c);
  }
  // (hx, hy) points along the line with the head's length, and the base reaches a third of it to
  // each side. From (0, 0) to (30, 0) with size 9, the base corners are (21, 3) and (21, -3) and
  // the tip is (30, 0).
  const float hx = size * (x2 - x1) / length, hy = size * (y2 - y1) / length;
  Vertex24* t = Reserve24(PR_TRIANGLELIST, 3);
  if (!t) return;
  Put(t + 0, x2 - hx - hy / 3.0f, y2 - hy + hx / 3.0f, c);
  Put(t + 1, x2, y2, c);
  Put(t + 2, x2 - hx + hy / 3.0f, y2 - hy - hx / 3.0f, c);
}

void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
  // A button that is not up swaps the two shades, so the light seems to come from the other side.
  const uint32_t light = up ? 0xFFFFFFu : 0x808080u, dark = up ? 0x808080u : 0xFFFFFFu;
  // The two triangles split the box along a diagonal. The rectangle has to come last: it covers
  // the middle in the draw colour and leaves a rim 2 wide.
  GR_Draw_TriangleColour(x1, y1, x2, y1, x1, y2, light, light, light, false);
  GR_Draw_TriangleColour(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
  GR_Draw_Rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2, false);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, double amount, uint32_t back, uint32_t minColour,
                       uint32_t midColour, uint32_t maxColour, int direction, bool showBack, bool showBorder) {
  if (showBack) {
    GR_Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
    if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
  }
  // Written as a negated test so that NaN also becomes 0; amount < 0 would let it through.
  if (!(amount >= 0.0)) amount = 0.0;
  if (amount > 100.0) amount = 100.0;
  // An empty bar has neither fill nor border of its own, but the background above has already been
  // drawn.
  if (amount == 0.0) return;
  const float t = static_cast<float>(amount / 100.0);
  // One edge moves and the opposite one stays. At 25 on a bar from x 0 to 200, the default case
  // fills 0 to 50 and direction 1 fills 150 to 200; 2 grows from y1 and 3 from y2.
  switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * t; break;
    case 2: y2 = y1 + (y2 - y1) * t; break;
    case 3: y1 = y2 - (y2 - y1) * t; break;
    default: x2 = x1 + (x2 - x1) * t; break;
  }
  // Each half of the range has its own blend, and they meet at midColour: 50 gives factor 1 in the
  // first, while 75 gives 0.5 between midColour and maxColour.
  const uint32_t c = amount <= 50.0 ? Colour_Lerp(minColour, midColour, amount / 50.0)
                                    : Colour_Lerp(midColour, maxColour, (amount - 50.0) / 50.0);
  GR_Draw_RectangleColour(x1, y1, x2, y2, c, c, c, c, false);
  // The coordinates were changed above, so this border frames the filled part only. It is drawn
  // after the fill so as not to be covered.
  if (showBorder) GR_Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}
