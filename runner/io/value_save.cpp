// The byte encoding of values inside saved games.
#include "io/value_save.h"

#include <vector>

#include "io/buffer.h"
#include "core/memory_manager.h"
#include "value/ref_array.h"
#include "value/value_convert.h"

namespace {

// Arrays nested deeper than this are written empty and refused on load, so that neither
// direction can exhaust the stack on a hostile or cyclic structure.
constexpr int kMaxNesting = 1000;
// The smallest encoding of a value or of a row length: one s32.
constexpr int32_t kMinItemBytes = 4;

void WriteNumber(IBuffer* buffer, BufferDataType type, double d) {
  ScriptValue_SetReal(&buffer->scratch, d);
  buffer->Write(type, &buffer->scratch);
}

void WriteText(IBuffer* buffer, ScriptValue* v) {
  const char* text = ScriptValue_GetText(v);
  if (text != nullptr) {
    buffer->Write(BufferDataType::String, v);
    return;
  }
  // No text is written as the one-character text 0x04.
  ScriptValue_SetString(&buffer->scratch, "\x04");
  buffer->Write(BufferDataType::String, &buffer->scratch);
  ScriptValue_Release(&buffer->scratch);
}

void SaveValue(ScriptValue* v, IBuffer* buffer, std::vector<const RefArray*>& path) {
  WriteNumber(buffer, BufferDataType::S32, static_cast<int32_t>(v->kind));
  if (v->kind == KIND_REAL) {
    WriteNumber(buffer, BufferDataType::F64, v->real);
  } else if (v->kind == KIND_STRING) {
    WriteText(buffer, v);
  } else if (v->kind == KIND_ARRAY) {
    const RefArray* a = v->arr;
    bool expand = a != nullptr && a->rows != nullptr && static_cast<int>(path.size()) < kMaxNesting;
    for (const RefArray* outer : path) expand = expand && outer != a;
    if (!expand) {
      WriteNumber(buffer, BufferDataType::S32, 0);
      return;
    }
    path.push_back(a);
    WriteNumber(buffer, BufferDataType::S32, a->rowCount);
    for (int32_t r = 0; r < a->rowCount; ++r) {
      const ArrayRow& row = a->rows[r];
      WriteNumber(buffer, BufferDataType::S32, row.length);
      for (int32_t c = 0; c < row.length; ++c) SaveValue(&row.items[c], buffer, path);
    }
    path.pop_back();
  }
}

bool ReadS32(IBuffer* buffer, int32_t* out) {
  if (buffer->Read(BufferDataType::S32, &buffer->scratch) != 0 || buffer->scratch.Kind() != KIND_REAL) return false;
  *out = Real_TruncInt32(buffer->scratch.real);
  return true;
}

// A count of items that each take at least four bytes must fit in what is left.
bool CountFits(IBuffer* buffer, int32_t count) {
  int64_t remaining = static_cast<int64_t>(buffer->size) - buffer->position;
  return count >= 0 && static_cast<int64_t>(count) * kMinItemBytes <= remaining;
}

bool LoadArray(ScriptValue* v, IBuffer* buffer, int depth);

bool LoadValue(ScriptValue* v, IBuffer* buffer, int depth) {
  ScriptValue_Release(v);
  int32_t kind;
  if (!ReadS32(buffer, &kind)) return false;
  v->kind = static_cast<uint32_t>(kind);
  switch (v->kind) {
    case KIND_REAL:
      if (buffer->Read(BufferDataType::F64, &buffer->scratch) != 0 || buffer->scratch.Kind() != KIND_REAL) return false;
      v->real = buffer->scratch.real;
      return true;
    case KIND_STRING: {
      if (buffer->Read(BufferDataType::String, &buffer->scratch) != 0 || buffer->scratch.Kind() != KIND_STRING)
        return false;
      ScriptValue_SetString(v, ScriptValue_GetText(&buffer->scratch));
      ScriptValue_Release(&buffer->scratch);
      return true;
    }
    case KIND_ARRAY:
      return LoadArray(v, buffer, depth);
    default:
      return true;  // every other kind is its kind word alone
  }
}

bool LoadArray(ScriptValue* v, IBuffer* buffer, int depth) {
  v->arr = nullptr;
  if (depth >= kMaxNesting) return false;
  RefArray* a = RefArray_New(v);
  if (a == nullptr) return false;
  v->arr = a;
  int32_t rowCount;
  if (!ReadS32(buffer, &rowCount) || !CountFits(buffer, rowCount)) return false;
  if (rowCount == 0) return true;
  a->rows = static_cast<ArrayRow*>(
      MemoryManager_Alloc(sizeof(ArrayRow) * static_cast<std::size_t>(rowCount), __FILE__, __LINE__, true));
  if (a->rows == nullptr) return false;
  a->rowCount = rowCount;
  for (int32_t r = 0; r < rowCount; ++r) {
    int32_t length;
    if (!ReadS32(buffer, &length) || !CountFits(buffer, length)) return false;
    if (length == 0) continue;
    ArrayRow& row = a->rows[r];
    row.items = static_cast<ScriptValue*>(
        MemoryManager_Alloc(sizeof(ScriptValue) * static_cast<std::size_t>(length), __FILE__, __LINE__, true));
    if (row.items == nullptr) return false;
    row.length = length;
    for (int32_t c = 0; c < length; ++c)
      if (!LoadValue(&row.items[c], buffer, depth + 1)) return false;
  }
  return true;
}

}  // namespace

void ScriptValue_Save(ScriptValue* v, IBuffer* buffer) {
  std::vector<const RefArray*> path;
  SaveValue(v, buffer, path);
}

bool ScriptValue_Load(ScriptValue* v, IBuffer* buffer) {
  bool loaded = LoadValue(v, buffer, 0);
  ScriptValue_Release(&buffer->scratch);
  // A partly read value (and any array it began) is dropped whole.
  if (!loaded) ScriptValue_Release(v);
  return loaded;
}
