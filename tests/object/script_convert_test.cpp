// ToNumber of the object runtime.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "object/script_convert.h"
#include "value/script_value.h"

namespace {

TEST(JSStringToNumber, Grammar) {
  const double nan = std::nan("");
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {" 12 ", 12},
      {"\t\n\v\f\r12\r\n", 12},
      {"12px", nan},
      {"", 0},
      {"   ", 0},
      {"0x1F", 31},
      {"0X10", 16},
      {"0xfF", 255},
      {"0x", nan},
      {"0xG", nan},
      {"0x1G", nan},
      {"0xFFFFFFFF", -1},
      {"0x80000000", -2147483648.0},
      {"0x123456789", 0x23456789},
      {"-Infinity", -INFINITY},
      {"+Infinity", INFINITY},
      {"Infinity", INFINITY},
      {" Infinity ", INFINITY},
      {"Infinite", nan},
      {"Infinityx", nan},
      {"I", nan},
      {".5", 0.5},
      {".", nan},
      {"-5", -5},
      {"+5.5e2", 550},
      {"1e3", 1000},
      {"1 2", nan},
      {"- 5", nan},
      {"abc", nan},
      {"\xC2\xA0" "7\xE2\x80\xA8", 7},         // no-break space and line separator
      {"\xE3\x80\x80" "8\xE2\x80\xA9", 8},     // ideographic space and paragraph separator
      {"\xE2", nan},                           // a lead byte cut short by the end of the text
      {"9\xE2\x80", nan},
  };
  for (const Case& c : cases) {
    double d = JS_StringToNumber(c.text);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(d)) << c.text << " gave " << d;
    else
      EXPECT_EQ(c.expected, d) << c.text;
  }
}

TEST(JSToNumber, ByKind) {
  struct Case {
    ScriptValue v;
    int result;
    double expected;  // NaN: expect NaN; the out value starts at -1
  };
  auto make = [](uint32_t kind, int64_t payload) {
    ScriptValue v;
    v.i64 = payload;
    v.flags = 0;
    v.kind = kind;
    return v;
  };
  ScriptValue real = make(KIND_REAL, 0);
  real.real = 2.5;
  ScriptValue boolean = make(KIND_BOOL, 0);
  boolean.real = 1.0;
  const Case cases[] = {
      {real, 0, 2.5},
      {boolean, 0, 1.0},
      {make(KIND_INT32, -3), 0, -3},
      {make(KIND_INT64, 1LL << 40), 0, 1099511627776.0},
      {make(KIND_UNDEFINED, 0), 0, std::nan("")},
      {make(KIND_NULL, 0), 0, 0},
      {make(KIND_STRING, 0), 0, 0},    // no holder: no text
      {make(KIND_OBJECT, 0), 1, -1},   // objects convert through the object runtime
      {make(KIND_ARRAY, 0), 0, -1},    // other kinds leave out untouched
      {make(KIND_UNSET, 0), 0, -1},
  };
  for (Case c : cases) {
    ScriptValue out;
    ScriptValue_InitReal(&out, -1);
    EXPECT_EQ(c.result, JS_ToNumber(&out, &c.v)) << c.v.kind;
    EXPECT_EQ(KIND_REAL, out.kind);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(out.real)) << c.v.kind;
    else
      EXPECT_EQ(c.expected, out.real) << c.v.kind;
  }
}

TEST(JSToNumber, StringIntoItself) {
  ScriptValue v;
  ScriptValue_InitString(&v, "0x20");
  v.flags = 0;
  EXPECT_EQ(0, JS_ToNumber(&v, &v));
  EXPECT_EQ(KIND_REAL, v.kind);
  EXPECT_EQ(32.0, v.real);
}

// Every character of the basic plane, in UTF-8, on both sides of a number: one the white-space
// test takes is skipped (the number reads 12), any other past ASCII makes the text no number. The
// rows come from the white-space test itself, so a character decoded to another code reads wrong.
TEST(JSStringToNumber, EachCharacterAroundANumberIsSkippedExactlyWhenItIsWhiteSpace) {
  auto utf8 = [](uint32_t c) {
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
  };
  int spaces = 0;
  for (uint32_t c = 1; c <= 0xFFFF; ++c) {
    const bool space = JS_IsWhiteSpace(c);
    if (!space && c < 0x80) continue;  // a digit, a sign or a point would join the number
    const std::string around = utf8(c);
    const double before = JS_StringToNumber((around + "12").c_str());
    const double after = JS_StringToNumber(("12" + around).c_str());
    if (space) {
      ++spaces;
      EXPECT_EQ(12.0, before) << std::hex << c;
      EXPECT_EQ(12.0, after) << std::hex << c;
    } else {
      EXPECT_TRUE(std::isnan(before)) << std::hex << c;
      EXPECT_TRUE(std::isnan(after)) << std::hex << c;
    }
  }
  EXPECT_GT(spaces, 20);
}

TEST(JSWhiteSpace, Characters) {
  for (uint32_t c : {9u, 10u, 11u, 12u, 13u, 32u, 160u, 0x1680u, 0x2000u, 0x200Au, 0x2028u, 0x2029u, 0x202Fu, 0x205Fu,
                     0x3000u, 0xD800u, 0xE000u})
    EXPECT_TRUE(JS_IsWhiteSpace(c)) << c;
  for (uint32_t c : {0u, 8u, 14u, 31u, 97u, 0x85u, 159u, 161u, 0x230Bu, 0x4E00u})
    EXPECT_FALSE(JS_IsWhiteSpace(c)) << c;
}

}  // namespace
