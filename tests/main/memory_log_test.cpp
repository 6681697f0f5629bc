/*
 * Runs the memory log against a real file and decodes the bytes it wrote, so the record layout is
 * checked independently of the logger. The fixture opens a log and turns the context labels on; a
 * test then allocates, frees or notes events, flushes, and reads the file back as tagged records.
 * The flush has to come before the reading, since records wait in a buffer until then or until it
 * fills. The last tests cover the log while off, its command-line switch and the Murmur3 hash.
 */
#include "core/memory_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <cstdint>
#include <algorithm>
#include <utility>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "core/memory_manager.h"
#include "core/murmur3.h"
#include "value/script_value.h"
#include "value/text_format.h"

namespace {

// A record read back: a four-letter tag and its payload. In an ALLC payload words 0 and 1 are the
// address, 2 the size, 4 the context's name id and 5 the number of frames; a FREE payload is the
// address alone.
struct LogRecord {
  std::string tag;
  std::vector<unsigned char> payload;
  // Builds the little-endian word from its top byte down: 2C 01 00 00 gives 300. at() throws on a
  // payload too short for the word, which fails the test instead of reading past the end.
  uint32_t Word(std::size_t i) const {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | payload.at(i * 4 + static_cast<std::size_t>(b));
    return v;
  }
  // The high word comes first, although the bytes inside each word are low byte first.
  uint64_t Address(std::size_t firstWord) const { return (uint64_t{Word(firstWord)} << 32) | Word(firstWord + 1); }
  std::string Text() const { return std::string(payload.begin(), payload.end()); }
};

// Each record is a tag, a four-byte little-endian length and that many bytes. A record cut short
// ends the reading and is dropped, and a file that cannot be opened gives no records.
std::vector<LogRecord> ReadRecords(const std::string& path) {
  std::vector<LogRecord> records;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return records;
  for (;;) {
    char tag[4];
    unsigned char len[4];
    if (std::fread(tag, 1, 4, f) != 4 || std::fread(len, 1, 4, f) != 4) break;
    // The top byte is widened before the shift, because 0x80 or more shifted by 24 does not fit an
    // int.
    uint32_t n = len[0] | (len[1] << 8) | (len[2] << 16) | (uint32_t{len[3]} << 24);
    LogRecord r{std::string(tag, 4), std::vector<unsigned char>(n)};
    if (n && std::fread(r.payload.data(), 1, n, f) != n) break;
    records.push_back(std::move(r));
  }
  std::fclose(f);
  return records;
}

std::size_t FileSize(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  return static_cast<std::size_t>(n);
}

// Gives the first match, which may be an older block if the address was used again. The result
// points into records and lasts no longer than that vector.
const LogRecord* FindAlloc(const std::vector<LogRecord>& records, const void* address) {
  for (const LogRecord& r : records)
    if (r.tag == "ALLC" && r.Address(0) == reinterpret_cast<uintptr_t>(address)) return &r;
  return nullptr;
}

class MemLogTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = testing::TempDir() + "memlog_" + std::to_string(getpid()) + ".bin";
    ASSERT_TRUE(MemLog_Open(path_.c_str()));
    CallContext_SetLabelsOn(true);
  }
  void TearDown() override {
    CallContext_SetLabelsOn(false);
    // A test may have pointed this at an entry on its own stack, which is gone by now.
    g_CurrentBuiltin = nullptr;
    MemLog_Close();
    std::remove(path_.c_str());
  }
  std::string path_;
};

// A value's text is held in a block of its length and the end byte, as the log tells.
TEST_F(MemLogTest, ValueTextTakesItsLengthAndItsEnd) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 12.5);
  char* text = ScriptValue_ToNewCString(&v);
  ASSERT_NE(nullptr, text);
  const std::size_t length = std::strlen(text);
  EXPECT_LT(0u, length);
  MemLog_Flush();
  std::vector<LogRecord> records = ReadRecords(path_);
  // The last record at the address: a block freed on the way may have had it before.
  const LogRecord* allc = nullptr;
  for (const LogRecord& r : records)
    if (r.tag == "ALLC" && r.Address(0) == reinterpret_cast<uintptr_t>(text)) allc = &r;
  MemoryManager_Free(text);
  ASSERT_NE(nullptr, allc);
  EXPECT_EQ(length + 1, allc->Word(2));
}

TEST_F(MemLogTest, FileIsCreatedEmptyAtOnce) { EXPECT_EQ(0u, FileSize(path_)); }

TEST_F(MemLogTest, AllocationUnderABuiltinIsNamedByIt) {
  BuiltinEntry entry{};
  std::strcpy(entry.name, "ds_map_create");
  g_CurrentBuiltin = &entry;
  void* first = MM_Alloc(40);
  void* second = MM_Alloc(300);
  g_CurrentBuiltin = nullptr;
  MemoryManager_Free(first);
  MemoryManager_Free(second);
  MemLog_Flush();

  std::vector<LogRecord> records = ReadRecords(path_);
  // The name comes just before the first record that uses it, and only once.
  std::size_t names = 0, firstName = records.size();
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].tag == "NAME" && records[i].Text() == "ds_map_create") {
      ++names;
      firstName = std::min(firstName, i);
    }
  ASSERT_EQ(1u, names);
  ASSERT_LT(firstName + 1, records.size());
  const LogRecord& allc = records[firstName + 1];
  EXPECT_EQ("ALLC", allc.tag);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first), allc.Address(0));
  EXPECT_EQ(40u, allc.Word(2));
  EXPECT_EQ(0u, allc.Word(3));
  EXPECT_EQ(static_cast<uint32_t>(MemLog_NameId("ds_map_create")), allc.Word(4));
  EXPECT_EQ(0u, allc.Word(5));  // no frames
  EXPECT_EQ(24u, allc.payload.size());

  const LogRecord* big = FindAlloc(records, second);
  ASSERT_NE(nullptr, big);
  EXPECT_EQ(300u, big->Word(2));
  EXPECT_EQ(allc.Word(4), big->Word(4));

  bool freed = false;
  for (const LogRecord& r : records)
    if (r.tag == "FREE" && r.Address(0) == reinterpret_cast<uintptr_t>(first)) {
      EXPECT_EQ(8u, r.payload.size());
      freed = true;
    }
  EXPECT_TRUE(freed);
}

