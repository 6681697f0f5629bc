// Shape builtins: points, lines, rectangles, ellipses and the like in the draw colour or their
// own colours, paths, and script-built primitives.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/colour.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "graphics/primitive_builder.h"
#include "graphics/shapes.h"
#include "core/run_error.h"

namespace {

// A flag test on the real value: anything greater than zero counts as set, so 0.2 is true while 0
// and -1 are false. F_DrawRoundrectExt and F_DrawTriangle read their last flag this way, while the
// other shapes use Arg_GetBool, so the two are not to be swapped without checking how odd values
// behave.
bool Above0(ScriptValue* args, int i) { return Arg_GetReal(args, i) > 0; }

}  // namespace

// Filled in from outside by whatever supplies paths, which is why it stands between the two
// unnamed namespaces instead of inside one. The function set here returns false when it has no
// path with that index, and F_DrawPath turns that into the error.
bool (*g_DrawPathHook)(int path, float x, float y, bool absolute) = nullptr;

namespace {

// The shapes without a colour argument use the current draw colour; those further down with Colour
// in their names take their colours as arguments.
void F_DrawPoint(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Point(F(args, 0), F(args, 1));
}
void F_DrawLine(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Line(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
// The width is argument 4, after both end points. In the coloured form it keeps that place and the
// colours move behind it.
void F_DrawLineWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_LineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
void F_DrawRectangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Rectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetBool(args, 4));
}
// The corner size is fixed at 10 both ways. F_DrawRoundrectColour uses the same pair, so change
// both together to keep plain and coloured rectangles alike.
void F_DrawRoundrect(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, Arg_GetBool(args, 4));
}
// The two corner sizes come in as arguments 4 and 5, which moves the flag from 4, its place in the
// plain form, to 6.
void F_DrawRoundrectExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Above0(args, 6));
}
void F_DrawTriangle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Triangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Above0(args, 6));
}
void F_DrawCircle(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Circle(F(args, 0), F(args, 1), F(args, 2), Arg_GetBool(args, 3));
}
void F_DrawEllipse(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Ellipse(F(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetBool(args, 4));
}
void F_DrawArrow(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Arrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
void F_DrawButton(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_Button(F(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetBool(args, 4));
}
// The script supplies the two end colours, in 6 and 7, and the middle colour is worked out here.
// The amount in 4 is read as a double, unlike the corner coordinates before it, and is not limited
// to a range at this level.
void F_DrawHealthbar(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Held in locals because each is used twice: as an end colour and as an input to the merged one.
  const uint32_t minColour = U(args, 6), maxColour = U(args, 7);
  // The colour between minColour and maxColour is their merge with amount 0.5. It must stay
  // between them in the call, since the drawing function takes the three in the order low, middle,
  // high.
  GR_Draw_Healthbar(F(args, 0), F(args, 1), F(args, 2), F(args, 3), Arg_GetReal(args, 4), U(args, 5), minColour,
                    Colour_Merge(minColour, maxColour, 0.5), maxColour, Arg_GetInt32(args, 8), Arg_GetBool(args, 9),
                    Arg_GetBool(args, 10));
}
// The test stops at a null hook, so the hook is not called and no path argument is read in that
// case. A null hook and a hook that returns false end in the same error, so the message alone does
// not tell which it was.
void F_DrawPath(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Paths and their drawing come with the path resources; without them every index is unknown.
  if (!g_DrawPathHook || !g_DrawPathHook(Arg_GetInt32(args, 0), F(args, 1), F(args, 2), Arg_GetBool(args, 3)))
    RunError_Report("Trying to drawn non-existing path.", false);
}

void F_DrawPointColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_PointColour(F(args, 0), F(args, 1), U(args, 2));
}
// One colour per end point: argument 4 belongs to the first end and 5 to the second.
void F_DrawLineColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_LineColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), U(args, 4), U(args, 5));
}
// Because the width takes argument 4, the two colours are in 5 and 6, one later than in
// F_DrawLineColour.
void F_DrawLineWidthColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_LineWidthColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), U(args, 5), U(args, 6));
}
// Four colours, in 4 to 7, one for each corner, with the flag last in 8.
void F_DrawRectangleColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_RectangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), U(args, 4), U(args, 5), U(args, 6),
                          U(args, 7), Arg_GetBool(args, 8));
}
void F_DrawRoundrectColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, U(args, 4), U(args, 5),
                          Arg_GetBool(args, 6));
}
// Corner sizes in 4 and 5 push the two colours to 6 and 7 and the flag to 8. In the form above,
// the colours start at 4.
void F_DrawRoundrectColourExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), U(args, 6),
                          U(args, 7), Arg_GetBool(args, 8));
}
// The three points fill 0 to 5 and the colours in 6 to 8 follow in the same order as the points.
void F_DrawTriangleColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_TriangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), U(args, 6),
                         U(args, 7), U(args, 8), Arg_GetBool(args, 9));
}
// A circle needs just a centre and a radius, so its two colours start at 3; the ellipse takes two
// corners and starts them at 4.
void F_DrawCircleColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_CircleColour(F(args, 0), F(args, 1), F(args, 2), U(args, 3), U(args, 4), Arg_GetBool(args, 5));
}
void F_DrawEllipseColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Draw_EllipseColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), U(args, 4), U(args, 5), Arg_GetBool(args, 6));
}
// Changes shared state and draws nothing itself. The number is passed on without limits being
// applied here.
void F_DrawSetCirclePrecision(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_SetCirclePrecision(Arg_GetInt32(args, 0));
}

