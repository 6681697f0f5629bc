/*
 * Turns event, key and mouse codes into readable text. Event_GetName picks a wording by type and
 * fills in a name from a table, from Key_GetName or from the object table. Fixed names are string
 * constants, while composed ones are written to one of two static buffers, so a caller that needs
 * two composed event names at once must copy the first.
 */
#include "room/event_names.h"

#include <cstdio>

#include "room/object_table.h"

namespace {

char g_EventNameBuffer[512];
// Separate from the event buffer because Event_GetName formats a key name into that one; snprintf
// must not read from the buffer it is writing.
char g_KeyNameBuffer[64];

// Returned for codes missing from a table, so the table lookups never yield null.
const char* const kUnknown = "<unknown>";

struct NamedCode {
  int32_t code;
  const char* name;
};

// A linear scan that returns the first match, so table order doesn't matter while codes are
// unique, and gaps in the numbering need no entries.
const char* Lookup(const NamedCode* table, size_t count, int32_t code) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].code == code) return table[i].name;
  return kUnknown;
}

// Takes the length from the array type, so an added row is picked up without a count to maintain.
template <size_t N>
const char* Lookup(const NamedCode (&table)[N], int32_t code) {
  return Lookup(table, N, code);
}

// Holds only the keys that Key_GetName does not build itself: digits, letters, keypad digits and
// function keys are handled before this table is consulted.
const NamedCode kKeys[] = {
    {0, "<no key>"},     {1, "<any key>"},   {8, "<Backspace>"}, {9, "<Tab>"},         {13, "<Enter>"},
    {16, "<Shift>"},     {17, "<Ctrl>"},     {18, "<Alt>"},      {27, "<Escape>"},     {32, "<Space>"},
    {33, "<Page Up>"},   {34, "<Page Down>"}, {35, "<End>"},      {36, "<Home>"},       {37, "<Left>"},
    {38, "<Up>"},        {39, "<Right>"},    {40, "<Down>"},     {45, "<Insert>"},     {46, "<Delete>"},
    {106, "Keypad *"},   {107, "Keypad +"},  {109, "Keypad -"},  {110, "Keypad ."},    {111, "Keypad /"},
};

const NamedCode kMouse[] = {
    {0, "Left Button"},         {1, "Right Button"},         {2, "Middle Button"},
    {3, "No Button"},           {4, "Left Pressed"},         {5, "Right Pressed"},
    {6, "Middle Pressed"},      {7, "Left Released"},        {8, "Right Released"},
    {9, "Middle Released"},     {10, "Mouse Enter"},         {11, "Mouse Leave"},
    {16, "Joystick 1 Left"},    {17, "Joystick 1 Right"},    {18, "Joystick 1 Up"},
    {19, "Joystick 1 Down"},    {21, "Joystick 1 Button 1"}, {22, "Joystick 1 Button 2"},
    {23, "Joystick 1 Button 3"}, {24, "Joystick 1 Button 4"}, {25, "Joystick 1 Button 5"},
    {26, "Joystick 1 Button 6"}, {27, "Joystick 1 Button 7"}, {28, "Joystick 1 Button 8"},
    {31, "Joystick 2 Left"},    {32, "Joystick 2 Right"},    {33, "Joystick 2 Up"},
    {34, "Joystick 2 Down"},    {36, "Joystick 2 Button 1"}, {37, "Joystick 2 Button 2"},
    {38, "Joystick 2 Button 3"}, {39, "Joystick 2 Button 4"}, {40, "Joystick 2 Button 5"},
    {41, "Joystick 2 Button 6"}, {42, "Joystick 2 Button 7"}, {43, "Joystick 2 Button 8"},
    {50, "Glob Left Button"},   {51, "Glob Right Button"},   {52, "Glob Middle Button"},
    {53, "Glob Left Pressed"},  {54, "Glob Right Pressed"},  {55, "Glob Middle Pressed"},
    {56, "Glob Left Released"}, {57, "Glob Right Released"}, {58, "Glob Middle Released"},
    {60, "Mouse Wheel Up"},     {61, "Mouse Wheel Down"},
};

