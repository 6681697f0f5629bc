// Vertex formats and vertex buffers on the recording device: the builder, the writers in both
// modes, every message with its fatal flag, submitting in chunks, freezing, and buffers made
// from byte buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "graphics/builtins_3d.h"
#include "graphics/vertex_buffer.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "support/builtin_harness.h"

namespace {

// Drives the vertex builtins by their script names, as a script would, and checks what comes out:
// message texts, stored bytes and calls recorded by the device. A typical test ends a format,
// creates a buffer, begins it with that format, writes elements, ends it, and then submits,
// freezes or copies it. Formats, buffers and the choice between checked and fast writers are
// global state, so set-up and tear-down both reset them. Ids travel as doubles because a builtin
// answers a script real.
class VertexBufferTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // One builtin's name stands for its group: the function passed with it enters the whole
    // family.
    EnsureRegistered("vertex_format_begin", InitVertexFormatFunctions);
    EnsureRegistered("vertex_create_buffer", InitVertexBufferFunctions);
    // The checked writers are the starting point. FastWritersGrowTheBufferAsTheyGo finishes with
    // the fast ones bound, and a later test expecting messages would fail if they stayed.
    Function_Vertex_Rebind(true);
    // Buffers go before formats, because a buffer refers to its format through its format and
    // building pointers.
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
  }
  void TearDown() override {
    Function_Vertex_Rebind(true);
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    // The base goes down last, so buffers, frozen ones included, are freed while its part of the
    // fixture is still up.
    DrawTest::TearDown();
  }
  // A format of the named adders, ended; its id.
  static double Format(std::initializer_list<const char*> adders) {
    // The adders take no format id: they add to the one format under construction. Begin and end
    // must therefore pair up, and a test cannot build two formats at once.
    CallBuiltin("vertex_format_begin", {});
    for (const char* a : adders) CallBuiltin(a, {});
    return CallBuiltin("vertex_format_end", {}).Real();
  }
  static double NewBuffer() { return CallBuiltin("vertex_create_buffer", {}).Real(); }
  // position_3d + colour: 16 bytes a vertex.
  double PosColour() { return Format({"vertex_format_add_position_3d", "vertex_format_add_colour"}); }
  // Writes one whole vertex of the PosColour format, one call for each element. Only x varies, and
  // it lies in the first four bytes, so a test can tell which vertex it is looking at by reading
  // one float at a multiple of 16.
  void WriteVertex(double buffer, float x) {
    CallBuiltin("vertex_position_3d", {buffer, x, 0, 0});
    CallBuiltin("vertex_colour", {buffer, 0xFFFFFF, 1});
  }
};

TEST_F(VertexBufferTest, FormatIdsStartAtBit24AndReuseAFreedSlot) {
  const double first = PosColour();
  // Ids are the slot number plus 1 << 24: slot 0 is 16777216 and slot 1 is 16777217.
  EXPECT_EQ(first, 16777216);
  EXPECT_EQ(PosColour(), 16777217);
  CallBuiltin("vertex_format_delete", {first});
  // Slot 0 is free again while slot 1 is taken, so the next format gets the first id back rather
  // than 16777218.
  EXPECT_EQ(PosColour(), 16777216);
  const CVertexFormat* f = VertexFormat_Get(16777216);
  ASSERT_NE(f, nullptr);
  // Three floats take 12 bytes and the colour word 4, which gives the stride of 16 and puts the
  // colour at offset 12.
  EXPECT_EQ(f->stride, 16);
  EXPECT_EQ(f->elements[1].offset, 12);
  // Both failed lookups must answer null: slot 5 was not handed out, and 0 lacks the 1 << 24 base,
  // so it must not be taken for slot 0.
  EXPECT_EQ(VertexFormat_Get(16777216 + 5), nullptr);
  EXPECT_EQ(VertexFormat_Get(0), nullptr);
}

TEST_F(VertexBufferTest, TheDeclarationCountsUsageIndexesPerScriptUsage) {
  CallBuiltin("vertex_format_begin", {});
  // The second argument is the script usage. Usage 4 comes three times, with 5 and 6 between, to
  // show that the counts are kept apart.
  for (int usage : {4, 4, 5, 6, 4}) CallBuiltin("vertex_format_add_custom", {2, usage});
  const CVertexFormat* f = VertexFormat_Get(static_cast<int32_t>(CallBuiltin("vertex_format_end", {}).Real()));
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->hasDeclaration);
  // An element's index is the number of earlier elements with the same usage: the three 4s get 0,
  // 1 and 2, while 5 and 6 each start at 0.
  const int indexes[5] = {0, 1, 0, 0, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f->declaration.elements[i].usageIndex, indexes[i]) << i;
  EXPECT_EQ(f->declaration.elements[3].usage, VVU_BLENDWEIGHT);
}

