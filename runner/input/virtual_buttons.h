// Virtual buttons: rectangles in GUI space that act as a key or a mouse button while a pointer
// is down inside them (touch-style controls). They come from "options.ini" and the builtins,
// are tested against the pointer records every step and drawn after it.
// Their state is saved in a saved game's block.
#pragma once
#include <cstdint>

class CIniFile;
class IBuffer;

constexpr int VIRTUAL_BUTTON_COUNT = 128;
constexpr int32_t VIRTUAL_BUTTON_BLOCK_TAG = 851;

enum : int16_t { VIRTUAL_BUTTON_IN_USE = 1, VIRTUAL_BUTTON_VISIBLE = 2 };

struct VirtualButton {
  int16_t flags;  // 0: free
  int16_t index;  // its own position in the table
  int32_t x, y, right, bottom, width, height;
  int32_t u, v;         // texture position, kept but not drawn
  int32_t key;          // key code it drives, 0 for none
  int32_t mouseButton;  // device-0 button (1 to 3) it drives without a key
};

// The table of 128 records (start-up) and its release (shutdown).
void VirtualButtons_Create();
void VirtualButtons_Free();
// Record i, or null outside the table or when it does not exist.
VirtualButton* VirtualButtons_Get(int index);
int VirtualButtons_Count();
// The sections IO_VIRTUAL_BUTTONS and IO_BUTTON_<n> of the options file.
void VirtualButtons_ReadConfig(const CIniFile* ini);
// The first free record, or -1.
int VirtualButtons_FindFree();
void VirtualButtons_Clear(int index);
// Frees every record (the end of a room).
void VirtualButtons_Reset();
// Tests the current pointer records against the buttons in use and sets the current key or
// mouse flags they drive; consumes the pointers.
void VirtualButtons_Update();
// Draws the visible buttons in white over the frame.
void VirtualButtons_Render();
// The block of the runner's saved games; loading a block with another tag changes nothing.
void VirtualButtons_Save(IBuffer* buffer);
bool VirtualButtons_Load(IBuffer* buffer);
// The TEXTURE name of the options file.
const char* VirtualButtons_TextureName();
