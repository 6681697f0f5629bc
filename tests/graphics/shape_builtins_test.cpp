// The shape builtins hand their arguments to the shape drawing in the order a script writes them:
// each builtin, called with a different figure in every place, draws exactly what the drawing
// call with those figures draws. The fixed corners of the plain rounded rectangles, the middle
// colour of a health bar and the outline switches at exactly 0 are part of what is compared.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/colour.h"
#include "graphics/primitive_builder.h"
#include "graphics/shapes.h"
#include "support/builtin_harness.h"

namespace {

// Puts the builtin table and the recording device together: a test runs some drawing, then takes
// everything the device was handed as one string. Two ways of drawing are held equal when their
// strings are equal, so calls that set something up count as much as the draws themselves.
class ShapeBuiltins : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // The tests find the builtins by name in the table, so the graphics family has to be entered
    // before the first body runs.
    EnsureRegistered("draw_set_colour", InitGraphicsFunctions);
  }
  // Everything the device was handed since the last look, as text, and forgotten.
  std::string Taken() {
    // Shapes wait in a batch that later shapes may join. Without the flush the last one would be
    // missing from this text and turn up in the next.
    GraphicsFlush();
    std::ostringstream out;
    for (const RecordedCall& call : device.calls) {
      // Each call becomes one line with its whole numbers, floats and bytes in three parts: an op
      // Clear with 7 and 5 and nothing else reads "Clear(7,5,||)". The bars keep a number that
      // moves from one part to another from reading the same.
      out << call.op << '(';
      for (int64_t a : call.args) out << a << ',';
      out << '|';
      // Floats are written with the stream's usual six significant digits, so a smaller difference
      // does not show in this part. The bytes after them are exact.
      for (float f : call.floats) out << f << ',';
      out << '|';
      // A uint8_t would be streamed as a character; the cast writes byte 65 as 65 and not as A.
      for (uint8_t b : call.data) out << static_cast<int>(b) << ',';
      out << ")\n";
    }
    device.ClearCalls();
    return out.str();
  }
};

// One comparison: two functions that should leave the same text behind, and the label that names
// the row when they do not. They are functions rather than single calls because a primitive needs
// several calls in a row.
struct ShapeRow {
  const char* label;
  std::function<void()> viaBuiltins;
  std::function<void()> direct;
};

// Low byte red, high byte blue: kA is red F0, green 20, blue 10. The five differ from each other
// and each has three different bytes, so two colours swapped, or two channels within one, change
// the vertices.
constexpr int kA = 0x1020F0, kB = 0x30C040, kC = 0xA05070, kD = 0x0080FF, kE = 0x55AA11;

