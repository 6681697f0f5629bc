/*
 * Turns held pointers into key and mouse button flags through a fixed table of rectangles, filled
 * from an ini file or a saved buffer. VirtualButtons_Update tests the pointers against the
 * rectangles, compares the hits with those of its last call and raises flags in the current input
 * state. A record with flags 0 is free, and one reacts only while its in-use flag is set.
 * VirtualButtons_Create must run before the configuration is read; loading creates a missing table
 * itself.
 */
#include "input/virtual_buttons.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/display_device.h"
#include "graphics/draw_colour.h"
#include "graphics/gui_space.h"
#include "graphics/shapes.h"
#include "graphics/window_screen.h"
#include "input/input_state.h"
#include "io/buffer.h"
#include "io/ini_file.h"
#include "value/script_value.h"
#include "value/value_convert.h"
#include "variable/constants.h"

namespace {

struct VirtualButtonTable {
  VirtualButton* records = nullptr;
  int32_t count = 0;
  std::string texture;
  // One bit per record of the table, so every record can be pressed.
  std::bitset<VIRTUAL_BUTTON_COUNT> previousBits;
};
VirtualButtonTable g_Buttons;

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

int32_t ConstantValue(const char* name) {
  const ScriptValue* v = Code_Constant_Find(name);
  if (!v) return 0;
  // The conversion takes a pointer to non-const, so it works on a copy and the shared constant
  // stays as it is. An unknown name gives 0, which means no key or button.
  ScriptValue copy = *v;
  return ScriptValue_ToInt32(&copy);
}

int32_t SaturatedSum(int32_t a, int32_t b) {
  // The sum is formed in 64 bits, as overflow of a signed 32-bit sum is undefined: 2147483000 +
  // 1000 gives 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// KEY: a key constant's low byte, or the first byte of any other text ("a" is 97, not 65).
int32_t KeyFromText(const char* text) {
  if (StartsWith(text, "VK_")) return ConstantValue(text) & 0xFF;
  // A key of 0 sends the record to the mouse branch of VirtualButtons_Update, where its
  // mouseButton counts.
  if (StartsWith(text, "MB_") || text[0] == ' ' || text[0] == '\t') return 0;
  return static_cast<uint8_t>(text[0]);
}

void SetFlag(uint8_t* flags, int32_t i, int32_t limit) {
  // A record with neither key nor mouse button arrives here as 0 - 1 = -1 and is ignored.
  if (i >= 0 && i < limit) flags[i] = 1;
}

int32_t ReadS32(IBuffer* buffer) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 0);
  buffer->Read(BufferDataType::S32, &v);
  return ScriptValue_ToInt32(&v);
}
int16_t ReadS16(IBuffer* buffer) {
  ScriptValue v;
  ScriptValue_InitReal(&v, 0);
  buffer->Read(BufferDataType::S16, &v);
  return static_cast<int16_t>(ScriptValue_ToInt32(&v));
}
void Write(IBuffer* buffer, BufferDataType type, int32_t value) {
  ScriptValue v;
  ScriptValue_InitReal(&v, value);
  buffer->Write(type, &v);
}

}  // namespace

void VirtualButtons_Create() {
  VirtualButtons_Free();
  g_Buttons.records = new VirtualButton[VIRTUAL_BUTTON_COUNT]();
  g_Buttons.count = VIRTUAL_BUTTON_COUNT;
  for (int i = 0; i < VIRTUAL_BUTTON_COUNT; ++i) g_Buttons.records[i].index = static_cast<int16_t>(i);
}

// Pointers handed out by VirtualButtons_Get dangle after this. With count 0 the lookups and loops
// find nothing.
void VirtualButtons_Free() {
  delete[] g_Buttons.records;
  g_Buttons.records = nullptr;
  g_Buttons.count = 0;
  g_Buttons.previousBits.reset();
  g_Buttons.texture.clear();
}

VirtualButton* VirtualButtons_Get(int index) {
  if (!g_Buttons.records || index < 0 || index >= g_Buttons.count) return nullptr;
  return &g_Buttons.records[index];
}

int VirtualButtons_Count() { return g_Buttons.count; }
const char* VirtualButtons_TextureName() { return g_Buttons.texture.c_str(); }

