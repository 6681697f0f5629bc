// The vertex_format_* and vertex_* builtins. The writers, vertex_submit and vertex_freeze have
// two bodies: a validating one that checks every call, and a fast one for release mode that
// keeps only the checks that stop a script bug from writing past a buffer.
// The fast writers still refuse a bad index or a buffer outside begin and end; also the copies into
// byte buffers.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_support.h"
#include "graphics/colour.h"
#include "graphics/vertex_buffer.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/byte_order.h"
#include "value/value_convert.h"

namespace {

// Turns script calls into work on vertex formats, vertex buffers and byte buffers. A script builds
// a format, opens a buffer with vertex_begin, calls one writer per element of each vertex, closes
// it with vertex_end, and may then submit, freeze or copy it. Each writer finds its buffer through
// WritableBuffer and puts its bytes down through Store, whichever of its two bodies is in the
// table. Function_Vertex_Rebind swaps those bodies by name, so the tables of writers must agree in
// order. No caller relies on an error report to stop it: each one returns by itself.
void Fatal(const char* text) { RunError_Report(text, true); }
// Used for mistakes in building a format and in copying vertices out to byte buffers. The caller
// still gives up the operation.
void Warn(const char* text) { RunError_Report(text, false); }

// The writers: argument count, the element they match (usage 0: any) and its bytes.
enum WriterKind : int {
  // These values index kWriters, and the first W_COUNT rows of kRebindable follow the same order.
  // A new writer needs its place in all three, plus a case in Store if its data is not plain
  // floats.
  W_POSITION, W_POSITION_3D, W_COLOUR, W_ARGB, W_TEXCOORD, W_NORMAL, W_FLOAT1, W_FLOAT2, W_FLOAT3, W_FLOAT4, W_UBYTE4,
  W_COUNT
};
// args counts the buffer index too, so vertex_position has 3: buffer, x, y. bytes has to equal
// what Store writes for that kind, because the fast writer moves the buffer's length on by it.
struct WriterShape {
  const char* name;
  int args, usage, type, bytes;
};
// vertex_colour and vertex_argb match the same element, so either can fill a format's colour. The
// rows with usage 0 match on type alone: vertex_float2 can fill a two-float position as well as a
// texture coordinate.
constexpr WriterShape kWriters[W_COUNT] = {
    {"vertex_position", 3, VU_POSITION, VF_FLOAT2, 8},   {"vertex_position_3d", 4, VU_POSITION, VF_FLOAT3, 12},
    {"vertex_colour", 3, VU_COLOUR, VF_COLOUR, 4},       {"vertex_argb", 2, VU_COLOUR, VF_COLOUR, 4},
    {"vertex_texcoord", 3, VU_TEXCOORD, VF_FLOAT2, 8},   {"vertex_normal", 4, VU_NORMAL, VF_FLOAT3, 12},
    {"vertex_float1", 2, 0, VF_FLOAT1, 4},               {"vertex_float2", 3, 0, VF_FLOAT2, 8},
    {"vertex_float3", 4, 0, VF_FLOAT3, 12},              {"vertex_float4", 5, 0, VF_FLOAT4, 16},
    {"vertex_ubyte4", 5, 0, VF_UBYTE4, 4},
};

// Arg_GetFloat with its common case, a finite real, read in place: the writers run once per
// element of every vertex a script builds.
inline float FloatArg(ScriptValue* args, int i) {
  const ScriptValue& v = args[i];
  // Infinities, NaN and values of other kinds take the general getter below, so this shortcut only
  // has to be right for finite reals.
  if (v.Kind() == KIND_REAL && std::isfinite(v.real)) return Real_ToFloat(v.real);
  return Arg_GetFloat(args, i);
}

// Arg_GetInt32 the same way, for the buffer index every writer reads first.
inline int32_t IndexArg(ScriptValue* args, int i) {
  const ScriptValue& v = args[i];
  if (v.Kind() == KIND_REAL && std::isfinite(v.real)) return Real_TruncInt32(v.real);
  return Arg_GetInt32(args, i);
}

// Converts the script arguments after the buffer index into the element's bytes at dest. The
// caller must already have made room for kWriters[kind].bytes bytes. memcpy is used for whole
// words because dest is a plain byte address that need not be aligned for a float or a 32-bit
// word.
void Store(int kind, ScriptValue* args, uint8_t* dest) {
  switch (kind) {
    case W_COLOUR: {
      // Colour and alpha come as two arguments and are combined into one word. vertex_argb below
      // takes a word that is already combined and stores it unchanged.
      const uint32_t word = GR_ColourToVertexColour(Arg_GetUInt32(args, 1), Arg_GetReal(args, 2));
      std::memcpy(dest, &word, 4);
      return;
    }
    case W_ARGB: {
      const uint32_t word = Arg_GetUInt32(args, 1);
      std::memcpy(dest, &word, 4);
      return;
    }
    case W_UBYTE4:
      // Only the low 8 bits of each argument are kept, so 300 is stored as 44.
      for (int k = 0; k < 4; ++k) dest[k] = static_cast<uint8_t>(Arg_GetUInt32(args, 1 + k) & 0xFF);
      return;
    default: {
      // Every remaining kind is a run of floats. vertex_position_3d has 12 bytes, so n is 3:
      // arguments 1, 2 and 3 go to dest + 0, + 4 and + 8.
      const int n = kWriters[kind].bytes / 4;
      for (int k = 0; k < n; ++k) {
        const float f = FloatArg(args, 1 + k);
        std::memcpy(dest + 4 * k, &f, 4);
      }
    }
  }
}

// A buffer that may be written: exists, not frozen, between vertex_begin and vertex_end.
CVertexBuffer* WritableBuffer(ScriptValue* args) {
  CVertexBuffer* b = VertexBuffer_Get(IndexArg(args, 0));
  // A missing buffer and a frozen one give the same message. The null test has to come first
  // because the other tests read the buffer's fields.
  if (!b || b->frozen) {
    Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
    return nullptr;
  }
  // building is the format of the open vertex and is null outside vertex_begin and vertex_end.
  // Both writer bodies read its stride straight after this function returns, so they depend on
  // this test.
  if (!b->building) {
    Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return nullptr;
  }
  return b;
}

// Finds the first element of the format that fits this writer and is not yet written in the
// current vertex, and stores the value at that element's own offset. Elements may therefore come
// in any order. In a format with two texture coordinates, the first vertex_texcoord call fills the
// first and the second call fills the second. The result becomes 0 only on success.
template <int K>
void ValidatingWriter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const WriterShape& shape = kWriters[K];
  if (argc != shape.args) return Fatal("VERTEX BUILDER: Illegal argument count");
  CVertexBuffer* b = WritableBuffer(args);
  if (!b) return;
  const CVertexFormat* f = b->building;
  // An empty mask means a new vertex starts. Room for the whole stride is taken now, so the later
  // elements of this vertex fit at any offset without asking again.
  if (b->writtenMask == 0 && !b->Reserve(static_cast<uint32_t>(f->stride), f->stride))
    return Fatal("VERTEX BUILDER: the vertex buffer cannot grow any more");
  const VertexFormatElement* chosen = nullptr;
  bool matched = false;
  // matched remembers that a fitting element exists even if it is already filled, which lets the
  // two failures below give different messages.
  for (const VertexFormatElement& e : f->elements) {
    if (e.type != shape.type || (shape.usage != 0 && e.usage != shape.usage)) continue;
    matched = true;
    if (!(b->writtenMask & e.bit)) {
      chosen = &e;
      break;
    }
  }
  // The texts as scripts have always seen them, blank lines included.
  if (!chosen) {
    return Fatal(matched ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                         : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
  }
  // The mask changes only after an element was chosen, so a refused call leaves the vertex as it
  // was.
  b->writtenMask |= chosen->bit;
  // The address is worked out before length can move on below. With 3 finished vertices of stride
  // 16, length is 48, and an element at offset 12 goes to byte 60. Taken after the last element's
  // update, it would point into the next vertex.
  uint8_t* dest = b->data + b->length + chosen->offset;
  // When all the bits are set the vertex is complete: the mask is cleared for the next one, and
  // only now do vertexCount and length grow. Until then length marks the start of the unfinished
  // vertex.
  if (b->writtenMask == f->fullMask) {
    b->writtenMask = 0;
    ++b->vertexCount;
    b->length += static_cast<uint32_t>(f->stride);
  }
  Store(K, args, dest);
  Real(result, 0);
}

// Appends the bytes at the end of the data without looking at the format's elements, so the script
// must call the writers in the order of the format. Unlike the validating body it moves length on
// with each element, counts elements instead of using writtenMask, and leaves result alone.
template <int K>
void FastWriter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const WriterShape& shape = kWriters[K];
  CVertexBuffer* b = WritableBuffer(args);
  if (!b) return;
  // Room is taken for each element here, because length already stands past the earlier elements
  // of the same vertex.
  if (!b->Reserve(static_cast<uint32_t>(shape.bytes), b->building->stride))
    return Fatal("VERTEX BUILDER: the vertex buffer cannot grow any more");
  Store(K, args, b->data + b->length);
  b->length += static_cast<uint32_t>(shape.bytes);
  // A vertex is counted once elementCount writers have run. With three elements, the third call
  // raises vertexCount and sets the counter back to 0.
  if (++b->elementCounter >= b->elementCount) {
    ++b->vertexCount;
    b->elementCounter = 0;
  }
}

