// Base64 texts and MD5 / SHA-1 digests of texts and files as lower-case hex strings.
#include <cstring>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "io/builtins_digest.h"
#include "io/digest_text.h"
#include "io/file_slots.h"
#include "core/base64.h"

namespace {

// Turns a null text into an empty one, because the callers run strlen on it or hand it on as a C
// string.
const char* Text(ScriptValue* args, int i) {
  const char* text = Arg_GetString(args, i);
  return text ? text : "";
}

void SetText(ScriptValue* result, const std::string& text) { ScriptValue_SetString(result, text.c_str()); }

void F_Base64Encode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  // Five characters give (5 + 2) / 3 = 2 groups, so 2 * 4 + 1 = 9 bytes: eight of base64 and the
  // NUL.
  size_t length = std::strlen(text);
  // Room for every group of four, the padding and the NUL.
  std::vector<char> encoded((length + 2) / 3 * 4 + 1, '\0');
  Base64_Encode(reinterpret_cast<const unsigned char*>(text), length, encoded.data());
  ScriptValue_SetString(result, encoded.data());
}

void F_Base64Decode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  // Four base64 characters hold at most three bytes, and the extra 4 keep zeros after them. Eight
  // characters give 8 * 3 / 4 + 4 = 10: up to six decoded bytes, then zeros that end the C string
  // made below.
  size_t capacity = std::strlen(text) * 3 / 4 + 4;
  std::vector<unsigned char> bytes(capacity, 0);
  Base64_Decode(text, capacity, bytes.data(), true);
  // The decoded bytes end at the first zero byte.
  ScriptValue_SetString(result, reinterpret_cast<const char*>(bytes.data()));
}

// Hashes the UTF-16 form, so the digest differs from that of md5_string_utf8 for the same text.
// The length must come from size(): plain ASCII in UTF-16 has a zero byte in each unit, where
// strlen would stop.
void F_MD5StringUnicode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::string units = Digest_TextAsUTF16(Text(args, 0));
  SetText(result, Digest_MD5Hex(units.data(), units.size()));
}

// Hashes the text's bytes as they are, without the terminating NUL.
void F_MD5StringUTF8(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  SetText(result, Digest_MD5Hex(text, std::strlen(text)));
}

// Digest of a file found in the save area, then the bundle; "" when it is in neither.
void FileDigest(ScriptValue* result, ScriptValue* args, bool (*digest)(const char*, std::string*)) {
  const char* name = Text(args, 0);
  char path[4096];
  std::string hex;
  // The digest runs only when the name was resolved, since `path` is not initialised before that.
  // Clearing also drops anything a failed digest may have left in `hex`.
  if (!File_ResolveForReading(name, path, sizeof path) || !digest(path, &hex)) hex.clear();
  SetText(result, hex);
}

void F_MD5File(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FileDigest(result, args, Digest_FileMD5Hex);
}

// The same UTF-16 conversion as for MD5, so both digests cover the same bytes.
void F_SHA1StringUnicode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::string units = Digest_TextAsUTF16(Text(args, 0));
  SetText(result, Digest_SHA1Hex(units.data(), units.size()));
}

void F_SHA1StringUTF8(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* text = Text(args, 0);
  SetText(result, Digest_SHA1Hex(text, std::strlen(text)));
}

// Differs from F_MD5File only in the function passed on.
void F_SHA1File(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  FileDigest(result, args, Digest_FileSHA1Hex);
}

}  // namespace

void RegisterDigestBuiltins() {
  BuiltinTable_Add("base64_encode", F_Base64Encode, 1, false);
  BuiltinTable_Add("base64_decode", F_Base64Decode, 1, false);
  BuiltinTable_Add("md5_string_unicode", F_MD5StringUnicode, 1, false);
  BuiltinTable_Add("md5_string_utf8", F_MD5StringUTF8, 1, false);
  BuiltinTable_Add("md5_file", F_MD5File, 1, false);
  BuiltinTable_Add("sha1_string_unicode", F_SHA1StringUnicode, 1, false);
  BuiltinTable_Add("sha1_string_utf8", F_SHA1StringUTF8, 1, false);
  BuiltinTable_Add("sha1_file", F_SHA1File, 1, false);
}
