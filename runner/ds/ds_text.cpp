/*
 * Turns the containers (stack, queue, list, priority, grid, map) into text and back. A WriteText
 * sends a header, the sizes and then the records through WriteValue into a DSByteSink, whose bytes
 * become hex. A ReadText runs the other way: ReadHeader picks a ReadMode, CountFits checks the
 * sizes, and the records go into a local container that is swapped in only after everything was
 * read, so a failed read leaves the target as it was. Finish then sets g_lastError, one message
 * shared by all these readers. The map also accepts an older colon-separated form through
 * ReadOldMap.
 */
#include "ds/ds_text.h"

#include <cstring>
#include <string>

#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_record.h"
#include "ds/ds_stack.h"
#include "ds/ds_text_stream.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "value/ref_array.h"

namespace {

std::string g_lastError;

// MODE_CURRENT and MODE_OLD_HEADER differ in which kinds carry a payload. MODE_LEGACY is asked for
// by the caller and has one layout for every record: kind word, double, text.
enum ReadMode { MODE_CURRENT = 0, MODE_LEGACY = 1, MODE_OLD_HEADER = 2 };

// Writes the kind word, then a payload that depends on the kind, and calls itself for array items
// one depth further down. An int32 of 5 takes 8 bytes: the kind word, then 05 00 00 00.
void WriteValue(DSByteSink* sink, const ScriptValue* v, int depth) {
  uint32_t kind = v->kind;
  // Arrays at depths 0 to 63 are written, one at depth 64 becomes undefined. ReadArray refuses
  // from the same depth, so a text written here is not turned down for its nesting, and a chain of
  // arrays that leads back to itself still ends.
  if (kind == KIND_ARRAY && depth >= DS_TEXT_MAX_DEPTH) {
    MainLog("Attempting to WriteValue for unsupported type %d\n", static_cast<int>(kind));
    sink->U32(KIND_UNDEFINED);
    return;
  }
  sink->U32(kind);
  switch (kind) {
    case KIND_REAL:
    case KIND_BOOL: sink->F64(v->real); break;
    case KIND_STRING: {
      const char* text = ScriptValue_GetText(v);
      // A null text goes out as length 0 and comes back as an empty string.
      uint32_t n = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
      sink->U32(n);
      sink->Raw(text, n);
      break;
    }
    case KIND_ARRAY: {
      const RefArray* a = v->arr;
      // Missing rows or items count as zero whatever the stored counts say, so the count written
      // matches the records that follow it.
      int32_t rows = a != nullptr && a->rows != nullptr ? a->rowCount : 0;
      sink->U32(static_cast<uint32_t>(rows));
      for (int32_t r = 0; r < rows; ++r) {
        const ArrayRow& row = a->rows[r];
        int32_t n = row.items != nullptr ? row.length : 0;
        sink->U32(static_cast<uint32_t>(n));
        for (int32_t i = 0; i < n; ++i) WriteValue(sink, &row.items[i], depth + 1);
      }
      break;
    }
    case KIND_PTR:
      // Only the low 32 bits travel, sign-extended, as the format has always stored them.
      sink->I64(static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v->ptr))));
      break;
    case KIND_UNDEFINED: break;
    case KIND_INT32: sink->I32(v->i32); break;
    case KIND_INT64: sink->I64(v->i64); break;
    // Only the kind word has gone out here. In the current form ReadValue takes no payload for a
    // kind it does not know, so the records after this one stay aligned.
    default: MainLog("Attempting to WriteValue for unsupported type %d\n", static_cast<int>(kind)); break;
  }
}

bool ReadValue(DSByteSource* src, ScriptValue* v, ReadMode mode, int depth);

// A text of n bytes (which may stop early at a zero byte, as the runner's strings do).
bool ReadText(DSByteSource* src, ScriptValue* v) {
  uint32_t n;
  const uint8_t* p;
  if (!src->U32(&n) || !src->Take(n, &p)) return false;
  // The copy supplies the closing zero that SetString needs; the bytes Take points at have none.
  std::string text(reinterpret_cast<const char*>(p), n);
  ScriptValue_SetString(v, text.c_str());
  return true;
}

