/*
 * Turns control bindings into the text of a Markdown table. Markdown takes the controls in order,
 * sends their codes through KeyName and MouseName, and escapes each cell with Cell only as the row
 * is built, so the two name functions return plain text. A code that the lookups don't know
 * becomes a text carrying its number, so the binding still shows. No state is kept between calls.
 */
#include "tools/controlstable/controls_table.h"

#include <string>

namespace controls_table {
namespace {

struct Named {
  int32_t code;
  const char* name;
};

// The keys the platform layer reports that are neither letters, digits nor function keys.
constexpr Named kKeys[] = {
    {0x08, "Backspace"},  {0x09, "Tab"},          {0x0C, "Clear"},        {0x0D, "Enter"},
    {0x10, "Shift"},      {0x11, "Ctrl"},         {0x12, "Alt"},          {0x13, "Pause"},
    {0x14, "Caps Lock"},  {0x1B, "Escape"},       {0x20, "Space"},        {0x21, "Page Up"},
    {0x22, "Page Down"},  {0x23, "End"},          {0x24, "Home"},         {0x25, "Left arrow"},
    {0x26, "Up arrow"},   {0x27, "Right arrow"},  {0x28, "Down arrow"},   {0x2C, "Print Screen"},
    {0x2D, "Insert"},     {0x2E, "Delete"},       {0x5B, "Left Windows"}, {0x5C, "Right Windows"},
    {0x5D, "Menu key"},   {0x6A, "Numpad *"},     {0x6B, "Numpad +"},     {0x6D, "Numpad -"},
    {0x6E, "Numpad ."},   {0x6F, "Numpad /"},     {0x90, "Num Lock"},     {0x91, "Scroll Lock"},
    {0xA0, "Left Shift"}, {0xA1, "Right Shift"},  {0xA2, "Left Ctrl"},    {0xA3, "Right Ctrl"},
    {0xA4, "Left Alt"},   {0xA5, "Right Alt"},    {0xBA, ";"},            {0xBB, "="},
    {0xBC, ","},          {0xBD, "-"},            {0xBE, "."},            {0xBF, "/"},
    {0xC0, "`"},          {0xDB, "["},            {0xDC, "\\"},           {0xDD, "]"},
    {0xDE, "'"},
};

// -1 is absent because MouseName answers it before searching; the wheel turns are the negative
// codes beside it.
constexpr Named kMouse[] = {
    {1, "Left mouse"}, {2, "Right mouse"}, {3, "Middle mouse"}, {-2, "Wheel up"}, {-3, "Wheel down"},
};

// A cell of a Markdown table: a bar would end the cell early, and a backslash or backtick would
// be read as markup rather than as the key.
std::string Cell(const std::string& text) {
  std::string cell;
  for (char c : text) {
    if (c == '|' || c == '\\' || c == '`') cell += '\\';
    cell += c;
  }
  return cell;
}

}  // namespace

std::string KeyName(int32_t code) {
  if (code == -1) return "";
  // These codes equal the ASCII characters, so 69 gives "E". Only capitals qualify: 'a' is 0x61,
  // which the next line names "Numpad 1".
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
  if (code >= 0x60 && code <= 0x69) return "Numpad " + std::to_string(code - 0x60);
  // The + 1 makes 0x70 "F1"; the last code, 0x87, gives 23 + 1, "F24".
  if (code >= 0x70 && code <= 0x87) return "F" + std::to_string(code - 0x70 + 1);
  for (const Named& k : kKeys)
    if (k.code == code) return k.name;
  return "key " + std::to_string(code);
}

std::string MouseName(int32_t code) {
  if (code == -1) return "";
  for (const Named& m : kMouse)
    if (m.code == code) return m.name;
  return "mouse " + std::to_string(code);
}

// An empty list still gives the header and its rule, and a control bound to -1 gets a blank cell.
std::string Markdown(const std::vector<manifest::Control>& controls) {
  std::string table = "| control | key | mouse |\n|---|---|---|\n";
  for (const manifest::Control& c : controls)
    table += "| " + Cell(c.name) + " | " + Cell(KeyName(c.keyboard)) + " | " + Cell(MouseName(c.mouse)) + " |\n";
  return table;
}

}  // namespace controls_table
