// The display's mode as scripts see and change it. A request names only the fields above 0;
// the others keep the current mode's. A mode the display does not list is refused and changes
// nothing. In a window a new size resizes the window (the display's own mode stays: the game
// does not take over the desktop while it shares it); in full screen the display changes mode.
// The caller resets the device afterwards.
// A request is answered from the first display's list of modes.
#pragma once

int Display_GetWidth();
int Display_GetHeight();
// -1 when the mode cannot be read.
int Display_GetColourDepth();
int Display_GetFrequency();
bool Display_TestMode(int width, int height, int frequency, int bitsPerPixel);
bool Display_SetMode(int width, int height, int frequency, int bitsPerPixel);
bool Display_SetSize(int width, int height);
bool Display_SetFrequency(int frequency);
bool Display_SetColourDepth(int bitsPerPixel);
