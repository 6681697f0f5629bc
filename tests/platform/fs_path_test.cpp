/*
 * Checks the path helpers on spelling alone: no file or folder is created here. Normalising and
 * the containment test run through tables whose failures print the inputs, while slash turning and
 * trimming are checked by single calls. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/fs.h"

namespace {

struct NormaliseCase {
  const char* in;
  bool ok;
  // Compared only in rows where ok is true.
  const char* out;
};

TEST(FsPath, NormaliseAppliesDotsAndCollapsesSlashes) {
  const NormaliseCase cases[] = {
      {"/a/b/c", true, "/a/b/c"},
      {"/a//b///c/", true, "/a/b/c"},
      {"/a/./b/.", true, "/a/b"},
      {"/a/b/../c", true, "/a/c"},
      {"/a/b/../../c", true, "/c"},
      {"/a/..", true, "/"},
      {"/", true, "/"},
      {"/..", false, ""},
      {"/a/../../etc", false, ""},
      {"/a/b/c/../../../..", false, ""},
      {"/a/...", true, "/a/..."},  // three dots is a name
      {"/.a/..b/a.", true, "/.a/..b/a."},  // so are names that only begin or end with dots
      {"/a/b/..", true, "/a"},
      {"/abc/de/../../f", true, "/f"},
      {"//", true, "/"},
      {"", true, "/"},
      {"a/./b", true, "/a/b"},  // a relative path comes out rooted
      {"a/..", true, "/"},
      {"a/../..", false, ""},
      {"/a/../b/../..", false, ""},
  };
  for (const NormaliseCase& c : cases) {
    std::string out;
    EXPECT_EQ(c.ok, FsPath_Normalise(c.in, &out)) << c.in;
    if (c.ok) {
      EXPECT_EQ(c.out, out) << c.in;
    }
  }
}

TEST(FsPath, NormaliseLeavesTheOutputAloneWhenItFailsAndMayWriteOverItsInput) {
  std::string out = "kept";
  // The first ".." uses up "a" and the second would climb above the root, so the call fails.
  EXPECT_FALSE(FsPath_Normalise("/a/../..", &out));
  EXPECT_EQ("kept", out);
  std::string path = "/a/./b//../c/";
  // Input and output are one string, so a result built in place must not destroy text still to be
  // read. "." and the empty component drop out, and ".." takes "b" away.
  EXPECT_TRUE(FsPath_Normalise(path, &path));
  EXPECT_EQ("/a/c", path);
}

TEST(FsPath, ToSlashesTurnsEveryBackslash) {
  EXPECT_EQ("Logs/Log.txt", FsPath_ToSlashes("Logs\\Log.txt"));
  // Each backslash is turned singly and slashes are not collapsed, so the backslash and slash
  // after "a" become two slashes.
  EXPECT_EQ("//a//b", FsPath_ToSlashes("\\\\a\\/b"));
  EXPECT_EQ("", FsPath_ToSlashes(nullptr));
}

struct WithinCase {
  const char* root;
  const char* path;
  bool within;
};

TEST(FsPath, IsWithinComparesWholeComponents) {
  const WithinCase cases[] = {
      {"/save", "/save", true},
      {"/save/", "/save", true},
      {"/save", "/save/a", true},
      {"/save/", "/save/a/b", true},
      {"/save", "/saveX/a", false},  // a byte prefix but another folder
      {"/save", "/sav", false},
      {"/save", "/other/save", false},
      {"/", "/anything", true},
  };
  for (const WithinCase& c : cases) EXPECT_EQ(c.within, FsPath_IsWithin(c.root, c.path)) << c.root << " " << c.path;
}

TEST(FsPath, TrimSlashKeepsTheRoot) {
  EXPECT_EQ("/a", FsPath_TrimSlash("/a/"));
  // Here the trailing slash is the whole path; trimming it would leave an empty string.
  EXPECT_EQ("/", FsPath_TrimSlash("/"));
  EXPECT_EQ("/a", FsPath_TrimSlash("/a"));
}

}  // namespace