// Building the rows draws nothing; the lambdas run when the test calls them. The direct side
// spells out what a script does not pass: a health bar takes 11 arguments in a script and 12 here,
// the extra one being the half-way mix of kB and kC.
std::vector<ShapeRow> Rows() {
  return {
      {"draw_point", [] { CallBuiltin("draw_point", {31, 47}); }, [] { GR_Draw_Point(31, 47); }},
      {"draw_line", [] { CallBuiltin("draw_line", {10, 20, 150, 90}); }, [] { GR_Draw_Line(10, 20, 150, 90); }},
      {"draw_line_width", [] { CallBuiltin("draw_line_width", {10, 20, 150, 90, 7}); },
       [] { GR_Draw_LineWidth(10, 20, 150, 90, 7); }},
      {"draw_rectangle", [] { CallBuiltin("draw_rectangle", {10, 20, 150, 90, 1}); },
       [] { GR_Draw_Rectangle(10, 20, 150, 90, true); }},
      {"draw_roundrect", [] { CallBuiltin("draw_roundrect", {10, 20, 150, 90, 0}); },
       [] { GR_Draw_RoundRect(10, 20, 150, 90, 10, 10, false); }},
      {"draw_roundrect_ext", [] { CallBuiltin("draw_roundrect_ext", {10, 20, 150, 90, 14, 22, 1}); },
       [] { GR_Draw_RoundRect(10, 20, 150, 90, 14, 22, true); }},
      {"draw_roundrect_ext_at_0", [] { CallBuiltin("draw_roundrect_ext", {10, 20, 150, 90, 14, 22, 0}); },
       [] { GR_Draw_RoundRect(10, 20, 150, 90, 14, 22, false); }},
      {"draw_triangle", [] { CallBuiltin("draw_triangle", {10, 20, 150, 40, 60, 110, 1}); },
       [] { GR_Draw_Triangle(10, 20, 150, 40, 60, 110, true); }},
      {"draw_triangle_at_0", [] { CallBuiltin("draw_triangle", {10, 20, 150, 40, 60, 110, 0}); },
       [] { GR_Draw_Triangle(10, 20, 150, 40, 60, 110, false); }},
      {"draw_circle", [] { CallBuiltin("draw_circle", {80, 60, 25, 1}); }, [] { GR_Draw_Circle(80, 60, 25, true); }},
      {"draw_ellipse", [] { CallBuiltin("draw_ellipse", {10, 20, 150, 90, 0}); },
       [] { GR_Draw_Ellipse(10, 20, 150, 90, false); }},
      {"draw_arrow", [] { CallBuiltin("draw_arrow", {10, 20, 150, 90, 12}); },
       [] { GR_Draw_Arrow(10, 20, 150, 90, 12); }},
      {"draw_button", [] { CallBuiltin("draw_button", {10, 20, 150, 90, 1}); },
       [] { GR_Draw_Button(10, 20, 150, 90, true); }},
      {"draw_button_down", [] { CallBuiltin("draw_button", {10, 20, 150, 90, 0}); },
       [] { GR_Draw_Button(10, 20, 150, 90, false); }},
      {"draw_healthbar",
       [] { CallBuiltin("draw_healthbar", {10, 20, 150, 40, 40, kA, kB, kC, 1, 1, 1}); },
       [] { GR_Draw_Healthbar(10, 20, 150, 40, 40, kA, kB, Colour_Merge(kB, kC, 0.5), kC, 1, true, true); }},
      {"draw_healthbar_bare",
       [] { CallBuiltin("draw_healthbar", {10, 20, 150, 40, 75, kA, kB, kC, 2, 0, 0}); },
       [] { GR_Draw_Healthbar(10, 20, 150, 40, 75, kA, kB, Colour_Merge(kB, kC, 0.5), kC, 2, false, false); }},
      {"draw_point_colour", [] { CallBuiltin("draw_point_colour", {31, 47, kA}); },
       [] { GR_Draw_PointColour(31, 47, kA); }},
      {"draw_line_colour", [] { CallBuiltin("draw_line_colour", {10, 20, 150, 90, kA, kB}); },
       [] { GR_Draw_LineColour(10, 20, 150, 90, kA, kB); }},
      {"draw_line_width_colour", [] { CallBuiltin("draw_line_width_colour", {10, 20, 150, 90, 7, kA, kB}); },
       [] { GR_Draw_LineWidthColour(10, 20, 150, 90, 7, kA, kB); }},
      {"draw_rectangle_colour", [] { CallBuiltin("draw_rectangle_colour", {10, 20, 150, 90, kA, kB, kC, kD, 0}); },
       [] { GR_Draw_RectangleColour(10, 20, 150, 90, kA, kB, kC, kD, false); }},
      {"draw_rectangle_colour_outline",
       [] { CallBuiltin("draw_rectangle_colour", {10, 20, 150, 90, kA, kB, kC, kD, 1}); },
       [] { GR_Draw_RectangleColour(10, 20, 150, 90, kA, kB, kC, kD, true); }},
      {"draw_roundrect_colour", [] { CallBuiltin("draw_roundrect_colour", {10, 20, 150, 90, kA, kB, 1}); },
       [] { GR_Draw_RoundRectColour(10, 20, 150, 90, 10, 10, kA, kB, true); }},
      {"draw_roundrect_colour_ext",
       [] { CallBuiltin("draw_roundrect_colour_ext", {10, 20, 150, 90, 14, 22, kA, kB, 0}); },
       [] { GR_Draw_RoundRectColour(10, 20, 150, 90, 14, 22, kA, kB, false); }},
      {"draw_triangle_colour",
       [] { CallBuiltin("draw_triangle_colour", {10, 20, 150, 40, 60, 110, kA, kB, kC, 0}); },
       [] { GR_Draw_TriangleColour(10, 20, 150, 40, 60, 110, kA, kB, kC, false); }},
      {"draw_triangle_colour_outline",
       [] { CallBuiltin("draw_triangle_colour", {10, 20, 150, 40, 60, 110, kA, kB, kC, 1}); },
       [] { GR_Draw_TriangleColour(10, 20, 150, 40, 60, 110, kA, kB, kC, true); }},
      {"draw_circle_colour", [] { CallBuiltin("draw_circle_colour", {80, 60, 25, kA, kB, 0}); },
       [] { GR_Draw_CircleColour(80, 60, 25, kA, kB, false); }},
      {"draw_ellipse_colour", [] { CallBuiltin("draw_ellipse_colour", {10, 20, 150, 90, kA, kB, 1}); },
       [] { GR_Draw_EllipseColour(10, 20, 150, 90, kA, kB, true); }},
      {"draw_primitive_vertices",
       [] {
         // The four vertex builtins each add one vertex to the same primitive, from a bare
         // position up to position, texture place, colour and alpha. The order matters: begin,
         // vertices, end.
         CallBuiltin("draw_primitive_begin", {4});
         CallBuiltin("draw_vertex", {10, 20});
         CallBuiltin("draw_vertex_colour", {150, 40, kA, 0.5});
         CallBuiltin("draw_vertex_texture", {60, 110, 0.25, 0.75});
         CallBuiltin("draw_vertex_texture_colour", {90, 130, 0.5, 0.125, kE, 0.75});
         CallBuiltin("draw_primitive_end", {});
       },
       [] {
         // The builtin takes only the kind, so the texture of -1 is written out here.
         GR_Primitive_Begin(4, -1);
         GR_Primitive_Vertex(10, 20);
         GR_Primitive_VertexColour(150, 40, kA, 0.5);
         GR_Primitive_VertexTexture(60, 110, 0.25, 0.75);
         GR_Primitive_VertexTextureColour(90, 130, 0.5, 0.125, kE, 0.75);
         // Until the end the vertices are only gathered; this is what puts them where the flush
         // can send them.
         GR_Primitive_End();
       }},
      {"draw_primitive_begin_texture",
       [] {
         // Here the script passes the -1 itself. It must raise no error, since the test wants the
         // error list empty after the last row.
         CallBuiltin("draw_primitive_begin_texture", {5, -1});
         CallBuiltin("draw_vertex", {10, 20});
         CallBuiltin("draw_vertex", {150, 40});
         CallBuiltin("draw_vertex", {60, 110});
         CallBuiltin("draw_primitive_end", {});
       },
       [] {
         GR_Primitive_Begin(5, -1);
         GR_Primitive_Vertex(10, 20);
         GR_Primitive_Vertex(150, 40);
         GR_Primitive_Vertex(60, 110);
         GR_Primitive_End();
       }},
  };
}

