// The whole screen written to a PNG file in the save area (the snapshot's body).
#pragma once

// An empty or missing name is a non-fatal run-time error. The back buffer is read at its
// current size and written with every pixel opaque, as screen_save does: a back buffer's alpha
// is what blending left there, not the picture's. False when nothing was written.
bool Screen_Save(const char* name);
