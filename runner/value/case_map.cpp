/*
 * Case mapping runs one character at a time: decode from UTF-8, map through a function pointer,
 * encode again and append. ASCII is mapped by arithmetic, and the C library's tables are asked
 * only from 0x80 up.
 */
#include "value/case_map.h"

#include <locale.h>
#include <wctype.h>

#include "value/utf8.h"

namespace {

// The C library's Unicode tables, through a locale object of our own: the process locale
// is never switched. Without "C.UTF-8" only A-Z and a-z map.
locale_t UnicodeLocale() {
  // Created on first use and kept for the life of the process; a failed creation is kept too, so
  // it is not retried.
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

// A mapping above 0xFFFF keeps the original, since cutting it to 16 bits would name an unrelated
// character.
uint16_t Narrow(uint16_t original, wint_t mapped) {
  return mapped <= 0xFFFF ? static_cast<uint16_t>(mapped) : original;
}

std::string MapText(const char* text, uint16_t (*map)(uint16_t)) {
  std::string out;
  if (!text) return out;
  out.reserve(std::char_traits<char>::length(text));
  // Three bytes are enough: 0xFFFF, the largest 16-bit value, encodes to three.
  char bytes[3];
  while (*text != 0) {
    char* end = bytes;
    UTF8_EncodeChar(&end, map(UTF8_DecodeChar(&text)));
    out.append(bytes, static_cast<size_t>(end - bytes));
  }
  return out;
}

}  // namespace

uint16_t CaseMap_Lower(uint16_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<uint16_t>(c + 32) : c;
  locale_t locale = UnicodeLocale();
  if (!locale || (c >= 0xD800 && c <= 0xDFFF)) return c;
  return iswupper_l(c, locale) ? Narrow(c, towlower_l(c, locale)) : c;
}

uint16_t CaseMap_Upper(uint16_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<uint16_t>(c - 32) : c;
  locale_t locale = UnicodeLocale();
  if (!locale || (c >= 0xD800 && c <= 0xDFFF)) return c;
  return iswlower_l(c, locale) ? Narrow(c, towupper_l(c, locale)) : c;
}

std::string String_ToLower(const char* text) { return MapText(text, CaseMap_Lower); }
std::string String_ToUpper(const char* text) { return MapText(text, CaseMap_Upper); }