TEST_F(ShapeBuiltins, EachDrawsWhatTheDrawingCallWithItsFiguresDraws) {
  for (const ShapeRow& row : Rows()) {
    SCOPED_TRACE(row.label);
    // Throws away what was sent before the first row, so that the builtin's text starts empty.
    Taken();
    row.viaBuiltins();
    // Taken before the direct call runs, otherwise both drawings could share a batch and could not
    // be told apart.
    const std::string builtin = Taken();
    row.direct();
    const std::string direct = Taken();
    // Two empty texts are equal too, so a row where neither side draws would pass without this.
    EXPECT_NE(std::string(), direct) << "the drawing call drew nothing to compare with";
    EXPECT_EQ(direct, builtin);
  }
  EXPECT_TRUE(errors.Empty()) << errors.Last();
}

// The circle precision a script sets is the one the next circle is drawn with.
TEST_F(ShapeBuiltins, TheCirclePrecisionSetIsTheNextCirclesOwn) {
  // All three are multiples of four from 4 to 64, which the setter keeps as given; 30 would become
  // 28.
  for (int precision : {8, 24, 64}) {
    SCOPED_TRACE(precision);
    Taken();
    // Only the setting goes through the builtin. The circle is drawn directly both times, so a
    // difference can come only from the precision.
    CallBuiltin("draw_set_circle_precision", {precision});
    GR_Draw_Circle(80, 60, 25, false);
    const std::string builtin = Taken();
    GR_SetCirclePrecision(precision);
    GR_Draw_Circle(80, 60, 25, false);
    EXPECT_EQ(Taken(), builtin);
  }
  // Starting from 24 makes the builtin's 8 a real change. A filled circle has three vertices per
  // segment, so 8 gives 24 of them and 24 gives 72.
  GR_SetCirclePrecision(24);
  CallBuiltin("draw_set_circle_precision", {8});
  GR_Draw_Circle(80, 60, 25, false);
  const std::string eight = Taken();
  // The precision is global and outlives the test, so this also leaves it at 24 for whatever runs
  // next.
  GR_SetCirclePrecision(24);
  GR_Draw_Circle(80, 60, 25, false);
  EXPECT_NE(Taken(), eight) << "the precisions drew alike: the comparison above sees nothing";
}