TEST_F(VertexBufferTest, EveryMessageWithItsFatalFlag) {
  const double format = PosColour();
  const double texFormat = Format({"vertex_format_add_texcoord", "vertex_format_add_texcoord"});
  const double open = NewBuffer();   // between begin and end
  const double idle = NewBuffer();   // never begun
  // From here on one buffer is open and the other untouched, so the table can reach both the "must
  // begin first" and the "must end first" refusals.
  CallBuiltin("vertex_begin", {open, format});
  // The call is kept as a function so that it runs inside the loop, after the log is cleared, and
  // not while the table is being built.
  struct Case {
    std::function<void()> call;
    const char* text;
    bool fatal;
  };
  // No format is under construction here, which is why the adders and vertex_format_end are
  // refused. Texts are compared character for character, trailing newlines included, and the
  // prefix expected need not be the name of the builtin called.
  const Case cases[] = {
      {[] { CallBuiltin("vertex_format_begin", {1}); }, "vertex_format_begin(): Illegal argument count", false},
      {[] { CallBuiltin("vertex_format_end", {1}); }, "vertex_format_end(): Illegal argument count", false},
      {[] { CallBuiltin("vertex_format_end", {}); },
       "vertex_format_end(): Can't end format, you haven't started one yet.", false},
      {[] { CallBuiltin("vertex_format_add_custom", {1, 1}); },
       "vertex_format_add_custom(): haven't started a new format.", false},
      {[] { CallBuiltin("vertex_format_add_normal", {}); },
       "vertex_format_add_normal(): haven't started a new format.", false},
      {[] { CallBuiltin("vertex_format_add_colour", {1}); }, "vertex_format_add_colour(): Illegal argument count",
       false},
      {[] { CallBuiltin("vertex_format_add_texcoord", {}); },
       "vertex_format_add_textcoord(): haven't started a new format.", false},
      {[] { CallBuiltin("vertex_format_delete", {}); }, "vertex_delete_buffer: Illegal argument count", true},
      {[] { CallBuiltin("vertex_format_delete", {"x"}); }, "vertex_delete_buffer: Illegal argument type", true},
      {[] { CallBuiltin("vertex_create_buffer", {1}); }, "vertex_create_buffer: Illegal argument count", true},
      {[] { CallBuiltin("vertex_delete_buffer", {}); }, "vertex_delete_buffer: Illegal argument count", true},
      {[] { CallBuiltin("vertex_delete_buffer", {99}); }, "vertex_delete_buffer: Invalid vertex buffer specified",
       true},
      {[] { CallBuiltin("vertex_begin", {0}); }, "vertex_begin: Illegal argument count", true},
      {[] { CallBuiltin("vertex_begin", {99, 16777216}); }, "vertex_begin: Illegal vertex buffer specified.", true},
      {[&] { CallBuiltin("vertex_begin", {idle, 5}); }, "vertex_create_buffer: Illegal vertex format specified",
       true},
      {[] { CallBuiltin("vertex_end", {}); }, "vertex_end: Illegal argument count", true},
      {[] { CallBuiltin("vertex_end", {99}); }, "vertex_end: Illegal vertex buffer specified.", true},
      {[&] { CallBuiltin("vertex_position_3d", {open, 1, 2}); }, "VERTEX BUILDER: Illegal argument count", true},
      {[] { CallBuiltin("vertex_position_3d", {99, 1, 2, 3}); }, "VERTEX BUILDER: Illegal vertex buffer specified.",
       true},
      {[&] { CallBuiltin("vertex_position_3d", {idle, 1, 2, 3}); },
       "VERTEX BUILDER: Must use vertex_begin() before writing to buffer", true},
      {[&] { CallBuiltin("vertex_normal", {open, 1, 2, 3}); },
       "VERTEX BUILDER: Vertex format does not contain selected type.\n\n", true},
      {[] { CallBuiltin("vertex_submit", {0, 4}); }, "vertex_submit: Illegal argument count", true},
      {[] { CallBuiltin("vertex_submit", {99, 4, -1}); }, "vertex_submit: Illegal vertex buffer specified.", true},
      {[&] { CallBuiltin("vertex_submit", {idle, 4, -1}); },
       "vertex_submit: Must finish with vertex_end() before submitting.", true},
      {[] { CallBuiltin("vertex_freeze", {}); }, "vertex_freeze: Illegal argument count", true},
      {[] { CallBuiltin("vertex_freeze", {99}); }, "vertex_freeze: Illegal vertex buffer specified.", true},
      {[&] { CallBuiltin("vertex_freeze", {open}); }, "vertex_freeze: must end the vertex builder first", true},
      // Never ended: refused as submit refuses it.
      {[&] { CallBuiltin("vertex_freeze", {idle}); }, "vertex_freeze: Must finish with vertex_end() before freezing.",
       true},
      {[] { CallBuiltin("vertex_get_number", {}); }, "vertex_get_number: Illegal argument count", true},
      {[] { CallBuiltin("vertex_get_number", {99}); }, "vertex_get_number: specified vertex buffer doesn't exists",
       true},
      {[] { CallBuiltin("vertex_create_buffer_from_buffer", {0}); },
       "vertex_create_buffer_from_buffer: Illegal argument count", true},
      {[] { CallBuiltin("vertex_create_buffer_from_buffer", {9999, 16777216}); },
       "vertex_create_buffer_from_buffer: specified buffer doesn't exists", true},
      {[] { CallBuiltin("vertex_create_buffer_from_buffer_ext", {0}); },
       "vertex_create_buffer_from_buffer_ext: Illegal argument count", true},
      {[] { CallBuiltin("vertex_create_buffer_from_buffer_ext", {9999, 16777216, 0, 1}); },
       "vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists", true},
      {[] { CallBuiltin("vertex_create_buffer_ext", {-5}); }, "vertex_create_buffer_ext: Illegal buffer size", true},
      {[] { CallBuiltin("vertex_get_buffer_size", {99}); }, "Vertex Buffer index is out of range", true},
  };
  (void)texFormat;
  for (const Case& c : cases) {
    // Clearing before the call makes the count below belong to this case alone.
    errors.Clear();
    c.call();
    // Exactly one message is wanted, so a refused call must stop at its first complaint. The
    // assertion also guards the reads of element 0 that follow.
    ASSERT_EQ(errors.Messages().size(), 1u) << c.text;
    EXPECT_EQ(errors.Messages()[0], c.text);
    EXPECT_EQ(errors.Fatal()[0], c.fatal) << c.text;
  }
  // The byte-buffer conversions with a good buffer and a missing format.
  const int bytes = Buffer_Create(64, BUFFER_GROW, 1);
  errors.Clear();
  // Format 5 lacks the 1 << 24 base, so no format has that id. The last two calls use the good
  // format with a negative offset and then a negative vertex count, and both end in the general
  // "could not create" text.
  CallBuiltin("vertex_create_buffer_from_buffer", {bytes, 5});
  CallBuiltin("vertex_create_buffer_from_buffer_ext", {bytes, 5, 0, 1});
  CallBuiltin("vertex_create_buffer_from_buffer_ext", {bytes, format, -1, 1});
  CallBuiltin("vertex_create_buffer_from_buffer_ext", {bytes, format, 0, -1});
  const std::vector<std::string> want = {
      "vertex_create_buffer_from_buffer: specified vertex format doesn't exist",
      "vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist",
      "vertex_create_buffer_from_buffer_ext: could not create vertex buffer",
      "vertex_create_buffer_from_buffer_ext: could not create vertex buffer"};
  // Comparing the whole list checks the order and that no call reported twice.
  EXPECT_EQ(errors.Messages(), want);
  Buffer_Delete(bytes);
}

