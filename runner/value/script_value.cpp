// Copying, assigning and freeing values, string holders and the value core's heap blocks.
#include "value/script_value.h"

#include <cstring>

#include "core/call_context.h"
#include "core/memory_manager.h"
#include "value/alive_counts.h"
#include "value/ref_array.h"
#include "value/text_value.h"
#include "value/value_copy.h"

void* Code_AllocAt(std::size_t size, const char* file, int line) {
  return MemoryManager_Alloc(size, file, line, false);
}

void* Code_ReallocAt(void* block, std::size_t size, const char* file, int line) {
  return MemoryManager_Realloc(block, size, file, line);
}

void Code_Free(void* block) { MemoryManager_Free(block); }

// ---- string holders ----

std::atomic<int64_t> g_AliveStrings{0};
std::atomic<int64_t> g_AliveArrays{0};

// Because this is noexcept, a null return makes the new expression skip the constructor, so a
// failed holder neither reads its source nor raises g_AliveStrings.
void* RefString::operator new(std::size_t size) noexcept {
  return MemoryManager_Alloc(size, __FILE__, __LINE__, false);
}

void RefString::operator delete(void* p) { MemoryManager_Free(p); }

// The length is measured on the copy, so a null source and a failed duplicate both end as null
// text with length 0.
RefString::RefString(const char* source) : text(String_Duplicate(source)), refCount(1), length(0) {
  g_AliveStrings.fetch_add(1, std::memory_order_relaxed);
  if (text != nullptr) length = static_cast<int32_t>(strlen(text));
}

RefString::RefString(int32_t n) : text(nullptr), refCount(1), length(0) {
  g_AliveStrings.fetch_add(1, std::memory_order_relaxed);
  if (n < 0) n = 0;
  text = static_cast<char*>(Code_Alloc(static_cast<std::size_t>(n) + 1));
  // The caller fills the block; a failed allocation leaves an empty holder.
  if (text != nullptr) length = n;
}

RefString::~RefString() {
  g_AliveStrings.fetch_sub(1, std::memory_order_relaxed);
  Code_Free(text);
  text = nullptr;
  length = 0;
}

// s must not be null. A holder starts at count 1, so without further references its first release
// deletes it.
void RefString_Release(RefString* s) {
  if (--s->refCount <= 0) delete s;
}

// Null comes back even when other values still hold s, so storing the result clears the caller's
// pointer along with its reference.
RefString* RefString_Unref(RefString* s) {
  if (s != nullptr) RefString_Release(s);
  return nullptr;
}

// ---- texts ----

char* String_Duplicate(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = strlen(text);
  CallContext_Push("string copy");
  char* copy = static_cast<char*>(Code_Alloc(n + 1));
  CallContext_Pop();
  if (copy != nullptr) memcpy(copy, text, n + 1);
  return copy;
}

char* String_Concat(const char* first, const char* second) {
  if (first == nullptr) return String_Duplicate(second);
  if (second == nullptr) return String_Duplicate(first);
  std::size_t a = strlen(first);
  std::size_t b = strlen(second);
  char* joined = static_cast<char*>(Code_Alloc(a + b + 1));
  if (joined == nullptr) return nullptr;
  memcpy(joined, first, a);
  // b + 1 brings the second text's NUL along: "ab" and "cde" take 6 bytes, 4 of them copied to
  // offset 2.
  memcpy(joined + a, second, b + 1);
  return joined;
}

int String_LengthBounded(const char* bytes, int n) {
  if (bytes == nullptr || n <= 0) return 0;
  const void* nul = memchr(bytes, 0, static_cast<std::size_t>(n));
  return nul != nullptr ? static_cast<int>(static_cast<const char*>(nul) - bytes) : n;
}

// ---- values ----

void ScriptValue_Free(ScriptValue* v) {
  switch (v->Kind()) {
    case KIND_STRING:
      v->str = RefString_Unref(v->str);
      break;
    case KIND_ARRAY:
      if (v->arr != nullptr) RefArray_DropReference(v);
      break;
    case KIND_PTR:
      // Only a value with the owned bit destroys the object; a borrowed pointer is left alone. The
      // record keeps the old address, so the caller has to overwrite it next.
      if ((v->flags & VALUE_FLAG_OWNED) != 0 && v->owned != nullptr) delete v->owned;
      break;
    default:
      break;
  }
}