// What a submit needs whatever the mode: a buffer with finished contents.
CVertexBuffer* SubmittableBuffer(ScriptValue* args) {
  CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b) {
    Fatal("vertex_submit: Illegal vertex buffer specified.");
    return nullptr;
  }
  // A buffer with no format has no finished contents to draw. Frozen buffers are accepted here,
  // unlike in WritableBuffer.
  if (!b->format) {
    Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
    return nullptr;
  }
  return b;
}

// What a freeze needs whatever the mode: an unfrozen buffer with finished contents.
CVertexBuffer* FreezableBuffer(ScriptValue* args) {
  CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b || b->frozen) {
    Fatal("vertex_freeze: Illegal vertex buffer specified.");
    return nullptr;
  }
  // Tested before format, so a script that forgot vertex_end is told to end the builder, while a
  // buffer with nothing finished gets the message below.
  if (b->building) {
    Fatal("vertex_freeze: must end the vertex builder first");
    return nullptr;
  }
  if (!b->format) {
    Fatal("vertex_freeze: Must finish with vertex_end() before freezing.");
    return nullptr;
  }
  return b;
}

// The result is set to -1 first and stays so after a successful submit too.
void F_VertexSubmitValidating(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  if (argc != 3) return Fatal("vertex_submit: Illegal argument count");
  CVertexBuffer* b = SubmittableBuffer(args);
  if (!b) return;
  const int type = Arg_GetInt32(args, 1);
  // The highest type allowed depends on the buffer: 6 is accepted for an unfrozen buffer and
  // refused for a frozen one. That is why the buffer is looked up before the type is tested.
  if (type < 1 || type > (b->frozen ? 5 : 6)) return Fatal("vertex_submit: Primitive type error.");
  VertexBuffer_Submit(b, type, Arg_GetNumberOrPointer(args, 2));
}

