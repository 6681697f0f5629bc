// Secure map content: the machine tag, the base64 body with its zero byte, and loading
// that refuses short, foreign or damaged content.
#include <gtest/gtest.h>

#include "main/runner_hooks.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <cstdint>

#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "ds/secure_map.h"
#include "io/buffer_table.h"
#include "io/load_save.h"
#include "core/base64.h"
#include "core/memory_manager.h"
#include "ds_fixture.h"

namespace {

std::string* g_decoded = nullptr;

char* FakeEncode(int32_t mapIndex) {
  // A null answer stands for a map that does not exist, and the save then wraps "{ }" instead.
  if (DS_Map_Get(mapIndex) == nullptr) return nullptr;
  const char* json = "{ \"a\": 1.000000 }";
  char* text = static_cast<char*>(MemoryManager_Alloc(std::strlen(json) + 1, __FILE__, __LINE__, false));
  std::strcpy(text, json);
  return text;
}

int32_t FakeDecode(const char* text) {
  *g_decoded = text;
  // Anything that opens with a brace yields a new empty map, so both "{ }" and the full JSON text
  // load. Empty text reads its ending zero here and gives -1.
  return text[0] == '{' ? DS_Map_Create() : -1;
}

class SecureMapTest : public DSTest {
 protected:
  void SetUp() override {
    DSTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's folder.
    root_ = std::filesystem::temp_directory_path() / ("ds_secure_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
    // The old folders have to be read before LoadSave_SetFolders replaces them, or TearDown would
    // restore the temporary ones.
    savedSave_ = Platform_GetSaveFolder();
    savedBundle_ = Platform_GetGameFolder();
    LoadSave_SetFolders(root_.c_str(), root_.c_str());
    g_decoded = &decoded_;
    SecureMap_SetJsonCodec(FakeEncode, FakeDecode);
  }
  void TearDown() override {
    Runner_InstallHooks();  // the runner's own codec again for the tests after this one
    // decoded_ dies with the fixture, so the pointer is dropped with it.
    g_decoded = nullptr;
    LoadSave_SetFolders(savedSave_.c_str(), savedBundle_.c_str());
    std::filesystem::remove_all(root_);
    DSTest::TearDown();
  }
  std::string Read(const char* name) {
    // A file that cannot be opened reads as an empty string, which then fails the comparison in
    // the test.
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::filesystem::path root_;
  std::string decoded_, savedSave_, savedBundle_;
};

std::string Base64(const std::string& bytes) {
  // Four characters for every started group of three bytes, plus the ending zero: the 17-character
  // JSON with its zero byte is 18 bytes, giving 24 characters and a buffer of 25.
  std::vector<char> out(4 * ((bytes.size() + 2) / 3) + 1);
  Base64_Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data());
  return out.data();
}

TEST_F(SecureMapTest, TagIsEightyLowerCaseHexAndStable) {
  char* a = SecureMap_BuildTag();
  char* b = SecureMap_BuildTag();
  ASSERT_EQ(80u, std::strlen(a));
  for (const char* p = a; *p; ++p) EXPECT_TRUE((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'));
  EXPECT_STREQ(a, b);
  EXPECT_TRUE(SecureMap_CheckTag(a));
  // Changes the last of the eighty digits to another valid one, so a check that compared just a
  // prefix would be caught.
  a[79] = a[79] == '0' ? '1' : '0';
  EXPECT_FALSE(SecureMap_CheckTag(a));
  EXPECT_FALSE(SecureMap_CheckTag("short"));
  MemoryManager_Free(a);
  MemoryManager_Free(b);
}

TEST_F(SecureMapTest, SaveWritesTagAndBase64WithTheZeroByte) {
  int32_t m = DS_Map_Create();
  // The name is given with a backslash and read back with a slash, so the save has to treat both
  // as the folder separator.
  EXPECT_EQ("0", Describe(CallBuiltin("ds_map_secure_save", {m, "maps\\one.dat"}).get()));
  std::string content = Read("maps/one.dat");
  char* tag = SecureMap_BuildTag();
  EXPECT_EQ(std::string(tag) + Base64(std::string("{ \"a\": 1.000000 }") + '\0'), content);
  // A map that does not exist saves "{ }" and reports nothing.
  CallBuiltin("ds_map_secure_save", {m + 7, "missing.dat"});
  EXPECT_EQ(std::string(tag) + Base64(std::string("{ }") + '\0'), Read("missing.dat"));
  MemoryManager_Free(tag);
  EXPECT_TRUE(Errors().empty());

  TestValue loaded = CallBuiltin("ds_map_secure_load", {"maps/one.dat"});
  EXPECT_EQ(1.0, loaded.Real());
  EXPECT_EQ("{ \"a\": 1.000000 }", decoded_);
}

TEST_F(SecureMapTest, LoadRefusesShortForeignAndMissingContent) {
  // No map has index -1, so this is a well-formed tag around "{ }"; the bad cases below are made
  // from it.
  std::string good = SecureMap_Encode(-1);
  struct Case {
    const char* what;
    std::string content;
  };
  std::string foreign = good;
  foreign[0] = foreign[0] == 'a' ? 'b' : 'a';
  // Forty characters is half a tag, so the content ends before a body could begin.
  std::vector<Case> cases = {{"short", good.substr(0, 40)}, {"foreign tag", foreign}, {"empty", ""}};
  for (auto& c : cases) {
    std::ofstream(root_ / "bad.dat", std::ios::binary) << c.content;
    EXPECT_EQ(-1.0, CallBuiltin("ds_map_secure_load", {"bad.dat"}).Real()) << c.what;
  }
  EXPECT_EQ(-1.0, CallBuiltin("ds_map_secure_load", {"none.dat"}).Real());
  EXPECT_EQ(-1.0, CallBuiltin("ds_map_secure_load", {"../escape.dat"}).Real());
  EXPECT_EQ(-1.0, CallBuiltin("ds_map_secure_load_buffer", {99}).Real());
  EXPECT_EQ("0", Describe(CallBuiltin("ds_map_secure_save_buffer", {0, 99}).get()));
  // Index 0 is the first map slot, which shows that the refused loads above left no map behind.
  EXPECT_EQ(0, SecureMap_Decode(good));
  EXPECT_EQ("{ }", decoded_);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SecureMapTest, BufferRoundTrip) {
  int32_t m = DS_Map_Create();
  int buffer = Buffer_Create(16, 1, 1);
  EXPECT_EQ("0", Describe(CallBuiltin("ds_map_secure_save_buffer", {m, buffer}).get()));
  IBuffer* b = Buffer_Get(buffer);
  ASSERT_NE(nullptr, b);
  EXPECT_GT(b->position, 80);
  // The save left the position past what it wrote, so the load needs it moved back to the start.
  b->Seek(0, 0);
  TestValue loaded = CallBuiltin("ds_map_secure_load_buffer", {buffer});
  EXPECT_GE(loaded.Real(), 0.0);
  EXPECT_EQ("{ \"a\": 1.000000 }", decoded_);
  Buffer_Delete(buffer);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
