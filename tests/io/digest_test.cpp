/*
 * Checks the MD5, SHA-1 and CRC-32 code against fixed digests, then the text and file helpers
 * built around it. The one-shot hex helpers serve as the reference for the other routes: MD5 fed
 * in pieces through its context, and files hashed by path. The SHA-1 context is also driven by
 * hand, in the order reset, input, result, to show what input after the result does.
 */
#include "io/digest_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/crc32.h"
#include "io/md5.h"
#include "io/sha1.h"

namespace {

std::string MD5Of(const std::string& s) { return Digest_MD5Hex(s.data(), s.size()); }
std::string SHA1Of(const std::string& s) { return Digest_SHA1Hex(s.data(), s.size()); }

// The last two texts, 62 and 80 bytes, do not fit in one 64-byte block together with the padding,
// so they cover the step to a second block.
TEST(MD5, StandardTestVectors) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
               {"a", "0cc175b9c0f1b6a831c399e269772661"},
               {"abc", "900150983cd24fb0d6963f7d28e17f72"},
               {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
               {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
               {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
               {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                "57edf4a22be3c955ac49da2e2107b67a"}};
  for (const Case& c : cases) EXPECT_EQ(c.digest, MD5Of(c.text)) << c.text;
}

TEST(MD5, PiecewiseInputGivesTheSameDigest) {
  std::string text(1000, 'x');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  MD5Context context;
  MD5_Init(&context);
  // The pieces grow by one byte each time: 44 of them cover 990 bytes and the next is cut to the
  // 10 left. They therefore end at shifting places within the 64-byte blocks, which exercises the
  // carrying over of partly filled blocks.
  for (size_t at = 0, step = 1; at < text.size(); at += step, step = step % 70 + 1) {
    MD5_Update(&context, text.data() + at, std::min(step, text.size() - at));
  }
  MD5_Final(&context);
  std::string hex;
  for (unsigned char byte : context.digest) {
    char pair[3];
    // The two-digit form keeps a leading zero, so byte 0x0c gives "0c" and the text stays 32
    // digits long.
    std::snprintf(pair, sizeof(pair), "%02x", byte);
    hex += pair;
  }
  EXPECT_EQ("303fb697b589019cb3edba04b794e575", hex);
  EXPECT_EQ(hex, MD5Of(text));
}

TEST(SHA1, StandardTestVectors) {
  // Padding takes at least 9 bytes, a marker and an 8-byte length. So 55 bytes just fill one block
  // (55 + 9 = 64), 56 spill into a second, and 64 are followed by a block of padding alone.
  struct Case {
    std::string text;
    const char* digest;
  } cases[] = {{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
               {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
               {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
               {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
               {std::string(55, 'b'), "4d055f5334ac4bca50260deff4707cd8d4fc1454"},
               {std::string(56, 'b'), "049adea016c8a8e3b7a9054aeeaa8643453bebd9"},
               {std::string(64, 'b'), "9d682ff9a7018603023176b8c12926c6a15510ee"}};
  for (const Case& c : cases) EXPECT_EQ(c.digest, SHA1Of(c.text)) << c.text.size();
}

TEST(SHA1, InputAfterTheResultCorruptsTheContext) {
  SHA1Context context;
  SHA1_Reset(&context);
  SHA1_Input(&context, "abc", 3);
  ASSERT_EQ(1, SHA1_Result(&context));
  EXPECT_EQ(0xA9993E36u, context.hash[0]);
  // This has to come before the "d" below: once input has corrupted the context, the result call
  // returns 0.
  SHA1_Input(&context, "", 0);  // a length of 0 is ignored
  EXPECT_EQ(1, SHA1_Result(&context));
  SHA1_Input(&context, "d", 1);
  EXPECT_EQ(0, SHA1_Result(&context));
}

TEST(CRC32, RunnerVariantHasNoFinalInversion) {
  EXPECT_EQ(0xCADBBE3Du, CRC32_Bytes("abc", 3));
  EXPECT_EQ(0xFFFFFFFFu, CRC32_Bytes("", 0));
}

// UTF-8 is decoded and written low byte first, with no mark or closing zero: E2 82 AC is U+20AC
// and becomes AC 20. The expected strings carry explicit lengths because their zero bytes would
// otherwise end them.
TEST(DigestText, UnicodeFormUsesTwoBytesPerCharacter) {
  EXPECT_EQ(std::string("a\0b\0", 4), Digest_TextAsUTF16("ab"));
  EXPECT_EQ(std::string("\xAC\x20", 2), Digest_TextAsUTF16("\xE2\x82\xAC"));
  EXPECT_EQ(std::string("\xE9\0", 2), Digest_TextAsUTF16("\xC3\xA9"));
  EXPECT_EQ("", Digest_TextAsUTF16(nullptr));
}

TEST(DigestText, FilesAreReadInPieces) {
  // The path must be a writable array, since mkstemp replaces the X's in place.
  char path[] = "/tmp/digest_test_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string content(5000, 'q');
  ASSERT_EQ(static_cast<ssize_t>(content.size()), write(fd, content.data(), content.size()));
  close(fd);
  std::string md5, sha1;
  ASSERT_TRUE(Digest_FileMD5Hex(path, &md5));
  ASSERT_TRUE(Digest_FileSHA1Hex(path, &sha1));
  EXPECT_EQ(MD5Of(content), md5);
  EXPECT_EQ(SHA1Of(content), sha1);
  unlink(path);
  // With the file gone, the helper reports failure rather than giving the digest of empty input.
  EXPECT_FALSE(Digest_FileMD5Hex(path, &md5));
}

}  // namespace