// Reads a row count, then for each row an item count and its values. The array is hung on v before
// any row is filled, so after a failure the partly built array is still reachable from v and not
// lost.
bool ReadArray(DSByteSource* src, ScriptValue* v, ReadMode mode, int depth) {
  if (depth >= DS_TEXT_MAX_DEPTH) return src->Fail("arrays are nested too deeply");
  uint32_t rowCount;
  if (!src->U32(&rowCount)) return false;
  // A row costs at least its own 4-byte item count, so with 40 bytes left 10 rows pass and 11 do
  // not. Checking before the allocation keeps a damaged count from asking for a huge block.
  if (!src->CountFits(rowCount, 4, "an array has more rows than the text holds")) return false;
  RefArray* a = RefArray_New(v);
  if (a == nullptr) return src->Fail("no memory for an array");
  v->arr = a;
  v->kind = KIND_ARRAY;
  if (rowCount == 0) return true;
  a->rows = static_cast<ArrayRow*>(MemoryManager_Alloc(sizeof(ArrayRow) * rowCount, __FILE__, __LINE__, true));
  if (a->rows == nullptr) return src->Fail("no memory for an array");
  a->rowCount = static_cast<int32_t>(rowCount);
  for (uint32_t r = 0; r < rowCount; ++r) {
    uint32_t n;
    if (!src->U32(&n)) return false;
    if (!src->CountFits(n, 4, "an array row has more values than the text holds")) return false;
    if (n == 0) continue;
    ArrayRow& row = a->rows[r];
    row.items = static_cast<ScriptValue*>(MemoryManager_Alloc(sizeof(ScriptValue) * n, __FILE__, __LINE__, true));
    if (row.items == nullptr) return src->Fail("no memory for an array");
    row.length = static_cast<int32_t>(n);
    // ReadValue frees what a slot holds before it fills it, so the new items must already be
    // records that can be freed.
    for (uint32_t i = 0; i < n; ++i)
      if (!ReadValue(src, &row.items[i], mode, depth + 1)) return false;
  }
  return true;
}

// Kinds an older text may name without a payload: only those that hold no pointer.
bool PlainKindWord(uint32_t kind) {
  switch (kind) {
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL:
    case KIND_MARK_LIST:
    case KIND_MARK_MAP:
    case KIND_MARK_LIST | KIND_MARK_MAP: return true;
    default: return false;
  }
}

// Fills v with one record. True means the source stands at the next record, even if the kind was
// unknown; false means it ran short or something was refused, with the reason in src->error. The
// old content of v is freed first, so v must hold a valid record on entry.
bool ReadValue(DSByteSource* src, ScriptValue* v, ReadMode mode, int depth) {
  DSRecord_Free(v);
  uint32_t kind;
  if (!src->U32(&kind)) return false;
  if (mode == MODE_LEGACY) {
    double ignored;
    return src->F64(&ignored) && ReadText(src, v);
  }
  switch (kind) {
    case KIND_REAL:
    case KIND_BOOL:
      // With the old header a bool has no payload, and reading 8 bytes here would swallow the
      // start of the next record. It leaves the switch instead and is kept as zero by the
      // PlainKindWord branch.
      if (kind == KIND_BOOL && mode == MODE_OLD_HEADER) break;
      if (!src->F64(&v->real)) return false;
      v->kind = kind;
      return true;
    case KIND_STRING: return ReadText(src, v);
    case KIND_ARRAY: return ReadArray(src, v, mode, depth);
    default: break;
  }
  if (mode == MODE_OLD_HEADER) {
    // The older form keeps any other kind word with a zero payload; words that would name
    // a pointer with nothing behind it are read as undefined instead. A mark read this way
    // carries no serial and so never destroys anything.
    if (PlainKindWord(kind)) {
      v->i64 = 0;
      v->kind = kind;
    }
    return true;
  }
  switch (kind) {
    case KIND_PTR: {
      // Stored bytes never become a live pointer again: the number comes back as a real.
      int64_t bits;
      if (!src->I64(&bits)) return false;
      // WriteValue sign-extends, so the upper half is dropped again: a stored FE FF FF FF FF FF FF
      // FF comes back as 4294967294, not as -2.
      ScriptValue_InitReal(v, static_cast<double>(static_cast<uint32_t>(bits)));
      return true;
    }
    // There is nothing more to read; the slot stays as DSRecord_Free left it.
    case KIND_UNDEFINED: return true;
    case KIND_INT32: {
      int32_t i;
      if (!src->I32(&i)) return false;
      ScriptValue_InitInt32(v, i);
      return true;
    }
    case KIND_INT64: {
      int64_t i;
      if (!src->I64(&i)) return false;
      ScriptValue_InitInt64(v, i);
      return true;
    }
    default:
      MainLog("Attempting to ReadValue for unsupported type %d\n", static_cast<int>(kind));
      return true;
  }
}

