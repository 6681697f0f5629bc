// The 16-byte value record every part of the runner passes, its kinds, and the
// reference-counted string holder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

class LMObjectBase;
struct RefArray;

enum ScriptValueKind : uint32_t {
  KIND_REAL = 0,
  KIND_STRING = 1,
  KIND_ARRAY = 2,
  KIND_PTR = 3,
  KIND_VEC3 = 4,
  KIND_UNDEFINED = 5,
  KIND_OBJECT = 6,
  KIND_INT32 = 7,
  KIND_VEC4 = 8,
  KIND_MATRIX = 9,
  KIND_INT64 = 10,
  KIND_ACCESSOR = 11,
  KIND_NULL = 12,
  KIND_BOOL = 13,
  KIND_ITERATOR = 14,
  KIND_UNSET = 0xFFFFFF,
};

// Every kind test masks the kind word: the top byte carries container marks.
constexpr uint32_t KIND_MASK = 0xFFFFFFu;
// Container marks: a real that stands for a nested list or map.
constexpr uint32_t KIND_MARK_LIST = 1u << 30;
constexpr uint32_t KIND_MARK_MAP = 1u << 31;

// Flags word: property attributes of a variable slot and the owned-pointer bit.
constexpr uint32_t VALUE_FLAG_ATTR_MASK = 7u;
constexpr uint32_t VALUE_FLAG_DELETABLE = 2u;
constexpr uint32_t VALUE_FLAG_OWNED = 8u;

// Base of objects a KIND_PTR value may own: destroyed through the virtual destructor.
class COwnedObject {
 public:
  virtual ~COwnedObject() = default;
};

struct RefString {
  char* text;        // NUL-terminated runner-heap bytes, may be null
  int32_t refCount;  // 1 at creation
  int32_t length;    // byte length without the NUL, taken at creation

  explicit RefString(const char* source);  // copies the text (null stays null)
  explicit RefString(int32_t n);           // n + 1 uninitialised bytes for the caller to fill
  ~RefString();                            // frees the text

  // Holders come from the memory manager; null (no holder) when it is exhausted.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p);
};

struct ScriptValue {
  union {
    double real;
    int32_t i32;
    int64_t i64;
    void* ptr;
    RefString* str;
    RefArray* arr;
    LMObjectBase* obj;
    COwnedObject* owned;
  };
  uint32_t flags;
  uint32_t kind;

  uint32_t Kind() const { return kind & KIND_MASK; }
};
static_assert(sizeof(ScriptValue) == 16, "the value record is 16 bytes");

// The record copied as its two 8-byte words, as `*to = *from` copies it. A whole-record copy is a
// 16-byte block copy, which the compiler keeps as a call where an address-checking build then
// checks the range through its run-time library on every copy; each word is a plain load and
// store. Records are copied at every variable read, argument and result.
inline void ScriptValue_CopyRecord(ScriptValue* to, const ScriptValue* from) {
  uint64_t payload, tail;
  std::memcpy(&payload, from, 8);
  std::memcpy(&tail, reinterpret_cast<const unsigned char*>(from) + 8, 8);
  std::memcpy(to, &payload, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(to) + 8, &tail, 8);
}

// True for the kinds whose payload must be released (string, array, pointer, vec3).
inline bool ScriptValue_NeedsFree(const ScriptValue* v) { return ((v->kind - 1u) & KIND_MASK) < 4u; }

// Makes a fresh record: real 0.0 / undefined / unset / a real / an int.
inline void ScriptValue_InitReal(ScriptValue* v, double d) {
  v->i64 = 0;
  v->real = d;
  v->flags = 0;
  v->kind = KIND_REAL;
}
inline void ScriptValue_InitUndefined(ScriptValue* v) { v->i64 = 0; v->flags = 0; v->kind = KIND_UNDEFINED; }
inline void ScriptValue_InitUnset(ScriptValue* v) { v->i64 = 0; v->flags = 0; v->kind = KIND_UNSET; }
inline void ScriptValue_InitBool(ScriptValue* v, bool b) {
  v->i64 = 0;
  v->real = b ? 1.0 : 0.0;
  v->flags = 0;
  v->kind = KIND_BOOL;
}
inline void ScriptValue_InitInt32(ScriptValue* v, int32_t i) {
  v->i64 = 0;
  v->i32 = i;
  v->flags = 0;
  v->kind = KIND_INT32;
}
inline void ScriptValue_InitInt64(ScriptValue* v, int64_t i) { v->i64 = i; v->flags = 0; v->kind = KIND_INT64; }

// Releases the payload by kind; kind and flags words are left for the caller.
void ScriptValue_Free(ScriptValue* v);
// Frees the payload (when it needs it) and leaves the value undefined with flags 0. Inline, so that
// releasing a record a caller has just made fresh compiles to nothing.
inline void ScriptValue_Release(ScriptValue* v) {
  if (ScriptValue_NeedsFree(v)) ScriptValue_Free(v);
  ScriptValue_InitUndefined(v);
}
// Copy-assignment with reference counting; self-assignment changes nothing.
ScriptValue* ScriptValue_Assign(ScriptValue* dst, const ScriptValue* src);
// Copy into a fresh record (its old content is not looked at); an unowned array takes dst as owner.
// A copy of an owned pointer borrows it: only the original destroys the object.
void ScriptValue_CopyFresh(ScriptValue* dst, const ScriptValue* src);
// Releases the value and makes it a string holding a copy of text; 0 when no holder could be made.
int ScriptValue_SetString(ScriptValue* v, const char* text);
// The same with the text given as n bytes that need not end in a NUL: taken up to the first NUL
// among them, as a copy of NUL-ended text stops there.
int ScriptValue_SetStringBytes(ScriptValue* v, const char* bytes, int32_t n);
// Fresh record: payload a new holder of text, kind string, flags untouched; null on failure.
ScriptValue* ScriptValue_InitString(ScriptValue* v, const char* text);
// Releases the value and makes it a real.
void ScriptValue_SetReal(ScriptValue* v, double d);
// Releases the value and makes it the real 1.0 or 0.0: a builtin's truth result, which scripts read
// as a number. A KIND_BOOL record is made by ScriptValue_InitBool.
inline void ScriptValue_SetBool(ScriptValue* v, bool b) { ScriptValue_SetReal(v, b ? 1.0 : 0.0); }
// Kind object with a new script object of the game's instance-variable count.
void ScriptValue_SetNewObject(ScriptValue* v);
// Text of a string value whose holder is not null, else null.
const char* ScriptValue_GetText(const ScriptValue* v);

// Count - 1; at zero frees the text and deletes the holder.
void RefString_Release(RefString* s);
// Null-safe release; always returns null for the caller to store back.
RefString* RefString_Unref(RefString* s);

// New runner-heap copy (null for null), made under the call context "string copy".
char* String_Duplicate(const char* text);
// Both null: null; one null: copy of the other; else a new block holding both.
char* String_Concat(const char* first, const char* second);
// Position of the first NUL within n bytes, or n.
int String_LengthBounded(const char* bytes, int n);

// Runner-heap blocks for the value core (memory manager, caller's file and line).
void* Code_AllocAt(std::size_t size, const char* file, int line);
void* Code_ReallocAt(void* block, std::size_t size, const char* file, int line);
void Code_Free(void* block);
#define Code_Alloc(size) Code_AllocAt((size), __FILE__, __LINE__)
#define Code_Realloc(block, size) Code_ReallocAt((block), (size), __FILE__, __LINE__)
