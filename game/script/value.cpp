#include "game/script/value.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "value/ref_array.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "value/value_ops.h"

namespace game {
namespace {

ScriptValue* Mutable(const Value& v) { return const_cast<ScriptValue*>(v.Raw()); }

}  // namespace

namespace {

// The holders of texts made lately, by the address of the characters they were made from. Game
// code makes a value of the same text written in its code at every turn (state names, log
// channels, control names); sharing the holder made the first time spares a copy of the text and
// two blocks of the memory manager each time. The address only finds the entry: the characters
// are compared, so a buffer reused for another text makes a holder of its own. Holders are never
// written once made, so a shared one is as good as a fresh one.
struct TextHolderCache {
  static constexpr int kEntries = 512;
  struct Entry {
    const char* from = nullptr;
    RefString* holder = nullptr;
    uint64_t made = 0;  // the mark current when it was made (see MarkRecentTexts)
  } entries[kEntries];
  uint64_t mark = 0;
  Entry& For(const char* text) { return entries[(reinterpret_cast<uintptr_t>(text) >> 3) % kEntries]; }
};
TextHolderCache g_TextHolders;

}  // namespace

uint64_t MarkRecentTexts() { return ++g_TextHolders.mark; }

// Only holders made since the mark are let go of: they are known to be alive, being of the caller's
// own piece of work, where one kept from before may be of a world that is gone (a test's).
void ForgetRecentTextsSince(uint64_t mark) {
  for (TextHolderCache::Entry& e : g_TextHolders.entries) {
    if (!e.holder || e.made < mark) continue;
    RefString_Release(e.holder);
    e = TextHolderCache::Entry{};
  }
}

Value::Value(const char* text) {
  if (!text) text = "";
  TextHolderCache::Entry& e = g_TextHolders.For(text);
  if (e.from == text && std::strcmp(e.holder->text, text) == 0) {
    ++e.holder->refCount;
    v_.i64 = 0;
    v_.str = e.holder;
    v_.flags = 0;
    v_.kind = KIND_STRING;
    return;
  }
  v_.flags = 0;
  v_.kind = KIND_STRING;
  v_.str = nullptr;
  ScriptValue_InitString(&v_, text);
  // Kept only when the holder and its characters could be made.
  if (v_.str && v_.str->text) {
    if (e.holder) RefString_Release(e.holder);
    ++v_.str->refCount;
    e.from = text;
    e.holder = v_.str;
    e.made = g_TextHolders.mark;
  }
}

Value Value::Int64(int64_t i) {
  Value v;
  ScriptValue_InitInt64(&v.v_, i);
  return v;
}


double Value::OtherReal() const { return IsNumber() || IsString() ? ScriptValue_ToReal(Mutable(*this)) : 0.0; }
int64_t Value::OtherInt() const { return IsNumber() || IsString() ? ScriptValue_ToInt64(Mutable(*this)) : 0; }
std::string Value::Text() const {
  return IsString() ? std::string(ScriptValue_GetText(&v_) ? ScriptValue_GetText(&v_) : "")
                    : ScriptValue_ToStdString(Mutable(*this));
}

Value Value::operator[](const Value& i) const {
  Value out;
  ScriptValue_ReadElement(out.Raw(), Mutable(*this), static_cast<int32_t>(i.Int()));
  return out;
}

void Value::Set(const Value& i, const Value& element) {
  ScriptValue_WriteElement(&v_, Mutable(element), static_cast<int32_t>(i.Int()));
}

Value Value::At(const Value& row, const Value& column) const {
  Value out;
  ScriptValue_ReadElement(out.Raw(), Mutable(*this),
                          ArrayIndex_Pack(static_cast<int32_t>(row.Int()), static_cast<int32_t>(column.Int())));
  return out;
}

void Value::Set(const Value& row, const Value& column, const Value& element) {
  ScriptValue_WriteElement(&v_, Mutable(element),
                           ArrayIndex_Pack(static_cast<int32_t>(row.Int()), static_cast<int32_t>(column.Int())));
}

int32_t Value::Length() const {
  if (!IsArray() || !v_.arr || v_.arr->rowCount < 1 || !v_.arr->rows) return 0;
  return v_.arr->rows[0].length;
}

Value detail::ArithmeticGeneral(const Value& a, const Value& b,
                                ScriptValue* (*general)(ScriptValue*, ScriptValue*, ScriptValue*)) {
  ScriptValue r;
  general(&r, Mutable(a), Mutable(b));
  return Value::Adopt(&r);
}

Value operator-(const Value& a) { return Value(0.0) - a; }

Value Mod(const Value& a, const Value& b) { return Value(std::fmod(a.Real(), b.Real())); }


}  // namespace game