// The type is handed on as the script gave it, and result is not touched.
void F_VertexSubmitFast(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CVertexBuffer* b = SubmittableBuffer(args))
    VertexBuffer_Submit(b, Arg_GetInt32(args, 1), Arg_GetNumberOrPointer(args, 2));
}

// Adds the argument count test and a result of -1 to what the fast body does. The tests on the
// buffer itself are shared through FreezableBuffer.
void F_VertexFreezeValidating(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  if (argc != 1) return Fatal("vertex_freeze: Illegal argument count");
  if (CVertexBuffer* b = FreezableBuffer(args)) VertexBuffer_Freeze(b);
}

void F_VertexFreezeFast(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CVertexBuffer* b = FreezableBuffer(args)) VertexBuffer_Freeze(b);
}

// The format builder.
void F_VertexFormatBegin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  if (argc != 0) return Warn("vertex_format_begin(): Illegal argument count");
  // Only one format can be under construction at a time, and it is kept by the VertexFormat
  // functions rather than by the script. A second begin before the end is refused with a warning.
  if (!VertexFormat_Begin()) Warn("vertex_format_begin(): Can't start a new format, still creating another one.");
}

// The -1 set at the start is replaced by the value VertexFormat_End returns only when a format was
// under construction, so a script can tell a failed end by -1.
void F_VertexFormatEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  if (argc != 0) return Warn("vertex_format_end(): Illegal argument count");
  if (!VertexFormat_Building()) return Warn("vertex_format_end(): Can't end format, you haven't started one yet.");
  Real(result, VertexFormat_End());
}

