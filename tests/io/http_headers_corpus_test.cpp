// Replays the reply-header fuzzer's seeds under the sanitizers and checks the map each gives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/http_headers_fuzz_body.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

TEST(HttpHeadersCorpus, SeedsGiveTheFirstValueOfEachName) {
  const struct {
    const char* seed;
    Entries entries;
  } cases[] = {
      {"no_line_end", {{"Content-Length", "3"}}},
      // A line without ": " is no entry; the name may be empty and the value too.
      {"odd_lines", {{"X-Colons", "a: b: c"}, {"", "empty name"}, {"X-Empty", ""}}},
      {"plain_reply", {{"Content-Type", "text/plain"}, {"Content-Length", "12"}}},
      {"repeated_name", {{"Location", "/a"}, {"Set-Cookie", "a=1"}}},
  };
  const std::vector<CorpusSeed> seeds = FuzzCorpus_Read("http_headers");
  ASSERT_EQ(seeds.size(), std::size(cases));
  for (size_t i = 0; i < seeds.size(); ++i) {
    SCOPED_TRACE(seeds[i].name);
    ASSERT_EQ(seeds[i].name, cases[i].seed);
    const http_headers_fuzz::Read got = http_headers_fuzz::FuzzOne(seeds[i].bytes.data(), seeds[i].bytes.size());
    EXPECT_EQ(got.broken, "");
    EXPECT_EQ(got.entries, cases[i].entries);
  }
}

// Thousands of distinct names, as a reply at its size bound may hold: each is kept, in order.
TEST(HttpHeadersCorpus, ManyNamesAreAllKeptInOrder) {
  std::string raw;
  for (int i = 0; i < 6000; ++i) raw += "X-" + std::to_string(i) + ": " + std::to_string(i * 7) + "\r\n";
  raw += "X-17: later\r\n";
  const http_headers_fuzz::Read got =
      http_headers_fuzz::FuzzOne(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
  EXPECT_EQ(got.broken, "");
  ASSERT_EQ(got.entries.size(), 6000u);
  EXPECT_EQ(got.entries[17], (std::pair<std::string, std::string>{"X-17", "119"}));
  EXPECT_EQ(got.entries.back().first, "X-5999");
}

}  // namespace

namespace {

// Names and values reach scripts as texts: two names that differ only past a NUL are one name.
TEST(HttpHeadersCorpus, ANulByteEndsANameOrValue) {
  const std::string raw("X-A\0one: 1\r\nX-A\0two: 2\r\nX-B: cut\0here\r\n", 39);
  const http_headers_fuzz::Read got =
      http_headers_fuzz::FuzzOne(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
  EXPECT_EQ(got.broken, "");
  EXPECT_EQ(got.entries, (Entries{{"X-A", "1"}, {"X-B", "cut"}}));
}

}  // namespace
