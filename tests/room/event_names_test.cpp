#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "room/event_names.h"

namespace {

struct EventNameCase {
  int32_t type, subtype;
  const char* name;
};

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
  for (const EventNameCase& c : cases) EXPECT_STREQ(Event_GetName(c.type, c.subtype), c.name) << c.type;
}

TEST(EventNames, CollisionEventsNameTheOtherObject) {
  const std::string name = Event_GetName(4, 12345);
  EXPECT_NE(name.find("Collision"), std::string::npos);
  EXPECT_NE(name.find("<undefined>"), std::string::npos);
}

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

}  // namespace