void F_VertexFormatDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  if (argc != 1) return Fatal("vertex_delete_buffer: Illegal argument count");
  // The argument must be a real. Other kinds are refused here instead of being converted by the
  // getter.
  if (args[0].Kind() != KIND_REAL) return Fatal("vertex_delete_buffer: Illegal argument type");
  VertexFormat_Delete(Arg_GetUInt32(args, 0));
}

// Adds an element with a type and usage chosen by the script. The tests run in a fixed order, so a
// call with several mistakes reports only the first: no format started, then type outside 1 to 6,
// then usage outside 1 to 14, then too many elements.
void F_VertexFormatAddCustom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  if (!VertexFormat_Building()) return Warn("vertex_format_add_custom(): haven't started a new format.");
  const int type = Arg_GetInt32(args, 0), usage = Arg_GetInt32(args, 1);
  if (type < 1 || type > 6) return Warn("vertex_format_add_custom(): illegal types");
  if (usage < 1 || usage > 14) return Warn("vertex_format_add_custom(): illegal usage");
  if (!VertexFormat_Add(type, usage)) Warn("vertex_format_add_custom(): Too many elements");
}

// Shared body of the adders whose type and usage are fixed. It makes one warning out of the
// builtin's name and the reason, or says nothing on success. The result is -1 either way.
template <int Type, int Usage>
void FixedAdder(const char* name, ScriptValue* result, int argc) {
  Real(result, -1);
  char text[128];
  // VertexFormat_Add does its work inside this chain. It runs only when the two tests before it
  // have passed, so moving it up would add elements for calls that should be refused.
  const char* problem = argc != 0                       ? "Illegal argument count"
                        : !VertexFormat_Building()      ? "haven't started a new format."
                        : !VertexFormat_Add(Type, Usage) ? "Too many elements"
                                                        : nullptr;
  if (!problem) return;
  std::snprintf(text, sizeof text, "%s(): %s", name, problem);
  Warn(text);
}

// Adds two floats with position usage, the element vertex_position looks for. The validating
// vertex_position_3d does not match it, since it needs the three-float type that the next adder
// gives.
void F_VertexFormatAddPosition(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixedAdder<VF_FLOAT2, VU_POSITION>("vertex_format_add_position", result, argc);
}
void F_VertexFormatAddPosition3D(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixedAdder<VF_FLOAT3, VU_POSITION>("vertex_format_add_position_3d", result, argc);
}
void F_VertexFormatAddColour(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixedAdder<VF_COLOUR, VU_COLOUR>("vertex_format_add_colour", result, argc);
}
void F_VertexFormatAddNormal(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixedAdder<VF_FLOAT3, VU_NORMAL>("vertex_format_add_normal", result, argc);
}
void F_VertexFormatAddTexcoord(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FixedAdder<VF_FLOAT2, VU_TEXCOORD>("vertex_format_add_textcoord", result, argc);
}

// Buffers.
void F_VertexCreateBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  if (argc != 0) return Fatal("vertex_create_buffer: Illegal argument count");
  // 32768 is only the starting size in bytes, since the writers call Reserve for more room as they
  // go.
  Real(result, VertexBuffer_Create(32768));
}

void F_VertexCreateBufferExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  // Read as 64 bits so that a huge size is compared with the limit before it is narrowed to 32
  // bits.
  const int64_t size = Arg_GetInt64(args, 0);
  if (size < 0 || size > static_cast<int64_t>(VERTEX_BUFFER_MAX_BYTES))
    return Fatal("vertex_create_buffer_ext: Illegal buffer size");
  // Small sizes are raised to 256 bytes: 0 and 100 both give 256, while 5000 stays 5000.
  Real(result, VertexBuffer_Create(size < 256 ? 256u : static_cast<uint32_t>(size)));
}