// Records stored straight into container storage must not keep the container as owner.
bool ReadRecord(DSByteSource* src, ScriptValue* record, ReadMode mode) {
  // The result is held back until the owner has been cleared, so an array that was only partly
  // read is treated the same way.
  bool ok = ReadValue(src, record, mode, 0);
  if (record->Kind() == KIND_ARRAY && record->arr != nullptr && record->arr->owner == record)
    record->arr->owner = nullptr;
  return ok;
}

// The shortest record of each form, for CountFits. Legacy: 4 bytes of kind, 8 of double and 4 of
// text length make 16. Otherwise a bare kind word such as undefined is enough, 4 bytes.
int64_t MinRecordBytes(ReadMode mode) { return mode == MODE_LEGACY ? 16 : 4; }

// Reads the header; fills the mode for this kind's two accepted headers.
bool ReadHeader(DSByteSource* src, int32_t current, bool legacy, ReadMode* mode) {
  int32_t header;
  // For a list, 302 gives MODE_CURRENT and 301 gives MODE_OLD_HEADER. The legacy flag overrides
  // both, but the header must still be one of the two.
  if (!src->I32(&header) || (header != current && header != current - 1)) return false;
  *mode = legacy ? MODE_LEGACY : header == current - 1 ? MODE_OLD_HEADER : MODE_CURRENT;
  return true;
}

// A failed read reports the first reason the source recorded. The readers return
// DS_TEXT_BAD_HEADER without coming here, so the message of an earlier read then still stands.
DSTextResult Finish(DSByteSource* src, bool ok) {
  if (ok) {
    g_lastError.clear();
    return DS_TEXT_OK;
  }
  g_lastError = src->error != nullptr ? src->error : "the text is damaged";
  return DS_TEXT_DAMAGED;
}

bool ReadRecords(DSByteSource* src, ScriptValue* records, int32_t n, ReadMode mode) {
  for (int32_t i = 0; i < n; ++i)
    if (!ReadRecord(src, &records[i], mode)) return false;
  return true;
}

char* Finalize(const DSByteSink& sink) { return sink.ToHexText(); }

}  // namespace

// The pointer leads into the shared string, so it holds only until the next read reaches Finish;
// copy the text to keep it.
const char* DSText_LastError() { return g_lastError.c_str(); }

void ScriptValue_WriteToStream(DSByteSink* sink, const ScriptValue* value) { WriteValue(sink, value, 0); }

char* CDS_Stack::WriteText() const {
  DSByteSink sink;
  sink.I32(DS_HEADER_STACK);
  sink.I32(count_);
  for (int32_t i = 0; i < count_; ++i) WriteValue(&sink, &items_[i], 0);
  return Finalize(sink);
}

