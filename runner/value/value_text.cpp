// The printed form of values and the growable print buffer.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/run_error.h"
#include "value/ref_array.h"
#include "value/text_utils.h"
#include "value/value_convert.h"

namespace {

// Cycle guard: arrays entered during the current outermost print carry a mark at or
// above the epoch and are not expanded again.
uint32_t g_PrintCounter = 0;
// Nesting level of ScriptValue_ToText. At 0 the next call is an outermost print and starts a new
// epoch.
int g_PrintDepth = 0;
// Value of the counter when the outermost print began. Older marks are below it, so arrays never
// need their marks cleared after a print.
uint32_t g_PrintEpoch = 0;

// Whole numbers print without decimals and others with two: 3.0 gives "3" and 2.5 gives "2.50".
// NaN is handled first because it has no integer part to compare with.
void AppendReal(PrintBuffer* buffer, double d) {
  char text[400];  // "%.2f" of the largest double is 309 digits plus sign and decimals
  if (std::isnan(d)) {
    PrintBuffer_Append(buffer, "NaN");
    return;
  }
  int64_t n = Real_TruncInt64(d);
  if (static_cast<double>(n) == d)
    snprintf(text, sizeof text, "%" PRId64, n);
  else
    snprintf(text, sizeof text, "%.2f", d);
  PrintBuffer_Append(buffer, text);
}

// An array with the single row 1, 2 prints as "{ { 1,2 },  }": every row, the last included, is
// followed by a comma.
void AppendArray(PrintBuffer* buffer, RefArray* a) {
  PrintBuffer_Append(buffer, "{ ");
  // If the outermost print starts at counter 7, the epoch is 7 and this array is marked 7. Meeting
  // it again inside the same print finds 7 < 7 false and prints only the outer braces, which ends
  // the recursion. The mark outlasts the visit, so an array that appears twice side by side is
  // also expanded only the first time.
  if (a != nullptr && a->rows != nullptr && static_cast<uint32_t>(a->visitMark) < g_PrintEpoch) {
    // The mark must be set before the items are printed, since an item may lead back to this
    // array.
    a->visitMark = static_cast<int32_t>(g_PrintCounter);
    for (int32_t r = 0; r < a->rowCount; ++r) {
      PrintBuffer_Append(buffer, "{ ");
      ArrayRow& row = a->rows[r];
      for (int32_t c = 0; c < row.length; ++c) {
        if (c > 0) PrintBuffer_Append(buffer, ",");
        ScriptValue_ToText(buffer, &row.items[c]);
      }
      PrintBuffer_Append(buffer, " }, ");
    }
  }
  PrintBuffer_Append(buffer, " }");
}

}  // namespace

void PrintBuffer_Init(PrintBuffer* buffer, int capacity) {
  // At least one byte is needed for the terminator written below.
  if (capacity < 1) capacity = 1;
  buffer->start = static_cast<char*>(Code_Alloc(static_cast<std::size_t>(capacity)));
  // After a failed allocation the capacity is 0, so the next append sees too little room and tries
  // to get a block itself.
  buffer->capacity = buffer->start != nullptr ? capacity : 0;
  buffer->pos = buffer->start;
  if (buffer->start != nullptr) buffer->start[0] = '\0';
}

void PrintBuffer_FreeBlock(PrintBuffer* buffer) {
  Code_Free(buffer->start);
  buffer->start = buffer->pos = nullptr;
  buffer->capacity = 0;
}

// Doubles the capacity, or takes the needed size plus one when doubling is too little: 64 with 70
// needed gives 128, with 200 needed gives 201. A result of 0 means refusal.
std::size_t PrintBuffer_GrownCapacity(int capacity, std::size_t needed) {
  std::size_t grown = static_cast<std::size_t>(capacity) * 2;
  if (grown < needed + 1) grown = needed + 1;
  if (grown > INT32_MAX) return 0;  // a print this long is refused, not wrapped
  return grown;
}

// Appends all of the text or nothing. When growing is refused or fails, the fields still describe
// the old block and the text printed so far stays.
void PrintBuffer_Append(PrintBuffer* buffer, const char* text) {
  if (text == nullptr) return;
  std::size_t length = strlen(text);
  // Kept as an offset because the block may move when it grows; pos is rebuilt from it.
  std::size_t written = buffer->start != nullptr ? static_cast<std::size_t>(buffer->pos - buffer->start) : 0;
  std::size_t needed = length + written + 1;
  if (static_cast<std::size_t>(buffer->capacity) < needed) {
    const std::size_t capacity = PrintBuffer_GrownCapacity(buffer->capacity, needed);
    if (capacity == 0) return;
    char* block = static_cast<char*>(Code_Realloc(buffer->start, capacity));
    if (block == nullptr) return;
    buffer->start = block;
    buffer->pos = block + written;
    buffer->capacity = static_cast<int>(capacity);
  }
  // The terminator is copied too, but pos stops on it, so the next append overwrites it and the
  // buffer is a valid C string between calls.
  memcpy(buffer->pos, text, length + 1);
  buffer->pos += length;
}

// Appends to what the buffer already holds. It and AppendArray call each other for nested values,
// and the counter rises on every call while the epoch is set only by the outermost one.
void ScriptValue_ToText(PrintBuffer* buffer, ScriptValue* v) {
  ++g_PrintCounter;
  if (g_PrintDepth == 0) g_PrintEpoch = g_PrintCounter;
  ++g_PrintDepth;
  char text[64];
  switch (v->Kind()) {
    case KIND_REAL:
      AppendReal(buffer, v->real);
      break;
    case KIND_STRING:
      PrintBuffer_Append(buffer, ScriptValue_GetText(v));
      break;
    case KIND_ARRAY:
      AppendArray(buffer, v->arr);
      break;
    case KIND_PTR:
      snprintf(text, sizeof text, "%p", v->ptr);
      PrintBuffer_Append(buffer, text);
      break;
    case KIND_UNDEFINED:
      PrintBuffer_Append(buffer, "undefined");
      break;
    case KIND_OBJECT:
      // A script object prints through its toString, which the object runtime provides.
      if (v->obj == nullptr) PrintBuffer_Append(buffer, "null");
      break;
    case KIND_INT32:
      snprintf(text, sizeof text, "%d", v->i32);
      PrintBuffer_Append(buffer, text);
      break;
    case KIND_INT64:
      snprintf(text, sizeof text, "%" PRId64, v->i64);
      PrintBuffer_Append(buffer, text);
      break;
    case KIND_BOOL:
      // A bool keeps its value in the real member, so it is tested there.
      PrintBuffer_Append(buffer, v->real == 0.0 ? "0" : "1");
      break;
    case KIND_UNSET:
      RunError_Fatal("STRING argument is unset");
      break;
    default:
      break;
  }
  --g_PrintDepth;
}

std::string ScriptValue_ToStdString(ScriptValue* v) {
  PrintBuffer buffer;
  PrintBuffer_Init(&buffer, kShortPrintCapacity);
  ScriptValue_ToText(&buffer, v);
  // The text has to be copied before the block is freed.
  std::string text = buffer.start != nullptr ? buffer.start : "";
  PrintBuffer_FreeBlock(&buffer);
  return text;
}

std::string ScriptValue_ToShownText(ScriptValue* v) {
  PrintBuffer buffer;
  PrintBuffer_Init(&buffer, 64);
  ScriptValue_ToText(&buffer, v);
  // Works on the buffer's own characters, so it must run before the copy is taken.
  Text_HashToNewline(buffer.start);
  std::string text = buffer.start;
  PrintBuffer_FreeBlock(&buffer);
  return text;
}