void F_VertexDeleteBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  if (argc != 1) return Fatal("vertex_delete_buffer: Illegal argument count");
  const int index = Arg_GetInt32(args, 0);
  // Looked up first only to report an index that names no buffer. The deletion itself works on the
  // index.
  if (!VertexBuffer_Get(index)) return Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
  VertexBuffer_Delete(index);
}

// Opens an unfrozen buffer for the writers with the given format. Both lookups must succeed before
// VertexBuffer_Begin is called, so a bad format index leaves the buffer as it was. The result is 0
// on failure too.
void F_VertexBegin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, 0);
  if (argc != 2) return Fatal("vertex_begin: Illegal argument count");
  CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b || b->frozen) return Fatal("vertex_begin: Illegal vertex buffer specified.");
  CVertexFormat* f = VertexFormat_Get(Arg_GetInt32(args, 1));
  if (!f) return Fatal("vertex_create_buffer: Illegal vertex format specified");
  VertexBuffer_Begin(b, f);
}

void F_VertexEnd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, 0);
  if (argc != 1) return Fatal("vertex_end: Illegal argument count");
  CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b || b->frozen) return Fatal("vertex_end: Illegal vertex buffer specified.");
  // A bit still set means the validating writers are part way through a vertex. The buffer stays
  // open, so the script can write the missing elements and end it again.
  if (b->writtenMask != 0) return Fatal("vertex_end: Must finish writing vertex before end.");
  VertexBuffer_End(b);
}

// Counts complete vertices only, as a writer raises vertexCount with the last element of a vertex.
// Frozen and still open buffers are answered too.
void F_VertexGetNumber(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, 0);
  if (argc != 1) return Fatal("vertex_get_number: Illegal argument count");
  CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b) return Fatal("vertex_get_number: specified vertex buffer doesn't exists");
  Real(result, b->vertexCount);
}

void F_VertexGetBufferSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!b) {
    Real(result, -1);
    RunError_Fatal("Vertex Buffer index is out of range");
    return;
  }
  // This is the room the buffer has, not the bytes written so far, which are in length.
  Real(result, b->capacity);
}

// Bytes that came from a byte buffer are in the data's order, which only another machine swaps.
void SwapLoadedVertices(int index) {
  if (!Platform_NeedsByteSwap()) return;
  // The buffer is looked up again by index because the functions that create one return only that.
  // The swap changes its bytes in place, for vertexCount vertices.
  if (CVertexBuffer* b = VertexBuffer_Get(index))
    if (b->data && b->format) VertexFormat_SwapEndian(*b->format, b->data, b->vertexCount, 0, -1, false);
}

void F_VertexCreateBufferFromBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  Real(result, -1);
  if (argc != 2) return Fatal("vertex_create_buffer_from_buffer: Illegal argument count");
  IBuffer* bytes = Buffer_Get(Arg_GetInt32(args, 0));
  if (!bytes) return Fatal("vertex_create_buffer_from_buffer: specified buffer doesn't exists");
  CVertexFormat* f = VertexFormat_Get(Arg_GetInt32(args, 1));
  if (!f) return Fatal("vertex_create_buffer_from_buffer: specified vertex format doesn't exist");
  // The used part never reaches past the buffer's bytes.
  const int used = bytes->used < bytes->size ? bytes->used : bytes->size;
  // A byte buffer without storage is passed as length 0, so the null pointer never goes along with
  // a positive size.
  const int index = VertexBuffer_FromBytes(bytes->data, bytes->data ? used : 0, f);
  if (index < 0) return Fatal("vertex_create_buffer_from_buffer: could not create vertex buffer");
  // The swap happens before the script receives the index, so it never sees vertices in the wrong
  // byte order.
  SwapLoadedVertices(index);
  Real(result, index);
}