void VirtualButtons_ReadConfig(const CIniFile* ini) {
  if (!ini || !g_Buttons.records) return;
  const int n = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
  if (const char* texture = ini->ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", nullptr)) g_Buttons.texture = texture;
  for (int i = 0; i < n; ++i) {
    const int free = VirtualButtons_FindFree();
    if (free < 0) break;  // every later section would be skipped as well
    const std::string section = "IO_BUTTON_" + std::to_string(i);
    const char* s = section.c_str();
    VirtualButton& b = g_Buttons.records[free];
    b.x = ini->ReadInt(s, "X", 0);
    b.y = ini->ReadInt(s, "Y", 0);
    b.width = ini->ReadInt(s, "W", 0);
    b.height = ini->ReadInt(s, "H", 0);
    b.u = ini->ReadInt(s, "U", 0);
    b.v = ini->ReadInt(s, "V", 0);
    // The file's numbers may stand anywhere in the int range: the edges saturate, never wrap.
    b.right = SaturatedSum(b.x, b.width);
    b.bottom = SaturatedSum(b.y, b.height);
    const char* key = ini->ReadString(s, "KEY", "");
    b.key = key ? KeyFromText(key) : 0;
    const char* button = ini->ReadString(s, "BUTTON", "");
    b.mouseButton = (button && StartsWith(button, "MB_")) ? ConstantValue(button) : 0;
    // Takes the record out of the free ones; without it the next section would land in the same
    // record.
    b.flags = VIRTUAL_BUTTON_IN_USE;
  }
}

int VirtualButtons_FindFree() {
  for (int i = 0; i < g_Buttons.count; ++i)
    if (g_Buttons.records[i].flags == 0) return i;
  return -1;
}

void VirtualButtons_Clear(int index) {
  if (VirtualButton* b = VirtualButtons_Get(index)) b->flags = 0;
}

void VirtualButtons_Reset() {
  for (int i = 0; i < g_Buttons.count; ++i) g_Buttons.records[i].flags = 0;
}

void VirtualButtons_Update() {
  if (!g_Buttons.records) return;
  const int count = g_Buttons.count < VIRTUAL_BUTTON_COUNT ? g_Buttons.count : VIRTUAL_BUTTON_COUNT;
  std::bitset<VIRTUAL_BUTTON_COUNT> bits;
  const float* m = g_GUIInverse;
  for (PointerRecord& p : g_Input.pointers) {
    if (!(p.flags & 0x80000000u)) continue;
    // Elements 12 and 13 are the offset of the transform, and the casts cut towards zero: 0.5 *
    // 101 - 10 is 40.5 and becomes 40.
    const auto gx = static_cast<int32_t>(m[0] * p.x + m[4] * p.y + m[12]);
    const auto gy = static_cast<int32_t>(m[1] * p.x + m[5] * p.y + m[13]);
    for (int i = 0; i < count; ++i) {
      const VirtualButton& b = g_Buttons.records[i];
      // Left and top edges count, right and bottom do not: x 10 with width 20 reacts from 10 to
      // 29, so adjoining buttons do not share a position.
      if ((b.flags & VIRTUAL_BUTTON_IN_USE) && gx >= b.x && gx < b.right && gy >= b.y && gy < b.bottom) bits.set(i);
    }
    // Only the current copy is consumed. The pending record keeps its flag, so
    // Input_CopyPointerRecords brings a held pointer back.
    p.flags = 0;  // consumed
  }
  // A bit is set where the hit differs from the last update. A button hit in updates 1 to 3 raises
  // pressed in 1, down in 2 and 3, and released in 4. Nothing here lowers down: the hand-over
  // replaces it from the pending copy before each update.
  const std::bitset<VIRTUAL_BUTTON_COUNT> changed = bits ^ g_Buttons.previousBits;
  for (int i = 0; i < count; ++i) {
    const VirtualButton& b = g_Buttons.records[i];
    if (!(b.flags & VIRTUAL_BUTTON_IN_USE)) continue;
    const bool now = bits[i], change = changed[i];
    if (b.key != 0) {
      InputKeyboardState& k = g_Input.keyboard;
      if (now && change) SetFlag(k.pressed, b.key, INPUT_KEY_COUNT);
      if (now && !change) SetFlag(k.down, b.key, INPUT_KEY_COUNT);
      if (!now && change) SetFlag(k.released, b.key, INPUT_KEY_COUNT);
    } else {
      InputMouseState& mouse = g_Input.mouse[0];
      const int32_t button = b.mouseButton - 1;
      if (now && change) SetFlag(mouse.pressed, button, 3);
      if (now && !change) SetFlag(mouse.down, button, 3);
      if (!now && change) SetFlag(mouse.released, button, 3);
    }
  }
  g_Buttons.previousBits = bits;
}

void VirtualButtons_Render() {
  if (!g_Buttons.records) return;
  bool any = false;
  for (int i = 0; i < g_Buttons.count && !any; ++i) any = (g_Buttons.records[i].flags & VIRTUAL_BUTTON_VISIBLE) != 0;
  if (!any) return;
  float guiWidth = g_GUI.width, guiHeight = g_GUI.height;
  // Without a GUI size the back buffer's size stands in; the check after it keeps the scale from
  // dividing by zero.
  if (guiWidth <= 0 || guiHeight <= 0) {
    guiWidth = static_cast<float>(g_Display.backBufferWidth);
    guiHeight = static_cast<float>(g_Display.backBufferHeight);
  }
  if (guiWidth <= 0 || guiHeight <= 0) return;
  int left = 0, top = 0, right = 0, bottom = 0;
  Window_GetLetterboxRect(&left, &top, &right, &bottom);
  // Scales button coordinates to the letterbox: with a GUI 640 wide and a box from 80 to 1360, sx
  // is 2 and x 10 is drawn at 100.
  const float sx = static_cast<float>(right - left) / guiWidth, sy = static_cast<float>(bottom - top) / guiHeight;
  constexpr uint32_t kWhite = 0xFFFFFF;
  for (int i = 0; i < g_Buttons.count; ++i) {
    const VirtualButton& b = g_Buttons.records[i];
    if (!(b.flags & VIRTUAL_BUTTON_VISIBLE)) continue;
    const float x1 = b.x * sx + left, y1 = b.y * sy + top, x2 = b.right * sx + left, y2 = b.bottom * sy + top;
    GR_Draw_TriangleColour(x1, y1, x2, y1, x1, y2, kWhite, kWhite, kWhite, false);
    GR_Draw_TriangleColour(x2, y1, x2, y2, x1, y2, kWhite, kWhite, kWhite, false);
  }
}

// VirtualButtons_Load reads the same fields in the same order and widths, so the two must change
// together. The texture name is not saved.
void VirtualButtons_Save(IBuffer* buffer) {
  Write(buffer, BufferDataType::S32, VIRTUAL_BUTTON_BLOCK_TAG);
  Write(buffer, BufferDataType::S32, g_Buttons.count);
  for (int i = 0; i < g_Buttons.count; ++i) {
    const VirtualButton& b = g_Buttons.records[i];
    Write(buffer, BufferDataType::S16, b.flags);
    Write(buffer, BufferDataType::S16, b.index);
    for (int32_t v : {b.x, b.y, b.right, b.bottom, b.width, b.height, b.u, b.v, b.key, b.mouseButton})
      Write(buffer, BufferDataType::S32, v);
  }
}

bool VirtualButtons_Load(IBuffer* buffer) {
  // A wrong tag returns before the table is touched, though the tag has already been read from the
  // buffer.
  if (ReadS32(buffer) != VIRTUAL_BUTTON_BLOCK_TAG) return false;
  const int32_t count = ReadS32(buffer);
  if (!g_Buttons.records) VirtualButtons_Create();
  // The table holds 128 records whatever the block says; records beyond them are not read.
  const int32_t kept = count < 0 ? 0 : (count > VIRTUAL_BUTTON_COUNT ? VIRTUAL_BUTTON_COUNT : count);
  // Lookups and free slots now end with the loaded records: after a block of 10, index 9 is the
  // last one until the table is created or loaded again.
  g_Buttons.count = kept;
  for (int i = 0; i < kept; ++i) {
    VirtualButton& b = g_Buttons.records[i];
    b.flags = ReadS16(buffer);
    b.index = ReadS16(buffer);
    for (int32_t* v : {&b.x, &b.y, &b.right, &b.bottom, &b.width, &b.height, &b.u, &b.v, &b.key, &b.mouseButton})
      *v = ReadS32(buffer);
  }
  return true;
}
