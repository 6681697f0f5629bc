/*
 * Pins the exact text the name functions give for event types, keys and the mouse, other and async
 * subtypes. The first tests go through Event_GetName, which joins a type's wording with the name
 * of its subtype. The later ones call the key, mouse, other and async lookups directly, so a wrong
 * name can be told from a wrong choice of lookup. No game is started and the tests share no state,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "room/event_names.h"

namespace {

// One expected result: the two codes handed to Event_GetName and the whole text it must return.
// The codes are signed so that a row can hold a negative type.
struct EventNameCase {
  int32_t type, subtype;
  const char* name;
};

// Types 5, 9 and 10 must take their key names from the same codes, so 97 reads Keypad-1 here as it
// does in Key_GetName. Type 7 has two wordings chosen by subtype: 4 and 26 read as Other Event, 62
// and 64 as Async Event, even where the subtype itself is unknown. The step rows begin with a
// space and run straight into the number, and that spacing is part of the expected text. Type 4
// has its own test below.
TEST(EventNames, EachEventTypeHasItsStatedName) {
  const EventNameCase cases[] = {
      {0, 0, "Create Event"},
      {1, 0, "Destroy Event"},
      {2, 7, "Alarm Event for alarm 7"},
      {3, 0, " Step Event0"},
      {3, 2, " Step Event2"},
      {5, 65, "Keyboard Event for A-key Key"},
      {5, 37, "Keyboard Event for <Left> Key"},
      {6, 11, "Mouse Event for Mouse Leave"},
      {6, 99, "Mouse Event for <unknown>"},
      {7, 4, "Other Event: Room Start"},
      {7, 26, "Other Event: <unknown>"},
      {7, 62, "Async Event: HTTP"},
      {7, 64, "Async Event: <unknown>"},
      {8, 0, "Draw Event"},
      {9, 112, "Key Press Event for F1 Key"},
      {10, 97, "Key Release Event for Keypad-1 Key"},
      {11, 0, "<Unknown Event>"},
      {12, 0, "<Unknown Event>"},
      {-1, 0, "<Unknown Event>"},
  };
  // STREQ compares the characters, where EXPECT_EQ on two char pointers would compare addresses. A
  // failure prints only the type, so rows of one type are told apart by their expected text.
  for (const EventNameCase& c : cases) EXPECT_STREQ(Event_GetName(c.type, c.subtype), c.name) << c.type;
}

// No objects are loaded here, so index 12345 names nothing and the text must carry the
// placeholder. Only the two fragments are checked, which leaves the wording around them free to
// change.
TEST(EventNames, CollisionEventsNameTheOtherObject) {
  const std::string name = Event_GetName(4, 12345);
  EXPECT_NE(name.find("Collision"), std::string::npos);
  EXPECT_NE(name.find("<undefined>"), std::string::npos);
}

// The rows sit on both sides of the range edges: 47 and 48, 90 and 91, 123 and 124. Code 108 is a
// hole between two named keypad keys, so 96 to 111 can't be treated as one unbroken range.
TEST(EventNames, KeyNamesByRangeAndTable) {
  const struct {
    int32_t key;
    const char* name;
  } cases[] = {
      {48, "0-key"},        {57, "9-key"},       {65, "A-key"},        {90, "Z-key"},       {96, "Keypad-0"},
      {105, "Keypad-9"},    {112, "F1"},         {123, "F12"},         {124, "<unknown>"},  {0, "<no key>"},
      {1, "<any key>"},     {8, "<Backspace>"},  {9, "<Tab>"},         {13, "<Enter>"},     {16, "<Shift>"},
      {17, "<Ctrl>"},       {18, "<Alt>"},       {27, "<Escape>"},     {32, "<Space>"},     {33, "<Page Up>"},
      {34, "<Page Down>"},  {35, "<End>"},       {36, "<Home>"},       {37, "<Left>"},      {38, "<Up>"},
      {39, "<Right>"},      {40, "<Down>"},      {45, "<Insert>"},     {46, "<Delete>"},    {106, "Keypad *"},
      {107, "Keypad +"},    {108, "<unknown>"},  {109, "Keypad -"},    {110, "Keypad ."},   {111, "Keypad /"},
      {97, "Keypad-1"},     {47, "<unknown>"},   {91, "<unknown>"},    {-5, "<unknown>"},
  };
  for (const auto& c : cases) EXPECT_STREQ(Key_GetName(c.key), c.name) << c.key;
}

// Samples the ends of each block and the gaps between them, such as 20 between the directions and
// buttons of joystick 1, and 35 for joystick 2.
TEST(EventNames, MouseEventNames) {
  const struct {
    int32_t subtype;
    const char* name;
  } cases[] = {
      {0, "Left Button"},          {3, "No Button"},          {9, "Middle Released"},      {10, "Mouse Enter"},
      {12, "<unknown>"},           {16, "Joystick 1 Left"},   {19, "Joystick 1 Down"},     {20, "<unknown>"},
      {21, "Joystick 1 Button 1"}, {28, "Joystick 1 Button 8"}, {29, "<unknown>"},         {31, "Joystick 2 Left"},
      {35, "<unknown>"},           {36, "Joystick 2 Button 1"}, {43, "Joystick 2 Button 8"}, {50, "Glob Left Button"},
      {55, "Glob Middle Pressed"}, {58, "Glob Middle Released"}, {59, "<unknown>"},        {60, "Mouse Wheel Up"},
      {61, "Mouse Wheel Down"},    {62, "<unknown>"},
  };
  for (const auto& c : cases) EXPECT_STREQ(Mouse_GetEventName(c.subtype), c.name) << c.subtype;
}

// Both lookups are called without the type 7 choice in front of them. Subtype 0 therefore has a
// name in the first table but must be unknown to the async one.
TEST(EventNames, OtherAndAsyncEventNames) {
  const struct {
    int32_t subtype;
    const char* name;
  } other[] = {
      {0, "Outside Room"},     {1, "Intersect Boundary"}, {9, "No More Health"},    {10, "User Defined 0"},
      {25, "User Defined 15"}, {26, "<unknown>"},         {30, "Close Button"},     {40, "Outside View 0"},
      {47, "Outside View 7"},  {48, "<unknown>"},         {50, "Boundary View 0"},  {57, "Boundary View 7"},
      {58, "Animation Update"}, {59, "<unknown>"},
  };
  for (const auto& c : other) EXPECT_STREQ(Other_GetEventName(c.subtype), c.name) << c.subtype;
  const struct {
    int32_t subtype;
    const char* name;
  } async[] = {
      {60, "Image Loaded"}, {63, "Dialog"},     {64, "<unknown>"},       {66, "<unknown>"},
      {67, "Cloud"},        {72, "Save-Load"},  {73, "Audio Recording"}, {75, "System Event"},
      {76, "<unknown>"},    {0, "<unknown>"},
  };
  for (const auto& c : async) EXPECT_STREQ(Async_GetEventName(c.subtype), c.name) << c.subtype;
}

// Every subtype from -1 to 99 against the names the tables give, the ranges spelled out; any code
// the tables leave out reads "<unknown>".
TEST(EventNames, EverySubtypeOfTheMouseOtherAndAsyncTablesHasItsName) {
  // Left non-const because the numbered buttons are added by the loop below.
  std::map<int32_t, std::string> mouse = {
      {0, "Left Button"},        {1, "Right Button"},       {2, "Middle Button"},       {3, "No Button"},
      {4, "Left Pressed"},       {5, "Right Pressed"},      {6, "Middle Pressed"},      {7, "Left Released"},
      {8, "Right Released"},     {9, "Middle Released"},    {10, "Mouse Enter"},        {11, "Mouse Leave"},
      {16, "Joystick 1 Left"},   {17, "Joystick 1 Right"},  {18, "Joystick 1 Up"},      {19, "Joystick 1 Down"},
      {31, "Joystick 2 Left"},   {32, "Joystick 2 Right"},  {33, "Joystick 2 Up"},      {34, "Joystick 2 Down"},
      {50, "Glob Left Button"},  {51, "Glob Right Button"}, {52, "Glob Middle Button"}, {53, "Glob Left Pressed"},
      {54, "Glob Right Pressed"}, {55, "Glob Middle Pressed"}, {56, "Glob Left Released"},
      {57, "Glob Right Released"}, {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"}, {61, "Mouse Wheel Down"},
  };
  // Buttons count from 1, so the bases are one below the first code: 20 + 1 = 21 up to 28, and 35
  // + 1 = 36 up to 43. Codes 20 and 35 stay out of the map and must read as unknown.
  for (int n = 1; n <= 8; ++n) {
    mouse[20 + n] = "Joystick 1 Button " + std::to_string(n);
    mouse[35 + n] = "Joystick 2 Button " + std::to_string(n);
  }
  std::map<int32_t, std::string> other = {
      {0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},    {3, "Game End"},
      {4, "Room Start"},   {5, "Room End"},           {6, "No More Lives"}, {7, "Animation End"},
      {8, "End Of Path"},  {9, "No More Health"},     {30, "Close Button"}, {58, "Animation Update"},
  };
  // These names count from 0, unlike the joystick buttons, so 10 + 0 is the first and 10 + 15 = 25
  // the last.
  for (int n = 0; n <= 15; ++n) other[10 + n] = "User Defined " + std::to_string(n);
  for (int n = 0; n <= 7; ++n) {
    other[40 + n] = "Outside View " + std::to_string(n);
    other[50 + n] = "Boundary View " + std::to_string(n);
  }
  const std::map<int32_t, std::string> async = {
      {60, "Image Loaded"}, {61, "Sound Loaded"}, {62, "HTTP"},     {63, "Dialog"},
      {67, "Cloud"},        {68, "Networking"},   {69, "Steam"},    {70, "Social"},
      {71, "Push"},         {72, "Save-Load"},    {73, "Audio Recording"}, {74, "Audio Playback"},
      {75, "System Event"},
  };
  // Uses find because operator[] would insert an empty name for a missing code, and would not
  // compile on a const map.
  const auto named = [](const std::map<int32_t, std::string>& table, int32_t code) {
    const auto found = table.find(code);
    return found == table.end() ? std::string("<unknown>") : found->second;
  };
  // Each code goes to all three lookups, so a name that strays into a neighbouring table also
  // fails. For example, 60 is a wheel event for the mouse, unknown to the other table and an image
  // load for async.
  for (int32_t code = -1; code < 100; ++code) {
    EXPECT_EQ(named(mouse, code), Mouse_GetEventName(code)) << code;
    EXPECT_EQ(named(other, code), Other_GetEventName(code)) << code;
    EXPECT_EQ(named(async, code), Async_GetEventName(code)) << code;
  }
}

}  // namespace