TEST_F(MemLogTest, ContextComesFromTheLabelStackWhenNoBuiltinRuns) {
  CallContext_Push("WAD file");
  void* labelled = MM_Alloc(20);
  CallContext_Pop();
  CallContext_SetLabelsOn(false);
  void* unlabelled = MM_Alloc(20);
  // Both blocks are held until here, so they cannot share an address and each is found by its own.
  MemoryManager_Free(labelled);
  MemoryManager_Free(unlabelled);
  MemLog_Flush();
  std::vector<LogRecord> records = ReadRecords(path_);
  const LogRecord* a = FindAlloc(records, labelled);
  ASSERT_NE(nullptr, a);
  CallContext_SetLabelsOn(true);
  EXPECT_EQ(static_cast<uint32_t>(MemLog_NameId("WAD file")), a->Word(4));
  // Without labels on the allocating thread the context is -1 (whatever has been freed meanwhile).
  bool found = false;
  for (const LogRecord& r : records)
    if (r.tag == "ALLC" && r.Address(0) == reinterpret_cast<uintptr_t>(unlabelled) && &r != a) {
      EXPECT_EQ(0xFFFFFFFFu, r.Word(4));
      found = true;
    }
  EXPECT_TRUE(found);
}

TEST_F(MemLogTest, EventsCarryTheirTextWithoutTerminator) {
  MemLog_Event("SwitchRoom to %s", "rSpace");
  std::string longText(700, 'e');
  MemLog_Event("%s", longText.c_str());
  MemLog_Flush();
  std::vector<LogRecord> records = ReadRecords(path_);
  std::vector<std::string> events;
  for (const LogRecord& r : records)
    if (r.tag == "EVNT") events.push_back(r.Text());
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ("SwitchRoom to rSpace", events[0]);
  // The 700 characters are cut to the first 511.
  EXPECT_EQ(std::string(511, 'e'), events[1]);
}

TEST_F(MemLogTest, NameIdsCountFromZeroInOrderOfFirstUse) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 100; ++i) ids.push_back(MemLog_NameId(("name" + std::to_string(i)).c_str()));
  for (int i = 0; i < 100; ++i) {
    // Compared with the first id and not with 0, so a name noted before the loop would not matter.
    EXPECT_EQ(ids[0] + i, ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(ids[static_cast<std::size_t>(i)], MemLog_NameId(("name" + std::to_string(i)).c_str()));
  }
  EXPECT_EQ(-1, MemLog_NameId(nullptr));
}

TEST_F(MemLogTest, FullBufferIsAppendedToTheFile) {
  // 32-byte ALLC and 16-byte FREE records: 30,000 pairs pass the 1 MB buffer.
  for (int i = 0; i < 30000; ++i) MemoryManager_Free(MM_Alloc(8));
  std::size_t before = FileSize(path_);
  // One pair takes 48 bytes, so the loop logs at least 1,440,000: the buffer of 1,048,576 has gone
  // to the file once and the rest still waits for the flush.
  EXPECT_GT(before, 0u);
  EXPECT_LE(before, 1048576u);
  MemLog_Flush();
  EXPECT_GT(FileSize(path_), before);
  std::vector<LogRecord> records = ReadRecords(path_);
  EXPECT_GE(records.size(), 60000u);
}

TEST(MemLog, NothingIsRecordedWhileOff) {
  EXPECT_FALSE(MemLog_IsOn());
  EXPECT_EQ(-1, MemLog_NameId("x"));
  MemLog_Event("ignored");
  EXPECT_FALSE(MemLog_Open(""));
  EXPECT_FALSE(MemLog_Open("/nonexistent-folder/x/memlog.bin"));
  EXPECT_FALSE(MemLog_IsOn());
}

TEST(MemLog, InitReadsTheSwitch) {
  std::string path = testing::TempDir() + "memlog_init_" + std::to_string(getpid()) + ".bin";
  std::string a0 = "runner", a1 = "-memlog", a2 = path;
  char* argv[] = {a0.data(), a1.data(), a2.data()};
  MemoryManager_Init(3, argv);
  EXPECT_TRUE(MemLog_IsOn());
  MemLog_Close();
  std::remove(path.c_str());
}

struct MurmurCase {
  const char* text;
  uint32_t seed;
  uint32_t expected;
};

const MurmurCase kMurmur[] = {
    {"", 0, 0},
    {"", 1, 0x514E28B7u},
    {"hello", 0, 0x248BFA47u},
    {"The quick brown fox jumps over the lazy dog", 0, 0x2E4FF723u},
};

TEST(Murmur3, KnownValues) {
  for (const MurmurCase& c : kMurmur) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, Hash_Murmur3(c.text, std::strlen(c.text), c.seed));
    // Hash_Murmur3String takes no seed and matches the seed 0 results, so the seed 1 row is left
    // out.
    if (c.seed == 0) {
      EXPECT_EQ(c.expected, Hash_Murmur3String(c.text));
    }
  }
  EXPECT_EQ(0u, Hash_Murmur3String(nullptr));
}

}  // namespace
