// Reading back what a room drew, for the golden-image tests.
#pragma once
#include <cstdint>
#include <vector>

// The top-left `width` by `height` pixels (0xAARRGGBB) of the application surface when the room
// draws into one, else of the window; all zero when nothing could be read.
std::vector<uint32_t> ReadBackRoomFrame(int width, int height);

// What the window shows after the frame, the menus and the GUI layer drawn over the room: the
// top-left `width` by `height` pixels of the back buffer, zero where it is smaller.
std::vector<uint32_t> ReadBackWindowFrame(int width, int height);

// The top-left `width` by `height` pixels of a surface, or nothing when it could not be read.
std::vector<uint32_t> ReadBackSurface(double surface, int width, int height);