// Works like the function above but offers the whole size of the byte buffer, not just the used
// part, and says whether it wraps. The last two arguments are passed on as 64-bit values without a
// range test here; a negative index coming back is reported as failure.
void F_VertexCreateBufferFromBufferExt(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                       ScriptValue* args) {
  Real(result, -1);
  if (argc != 4) return Fatal("vertex_create_buffer_from_buffer_ext: Illegal argument count");
  IBuffer* bytes = Buffer_Get(Arg_GetInt32(args, 0));
  if (!bytes) return Fatal("vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists");
  CVertexFormat* f = VertexFormat_Get(Arg_GetInt32(args, 1));
  if (!f) return Fatal("vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist");
  const int index = VertexBuffer_FromBytesExt(bytes->data, bytes->data ? bytes->size : 0, bytes->type == BUFFER_WRAP,
                                              f, Arg_GetInt64(args, 2), Arg_GetInt64(args, 3));
  if (index < 0) return Fatal("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
  SwapLoadedVertices(index);
  Real(result, index);
}

// One builtin with its two bodies. The name has to be the one used in the builtin table, because
// the swap finds the entry by it.
struct Rebindable {
  const char* name;
  BuiltinFunction validating, fast;
};
// The eleven writers come first and in the order of WriterKind, since InitVertexBufferFunctions
// pairs row k here with row k of kWriters. vertex_submit and vertex_freeze have no row there, so
// they must stay after the writers.
const Rebindable kRebindable[] = {
    {"vertex_position", ValidatingWriter<W_POSITION>, FastWriter<W_POSITION>},
    {"vertex_position_3d", ValidatingWriter<W_POSITION_3D>, FastWriter<W_POSITION_3D>},
    {"vertex_colour", ValidatingWriter<W_COLOUR>, FastWriter<W_COLOUR>},
    {"vertex_argb", ValidatingWriter<W_ARGB>, FastWriter<W_ARGB>},
    {"vertex_texcoord", ValidatingWriter<W_TEXCOORD>, FastWriter<W_TEXCOORD>},
    {"vertex_normal", ValidatingWriter<W_NORMAL>, FastWriter<W_NORMAL>},
    {"vertex_float1", ValidatingWriter<W_FLOAT1>, FastWriter<W_FLOAT1>},
    {"vertex_float2", ValidatingWriter<W_FLOAT2>, FastWriter<W_FLOAT2>},
    {"vertex_float3", ValidatingWriter<W_FLOAT3>, FastWriter<W_FLOAT3>},
    {"vertex_float4", ValidatingWriter<W_FLOAT4>, FastWriter<W_FLOAT4>},
    {"vertex_ubyte4", ValidatingWriter<W_UBYTE4>, FastWriter<W_UBYTE4>},
    {"vertex_submit", F_VertexSubmitValidating, F_VertexSubmitFast},
    {"vertex_freeze", F_VertexFreezeValidating, F_VertexFreezeFast},
};

}  // namespace

// Can be called again in either direction, as it replaces all the bodies in the table each time.
// The entries are found by name, so InitVertexBufferFunctions has to run first.
void Function_Vertex_Rebind(bool validating) {
  for (const Rebindable& r : kRebindable) BuiltinTable_ReplaceBody(r.name, validating ? r.validating : r.fast);
}

void InitVertexFormatFunctions() {
  BuiltinTable_Add("vertex_format_begin", F_VertexFormatBegin, 0, false);
  BuiltinTable_Add("vertex_format_delete", F_VertexFormatDelete, 1, false);
  BuiltinTable_Add("vertex_format_end", F_VertexFormatEnd, 0, false);
  BuiltinTable_Add("vertex_format_add_position", F_VertexFormatAddPosition, 0, false);
  BuiltinTable_Add("vertex_format_add_position_3d", F_VertexFormatAddPosition3D, 0, false);
  BuiltinTable_Add("vertex_format_add_colour", F_VertexFormatAddColour, 0, false);
  BuiltinTable_Add("vertex_format_add_normal", F_VertexFormatAddNormal, 0, false);
  // Both spellings lead to the same body, so scripts using either work. A warning shows this first
  // spelling.
  BuiltinTable_Add("vertex_format_add_textcoord", F_VertexFormatAddTexcoord, 0, false);
  BuiltinTable_Add("vertex_format_add_texcoord", F_VertexFormatAddTexcoord, 0, false);
  BuiltinTable_Add("vertex_format_add_custom", F_VertexFormatAddCustom, 2, false);
}

