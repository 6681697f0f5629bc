// The README's table of the default controls is the one the tool writes from the shipped
// manifest, and the tool names keys and buttons as a player reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/controlstable/controls_table.h"
#include "tools/packgame/manifest.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the tool prints when run with no argument, as a player regenerating the table would.
std::string ToolOutput() {
  std::string output;
  FILE* pipe = popen(DW_CONTROLS_TABLE_PROGRAM, "r");
  if (!pipe) return output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0);
  return output;
}

// The README's table that starts with the tool's header row: that row and every table row after
// it, up to the first line that is not a table row.
std::string ReadmeTable(const std::string& readme, const std::string& header) {
  size_t at = readme.find("\n" + header + "\n");
  if (at == std::string::npos) return "";
  std::string table;
  std::istringstream lines(readme.substr(at + 1));
  for (std::string line; std::getline(lines, line) && !line.empty() && line[0] == '|';) table += line + "\n";
  return table;
}

TEST(ControlsTable, TheReadmeHoldsTheTableTheToolPrintsFromTheShippedControls) {
  const std::string printed = ToolOutput();
  ASSERT_FALSE(printed.empty());
  const std::string header = printed.substr(0, printed.find('\n'));
  EXPECT_EQ(ReadmeTable(ReadText(DW_README_FILE), header), printed)
      << "regenerate the README's table with build-test/tools/bin/controls_table";
}

TEST(ControlsTable, EveryShippedDefaultHasAPlayersNameAndARow) {
  manifest::Manifest m;
  std::string error;
  ASSERT_TRUE(manifest::Load(DW_MANIFEST_FOLDER, &m, &error)) << error;
  ASSERT_FALSE(m.controls.empty());
  const std::string table = controls_table::Markdown(m.controls);
  for (const manifest::Control& c : m.controls) {
    EXPECT_EQ(controls_table::KeyName(c.keyboard).rfind("key ", 0), std::string::npos) << c.name;
    EXPECT_EQ(controls_table::MouseName(c.mouse).rfind("mouse ", 0), std::string::npos) << c.name;
    EXPECT_NE(table.find("| " + c.name + " | "), std::string::npos) << c.name;
  }
}

TEST(ControlsTable, KeysAreNamedAsOnTheKeyboard) {
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {
      {-1, ""},          {'E', "E"},          {'0', "0"},           {'9', "9"},        {0x20, "Space"},
      {0x11, "Ctrl"},    {0x21, "Page Up"},   {0x22, "Page Down"},  {0x1B, "Escape"},  {0x08, "Backspace"},
      {0x60, "Numpad 0"}, {0x69, "Numpad 9"}, {0x70, "F1"},         {0x87, "F24"},     {0x25, "Left arrow"},
      {0xA3, "Right Ctrl"}, {0xDC, "\\"},     {0x88, "key 136"},    {250, "key 250"},  {-5, "key -5"},
  };
  for (const auto& c : cases) EXPECT_EQ(controls_table::KeyName(c.code), c.name) << c.code;
}

TEST(ControlsTable, MouseCodesAreNamedAsButtonsAndWheelTurns) {
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {
      {-1, ""}, {1, "Left mouse"}, {2, "Right mouse"}, {3, "Middle mouse"}, {-2, "Wheel up"}, {-3, "Wheel down"},
      {4, "mouse 4"},
  };
  for (const auto& c : cases) EXPECT_EQ(controls_table::MouseName(c.code), c.name) << c.code;
}

TEST(ControlsTable, RowsKeepTheirCellsWhateverTheNamesHold) {
  const std::vector<manifest::Control> controls = {{"Use", 'E', -1, -1}, {"Odd | name", 0xDC, 2, -1}, {"None", -1, -1, -1}};
  EXPECT_EQ(controls_table::Markdown(controls),
            "| control | key | mouse |\n|---|---|---|\n"
            "| Use | E |  |\n"
            "| Odd \\| name | \\\\ | Right mouse |\n"
            "| None |  |  |\n");
}

}  // namespace
