/*
 * Checks the digest and base64 builtins by calling them by name through the builtin harness and
 * comparing the returned texts with known values. One fixture covers builtins that work on a text
 * argument, and file digests whose file is missing. The other builds on the IO fixture, so that
 * real files can be put in the bundle and save areas before the digests are asked for. Both
 * register the builtins in SetUp, which has to come before the first call by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/builtins_digest.h"
#include "support/run_error_capture.h"
#include "support/builtin_harness.h"
#include "support/io_fixture.h"

#include <cstdio>

namespace {

class DigestBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { EnsureRegistered("base64_encode", RegisterDigestBuiltins); }
  static std::string S(const char* name, const TestValue& arg) { return CallBuiltin(name, {arg}).Text(); }
  RunErrorCapture errors_;
};

TEST_F(DigestBuiltins, Digests) {
  struct Case {
    const char* name;
    const char* text;
    const char* digest;
  } cases[] = {
      {"md5_string_utf8", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"md5_string_utf8", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"sha1_string_utf8", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"sha1_string_utf8", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      // "abc" as 16-bit units: 61 00 62 00 63 00.
      {"md5_string_unicode", "abc", "ce1473cf80c6b3fda8e3dfc006adc315"},
      {"sha1_string_unicode", "abc", "9f04f41a848514162050e3d68c1a7abb441dc2b5"},
      // The euro sign (three UTF-8 bytes) digests as the two bytes AC 20.
      {"md5_string_unicode", "\xE2\x82\xAC", "94a4e171de16580742c4d141e6607bf7"},
      {"md5_string_unicode", "", "d41d8cd98f00b204e9800998ecf8427e"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.digest, S(c.name, c.text)) << c.name << " " << c.text;
}

TEST_F(DigestBuiltins, Base64RoundTrip) {
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"h\xC3\xA9", "aMOp"}};
  // The last row is three bytes, 68 C3 A9, so it fills one group of four characters and needs no
  // padding.
  for (const Case& c : cases) {
    EXPECT_EQ(c.encoded, S("base64_encode", c.text));
    EXPECT_EQ(c.text, S("base64_decode", c.encoded));
  }
  EXPECT_EQ("f", S("base64_decode", "Zg==Zm9v"));  // decoding stops at the first "="
  EXPECT_EQ("fo", S("base64_decode", "Zm8*Zm9v"));  // and at a character outside the alphabet
  EXPECT_EQ("a", S("base64_decode", "YQBi"));       // bytes "a", 0, "b" end at the zero byte
  // 3000 is a multiple of three, so the encoded text is 4000 characters with no "=" to end
  // decoding early.
  std::string long_text(3000, 'z');
  EXPECT_EQ(long_text, S("base64_decode", S("base64_encode", long_text)));
}

TEST_F(DigestBuiltins, FilesThatAreNowhereGiveTheEmptyText) {
  // An empty result can't be mistaken for a digest: even zero bytes of input digest to a full row
  // of hex digits.
  EXPECT_EQ("", S("md5_file", "no_such_file.txt"));
  EXPECT_EQ("", S("sha1_file", "no_such_file.txt"));
  EXPECT_TRUE(errors_.Empty());
}

}  // namespace

namespace {

class DigestFileBuiltins : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    EnsureRegistered("base64_encode", RegisterDigestBuiltins);
  }
  static void Write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed assertion here returns from this helper only; the calling test carries on.
    ASSERT_NE(nullptr, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  RunErrorCapture errors_;
};

TEST_F(DigestFileBuiltins, TheSaveAreaIsSearchedBeforeTheBundle) {
  Write(Bundle("only_bundle.txt"), "abc");
  // The two copies differ, so the digest of "abc" can only come from the save area's file.
  Write(Bundle("both.txt"), "from the bundle");
  Write(Save("both.txt"), "abc");
  for (const char* name : {"only_bundle.txt", "both.txt"}) {
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", CallBuiltin("md5_file", {TestValue(name)}).Text()) << name;
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", CallBuiltin("sha1_file", {TestValue(name)}).Text()) << name;
  }
  EXPECT_TRUE(errors_.Empty());
}

}  // namespace