// After the swap, fresh holds the old contents and takes them along when it goes out of scope;
// after a failure it takes the half-read ones instead. The other readers follow the same pattern.
DSTextResult CDS_Stack::ReadText(const char* text, bool legacy) {
  DSByteSource src;
  src.FromHexText(text);
  ReadMode mode;
  if (!ReadHeader(&src, DS_HEADER_STACK, legacy, &mode)) return DS_TEXT_BAD_HEADER;
  CDS_Stack fresh;
  int32_t count;
  // A negative count is refused too. With 8 bytes left and records of at least 4, a count of 2
  // passes and 3 does not, so ResetTo is not asked for more slots than the text could fill.
  bool ok = src.I32(&count) && src.CountFits(count, MinRecordBytes(mode), "the count is larger than the text holds");
  if (ok) {
    fresh.ResetTo(count);
    ok = ReadRecords(&src, fresh.items_, count, mode);
  }
  if (ok) Swap(&fresh);
  return Finish(&src, ok);
}

char* CDS_Queue::WriteText() const {
  DSByteSink sink;
  sink.I32(DS_HEADER_QUEUE);
  sink.I32(tail_);
  sink.I32(head_);
  sink.I32(capacity_);
  // Every slot up to capacity_ is written, not just those in use, so that head_ and tail_ name the
  // same slots after reading.
  for (int32_t i = 0; i < capacity_; ++i) WriteValue(&sink, &items_[i], 0);
  return Finalize(sink);
}

DSTextResult CDS_Queue::ReadText(const char* text, bool legacy) {
  DSByteSource src;
  src.FromHexText(text);
  ReadMode mode;
  if (!ReadHeader(&src, DS_HEADER_QUEUE, legacy, &mode)) return DS_TEXT_BAD_HEADER;
  CDS_Queue fresh;
  int32_t tail, head, capacity;
  bool ok = src.I32(&tail) && src.I32(&head) && src.I32(&capacity);
  // Head 2, tail 5, capacity 8 passes; head 5, tail 2 is refused. Equal values are allowed.
  // Without this test the indices could lie outside the slots read below.
  if (ok && !(head >= 0 && head <= tail && tail <= capacity))
    ok = src.Fail("the queue's head, tail and capacity disagree");
  ok = ok && src.CountFits(capacity, MinRecordBytes(mode), "the capacity is larger than the text holds");
  if (ok) {
    fresh.ResetTo(tail, head, capacity);
    ok = ReadRecords(&src, fresh.items_, capacity, mode);
  }
  if (ok) Swap(&fresh);
  return Finish(&src, ok);
}

char* CDS_List::WriteText() const {
  DSByteSink sink;
  sink.I32(DS_HEADER_LIST);
  sink.I32(count_);
  for (int32_t i = 0; i < count_; ++i) WriteValue(&sink, &items_[i], 0);
  return Finalize(sink);
}

DSTextResult CDS_List::ReadText(const char* text, bool legacy) {
  DSByteSource src;
  src.FromHexText(text);
  ReadMode mode;
  if (!ReadHeader(&src, DS_HEADER_LIST, legacy, &mode)) return DS_TEXT_BAD_HEADER;
  CDS_List fresh;
  int32_t count;
  bool ok = src.I32(&count) && src.CountFits(count, MinRecordBytes(mode), "the count is larger than the text holds");
  if (ok) {
    fresh.ResetTo(count);
    ok = ReadRecords(&src, fresh.items_, count, mode);
  }
  if (ok) {
    Clear();  // the structures this list marked go with its old contents
    Swap(&fresh);
  }
  return Finish(&src, ok);
}

char* CDS_Priority::WriteText() const {
  DSByteSink sink;
  sink.I32(DS_HEADER_PRIORITY);
  sink.I32(count_);
  for (int32_t i = 0; i < count_; ++i) WriteValue(&sink, &priorities_[i], 0);
  for (int32_t i = 0; i < count_; ++i) WriteValue(&sink, &values_[i], 0);
  return Finalize(sink);
}