ScriptValue* ScriptValue_Assign(ScriptValue* dst, const ScriptValue* src) {
  if (dst == src) return dst;
  // The source is taken before the destination is freed: it may live inside what
  // the destination frees (a = a[0] on the array's last holder).
  TakenCopy t = ValueCopy_Take(src);
  if (ScriptValue_NeedsFree(dst)) ScriptValue_Free(dst);
  ValueCopy_Store(dst, t);
  return dst;
}

// Nothing in dst is released: on a record that still holds a string, that reference would be lost.
// ScriptValue_Assign is the one for records in use.
void ScriptValue_CopyFresh(ScriptValue* dst, const ScriptValue* src) {
  if (dst == src) return;
  ValueCopy_Store(dst, ValueCopy_Take(src));
}

int ScriptValue_SetString(ScriptValue* v, const char* text) {
  // The holder is made before the old payload goes: text may be v's own text.
  RefString* holder = new RefString(text);
  // The release also zeroes the flags, so the owned bit of a former pointer does not stay on the
  // string. Without a holder, v still becomes a string, with a null str, and the result is 0.
  ScriptValue_Release(v);
  v->str = holder;
  v->kind = KIND_STRING;
  return holder != nullptr ? 1 : 0;
}

int ScriptValue_SetStringBytes(ScriptValue* v, const char* bytes, int32_t n) {
  const int32_t length = String_LengthBounded(bytes, n);
  // Made as ScriptValue_SetString makes it: the holder, then its text under the copy's context.
  RefString* holder = new RefString(static_cast<const char*>(nullptr));
  if (holder != nullptr) {
    CallContext_Push("string copy");
    holder->text = static_cast<char*>(Code_Alloc(static_cast<std::size_t>(length) + 1));
    CallContext_Pop();
    if (holder->text != nullptr) {
      if (length > 0) memcpy(holder->text, bytes, static_cast<std::size_t>(length));
      holder->text[length] = '\0';
      holder->length = length;
    }
  }
  // Released only after the copy, since bytes may point into v's own holder.
  ScriptValue_Release(v);
  v->str = holder;
  v->kind = KIND_STRING;
  return holder != nullptr ? 1 : 0;
}

int ScriptValue_CutString(ScriptValue* v, int32_t n) {
  if (v->Kind() != KIND_STRING || v->str == nullptr || v->str->text == nullptr) return 0;
  RefString* holder = v->str;
  if (n < 0) n = 0;
  if (n >= holder->length) return 1;
  // A sole holder is cut inside its block: "hello" with n = 2 gets a NUL at byte 2 and length 2.
  // With a second reference this would shorten the other value's text too, so that case makes a
  // new holder.
  if (holder->refCount == 1) {
    holder->text[n] = '\0';
    holder->length = n;
    return 1;
  }
  // The bytes are copied before the shared holder is let go of (its text is the source).
  return ScriptValue_SetStringBytes(v, holder->text, n);
}

ScriptValue* ScriptValue_InitString(ScriptValue* v, const char* text) {
  RefString* holder = new RefString(text);
  // Clears all eight payload bytes, as a pointer may fill only four of them. Old content is not
  // released.
  v->i64 = 0;
  v->str = holder;
  v->kind = KIND_STRING;
  return holder != nullptr ? v : nullptr;
}

void ScriptValue_SetReal(ScriptValue* v, double d) {
  // The free comes before the flags are cleared, because ScriptValue_Free reads the owned bit to
  // decide whether a pointer's object is destroyed.
  if (ScriptValue_NeedsFree(v)) ScriptValue_Free(v);
  v->i64 = 0;
  v->real = d;
  v->flags = 0;
  v->kind = KIND_REAL;
}

// The result is the holder's own text: it lasts only as long as the holder does, and the caller
// must not free it.
const char* ScriptValue_GetText(const ScriptValue* v) {
  if (v->Kind() != KIND_STRING || v->str == nullptr) return nullptr;
  return v->str->text;
}