TEST_F(VertexBufferTest, ThirtyTwoElementsAndNoMore) {
  CallBuiltin("vertex_format_begin", {});
  for (int i = 0; i < 32; ++i) CallBuiltin("vertex_format_add_custom", {1, 12});
  EXPECT_TRUE(errors.Empty());
  // The 33rd element is refused for the custom adder and for a plain one alike. Neither refusal
  // drops the format under construction, which is why the begin after them is refused too.
  CallBuiltin("vertex_format_add_custom", {1, 12});
  CallBuiltin("vertex_format_add_position", {});
  CallBuiltin("vertex_format_begin", {});
  const std::vector<std::string> want = {
      "vertex_format_add_custom(): Too many elements", "vertex_format_add_position(): Too many elements",
      "vertex_format_begin(): Can't start a new format, still creating another one."};
  EXPECT_EQ(errors.Messages(), want);
  for (bool fatal : errors.Fatal()) EXPECT_FALSE(fatal);
  // The format still ends normally, with the 32 elements accepted before the refusals.
  const CVertexFormat* f = VertexFormat_Get(static_cast<int32_t>(CallBuiltin("vertex_format_end", {}).Real()));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->elementCount, 32);
  // The mask has one bit for each element, so 32 elements fill the 32-bit word and a 33rd would
  // have no bit.
  EXPECT_EQ(f->fullMask, 0xFFFFFFFFu);
  EXPECT_FALSE(f->hasDeclaration);  // more fields than the device takes
  errors.Clear();
  // The end above closed the format, so this call is refused for that reason before its type 0 is
  // looked at.
  CallBuiltin("vertex_format_add_custom", {0, 1});
  CallBuiltin("vertex_format_begin", {});
  // Type 7 is refused whatever follows it; in the next call type 1 is good, so usage 15 is what
  // gets refused. The format begun here is not ended, and the next test relies on the resets to
  // drop it.
  CallBuiltin("vertex_format_add_custom", {7, 1});
  CallBuiltin("vertex_format_add_custom", {1, 15});
  CallBuiltin("vertex_format_add_custom", {0, 0});  // the type is tested first
  const std::vector<std::string> want2 = {
      "vertex_format_add_custom(): haven't started a new format.", "vertex_format_add_custom(): illegal types",
      "vertex_format_add_custom(): illegal usage", "vertex_format_add_custom(): illegal types"};
  EXPECT_EQ(errors.Messages(), want2);
}