DSTextResult CDS_Priority::ReadText(const char* text, bool legacy) {
  DSByteSource src;
  src.FromHexText(text);
  ReadMode mode;
  if (!ReadHeader(&src, DS_HEADER_PRIORITY, legacy, &mode)) return DS_TEXT_BAD_HEADER;
  CDS_Priority fresh;
  int32_t count;
  // Each entry needs two records, a priority and a value. The count is widened before doubling
  // because 1500000000 * 2 does not fit in 32 bits.
  bool ok = src.I32(&count) && src.CountFits(static_cast<int64_t>(count) * 2, MinRecordBytes(mode),
                                             "the count is larger than the text holds");
  if (ok) {
    fresh.ResetTo(count);
    // All priorities come first and then all values, as WriteText puts them; the two halves of an
    // entry are joined again by their index.
    ok = ReadRecords(&src, fresh.priorities_, count, mode) && ReadRecords(&src, fresh.values_, count, mode);
  }
  if (ok) Swap(&fresh);
  return Finish(&src, ok);
}

char* CDS_Grid2D::WriteText() const {
  DSByteSink sink;
  sink.I32(DS_HEADER_GRID);
  sink.I32(width_);
  sink.I32(height_);
  // Cells go out column by column: a grid 2 wide and 3 high gives (0,0), (0,1), (0,2), (1,0),
  // (1,1), (1,2). They carry no coordinates, so ReadText must walk in the same order.
  for (int32_t x = 0; cells_ != nullptr && x < width_; ++x)
    for (int32_t y = 0; y < height_; ++y) WriteValue(&sink, Cell(x, y), 0);
  return Finalize(sink);
}

DSTextResult CDS_Grid2D::ReadText(const char* text, bool legacy) {
  DSByteSource src;
  src.FromHexText(text);
  ReadMode mode;
  if (!ReadHeader(&src, DS_HEADER_GRID, legacy, &mode)) return DS_TEXT_BAD_HEADER;
  int32_t width, height;
  bool ok = src.I32(&width) && src.I32(&height);
  if (ok && (width < 0 || height < 0)) ok = src.Fail("the grid has a negative size");
  // The product is taken in 64 bits: in 32 bits, 65536 by 65536 would wrap to 0 and pass.
  ok = ok && src.CountFits(static_cast<int64_t>(width) * height, MinRecordBytes(mode),
                           "the grid has more cells than the text holds");
  CDS_Grid2D fresh(0, 0);
  // Fail returns false, so this records the reason and leaves ok false in one step.
  if (ok) ok = fresh.SetSize(width, height) || src.Fail("the grid is too large");
  for (int32_t x = 0; ok && fresh.Cells() != nullptr && x < width; ++x)
    for (int32_t y = 0; ok && y < height; ++y) ok = ReadRecord(&src, fresh.Cell(x, y), mode);
  if (ok) Swap(&fresh);
  return Finish(&src, ok);
}

char* CDS_KeyMap::WriteText() const {
  DSByteSink sink;
  sink.I32(DS_HEADER_MAP);
  sink.I32(GetSize());
  // The size written above has to equal the number of nodes walked here, since the text has no end
  // mark for the entries.
  for (HashNode* n = FirstNode(); n != nullptr; n = NextNode(n)) {
    WriteValue(&sink, &EntryOf(n)->key, 0);
    WriteValue(&sink, &EntryOf(n)->value, 0);
  }
  return Finalize(sink);
}

