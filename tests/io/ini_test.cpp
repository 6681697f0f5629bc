/*
 * Checks INI documents both through CIniFile and through the script builtins built on it. The
 * direct tests parse a text, look up, write or delete entries, and often compare the serialised
 * form, which lists sections and keys in reverse, quotes each value and ends lines with CR LF. The
 * builtin tests work on one open document that lasts from an open call to ini_close, and compare
 * files in the save area and the bundle. Other tests compare heap totals before and after, or send
 * the fuzzer's seeds through a parse, a serialisation and a second parse.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "io/builtins_ini.h"
#include "io/ini_document.h"
#include "io/ini_file.h"
#include "core/memory_manager.h"
#include "platform/fs/fs.h"
#include "core/memory_manager.h"
#include "support/builtin_harness.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"
#include "tests/io/io_builtins.h"

namespace {

// Serialise hands over a buffer from the runner's heap that the caller must free, so it is copied
// into a std::string first.
std::string Serialised(CIniFile& ini) {
  char* text = ini.Serialise();
  std::string s = text;
  MemoryManager_Free(text);
  return s;
}

std::string Value(const CIniFile& ini, const char* section, const char* key) {
  return ini.ReadString(section, key, "<none>");
}

// Everything the runner's pools and large blocks hold now.
int64_t RunnerMemoryInUse() {
  // The sum adds pool counts to large-block bytes, so it is no size in itself; only equality or a
  // difference between two readings means something.
  int64_t total = MemoryManager_LargeBytesInUse();
  for (int pool = 0; pool <= 4; ++pool) {
    int64_t inUse = 0, free = 0;
    MemoryManager_PoolCounts(pool, &inUse, &free);
    total += inUse;
  }
  return total;
}

// A document parsed, read, written into and ended gives back everything it held: its text (short
// or long), its sections, keys and name. A game opens its settings this way over and over.
TEST(IniFile, AnEndedDocumentHoldsNoMemory) {
  for (const std::string& text : {std::string("[A]\nx=1\n"), "[A]\nx=" + std::string(5000, 'v') + "\n"}) {
    const int64_t before = RunnerMemoryInUse();
    // Twenty rounds make even a small leftover add up. The document is destroyed at the end of
    // each round, and the second parse runs on one that already holds entries.
    for (int i = 0; i < 20; ++i) {
      CIniFile ini;
      ini.ParseText(text.c_str());
      EXPECT_NE("<none>", Value(ini, "A", "x"));
      ini.WriteValue("B", "y", "2");
      ini.ParseText(text.c_str());
    }
    EXPECT_EQ(before, RunnerMemoryInUse()) << text.size() << " bytes of text";
  }
}

// Since one round trip reverses both lists, parsing and serialising the result again brings back
// the first order.
TEST(IniFile, SerialisingReversesSectionsAndKeys) {
  CIniFile ini;
  ini.ParseText("[A]\nx=1\ny=2\n[B]\nx=3\ny=4\n");
  EXPECT_EQ("[B]\r\ny=\"4\"\r\nx=\"3\"\r\n[A]\r\ny=\"2\"\r\nx=\"1\"\r\n", Serialised(ini));
}

struct ParseCase {
  const char* text;
  const char* section;
  const char* key;
  const char* value;  // "<none>" when the key must be absent
};

// An unquoted value ends at '#', ';' or the line end and loses its outer blanks, so "  a b \t"
// reads as "a b". A quoted one runs to the same kind of quote, or to the line end if that is
// missing, so "a#b;c" stays whole. A key name runs up to the next '=', even across lines, which is
// how "noequals" takes the [t] header into its name.
TEST(IniFile, ParsingTable) {
  const ParseCase cases[] = {
      {"[s]\nk=\n", "s", "k", "<none>"},                 // the value would be on the next line
      {"[s]\nk= ; comment\nj=2", "s", "k", "<none>"},
      {"[s]\nk= ; comment\nj=2", "s", "j", "2"},
      {"[s]\nk=\"a#b;c\" trailing\n", "s", "k", "a#b;c"},
      {"[s]\nk=a#b\n", "s", "k", "a"},
      {"[s]\nk=a;b\n", "s", "k", "a"},
      {"[s]\n  k \t=  a b \t\n", "s", "k", "a b"},
      {"[s]\nk='it \"is\"'\n", "s", "k", "it \"is\""},
      {"[s]\nk=1\nk=2\n", "s", "k", "2"},                // the later one wins
      {"k=0\n[s]\nj=1", "s", "k", "<none>"},             // before the first section: ignored
      {"[s]\n# note\nk=v", "s", "k", "v"},
      {"[s]\r\n; note\r\nk=v\r\n", "s", "k", "v"},
      {"[s]\nnoequals\n[t]\nk=v\n", "s", "noequals\n[t]\nk", "v"},  // swallows the header
      {"\xEF\xBB\xBF[s]\nk=v", "s", "k", "v"},
      {"[s]\nk=\"unterminated\n", "s", "k", "unterminated"},
      {"[s]\nk=v", "S", "k", "<none>"},                  // names are case-sensitive
      {"[a b]\nk=v", "a b", "k", "v"},
  };
  for (const ParseCase& c : cases) {
    CIniFile ini;
    ini.ParseText(c.text);
    EXPECT_EQ(c.value, Value(ini, c.section, c.key)) << c.text;
  }
}

// Entries read before the broken header stay in the document.
TEST(IniFile, UnclosedHeaderEndsTheParse) {
  CIniFile ini;
  ini.ParseText("[s]\nk=1\n[broken\nj=2");
  EXPECT_EQ("1", Value(ini, "s", "k"));
  EXPECT_EQ(nullptr, ini.FindSection("broken"));
}

// A value with quotes and line breaks is accepted, but must be stored so that it stays one value.
// A section or key name that would break the syntax, or a null key, is refused with false.
TEST(IniFile, WrittenValuesCannotInjectSectionsOrKeys) {
  CIniFile ini;
  EXPECT_TRUE(ini.WriteValue("s", "k", "x\"\r\n[evil]\r\nowned=\"yes"));
  EXPECT_FALSE(ini.WriteValue("s\n[x", "k", "v"));
  EXPECT_FALSE(ini.WriteValue("a]b", "k", "v"));
  EXPECT_FALSE(ini.WriteValue("s", "a=b", "v"));
  EXPECT_FALSE(ini.WriteValue("s", "[k", "v"));
  EXPECT_FALSE(ini.WriteValue("s", nullptr, "v"));
  EXPECT_TRUE(ini.WriteValue("s", "quoted", "say \"hi\""));
  // Only a second parse shows what the written text really means to a reader.
  CIniFile back;
  back.ParseText(Serialised(ini).c_str());
  EXPECT_EQ(nullptr, back.FindSection("evil"));
  EXPECT_EQ(nullptr, back.FindKey("s", "owned"));
  // Compared with what the first document holds, not with the string passed in, because storing
  // may change a value that has line breaks.
  EXPECT_EQ(Value(ini, "s", "k"), Value(back, "s", "k"));
  EXPECT_EQ("say \"hi\"", Value(back, "s", "quoted"));
}

// The default of 99 is for a missing key only: text without digits, such as "garbage" or "-",
// gives 0. Leading blanks are skipped and reading stops after the digits, so "  12 apples" gives
// 12.
TEST(IniFile, IntegersSaturateAtTheIntRange) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},             // one past: saturates instead of wrapping to INT_MIN
      {"4294967297", INT_MAX},             // would wrap to 1
      {"99999999999999999999999", INT_MAX},  // beyond even the long range
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-2000000000", -2000000000},
      {"-99999999999999999999999", INT_MIN},
      {"-7", -7},
      {"  12 apples", 12},
      {"garbage", 0},
      {"-", 0},
  };
  for (const Case& c : cases) {
    CIniFile ini;
    ini.ParseText((std::string("[Windows]\nSleepMargin=") + c.value + "\n").c_str());
    EXPECT_EQ(c.expected, ini.ReadInt("Windows", "SleepMargin", 99)) << '"' << c.value << '"';
  }
}

TEST(IniFile, DeletionAndIntegers) {
  CIniFile ini;
  ini.ParseText("[s]\nn=42abc\nm=x\n[t]\nk=1");
  EXPECT_EQ(42, ini.ReadInt("s", "n", -1));
  EXPECT_EQ(0, ini.ReadInt("s", "m", -1));
  EXPECT_EQ(-1, ini.ReadInt("s", "none", -1));
  // Reading does not mark the document as modified, and neither does a deletion that finds
  // nothing.
  EXPECT_FALSE(ini.Modified());
  EXPECT_FALSE(ini.DeleteKey("s", "none"));
  EXPECT_FALSE(ini.Modified()) << "nothing was taken out";
  EXPECT_TRUE(ini.DeleteKey("s", "n"));
  // Tested before DeleteSection runs, so that the flag can only come from the key's deletion.
  EXPECT_TRUE(ini.Modified()) << "a key taken out alone is written back";
  EXPECT_FALSE(ini.DeleteKey("s", "n"));
  EXPECT_TRUE(ini.DeleteSection("t"));
  EXPECT_FALSE(ini.DeleteSection("t"));
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ("[s]\r\nm=\"x\"\r\n", Serialised(ini));
}

// The runner heap's pooled blocks in use and its large bytes, as one figure a deletion must lower.
int64_t HeapInUse() {
  // Built like RunnerMemoryInUse, from the same five pools and the large bytes.
  int64_t total = MemoryManager_LargeBytesInUse();
  for (int pool = 0; pool < 5; ++pool) {
    int64_t inUse = 0, free = 0;
    MemoryManager_PoolCounts(pool, &inUse, &free);
    total += inUse;
  }
  return total;
}

// A deleted section gives back its keys with it: as much as deleting each key on its own and then
// the section left empty (a game that rewrites its settings file section by section would grow).
TEST(IniFile, ADeletedSectionGivesBackItsKeys) {
  CIniFile ini;
  // Names and values are one character each, so each key should cost the same. That lets the key
  // in [s] and the empty section [u] serve as measures for [t] with its two keys.
  ini.ParseText("[s]\nm=x\n[t]\nk=1\nj=2\n[u]\n");
  int64_t before = HeapInUse();
  ASSERT_TRUE(ini.DeleteKey("s", "m"));
  const int64_t oneKey = before - HeapInUse();
  before = HeapInUse();
  ASSERT_TRUE(ini.DeleteSection("u"));
  const int64_t emptySection = before - HeapInUse();
  // Were both figures zero, the final equality would hold even if a deletion released nothing.
  ASSERT_GT(oneKey, 0);
  ASSERT_GT(emptySection, 0);
  before = HeapInUse();
  ASSERT_TRUE(ini.DeleteSection("t"));
  EXPECT_EQ(emptySection + 2 * oneKey, before - HeapInUse());
}

// The builtins share one open document that outlives a call and would outlive a test, so TearDown
// closes it before the base fixture cleans up.
class IniBuiltins : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    EnsureIoBuiltins();
  }
  void TearDown() override {
    Ini_CloseOpenDocument();
    IoFixture::TearDown();
  }
  RunErrorCapture errors_;
};

// With no copy in the save area, opening reads the bundle's file, while closing writes to the save
// area and leaves the bundle as it was.
TEST_F(IniBuiltins, OpenWriteCloseLandsInTheSaveArea) {
  ASSERT_TRUE(WriteTestFile(Bundle("options.ini"), "[Video]\nwidth=800\n"));
  CallBuiltin("ini_open", {"options.ini"});
  EXPECT_EQ(800.0, CallBuiltin("ini_read_real", {"Video", "width", 1}).Real());
  EXPECT_EQ("1.50", CallBuiltin("ini_read_string", {"Video", "none", 1.5}).Text());  // printed as values print
  EXPECT_EQ("7", CallBuiltin("ini_read_string", {"Video", "none", 7}).Text());
  CallBuiltin("ini_write_real", {"Video", "height", 600});
  EXPECT_EQ(1.0, CallBuiltin("ini_key_exists", {"Video", "height"}).Real());
  EXPECT_EQ(0.0, CallBuiltin("ini_section_exists", {"Audio"}).Real());
  std::string text = CallBuiltin("ini_close", {}).Text();
  // The real written by script is stored with six decimals, while the untouched width keeps the
  // text it was read with. The newer key comes first.
  EXPECT_EQ("[Video]\r\nheight=\"600.000000\"\r\nwidth=\"800\"\r\n", text);
  EXPECT_EQ(text, ReadTestFile(Save("options.ini")));
  EXPECT_EQ("[Video]\nwidth=800\n", ReadTestFile(Bundle("options.ini")));
}

// If the existing file can't be read, the open document lacks its contents, and writing it out
// would destroy them. Both ways of writing, the flush command and ini_close, must therefore leave
// the file alone.
TEST_F(IniBuiltins, AnIniFileThatCannotBeReadIsNeverWrittenOver) {
  for (const std::string& kind : UnreadableKinds()) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(MakeUnreadable(Save("locked.ini"), kind));
    // A readable bundle copy does not make the save-area file safe to replace.
    ASSERT_TRUE(WriteTestFile(Bundle("locked.ini"), "[a]\nb=1\n"));
    CallBuiltin("ini_open", {"locked.ini"});
    CallBuiltin("ini_write_string", {"a", "c", "d"});
    CallBuiltin("ini_write_string", {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
    CallBuiltin("ini_close", {});
    EXPECT_TRUE(StillUnreadable(Save("locked.ini"), kind));
    EXPECT_TRUE(Logged("Could not read"));
    // Both copies are removed so that the second half starts with nothing in the save area.
    ASSERT_TRUE(Fs_DeleteFile(Save("locked.ini").c_str()));
    ASSERT_TRUE(Fs_DeleteFile(Bundle("locked.ini").c_str()));
    // Unreadable in the bundle and absent from the save area: the empty document is not written.
    ASSERT_TRUE(MakeUnreadable(Bundle("locked.ini"), kind));
    CallBuiltin("ini_open", {"locked.ini"});
    CallBuiltin("ini_write_string", {"a", "c", "d"});
    CallBuiltin("ini_close", {});
    EXPECT_FALSE(Fs_Exists(Save("locked.ini").c_str()));
    ASSERT_TRUE(Fs_DeleteFile(Bundle("locked.ini").c_str()));
  }
}

TEST_F(IniBuiltins, FlushCommandWritesAtOnce) {
  CallBuiltin("ini_open", {"flush.ini"});
  CallBuiltin("ini_write_string", {"a", "b", "c"});
  // This section, key and value together are a command, not data: the document is written while
  // still open, and no SYSTEM_COMMAND section appears in it.
  CallBuiltin("ini_write_string", {"SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"});
  EXPECT_EQ("[a]\r\nb=\"c\"\r\n", ReadTestFile(Save("flush.ini")));
  EXPECT_EQ(0.0, CallBuiltin("ini_section_exists", {"SYSTEM_COMMAND"}).Real());
}

TEST_F(IniBuiltins, FromStringNeverWritesAFile) {
  CallBuiltin("ini_open_from_string", {"[s]\nk=v"});
  CallBuiltin("ini_write_string", {"s", "j", "w"});
  EXPECT_EQ("[s]\r\nj=\"w\"\r\nk=\"v\"\r\n", CallBuiltin("ini_close", {}).Text());
  // The first close ended the document, so a second has nothing to return and gives an empty
  // string.
  EXPECT_EQ("", CallBuiltin("ini_close", {}).Text());
}

// A key and a section deleted by script leave the document without them and with the rest.
TEST_F(IniBuiltins, AKeyAndASectionDeletedLeaveTheRest) {
  CallBuiltin("ini_open_from_string", {"[s]\nk=v\nm=n\n[t]\nj=w"});
  CallBuiltin("ini_key_delete", {"s", "k"});
  EXPECT_EQ(0.0, CallBuiltin("ini_key_exists", {"s", "k"}).Real());
  EXPECT_EQ(1.0, CallBuiltin("ini_key_exists", {"s", "m"}).Real());
  CallBuiltin("ini_section_delete", {"t"});
  EXPECT_EQ(0.0, CallBuiltin("ini_section_exists", {"t"}).Real());
  EXPECT_EQ(1.0, CallBuiltin("ini_section_exists", {"s"}).Real());
  // Checked while the document is open: existence tests that answer 0 after a deletion are no
  // errors. The error below comes only once the document is closed.
  EXPECT_TRUE(errors_.Empty()) << errors_.Last();
  EXPECT_EQ("[s]\r\nm=\"n\"\r\n", CallBuiltin("ini_close", {}).Text());
  CallBuiltin("ini_section_delete", {"s"});
  EXPECT_EQ("Trying to change undefined INI file", errors_.Last());
}

// The two reads differ here: ini_read_string gives undefined and ignores its default, while
// ini_read_real still returns its default of 3.
TEST_F(IniBuiltins, WithoutADocumentReadsReport) {
  EXPECT_EQ(KIND_UNDEFINED, CallBuiltin("ini_read_string", {"s", "k", "d"}).Kind());
  EXPECT_EQ("Trying to read from undefined INI file", errors_.Last());
  EXPECT_EQ(3.0, CallBuiltin("ini_read_real", {"s", "k", 3}).Real());
  CallBuiltin("ini_key_delete", {"s", "k"});
  EXPECT_EQ("Trying to change undefined INI file", errors_.Last());
}

}  // namespace

namespace {

// Serialising reverses the lists, so only names that stand once look up the same value after.
bool StandsOnce(const CIniFile& ini, const IniSection* section, const IniKey* key) {
  // Keys are counted within the given section only, and both pointers must come from this
  // document, so each count is at least one. If k=1 and k=2 both stood in a section, reversing
  // them would make the other one win.
  int sections = 0, keys = 0;
  for (IniSection* s = ini.Sections(); s; s = s->next) sections += std::strcmp(s->name, section->name) == 0;
  for (IniKey* k = section->keys; k; k = k->next) keys += std::strcmp(k->name, key->name) == 0;
  return sections == 1 && keys == 1;
}

TEST(IniCorpus, SeedsReadBackAfterSerialising) {
  // Built from this source file's own path, so the seeds are found whatever the working directory
  // is.
  auto dir = std::filesystem::path(__FILE__).parent_path() / ".." / "fuzz" / "corpus" / "ini_fuzz";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    ++seeds;
    std::string text = ReadTestFile(entry.path().string());
    CIniFile first;
    // ParseText takes a C string, so a seed with a NUL byte is parsed only up to it.
    first.ParseText(text.c_str());
    CIniFile second;
    second.ParseText(Serialised(first).c_str());
    for (IniSection* s = first.Sections(); s; s = s->next) {
      for (IniKey* k = s->keys; k; k = k->next) {
        if (!StandsOnce(first, s, k)) continue;
        EXPECT_EQ(std::string(k->value), Value(second, s->name, k->name)) << entry.path();
      }
    }
  }
  // Without this, an empty corpus directory would pass with nothing checked.
  EXPECT_GE(seeds, 5);
}

}  // namespace