// A path drawn with no path resources is told once, and nothing is drawn.
TEST_F(ShapeBuiltins, APathWithoutPathResourcesIsToldAndDrawsNothing) {
  // The hook is a global pointer, kept here so that the test can put it back.
  bool (*const hook)(int, float, float, bool) = g_DrawPathHook;
  g_DrawPathHook = nullptr;
  Taken();
  CallBuiltin("draw_path", {0, 10, 20, 1});
  // Restored before any check, because a failing ASSERT leaves the test at once and would leave
  // the hook null for later tests.
  g_DrawPathHook = hook;
  EXPECT_EQ(std::string(), Taken());
  // Exactly one message, and an ASSERT because the next line reads the last one.
  ASSERT_EQ(1u, errors.Messages().size());
  EXPECT_NE(std::string::npos, errors.Last().find("non-existing path")) << errors.Last();
}

// Each shape builtin is entered with the number of arguments it takes and whether it is pure: the
// plain shapes are not, the coloured ones and the primitive calls are.
TEST_F(ShapeBuiltins, EachIsEnteredWithItsArgumentCountAndPurity) {
  // Both spellings, color and colour, are entries of their own and have to agree. The counts are
  // what a script writes, not what the drawing call takes.
  const struct {
    const char* name;
    int arguments;
    bool pure;
  } rows[] = {
      {"draw_point", 2, false},
      {"draw_point_color", 3, true},
      {"draw_point_colour", 3, true},
      {"draw_line", 4, false},
      {"draw_line_color", 6, true},
      {"draw_line_colour", 6, true},
      {"draw_line_width", 5, false},
      {"draw_line_width_color", 7, true},
      {"draw_line_width_colour", 7, true},
      {"draw_rectangle", 5, false},
      {"draw_rectangle_color", 9, true},
      {"draw_rectangle_colour", 9, true},
      {"draw_roundrect", 5, false},
      {"draw_roundrect_ext", 7, false},
      {"draw_roundrect_color", 7, true},
      {"draw_roundrect_colour", 7, true},
      {"draw_roundrect_color_ext", 9, true},
      {"draw_roundrect_colour_ext", 9, true},
      {"draw_triangle", 7, false},
      {"draw_triangle_color", 10, true},
      {"draw_triangle_colour", 10, true},
      {"draw_circle", 4, false},
      {"draw_circle_color", 6, true},
      {"draw_circle_colour", 6, true},
      {"draw_ellipse", 5, false},
      {"draw_ellipse_color", 7, true},
      {"draw_ellipse_colour", 7, true},
      {"draw_arrow", 5, false},
      {"draw_button", 5, false},
      {"draw_healthbar", 11, false},
      {"draw_path", 4, false},
      {"draw_set_circle_precision", 1, true},
      {"draw_primitive_begin", 1, true},
      {"draw_primitive_begin_texture", 2, true},
      {"draw_vertex", 2, true},
      {"draw_vertex_color", 4, true},
      {"draw_vertex_colour", 4, true},
      {"draw_vertex_texture", 4, true},
      {"draw_vertex_texture_color", 6, true},
      {"draw_vertex_texture_colour", 6, true},
      {"draw_primitive_end", 0, true},
  };
  // The check runs from these rows to the table, so a builtin added to the table is not looked at
  // until it gets a row here.
  for (const auto& row : rows) {
    const int index = BuiltinTable_Find(row.name);
    // A name the table lacks gives a negative index, which must not reach the entry lookup below.
    ASSERT_GE(index, 0) << row.name;
    const BuiltinEntry* entry = BuiltinTable_Entry(index);
    EXPECT_EQ(row.arguments, entry->argumentCount) << row.name;
    EXPECT_EQ(row.pure, entry->registrationFlag) << row.name;
  }
}

}  // namespace
