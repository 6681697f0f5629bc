// CSV files into grids: line breaks, quoted fields and doubled quotes, the first line's
// field count, and files that give no grid.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <cstdint>
#include <cstddef>

#include "ds/csv_grid.h"
#include "ds/ds_access.h"
#include "ds/ds_grid.h"
#include "io/load_save.h"
#include "ds_fixture.h"

namespace {

// Writes small CSV files to disk, loads them with CSV_LoadGrid and compares the resulting grid
// with an expected picture. The fixture points the loader at a temporary save folder and bundle
// folder, and puts the previous folders back afterwards. A successful load returns an index that
// DS_Grid_Get turns into the grid, and -1 means that no grid was made. The last test calls the
// text helpers directly, without files.
class CsvTest : public DSTest {
 protected:
  void SetUp() override {
    DSTest::SetUp();
    // The process id keeps test processes running side by side from removing each other's files.
    root_ = std::filesystem::temp_directory_path() / ("ds_csv_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "save");
    std::filesystem::create_directories(root_ / "bundle");
    // The current folders must be read before LoadSave_SetFolders replaces them, or TearDown could
    // not restore them.
    savedSave_ = Platform_GetSaveFolder();
    savedBundle_ = Platform_GetGameFolder();
    LoadSave_SetFolders((root_ / "save").c_str(), (root_ / "bundle").c_str());
  }
  void TearDown() override {
    LoadSave_SetFolders(savedSave_.c_str(), savedBundle_.c_str());
    std::filesystem::remove_all(root_);
    DSTest::TearDown();
  }
  void Write(const char* folder, const char* name, const std::string& content) {
    // Binary mode keeps \r\n and lone \r as given on every platform. The temporary stream closes
    // at the end of the statement, so the file is complete before it is loaded.
    std::ofstream(root_ / folder / name, std::ios::binary) << content;
  }
  std::filesystem::path root_;
  std::string savedSave_, savedBundle_;
};

std::string Picture(const CDS_Grid2D* g) {
  std::string out;
  for (int32_t y = 0; y < g->Height(); ++y) {
    if (y > 0) out += "|";
    for (int32_t x = 0; x < g->Width(); ++x) out += (x > 0 ? " " : "") + Describe(g->Cell(x, y));
  }
  return out;
}

TEST_F(CsvTest, LinesAndFields) {
  struct Case {
    const char* content;
    std::string picture;
  };
  // The first line fixes the width: a shorter row keeps a real 0 in its last cell, and "c,d,e,f"
  // under two columns keeps c and d. The height is the number of line breaks, so "two" without one
  // is lost, and each lone \r ends a line.
  std::vector<Case> cases = {
      {"a,b,c\r\n1,2\r\n", "\"a\" \"b\" \"c\"|\"1\" \"2\" 0"},
      {"x,\"a,\"\"b\"\"\",y\n", "\"x\" \"a,\\\"b\\\"\" \"y\""},
      {"a,b\nc,d,e,f\n", "\"a\" \"b\"|\"c\" \"d\""},
      {"one\ntwo", "\"one\""},
      {"a\r\rb\n", "\"a\"|\"\"|\"b\""},
      {"\"q\"\"x\",z\n", "\"q\\\"x\" \"z\""},
  };
  for (auto& c : cases) {
    Write("bundle", "f.csv", c.content);
    int32_t index = CSV_LoadGrid("f.csv");
    ASSERT_GE(index, 0) << c.content;
    std::string picture = Picture(DS_Grid_Get(index));
    // Describe shows quotes inside texts unescaped; compare with the escapes removed.
    std::string expected;
    for (std::size_t i = 0; i < c.picture.size(); ++i)
      if (!(c.picture[i] == '\\' && i + 1 < c.picture.size() && c.picture[i + 1] == '"')) expected += c.picture[i];
    EXPECT_EQ(expected, picture) << c.content;
  }
}

TEST_F(CsvTest, SaveAreaComesFirstAndMissingFilesGiveMinusOne) {
  Write("bundle", "g.csv", "bundle\n");
  Write("save", "g.csv", "save\n");
  int32_t index = CSV_LoadGrid("g.csv");
  EXPECT_EQ("\"save\"", Describe(DS_Grid_Get(index)->Cell(0, 0)));
  EXPECT_EQ(-1, CSV_LoadGrid("missing.csv"));
  Write("bundle", "flat.csv", "no line break");
  EXPECT_EQ(-1, CSV_LoadGrid("flat.csv"));
  Write("bundle", "empty.csv", "");
  EXPECT_EQ(-1, CSV_LoadGrid("empty.csv"));
  // This path leads to a file that exists, so the -1 comes from the form of the path and not from
  // a missing file.
  EXPECT_EQ(-1, CSV_LoadGrid("../save/g.csv"));
  EXPECT_EQ(-1, CSV_LoadGrid("/etc/passwd"));
  EXPECT_EQ(-1, CSV_LoadGrid(nullptr));
}

TEST_F(CsvTest, AGridLargerThanItsTextCouldFillIsRefused) {
  // 8,191 commas on the first line and 8,192 line breaks: 2^26 cells asked of some 24 KB.
  std::string wide(8191, ',');
  wide += '\n';
  wide += std::string(8191, '\n');
  Write("bundle", "wide.csv", wide);
  // Drops earlier console lines so that the last one can only come from this load.
  MainLines().clear();
  EXPECT_EQ(-1, CSV_LoadGrid("wide.csv"));
  ASSERT_FALSE(MainLines().empty());
  EXPECT_NE(std::string::npos, MainLines().back().find("wide.csv asks for 8192 x 8192 cells")) << MainLines().back();
  // A file whose cells its text fills is read as before.
  Write("bundle", "fits.csv", "a,b\nc,d\n");
  EXPECT_GE(CSV_LoadGrid("fits.csv"), 0);
}

TEST_F(CsvTest, TextHelpers) {
  EXPECT_EQ(0, Text_CountLineBreaks(nullptr));
  EXPECT_EQ(0, Text_CountLineBreaks(""));
  // \r\n counts as one break, so the three are \r\n, \r and \n.
  EXPECT_EQ(3, Text_CountLineBreaks("a\r\nb\rc\n"));
  EXPECT_EQ(2, Text_CountLineBreaks("\n\n"));
  // Fields are the commas outside quotes plus one, so even an empty line has one.
  EXPECT_EQ(1, CSV_CountFields(""));
  EXPECT_EQ(3, CSV_CountFields("a,b,c"));
  EXPECT_EQ(2, CSV_CountFields("\"a,b\",c"));
  char empty[] = "";
  EXPECT_EQ(nullptr, Text_SplitLines(empty, 1));
  EXPECT_FALSE(CSV_FillGrid(nullptr, 0, 0, 3));
  CSV_SetGridCell(nullptr, 0, 0, "x");
}

}  // namespace