// Registers the validating bodies. The fast ones come into use only through
// Function_Vertex_Rebind.
void InitVertexBufferFunctions() {
  BuiltinTable_Add("vertex_create_buffer", F_VertexCreateBuffer, 0, false);
  BuiltinTable_Add("vertex_create_buffer_ext", F_VertexCreateBufferExt, 1, false);
  BuiltinTable_Add("vertex_delete_buffer", F_VertexDeleteBuffer, 1, false);
  BuiltinTable_Add("vertex_begin", F_VertexBegin, 2, false);
  BuiltinTable_Add("vertex_end", F_VertexEnd, 1, false);
  // 11 is W_COUNT, the writers only. The argument count is taken from kWriters, so the table and
  // the validating test share one number.
  for (int k = 0; k < 11; ++k)
    BuiltinTable_Add(kRebindable[k].name, kRebindable[k].validating, kWriters[k].args, false);
  BuiltinTable_Add("vertex_submit", F_VertexSubmitValidating, 3, false);
  BuiltinTable_Add("vertex_freeze", F_VertexFreezeValidating, 1, false);
  BuiltinTable_Add("vertex_get_number", F_VertexGetNumber, 1, false);
  BuiltinTable_Add("vertex_get_buffer_size", F_VertexGetBufferSize, 1, false);
  BuiltinTable_Add("vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2, false);
  BuiltinTable_Add("vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4, false);
}

// Copies of vertex buffers into byte buffers (registered with the buffer builtins).

namespace {

// A vertex buffer that can be copied from, or null after the message `prefix` + the reason.
const CVertexBuffer* CopySource(ScriptValue* args, const char* prefix, const char* missing, const char* frozen,
                                const char* empty) {
  char text[160];
  const CVertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
  // The null test comes first, as the later ones read fields. A buffer without a format counts as
  // empty, so callers may use b->format once this returns a buffer.
  const char* reason = !b ? missing : b->frozen ? frozen : (b->vertexCount <= 0 || !b->format) ? empty : nullptr;
  if (!reason) return b;
  std::snprintf(text, sizeof text, "%s%s", prefix, reason);
  Warn(text);
  return nullptr;
}

// The bytes of `count` whole vertices from `first`, never past what was written.
int VertexBytes(const CVertexBuffer* b, int first, int count) {
  // The products are made in 64 bits so that a large vertex number times the stride does not wrap.
  const uint64_t stride = static_cast<uint32_t>(b->format->stride);
  const uint64_t end = uint64_t{static_cast<uint32_t>(first + count)} * stride;
  const uint64_t start = uint64_t{static_cast<uint32_t>(first)} * stride;
  // With stride 20, 3 vertices from vertex 2 cover bytes 40 to 100. If length is only 80, the end
  // moves back to 80 and 40 bytes are returned.
  const uint64_t last = end < b->length ? end : b->length;
  return last > start ? static_cast<int>(last - start) : 0;
}

// Whole vertices of the run from `first` that exist, or 0 after a message.
int VertexRun(const CVertexBuffer* b, ScriptValue* args, int firstArg, const char* prefix) {
  char text[160];
  const int first = Arg_GetInt32(args, firstArg), count = Arg_GetInt32(args, firstArg + 1);
  const char* reason = count <= 0                                   ? "Specified number of verts invalid."
                       : (first < 0 || first >= b->vertexCount) ? "Specified start vertex out of range."
                                                                    : nullptr;
  if (reason) {
    std::snprintf(text, sizeof text, "%s%s", prefix, reason);
    Warn(text);
    return 0;
  }
  // Of 10 vertices, asking for 5 from vertex 7 gives 3. Comparing with the rest avoids adding
  // first and count, which could overflow.
  return count < b->vertexCount - first ? count : b->vertexCount - first;
}

// A new byte buffer holding `bytes` bytes of the vertex data from `offset`; its id or -1.
int NewBufferOf(const CVertexBuffer* b, int offset, int bytes, int type, int alignment) {
  const int id = Buffer_Create(bytes, type, alignment);
  IBuffer* out = Buffer_Get(id);
  if (!out) {
    Warn("buffer_create_from_vertex_buffer: Error occurred created buffer");
    return -1;
  }
  Buffer_CopyFromMemory(out, b->data, static_cast<int>(b->length), offset, bytes, 0, false, false, false);
  // The swap is done on the new copy, so the vertex buffer keeps the machine's own order. It must
  // follow the copy that fills those bytes.
  if (Platform_NeedsByteSwap() && out->data)
    VertexFormat_SwapEndian(*b->format, out->data, bytes / b->format->stride, 0, out->size, false);
  return id;
}

void F_BufferCreateFromVertexBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args) {
  Real(result, -1);
  const char* p = "buffer_create_from_vertex_buffer: ";
  const CVertexBuffer* b = CopySource(args, p, "Specified vertex buffer doesn't exist.",
                                      "Can't create buffer from frozen vertex buffer.",
                                      "Can't create buffer from empty vertex buffer.");
  if (!b) return;
  const int alignment = Arg_GetInt32(args, 2);
  if (alignment < 1 || alignment > 1024) return Warn("buffer_create_from_vertex_buffer: Illegal alignment size");
  const int bytes = VertexBytes(b, 0, b->vertexCount);
  // vertexCount alone does not prove that there are bytes to copy, so the computed size is tested
  // before a byte buffer is created.
  if (bytes <= 0) return Warn("buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer.");
  Real(result, NewBufferOf(b, 0, bytes, Arg_GetInt32(args, 1), alignment));
}

void F_BufferCreateFromVertexBufferExt(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                       ScriptValue* args) {
  Real(result, -1);
  const char* p = "buffer_create_from_vertex_buffer_ext: ";
  const CVertexBuffer* b = CopySource(args, p, "Specified vertex buffer doesn't exist.",
                                      "Can't create buffer from frozen vertex buffer.",
                                      "Can't create buffer from empty vertex buffer.");
  if (!b) return;
  const int alignment = Arg_GetInt32(args, 2);
  if (alignment < 1 || alignment > 1024) return Warn("buffer_create_from_vertex_buffer_ext: Illegal alignment size");
  const int count = VertexRun(b, args, 3, p);
  // VertexRun has already given its warning, so nothing is reported here.
  if (count <= 0) return;
  const int first = Arg_GetInt32(args, 3);
  const int bytes = VertexBytes(b, first, count);
  if (bytes <= 0) return Warn("buffer_create_from_vertex_buffer_ext: Can't create buffer from empty vertex buffer.");
  // The start vertex becomes a byte offset: vertex 4 with stride 20 starts at byte 80.
  Real(result, NewBufferOf(b, first * b->format->stride, bytes, Arg_GetInt32(args, 1), alignment));
}

// Writes into a byte buffer that already exists. The source and the run of vertices are checked
// before the destination is looked up, so a bad request is refused without touching it.
void F_BufferCopyFromVertexBuffer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Real(result, -1);
  const char* p = "buffer_copy_from_vertex_buffer: ";
  const CVertexBuffer* b =
      CopySource(args, p, "Illegal Vertex Buffer Index", "Can't copy from frozen vertex buffer.",
                 "Can't copy from empty vertex buffer.");
  if (!b) return;
  const int count = VertexRun(b, args, 1, p);
  if (count <= 0) return;
  IBuffer* dest = Buffer_Get(Arg_GetInt32(args, 3));
  if (!dest) return Warn("buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index");
  const int first = Arg_GetInt32(args, 1);
  const int bytes = VertexBytes(b, first, count);
  // The first flag is true for a growing buffer and for one with size 0. The second tells the copy
  // whether the destination wraps.
  Buffer_CopyFromMemory(dest, b->data, static_cast<int>(b->length), first * b->format->stride, bytes,
                        Arg_GetInt32(args, 4), dest->type == BUFFER_GROW || dest->size == 0,
                        dest->type == BUFFER_WRAP, false);
  // data and size are read again after the copy, which may have changed them. The swap starts at
  // the same destination offset and is given the same wrap setting, so it follows the bytes just
  // copied.
  if (Platform_NeedsByteSwap() && dest->data)
    VertexFormat_SwapEndian(*b->format, dest->data, bytes / b->format->stride, Arg_GetInt32(args, 4), dest->size,
                            dest->type == BUFFER_WRAP);
}

}  // namespace

// Kept apart from the two Init functions so that these can be added along with the byte buffer
// builtins.
void RegisterVertexBufferCopyBuiltins() {
  BuiltinTable_Add("buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3, false);
  BuiltinTable_Add("buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5, false);
  BuiltinTable_Add("buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5, false);
}
