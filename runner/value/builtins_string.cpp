// String builtins: formatting, character codes, search, copy, edit, case and filters.
// Positions count characters from 1; a missing text counts as the empty text.
#include <cstring>
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "value/case_map.h"
#include "value/builtins_math_group.h"
#include "value/string_ops.h"
#include "value/text_format.h"
#include "value/utf8.h"

namespace {

// Turns a null text into the empty one, so the helpers and std::strlen below always get a valid
// pointer.
const char* Text(ScriptValue* args, int i) {
  const char* text = Arg_GetString(args, i);
  return text ? text : "";
}

// Hands over a plain C string, so the text ends at its first zero byte even if the std::string
// goes on after it.
void SetText(ScriptValue* result, const std::string& text) { ScriptValue_SetString(result, text.c_str()); }

// Limits a 64-bit value to the int range instead of letting the cast cut off its high bits:
// 3000000000 gives 2147483647.
int ClampToInt(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int>(v); }

// A string comes back unchanged, and the width and decimals arguments aren't even read. Other
// values are converted to a real and formatted.
void F_StringFormat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (args[0].kind == KIND_STRING) {
    ScriptValue_Assign(result, &args[0]);
    return;
  }
  double value = Arg_GetReal(args, 0);
  int32_t total = Arg_GetInt32(args, 1);
  int32_t decimals = Arg_GetInt32(args, 2);
  // The width covers the decimals too: total 5 with 2 decimals gives 7. The sum is made in 64 bits
  // because two large int32 values could overflow before the clamp saw them.
  int width = ClampToInt(static_cast<int64_t>(total) + decimals);
  SetText(result, Format_FixedPoint(value, width, decimals));
}

void F_Chr(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, String_Chr(Arg_GetInt32(args, 0)));
}

void F_AnsiChar(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, String_AnsiChar(Arg_GetInt32(args, 0)));
}

// A missing text reaches the helper as the empty one, never as null.
void F_Ord(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, String_Ord(Text(args, 0)));
}

// Counts characters, not bytes: a single "é" in UTF-8 has length 1 here and 2 in
// string_byte_length.
void F_StringLength(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, UTF8_Length(Text(args, 0)));
}

// The text to find comes first, the text to search second. The helper counts from 0, so adding 1
// turns a match at the very start into 1 and a -1 into 0.
void F_StringPos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* needle = Text(args, 0);
  const char* text = Text(args, 1);
  ScriptValue_SetReal(result, UTF8_StringPos(needle, text) + 1);
}

// Index and count go on as read; any limiting to the text's length is up to String_Copy.
void F_StringCopy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  int32_t index = Arg_GetInt32(args, 1);
  int32_t count = Arg_GetInt32(args, 2);
  SetText(result, String_Copy(text, index, count));
}

void F_StringCharAt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  SetText(result, String_CharAt(text, Arg_GetInt32(args, 1)));
}

// Gives the character as a number, where string_char_at gives it as text.
void F_StringOrdAt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  ScriptValue_SetReal(result, String_OrdAt(text, Arg_GetInt32(args, 1)));
}

// std::strlen stops at the first zero byte and doesn't count it.
void F_StringByteLength(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, static_cast<double>(std::strlen(Text(args, 0))));
}

void F_StringByteAt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  ScriptValue_SetReal(result, String_ByteAt(text, Arg_GetInt32(args, 1)));
}

void F_StringSetByteAt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  int32_t index = Arg_GetInt32(args, 1);
  int32_t byte = Arg_GetInt32(args, 2);
  std::string out;
  // The report doesn't end the call: result is set from out either way, so on failure the script
  // gets whatever the helper left there, starting from an empty string.
  if (!String_SetByteAt(text, index, byte, &out))
    RunError_Report("string_set_byte_at : index beyond end of string", false);
  SetText(result, out);
}

void F_StringDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  int32_t index = Arg_GetInt32(args, 1);
  int32_t count = Arg_GetInt32(args, 2);
  SetText(result, String_Delete(text, index, count));
}

