// The finished frame put into an X11 window as a picture, without OpenGL. On a software
// renderer the copy of the frame into the window's OpenGL buffer is a full-window pass that
// costs more than drawing an empty frame; reading the frame into shared memory and handing it
// to the X server is a plain copy.
#pragma once

struct SDL_Window;

// A buffer of width × height 32-bit pixels (blue, green, red, unused; rows top first, *pitch
// bytes apart) that the next X11Picture_Show puts into the window; null when this window cannot
// be shown so (not an X11 window, not a 24-bit true-colour visual, no shared memory with the
// X server, or a failed allocation), and the caller then presents through OpenGL.
void* X11Picture_Buffer(SDL_Window* window, int width, int height, int* pitch);
// Sends the buffer to the window without waiting: the X server may read it until the next
// X11Picture_Buffer, which waits for the server to be done with it before handing it out again.
bool X11Picture_Show();
// Frees the shared memory and the X resources; before the window goes.
void X11Picture_Close();