TEST_F(VertexBufferTest, WritersFillMatchingElementsInOrder) {
  const double format =
      Format({"vertex_format_add_texcoord", "vertex_format_add_texcoord", "vertex_format_add_colour"});
  const double b = NewBuffer();
  CallBuiltin("vertex_begin", {b, format});
  // A writer fills the first element not yet written that suits it, so two texcoord calls would
  // fill the two texcoords from left to right.
  CallBuiltin("vertex_texcoord", {b, 1, 2});
  CallBuiltin("vertex_float2", {b, 3, 4});  // any usage of two floats: the second texcoord
  // Both texcoords are taken but the colour is not, so this third pair is refused and 5 and 6 are
  // not stored.
  CallBuiltin("vertex_texcoord", {b, 5, 6});
  EXPECT_EQ(errors.Last(), "VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
  EXPECT_EQ(errors.Messages().size(), 1u);
  // The colour fills the last gap and completes the vertex: 8 + 8 + 4 = 20 bytes. The next
  // texcoord then opens a second vertex at byte 20.
  CallBuiltin("vertex_argb", {b, 7});
  CallBuiltin("vertex_texcoord", {b, 8, 9});
  const CVertexBuffer* vb = VertexBuffer_Get(static_cast<int>(b));
  ASSERT_NE(vb, nullptr);
  // Count and length move on when a vertex is complete, so the 8 and 9 already written are not in
  // them.
  EXPECT_EQ(vb->vertexCount, 1);
  EXPECT_EQ(vb->length, 20u);
  // Seven floats are 28 bytes: the 20 of the finished vertex and the 8 of the one just started,
  // which lie in data beyond length.
  float f[7];
  std::memcpy(f, vb->data, sizeof f);
  const float want[7] = {1, 2, 3, 4, 0, 8, 9};
  for (int i = 0; i < 7; ++i) {
    if (i == 4) continue;  // the colour word
    EXPECT_EQ(f[i], want[i]) << i;
  }
  // A vertex half written cannot be ended, and the buffer keeps writing.
  errors.Clear();
  CallBuiltin("vertex_end", {b});
  EXPECT_EQ(errors.Last(), "vertex_end: Must finish writing vertex before end.");
  // While a buffer is being written its format is held in building; format is still null because
  // the end was refused. Both pointers unchanged mean that writing can go on.
  EXPECT_EQ(vb->format, nullptr);
  EXPECT_NE(vb->building, nullptr);
}

// A writer takes its numbers in any numeric kind a script can hold: whole numbers of either width
// and booleans store the same floats as reals, in the checked writers and the fast ones.
TEST_F(VertexBufferTest, WritersTakeEveryNumericKind) {
  for (bool checked : {true, false}) {
    SCOPED_TRACE(checked ? "checked" : "fast");
    const double format = Format({"vertex_format_add_position_3d", "vertex_format_add_texcoord"});
    const double b = NewBuffer();
    // The buffer is begun with the checked set bound, and the switch comes after, so the two
    // passes differ in the writers alone.
    CallBuiltin("vertex_begin", {b, format});
    Function_Vertex_Rebind(checked);
    CallBuiltin("vertex_position_3d", {b, TestValue::Int64(7), TestValue::Int32(-3), TestValue::Bool(true)});
    CallBuiltin("vertex_texcoord", {b, 0.25, TestValue::Int64(1)});
    // Bound back at once, so that the next pass builds its format and begins its buffer under the
    // same conditions.
    Function_Vertex_Rebind(true);
    const CVertexBuffer* vb = VertexBuffer_Get(static_cast<int>(b));
    ASSERT_NE(vb, nullptr);
    ASSERT_EQ(vb->length, 20u);
    float f[5];
    std::memcpy(f, vb->data, sizeof f);
    // The values, 0.25 included, are exact in a float, so plain equality is enough. The boolean
    // true is stored as 1.
    const float want[5] = {7, -3, 1, 0.25f, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f[i], want[i]) << i;
  }
}

TEST_F(VertexBufferTest, ColoursAndBytesAreStoredAsDeviceWords) {
  // Built by hand because Format() passes no arguments and the custom adder needs two. Type 6 with
  // usage 14 is the element that vertex_ubyte4 fills here.
  CallBuiltin("vertex_format_begin", {});
  CallBuiltin("vertex_format_add_colour", {});
  CallBuiltin("vertex_format_add_colour", {});
  CallBuiltin("vertex_format_add_custom", {6, 14});
  const double format = CallBuiltin("vertex_format_end", {}).Real();
  const double b = NewBuffer();
  CallBuiltin("vertex_begin", {b, format});
  // A script colour keeps red in its low byte and the device word keeps it in bits 16 to 23, so
  // 0x0000FF becomes FF0000. Alpha 0.5 is 127.5 of 255, cut down to 127, or 7F.
  CallBuiltin("vertex_colour", {b, 0x0000FF, 0.5});
  // This writer takes a finished device word, so nothing is swapped.
  CallBuiltin("vertex_argb", {b, 0x12345678});
  // 0x101 keeps its low byte, 01. The first argument lands in the lowest byte of the word and the
  // fourth in the highest, giving 0x04030201.
  CallBuiltin("vertex_ubyte4", {b, 0x101, 2, 3, 4});
  const CVertexBuffer* vb = VertexBuffer_Get(static_cast<int>(b));
  uint32_t words[3];
  std::memcpy(words, vb->data, sizeof words);
  EXPECT_EQ(words[0], 0x7FFF0000u);
  EXPECT_EQ(words[1], 0x12345678u);
  EXPECT_EQ(words[2], 0x04030201u);
}

TEST_F(VertexBufferTest, SizesOfNewBuffers) {
  EXPECT_EQ(CallBuiltin("vertex_get_buffer_size", {NewBuffer()}).Real(), 32768);
  // A request below 256 bytes is raised to 256, while 1000 is kept as asked and not rounded up.
  EXPECT_EQ(CallBuiltin("vertex_get_buffer_size", {CallBuiltin("vertex_create_buffer_ext", {10})}).Real(), 256);
  EXPECT_EQ(CallBuiltin("vertex_get_buffer_size", {CallBuiltin("vertex_create_buffer_ext", {1000})}).Real(), 1000);
  // The table starts with 32 slots and doubles; a deleted index is reused.
  for (int i = 0; i < 40; ++i) NewBuffer();
  // The three size checks took indexes 0 to 2 and the loop 3 to 42, which is past the first 32
  // slots. The next buffer fills the hole at 1, and the one after it goes on at 43.
  CallBuiltin("vertex_delete_buffer", {1});
  EXPECT_EQ(NewBuffer(), 1);
  EXPECT_EQ(NewBuffer(), 43);
}

// A triangle list of n vertices of 24 bytes (position_3d, colour, float2).
double BigBuffer(double format, int n) {
  // The format must hold a 3D position, a colour and a pair of floats, or the checked writers
  // refuse the calls. The vertex number is stored as x, which lets a test see where a chunk
  // starts. At 70,000 vertices the data is 1,680,000 bytes, so the buffer must grow far beyond its
  // first 32768.
  const double b = CallBuiltin("vertex_create_buffer", {}).Real();
  CallBuiltin("vertex_begin", {b, format});
  for (int i = 0; i < n; ++i) {
    CallBuiltin("vertex_position_3d", {b, i, 0, 0});
    CallBuiltin("vertex_colour", {b, 0, 1});
    CallBuiltin("vertex_float2", {b, 0, 0});
  }
  CallBuiltin("vertex_end", {b});
  return b;
}

TEST_F(VertexBufferTest, SeventyThousandVerticesGoInTwoChunks) {
  const double format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_texcoord"});
  const double b = BigBuffer(format, 70000);
  ASSERT_EQ(CallBuiltin("vertex_get_number", {b}).Real(), 70000);
  device.ClearCalls();
  CallBuiltin("vertex_submit", {b, 4, -1});
  // 70,000 - 65,535 = 4,465. This has to be read before Draws(), since the second chunk must be
  // sent to the device before it can be counted as a draw.
  EXPECT_EQ(GR_Batch_OpenCount(), 4465);  // the second chunk, still open
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  // 65,535 is divisible by three (21,845 triangles), so no triangle is split between the chunks.
  EXPECT_EQ(draws[0]->args[3], 65535);
  // 4,465 / 3 is 1,488 with one vertex left over, which makes no triangle.
  EXPECT_EQ(draws[1]->args[1], 1488);  // whole triangles of the 4,465
  EXPECT_EQ(draws[0]->args[2], 24);
  float x;
  std::memcpy(&x, draws[1]->data.data(), 4);
  // The second chunk starts with vertex 65,535, right after the last one of the first chunk: none
  // is skipped or repeated.
  EXPECT_EQ(x, 65535);
  // A strip that size draws nothing.
  device.ClearCalls();
  // Neighbouring triangles of a strip share vertices, so it cannot be cut the way a list can. The
  // call draws nothing and reports nothing.
  CallBuiltin("vertex_submit", {b, 5, -1});
  EXPECT_TRUE(Draws().empty());
  EXPECT_TRUE(errors.Empty());
}

// A device that cannot make vertex buffers (out of video memory, say).
class NoVertexBuffers : public RecordingDevice {
 public:
  // Answers null as a failed allocation would and counts the requests; the rest behaves as the
  // recording device does.
  VideoVertexBuffer* CreateVertexBuffer(int bytes, bool dynamic) override {
    ++asked;
    return nullptr;
  }
  int asked = 0;
};

// A freeze the device cannot take is told once as fatal, and the buffer keeps its vertices: it
// stays unfrozen and draws from memory as before.
TEST_F(VertexBufferTest, AFreezeTheDeviceCannotTakeKeepsTheVertices) {
  const double format = PosColour();
  const double b = NewBuffer();
  CallBuiltin("vertex_begin", {b, format});
  // Six vertices are two triangles and 6 * 16 = 96 bytes, the size the message must name.
  for (int i = 0; i < 6; ++i) WriteVertex(b, static_cast<float>(i));
  CallBuiltin("vertex_end", {b});
  NoVertexBuffers failing;
  Video_SetDevice(&failing);
  CallBuiltin("vertex_freeze", {b});
  // The working device goes back before the first assertion. A failing ASSERT leaves the test at
  // once, and the global pointer would then refer to a local that no longer exists.
  Video_SetDevice(&device);
  EXPECT_EQ(2, failing.asked) << "a dynamic buffer and then a plain one are asked for";
  ASSERT_EQ(1u, errors.Messages().size());
  EXPECT_TRUE(errors.Fatal()[0]);
  EXPECT_NE(std::string::npos, errors.Last().find("Can not create vertex buffer of size 96 bytes")) << errors.Last();
  const CVertexBuffer* vb = VertexBuffer_Get(static_cast<int>(b));
  ASSERT_NE(nullptr, vb);
  EXPECT_FALSE(vb->frozen);
  // The memory copy may be dropped only after the upload has worked; here it must still be there.
  ASSERT_NE(nullptr, vb->data);
  EXPECT_EQ(6, CallBuiltin("vertex_get_number", {b}).Real());
  device.ClearCalls();
  errors.Clear();
  CallBuiltin("vertex_submit", {b, 4, -1});
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(6u, Vertices(Draws()[0]).size());
  // The draw must come from memory: one ordinary draw of six vertices and no call that uses a
  // device vertex buffer.
  EXPECT_EQ(0, device.Count("DrawVertexBuffer"));
}

TEST_F(VertexBufferTest, AFrozenBufferDrawsFromTheDeviceButNoFan) {
  const double format = PosColour();
  const double b = NewBuffer();
  CallBuiltin("vertex_begin", {b, format});
  for (int i = 0; i < 6; ++i) WriteVertex(b, static_cast<float>(i));
  CallBuiltin("vertex_end", {b});
  device.ClearCalls();
  // Type 6 is a fan. It draws from memory without complaint here and is refused once the buffer is
  // frozen.
  CallBuiltin("vertex_submit", {b, 6, -1});
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_TRUE(errors.Empty());
  for (int type : {0, 7}) {
    errors.Clear();
    CallBuiltin("vertex_submit", {b, type, -1});
    EXPECT_EQ(errors.Last(), "vertex_submit: Primitive type error.") << type;
  }
  CallBuiltin("vertex_freeze", {b});
  const CVertexBuffer* vb = VertexBuffer_Get(static_cast<int>(b));
  EXPECT_TRUE(vb->frozen);
  // Freezing hands the vertices to the device and lets go of the memory copy, so code that reads
  // data must check for null or for frozen first.
  EXPECT_EQ(vb->data, nullptr);
  ASSERT_EQ(device.Count("UploadVertexBuffer"), 1);
  // The upload is the 96 bytes written, not the 32768 of the buffer's capacity.
  EXPECT_EQ(device.Find("UploadVertexBuffer")[0]->args[2], 96);
  errors.Clear();
  CallBuiltin("vertex_submit", {b, 6, -1});
  EXPECT_EQ(errors.Last(), "vertex_submit: Primitive type error.");
  errors.Clear();
  device.ClearCalls();
  CallBuiltin("vertex_submit", {b, 4, -1});
  EXPECT_TRUE(errors.Empty());
  ASSERT_EQ(device.Count("DrawVertexBuffer"), 1);
  EXPECT_EQ(device.Find("DrawVertexBuffer")[0]->args[1], 2);  // two triangles
  // A frozen buffer cannot be written, begun or frozen again; it can be counted and deleted.
  errors.Clear();
  CallBuiltin("vertex_begin", {b, format});
  CallBuiltin("vertex_freeze", {b});
  // Two refusals, one for the begin and one for the second freeze; the texts are not compared
  // here.
  EXPECT_EQ(errors.Messages().size(), 2u);
  // The vertex count outlives the memory copy, so it can still be asked for.
  EXPECT_EQ(CallBuiltin("vertex_get_number", {b}).Real(), 6);
  CallBuiltin("vertex_delete_buffer", {b});
  EXPECT_EQ(VertexBuffer_Get(static_cast<int>(b)), nullptr);
}

TEST_F(VertexBufferTest, AByteBufferOfAHundredBytesGivesFourVertices) {
  const double format = Format({"vertex_format_add_position_3d", "vertex_format_add_colour", "vertex_format_add_texcoord"});
  const int bytes = Buffer_Create(256, BUFFER_FIXED, 1);
  IBuffer* buf = Buffer_Get(bytes);
  ASSERT_NE(buf, nullptr);
  for (int i = 0; i < 100; ++i) buf->data[i] = static_cast<uint8_t>(i);
  // Writing through data does not move used, so it is set by hand. The conversion goes by used,
  // not by the buffer's size: 256 bytes would give 10 vertices.
  buf->used = 100;
  const double vb = CallBuiltin("vertex_create_buffer_from_buffer", {bytes, format}).Real();
  const CVertexBuffer* b = VertexBuffer_Get(static_cast<int>(vb));
  ASSERT_NE(b, nullptr);
  // A vertex is 12 + 4 + 8 = 24 bytes, and 100 / 24 is 4 with 4 bytes over. The count drops the
  // remainder while length keeps the full 100; capacity is taken from the byte buffer's size.
  EXPECT_EQ(b->vertexCount, 4);
  EXPECT_EQ(b->length, 100u);
  EXPECT_EQ(b->capacity, 256u);
  EXPECT_EQ(b->data[99], 99);
  // Ext: three vertices from offset 90 of a 100-byte buffer stop at its end; wrapping goes round.
  Buffer_Delete(bytes);
  // The byte at position p holds p + 1, so no source byte is 0 and a zero in the result can only
  // be filling.
  const int fixed = Buffer_Create(100, BUFFER_FIXED, 1), wrap = Buffer_Create(100, BUFFER_WRAP, 1);
  for (int id : {fixed, wrap})
    for (int i = 0; i < 100; ++i) Buffer_Get(id)->data[i] = static_cast<uint8_t>(i + 1);
  const CVertexBuffer* cut =
      VertexBuffer_Get(static_cast<int>(CallBuiltin("vertex_create_buffer_from_buffer_ext", {fixed, format, 90, 3}).Real()));
  const CVertexBuffer* round =
      VertexBuffer_Get(static_cast<int>(CallBuiltin("vertex_create_buffer_from_buffer_ext", {wrap, format, 290, 3}).Real()));
  ASSERT_TRUE(cut && round);
  EXPECT_EQ(cut->vertexCount, 3);
  EXPECT_EQ(cut->length, 72u);
  // Offset 90 leaves ten bytes, positions 90 to 99, so index 9 is the last copied and holds 100.
  // The vertex buffer still has its full 3 * 24 = 72 bytes, zero from index 10 on.
  EXPECT_EQ(cut->data[9], 100);
  EXPECT_EQ(cut->data[10], 0);
  // Offset 290 wraps to 90 in a buffer of 100, so index 10 is position 0, which holds 1. Index 71
  // is position 161 - 100 = 61, which holds 62.
  EXPECT_EQ(round->data[10], 1);
  EXPECT_EQ(round->data[71], 62);
  EXPECT_TRUE(errors.Empty());
  Buffer_Delete(fixed);
  Buffer_Delete(wrap);
}

TEST_F(VertexBufferTest, ReleaseModeSkipsTheFormatChecksAndTurningItOffRestoresThem) {
  const double format = PosColour();
  const double b = NewBuffer();
  CallBuiltin("vertex_begin", {b, format});
  Function_Vertex_Rebind(false);
  // The fast writers write back to back whatever the format says.
  CallBuiltin("vertex_normal", {b, 1, 2, 3});
  CallBuiltin("vertex_argb", {b, 5});
  // The type is bad as well, but the message must be the one about vertex_end().
  CallBuiltin("vertex_submit", {b, 0, -1});  // not ended: still refused
  const CVertexBuffer* vb = VertexBuffer_Get(static_cast<int>(b));
  EXPECT_EQ(vb->length, 16u);
  EXPECT_EQ(vb->vertexCount, 1);
  ASSERT_EQ(errors.Messages().size(), 1u);
  EXPECT_EQ(errors.Last(), "vertex_submit: Must finish with vertex_end() before submitting.");
  // A bad index still reports instead of writing through nothing.
  errors.Clear();
  // Index 99 does not exist. Both calls must report it even in this mode, because there is no
  // buffer to work on.
  CallBuiltin("vertex_position", {99, 1, 2});
  CallBuiltin("vertex_freeze", {99});
  EXPECT_EQ(errors.Messages().size(), 2u);
  CallBuiltin("vertex_end", {b});
  errors.Clear();
  // Type 7 passes without a message here, while the same call after the checks return gives the
  // primitive type error.
  CallBuiltin("vertex_submit", {b, 7, -1});
  EXPECT_TRUE(errors.Empty());
  Function_Vertex_Rebind(true);
  // Every check is back.
  CallBuiltin("vertex_begin", {b, format});
  CallBuiltin("vertex_normal", {b, 1, 2, 3});
  // The buffer has been begun again, yet this submit is refused for its type and not for being
  // open.
  CallBuiltin("vertex_submit", {b, 7, -1});
  CallBuiltin("vertex_position_3d", {b, 1, 2});
  const std::vector<std::string> want = {"VERTEX BUILDER: Vertex format does not contain selected type.\n\n",
                                         "vertex_submit: Primitive type error.",
                                         "VERTEX BUILDER: Illegal argument count"};
  EXPECT_EQ(errors.Messages(), want);
}

TEST_F(VertexBufferTest, VerticesCopiedIntoByteBuffers) {
  EnsureRegistered("buffer_create_from_vertex_buffer", RegisterVertexBufferCopyBuiltins);
  const double format = PosColour();
  const double b = NewBuffer();
  CallBuiltin("vertex_begin", {b, format});
  // Vertex i has x = i + 1, so a copied x is not mistaken for a zeroed byte range.
  for (int i = 0; i < 4; ++i) WriteVertex(b, static_cast<float>(i + 1));
  CallBuiltin("vertex_end", {b});
  const int whole = static_cast<int>(CallBuiltin("buffer_create_from_vertex_buffer", {b, BUFFER_GROW, 1}).Real());
  ASSERT_NE(Buffer_Get(whole), nullptr);
  EXPECT_EQ(Buffer_Get(whole)->size, 64);
  EXPECT_EQ(std::memcmp(Buffer_Get(whole)->data, VertexBuffer_Get(static_cast<int>(b))->data, 64), 0);
  // A run from vertex 2 asking for ten takes the two there are.
  const int run =
      static_cast<int>(CallBuiltin("buffer_create_from_vertex_buffer_ext", {b, BUFFER_FIXED, 1, 2, 10}).Real());
  ASSERT_NE(Buffer_Get(run), nullptr);
  // Vertices 2 and 3 are left, 2 * 16 = 32 bytes, and the first of them has x = 3.
  EXPECT_EQ(Buffer_Get(run)->size, 32);
  float x;
  std::memcpy(&x, Buffer_Get(run)->data, 4);
  EXPECT_EQ(x, 3);
  const int dest = Buffer_Create(8, BUFFER_GROW, 1);
  // The arguments are source, first vertex, number of vertices, destination and byte offset. One
  // vertex at offset 4 needs 4 + 16 = 20 bytes, so the 8-byte growing buffer is enlarged.
  CallBuiltin("buffer_copy_from_vertex_buffer", {b, 3, 1, dest, 4});
  EXPECT_EQ(Buffer_Get(dest)->size, 20);
  std::memcpy(&x, Buffer_Get(dest)->data + 4, 4);
  EXPECT_EQ(x, 4);
  // One vertex asked for from the first is one copied, however many follow it.
  const int one = Buffer_Create(16, BUFFER_GROW, 1);
  CallBuiltin("buffer_copy_from_vertex_buffer", {b, 0, 1, one, 0});
  EXPECT_EQ(Buffer_Get(one)->size, 16);
  std::memcpy(&x, Buffer_Get(one)->data, 4);
  EXPECT_EQ(x, 1);
  // Appending at offset 16 doubles the buffer to 32 bytes and leaves the first vertex where it
  // was.
  CallBuiltin("buffer_copy_from_vertex_buffer", {b, 1, 1, one, 16});
  EXPECT_EQ(Buffer_Get(one)->size, 32);
  std::memcpy(&x, Buffer_Get(one)->data + 16, 4);
  EXPECT_EQ(x, 2);
  Buffer_Delete(one);
  EXPECT_TRUE(errors.Empty());
  // Created but not written, for the "empty vertex buffer" refusal.
  const double empty = NewBuffer();
  CallBuiltin("buffer_create_from_vertex_buffer", {99, 1, 1});
  CallBuiltin("buffer_create_from_vertex_buffer", {empty, 1, 1});
  CallBuiltin("buffer_create_from_vertex_buffer", {b, 1, 2000});
  // The last vertex is number 3, so a start of 4 is the first value out of range. The call after
  // it starts well but asks for no vertices.
  CallBuiltin("buffer_create_from_vertex_buffer_ext", {b, 1, 1, 4, 1});
  CallBuiltin("buffer_create_from_vertex_buffer_ext", {b, 1, 1, 0, 0});
  CallBuiltin("buffer_copy_from_vertex_buffer", {b, 0, 1, 9999, 0});
  // Frozen last, because freezing drops the memory that the copies above read from.
  CallBuiltin("vertex_freeze", {b});
  CallBuiltin("buffer_copy_from_vertex_buffer", {b, 0, 1, dest, 0});
  const std::vector<std::string> want = {
      "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist.",
      "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer.",
      "buffer_create_from_vertex_buffer: Illegal alignment size",
      "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range.",
      "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid.",
      "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index",
      "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer."};
  EXPECT_EQ(errors.Messages(), want);
  // None of these refusals is fatal, unlike those of the vertex buffer builtins in
  // EveryMessageWithItsFatalFlag.
  for (bool fatal : errors.Fatal()) EXPECT_FALSE(fatal);
  for (int id : {whole, run, dest}) Buffer_Delete(id);
}

TEST_F(VertexBufferTest, FastWritersGrowTheBufferAsTheyGo) {
  const double format = PosColour();
  // The 16 bytes asked for are raised to the 256 minimum, room for 16 vertices. Writing 100 makes
  // the fast writers enlarge the buffer, and the last x shows that the data came through.
  const double b = CallBuiltin("vertex_create_buffer_ext", {16}).Real();
  CallBuiltin("vertex_begin", {b, format});
  Function_Vertex_Rebind(false);
  for (int i = 0; i < 100; ++i) WriteVertex(b, static_cast<float>(i));
  const CVertexBuffer* vb = VertexBuffer_Get(static_cast<int>(b));
  EXPECT_EQ(vb->vertexCount, 100);
  EXPECT_EQ(vb->length, 1600u);
  EXPECT_GE(vb->capacity, 1600u);
  float x;
  std::memcpy(&x, vb->data + 99 * 16, 4);
  EXPECT_EQ(x, 99);
}

// Every call of the format builder answers -1, whether it added its element or was refused; only
// the end answers the new format's id.
TEST_F(VertexBufferTest, EachFormatBuilderCallAnswersMinusOne) {
  const struct {
    const char* name;
    std::vector<TestValue> args;
  } adders[] = {{"vertex_format_add_position", {}}, {"vertex_format_add_position_3d", {}},
                {"vertex_format_add_colour", {}},   {"vertex_format_add_normal", {}},
                {"vertex_format_add_textcoord", {}}, {"vertex_format_add_texcoord", {}},
                {"vertex_format_add_custom", {1, 1}}, {"vertex_format_add_custom", {6, 14}}};
  // Calls through the raw argument pointers so that the kind of the answer can be checked as well
  // as its value. The arguments are taken by value, which keeps the values pointed at alive until
  // the call returns.
  auto call = [](const char* name, std::vector<TestValue> args) {
    std::vector<ScriptValue*> pointers;
    for (TestValue& a : args) pointers.push_back(a.get());
    const TestValue got = CallBuiltinOn(name, pointers);
    EXPECT_EQ(KIND_REAL, got.Kind()) << name;
    return got.Real();
  };
  EXPECT_EQ(-1, call("vertex_format_begin", {}));
  for (const auto& a : adders) EXPECT_EQ(-1, call(a.name, a.args)) << a.name;
  EXPECT_TRUE(errors.Empty());
  const double id = call("vertex_format_end", {});
  EXPECT_GE(id, 0);
  CVertexFormat* f = VertexFormat_Get(static_cast<int32_t>(id));
  ASSERT_NE(nullptr, f);
  // One element for each row of the table; the two spellings of texcoord both add one.
  EXPECT_EQ(8, f->elementCount);
  // Refused: outside a format, or with an argument.
  for (const auto& a : adders) EXPECT_EQ(-1, call(a.name, a.args)) << a.name << " outside a format";
  EXPECT_EQ(-1, call("vertex_format_end", {}));
  CallBuiltin("vertex_format_begin", {});
  EXPECT_EQ(-1, call("vertex_format_add_position", {1}));
  // Refused because the begin two lines up is still open. The delete after it names a format that
  // exists and answers -1 all the same.
  EXPECT_EQ(-1, call("vertex_format_begin", {}));
  EXPECT_EQ(-1, call("vertex_format_delete", {id}));
  EXPECT_FALSE(errors.Empty());  // each refusal was told
}

// A buffer holds a gibibyte at most, however it is made: a size of exactly that is taken (its bytes
// are not touched until written), one byte more is refused, and so is a copy of one vertex more
// from a byte buffer than fits.
TEST_F(VertexBufferTest, ABufferHoldsAGibibyteAndNoMore) {
  // Sizes reach the builtins as reals, and a double holds 2^30 and 2^30 + 1 exactly, so the limit
  // can be tested to the byte.
  const double gibibyte = 1024.0 * 1024 * 1024;
  const double at = CallBuiltin("vertex_create_buffer_ext", {gibibyte}).Real();
  ASSERT_GE(at, 0);
  EXPECT_EQ(CallBuiltin("vertex_get_buffer_size", {at}).Real(), gibibyte);
  // Given back before the next large request, so that the test does not hold two such buffers at
  // once.
  CallBuiltin("vertex_delete_buffer", {at});
  EXPECT_TRUE(errors.Empty());
  EXPECT_EQ(CallBuiltin("vertex_create_buffer_ext", {gibibyte + 1}).Real(), -1);
  ASSERT_EQ(errors.Messages().size(), 1u);
  EXPECT_EQ(errors.Messages()[0], "vertex_create_buffer_ext: Illegal buffer size");

  const double format = PosColour();  // 16 bytes a vertex
  const int bytes = Buffer_Create(16, BUFFER_FIXED, 1);
  errors.Clear();
  // 2^30 / 16 = 67,108,864 vertices fill the limit exactly. The size comes from the vertex count
  // and the stride, not from the 16 bytes the source holds.
  const double fits = CallBuiltin("vertex_create_buffer_from_buffer_ext", {bytes, format, 0, gibibyte / 16}).Real();
  ASSERT_GE(fits, 0);
  EXPECT_EQ(VertexBuffer_Get(static_cast<int>(fits))->capacity, 1u << 30);
  CallBuiltin("vertex_delete_buffer", {fits});
  EXPECT_TRUE(errors.Empty());
  // One vertex more is 2^30 + 16 bytes. The refusal answers -1, which cannot be mistaken for an
  // index, since those start at 0.
  EXPECT_EQ(CallBuiltin("vertex_create_buffer_from_buffer_ext", {bytes, format, 0, gibibyte / 16 + 1}).Real(), -1);
  EXPECT_EQ(errors.Messages(),
            std::vector<std::string>{"vertex_create_buffer_from_buffer_ext: could not create vertex buffer"});
  Buffer_Delete(bytes);
}

}  // namespace