// Covers subtypes below 60; those from 60 up are looked up in kAsync.
const NamedCode kOther[] = {
    {0, "Outside Room"},      {1, "Intersect Boundary"}, {2, "Game Start"},        {3, "Game End"},
    {4, "Room Start"},        {5, "Room End"},           {6, "No More Lives"},     {7, "Animation End"},
    {8, "End Of Path"},       {9, "No More Health"},     {10, "User Defined 0"},   {11, "User Defined 1"},
    {12, "User Defined 2"},   {13, "User Defined 3"},    {14, "User Defined 4"},   {15, "User Defined 5"},
    {16, "User Defined 6"},   {17, "User Defined 7"},    {18, "User Defined 8"},   {19, "User Defined 9"},
    {20, "User Defined 10"},  {21, "User Defined 11"},   {22, "User Defined 12"},  {23, "User Defined 13"},
    {24, "User Defined 14"},  {25, "User Defined 15"},   {30, "Close Button"},     {40, "Outside View 0"},
    {41, "Outside View 1"},   {42, "Outside View 2"},    {43, "Outside View 3"},   {44, "Outside View 4"},
    {45, "Outside View 5"},   {46, "Outside View 6"},    {47, "Outside View 7"},   {50, "Boundary View 0"},
    {51, "Boundary View 1"},  {52, "Boundary View 2"},   {53, "Boundary View 3"},  {54, "Boundary View 4"},
    {55, "Boundary View 5"},  {56, "Boundary View 6"},   {57, "Boundary View 7"},  {58, "Animation Update"},
};

const NamedCode kAsync[] = {
    {60, "Image Loaded"}, {61, "Sound Loaded"},     {62, "HTTP"},           {63, "Dialog"},
    {67, "Cloud"},        {68, "Networking"},       {69, "Steam"},          {70, "Social"},
    {71, "Push"},         {72, "Save-Load"},        {73, "Audio Recording"}, {74, "Audio Playback"},
    {75, "System Event"},
};

// The format must contain exactly one %s. Longer results are cut to 511 characters plus the
// terminator.
const char* Format(const char* format, const char* text) {
  std::snprintf(g_EventNameBuffer, sizeof g_EventNameBuffer, format, text);
  return g_EventNameBuffer;
}

}  // namespace

// Codes are virtual key codes, not typed characters: 65 gives "A-key", but 97, the character code
// of a lower-case a, falls in the keypad range and gives "Keypad-1".
const char* Key_GetName(int32_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    std::snprintf(g_KeyNameBuffer, sizeof g_KeyNameBuffer, "%c-key", static_cast<char>(key));
    return g_KeyNameBuffer;
  }
  // 96 gives "Keypad-0" and 105 gives "Keypad-9".
  if (key >= 96 && key <= 105) {
    std::snprintf(g_KeyNameBuffer, sizeof g_KeyNameBuffer, "Keypad-%d", key - 96);
    return g_KeyNameBuffer;
  }
  // 112 gives "F1" and 123 gives "F12".
  if (key >= 112 && key <= 123) {
    std::snprintf(g_KeyNameBuffer, sizeof g_KeyNameBuffer, "F%d", key - 111);
    return g_KeyNameBuffer;
  }
  return Lookup(kKeys, key);
}

const char* Mouse_GetEventName(int32_t subtype) { return Lookup(kMouse, subtype); }
const char* Other_GetEventName(int32_t subtype) { return Lookup(kOther, subtype); }
const char* Async_GetEventName(int32_t subtype) { return Lookup(kAsync, subtype); }

const char* Event_GetName(int32_t type, int32_t subtype) {
  // The case numbers match the EV_ constants in event_dispatch.h and must stay in step with them.
  switch (type) {
    case 0:
      return "Create Event";
    case 1:
      return "Destroy Event";
    case 2:
      std::snprintf(g_EventNameBuffer, sizeof g_EventNameBuffer, "Alarm Event for alarm %d", subtype);
      return g_EventNameBuffer;
    case 3:
      std::snprintf(g_EventNameBuffer, sizeof g_EventNameBuffer, " Step Event%d", subtype);
      return g_EventNameBuffer;
    case 4:
      // For a collision the subtype is the other object's index.
      return Format("Collision Event with %s", ObjectTable_GetName(subtype));
    case 5:
      return Format("Keyboard Event for %s Key", Key_GetName(subtype));
    case 6:
      return Format("Mouse Event for %s", Mouse_GetEventName(subtype));
    case 7:
      // Type 7 carries two families split at 60: 58 gives "Other Event: Animation Update" and 62
      // gives "Async Event: HTTP".
      if (subtype < 60) return Format("Other Event: %s", Other_GetEventName(subtype));
      return Format("Async Event: %s", Async_GetEventName(subtype));
    case 8:
      return "Draw Event";
    case 9:
      return Format("Key Press Event for %s Key", Key_GetName(subtype));
    case 10:
      return Format("Key Release Event for %s Key", Key_GetName(subtype));
    // Timeline moments, whose type is 100000, also end up here.
    default:
      return "<Unknown Event>";
  }
}