namespace {

// Lower-case digits are refused here, unlike in FromHexText, which takes either case.
int OldDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One field of the old map text, up to the next ':' or ',' or the end: a double's bytes
// from the most significant down (missing low bytes zero) or the bytes of a text.
bool OldField(const char* text, std::size_t len, std::size_t* pos, bool isText, ScriptValue* out, DSByteSource* src) {
  std::size_t start = *pos;
  while (*pos < len && text[*pos] != ':' && text[*pos] != ',') ++*pos;
  std::size_t digits = *pos - start;
  // An even count keeps text[i + 1] inside the field in the loop below.
  if (digits % 2 != 0) return src->Fail("an old map field has an odd number of digits");
  // 16 digits are 8 bytes, which keeps the shift 56 - 8 * i from going negative.
  if (!isText && digits > 16) return src->Fail("an old map number has more than 16 digits");
  std::string bytes;
  for (std::size_t i = start; i < *pos; i += 2) {
    int hi = OldDigit(text[i]), lo = OldDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return src->Fail("an old map field holds a character that is no digit");
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  if (isText) {
    ScriptValue_SetString(out, bytes.c_str());
    return true;
  }
  uint64_t bits = 0;
  // The first byte lands in the top 8 bits, so "3FF0" becomes 3FF0000000000000, which is 1.0, and
  // an empty field becomes 0.
  for (std::size_t i = 0; i < bytes.size(); ++i) bits |= uint64_t(static_cast<uint8_t>(bytes[i])) << (56 - 8 * i);
  double d;
  std::memcpy(&d, &bits, 8);
  ScriptValue_SetReal(out, d);
  return true;
}

// An entry is a flag digit, a separator, a key and a value. Bit 1 of the flag makes the key a
// text, bit 2 the value. "3:6162:6364" stores "ab" with "cd": the key runs from position 2 to 6,
// the value from 7 to 11, where the text ends.
bool ReadOldMap(CDS_KeyMap* map, const char* text, DSByteSource* src) {
  std::size_t len = std::strlen(text), pos = 0;
  ScriptValue key, value;
  ScriptValue_InitUndefined(&key);
  ScriptValue_InitUndefined(&value);
  bool ok = true;
  while (ok) {
    int flag = text[pos] - '0';
    pos += 2;  // the flag and its ':' (only the first entry's is looked at)
    // Equality passes: the key field is then empty, and the test after it reports the missing
    // value.
    if (pos > len) {
      ok = src->Fail("an old map entry ends after its flag");
      break;
    }
    ok = OldField(text, len, &pos, (flag & 1) != 0, &key, src);
    if (ok && pos >= len) ok = src->Fail("an old map entry has no value");
    if (!ok) break;
    ++pos;
    ok = OldField(text, len, &pos, (flag & 2) != 0, &value, src);
    if (!ok) break;
    map->InsertUnchecked(&key, &value);
    // A single separator left at the end closes the map and does not start another entry.
    if (pos >= len || pos + 1 >= len) break;
    ++pos;
  }
  ScriptValue_Release(&key);
  ScriptValue_Release(&value);
  return ok;
}

}  // namespace

DSTextResult CDS_KeyMap::ReadText(const char* text) {
  // Both characters must exist before text[1] can tell the two forms apart.
  if (text == nullptr || text[0] == '\0' || text[1] == '\0') return DS_TEXT_BAD_HEADER;
  CDS_KeyMap fresh(static_cast<int32_t>(BucketMask() + 1));
  DSByteSource src;
  bool ok;
  // A hex text has a digit here, since header 402 is written as "92010000"; the old form has the
  // ':' after its first flag.
  if (text[1] == ':') {
    ok = ReadOldMap(&fresh, text, &src);
  } else {
    src.FromHexText(text);
    ReadMode mode;
    if (!ReadHeader(&src, DS_HEADER_MAP, false, &mode)) return DS_TEXT_BAD_HEADER;
    int32_t count;
    // An entry is at least two kind words, one for the key and one for the value, hence 8 bytes.
    ok = src.I32(&count) && src.CountFits(count, 8, "the count is larger than the text holds");
    ScriptValue key, value;
    ScriptValue_InitUndefined(&key);
    ScriptValue_InitUndefined(&value);
    for (int32_t i = 0; ok && i < count; ++i) {
      ok = ReadValue(&src, &key, MODE_CURRENT, 0) && ReadValue(&src, &value, MODE_CURRENT, 0);
      if (ok) fresh.Add(&key, &value);  // a repeated key keeps its first value
    }
    // Reached after a failed record as well, because the loop ends through ok and does not return.
    ScriptValue_Release(&key);
    ScriptValue_Release(&value);
  }
  if (ok) {
    ClearValues();  // marked structures of the old entries stay in their tables
    Swap(&fresh);
  }
  return Finish(&src, ok);
}