// The argument order differs from string_copy and string_delete: the piece to insert is first, the
// text it goes into second and the position last.
void F_StringInsert(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* substring = Text(args, 0);
  const char* text = Text(args, 1);
  SetText(result, String_Insert(substring, text, Arg_GetInt32(args, 2)));
}

// The mapped text is a new string written to result; the argument keeps its own case.
void F_StringLower(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, String_ToLower(Text(args, 0)));
}

void F_StringUpper(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, String_ToUpper(Text(args, 0)));
}

// The count isn't checked here, so zero and negative counts reach String_Repeat as they are.
void F_StringRepeat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  SetText(result, String_Repeat(text, Arg_GetInt32(args, 1)));
}

// The two flags ask for letters and digits in that order. This builtin, string_digits and
// string_lettersdigits differ in nothing else.
void F_StringLetters(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, String_Filter(Text(args, 0), true, false));
}

void F_StringDigits(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, String_Filter(Text(args, 0), false, true));
}

void F_StringLettersDigits(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetText(result, String_Filter(Text(args, 0), true, true));
}

// Shares its helper with string_replace_all; only the last flag differs, false here and true
// there. The searched text comes first, unlike in string_pos.
void F_StringReplace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  const char* needle = Text(args, 1);
  const char* replacement = Text(args, 2);
  SetText(result, String_Replace(text, needle, replacement, false));
}

void F_StringReplaceAll(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  const char* needle = Text(args, 1);
  const char* replacement = Text(args, 2);
  SetText(result, String_Replace(text, needle, replacement, true));
}

// Takes its arguments in string_pos order: the text to find, then the text to search.
void F_StringCount(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* needle = Text(args, 0);
  const char* text = Text(args, 1);
  ScriptValue_SetReal(result, String_Count(needle, text));
}

}  // namespace

// None of these functions checks argc, so each count here has to cover the highest argument its
// function reads. string_format needs all 3 even for a string, since the kind is only known once
// the call is running.
void RegisterStringBuiltins() {
  BuiltinTable_Add("string_format", F_StringFormat, 3, false);
  BuiltinTable_Add("chr", F_Chr, 1, false);
  BuiltinTable_Add("ansi_char", F_AnsiChar, 1, false);
  BuiltinTable_Add("ord", F_Ord, 1, false);
  BuiltinTable_Add("string_length", F_StringLength, 1, false);
  BuiltinTable_Add("string_pos", F_StringPos, 2, false);
  BuiltinTable_Add("string_copy", F_StringCopy, 3, false);
  BuiltinTable_Add("string_char_at", F_StringCharAt, 2, false);
  BuiltinTable_Add("string_ord_at", F_StringOrdAt, 2, false);
  BuiltinTable_Add("string_byte_length", F_StringByteLength, 1, false);
  BuiltinTable_Add("string_byte_at", F_StringByteAt, 2, false);
  BuiltinTable_Add("string_set_byte_at", F_StringSetByteAt, 3, false);
  BuiltinTable_Add("string_delete", F_StringDelete, 3, false);
  BuiltinTable_Add("string_insert", F_StringInsert, 3, false);
  BuiltinTable_Add("string_lower", F_StringLower, 1, false);
  BuiltinTable_Add("string_upper", F_StringUpper, 1, false);
  BuiltinTable_Add("string_repeat", F_StringRepeat, 2, false);
  BuiltinTable_Add("string_letters", F_StringLetters, 1, false);
  BuiltinTable_Add("string_digits", F_StringDigits, 1, false);
  BuiltinTable_Add("string_lettersdigits", F_StringLettersDigits, 1, false);
  BuiltinTable_Add("string_replace", F_StringReplace, 3, false);
  BuiltinTable_Add("string_replace_all", F_StringReplaceAll, 3, false);
  BuiltinTable_Add("string_count", F_StringCount, 2, false);
}