// Works like the 3D primitives but through its own GR_Primitive functions, so 2D vertices do not
// go to a primitive begun with the d3d builtins. Begin, vertices and end must come in that order,
// and the order is not checked here. The -1 again fills the texture slot.
void F_DrawPrimitiveBegin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Primitive_Begin(Arg_GetInt32(args, 0), -1);
}
void F_DrawPrimitiveBeginTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Primitive_Begin(Arg_GetInt32(args, 0), Arg_GetNumberOrPointer(args, 1));
}
void F_DrawVertex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Primitive_Vertex(F(args, 0), F(args, 1));
}
// Positions have two parts here, not three, so the colour is argument 2 and its alpha 3. With
// texture coordinates in between, as in F_DrawVertexTextureColour, they move to 4 and 5.
void F_DrawVertexColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Primitive_VertexColour(F(args, 0), F(args, 1), U(args, 2), F(args, 3));
}
void F_DrawVertexTexture(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Primitive_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
void F_DrawVertexTextureColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Primitive_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), U(args, 4), F(args, 5));
}
// Takes no arguments: it finishes whatever the earlier begin and vertex calls have built up.
void F_DrawPrimitiveEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GR_Primitive_End();
}

}  // namespace

// Counts must match the highest index each body reads plus one: F_DrawHealthbar reads up to 10 and
// is listed with 11. Paired "color" and "colour" rows share a body and have to be kept equal.
void RegisterDrawShapeBuiltins() {
  BuiltinTable_Add("draw_point", F_DrawPoint, 2, false);
  BuiltinTable_Add("draw_line", F_DrawLine, 4, false);
  BuiltinTable_Add("draw_line_width", F_DrawLineWidth, 5, false);
  BuiltinTable_Add("draw_rectangle", F_DrawRectangle, 5, false);
  BuiltinTable_Add("draw_roundrect", F_DrawRoundrect, 5, false);
  BuiltinTable_Add("draw_roundrect_ext", F_DrawRoundrectExt, 7, false);
  BuiltinTable_Add("draw_triangle", F_DrawTriangle, 7, false);
  BuiltinTable_Add("draw_circle", F_DrawCircle, 4, false);
  BuiltinTable_Add("draw_ellipse", F_DrawEllipse, 5, false);
  BuiltinTable_Add("draw_arrow", F_DrawArrow, 5, false);
  BuiltinTable_Add("draw_button", F_DrawButton, 5, false);
  BuiltinTable_Add("draw_healthbar", F_DrawHealthbar, 11, false);
  BuiltinTable_Add("draw_path", F_DrawPath, 4, false);
  // From this row to the end the last argument is true; the plain shapes above pass false.
  BuiltinTable_Add("draw_point_color", F_DrawPointColour, 3, true);
  BuiltinTable_Add("draw_point_colour", F_DrawPointColour, 3, true);
  BuiltinTable_Add("draw_line_color", F_DrawLineColour, 6, true);
  BuiltinTable_Add("draw_line_colour", F_DrawLineColour, 6, true);
  BuiltinTable_Add("draw_line_width_color", F_DrawLineWidthColour, 7, true);
  BuiltinTable_Add("draw_line_width_colour", F_DrawLineWidthColour, 7, true);
  BuiltinTable_Add("draw_rectangle_color", F_DrawRectangleColour, 9, true);
  BuiltinTable_Add("draw_rectangle_colour", F_DrawRectangleColour, 9, true);
  BuiltinTable_Add("draw_roundrect_color", F_DrawRoundrectColour, 7, true);
  BuiltinTable_Add("draw_roundrect_colour", F_DrawRoundrectColour, 7, true);
  BuiltinTable_Add("draw_roundrect_color_ext", F_DrawRoundrectColourExt, 9, true);
  BuiltinTable_Add("draw_roundrect_colour_ext", F_DrawRoundrectColourExt, 9, true);
  BuiltinTable_Add("draw_triangle_color", F_DrawTriangleColour, 10, true);
  BuiltinTable_Add("draw_triangle_colour", F_DrawTriangleColour, 10, true);
  BuiltinTable_Add("draw_circle_color", F_DrawCircleColour, 6, true);
  BuiltinTable_Add("draw_circle_colour", F_DrawCircleColour, 6, true);
  BuiltinTable_Add("draw_ellipse_color", F_DrawEllipseColour, 7, true);
  BuiltinTable_Add("draw_ellipse_colour", F_DrawEllipseColour, 7, true);
  BuiltinTable_Add("draw_set_circle_precision", F_DrawSetCirclePrecision, 1, true);
  BuiltinTable_Add("draw_primitive_begin", F_DrawPrimitiveBegin, 1, true);
  BuiltinTable_Add("draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2, true);
  BuiltinTable_Add("draw_vertex", F_DrawVertex, 2, true);
  BuiltinTable_Add("draw_vertex_color", F_DrawVertexColour, 4, true);
  BuiltinTable_Add("draw_vertex_colour", F_DrawVertexColour, 4, true);
  BuiltinTable_Add("draw_vertex_texture", F_DrawVertexTexture, 4, true);
  BuiltinTable_Add("draw_vertex_texture_color", F_DrawVertexTextureColour, 6, true);
  BuiltinTable_Add("draw_vertex_texture_colour", F_DrawVertexTextureColour, 6, true);
  BuiltinTable_Add("draw_primitive_end", F_DrawPrimitiveEnd, 0, true);
}
