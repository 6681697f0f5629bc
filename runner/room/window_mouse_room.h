// The mouse's room position: a window client position mapped through the room's views, the last
// visible view drawn to the screen whose view rectangle holds the result winning (the
// lowest-numbered one tried when none does). mouse_x and mouse_y read it for device 0.
// The client is spread over the ports' span, and each view's rectangle and turn are taken into
// account.
#pragma once

class RoomDrawSource;

// Maps the client position (x, y) of a client area clientWidth by clientHeight into the room of
// the source. Without a source or room the result is the client position; without a view to map
// through, the client area is scaled onto the room's size. A client size of 0 counts as the size
// the visible views' ports span.
void Window_MouseToRoom(RoomDrawSource* source, int x, int y, int clientWidth, int clientHeight, float* roomX,
                        float* roomY);

// Installs the mapping as the input layer's room position of the mouse.
void Window_InstallMouseRoomMapping();
