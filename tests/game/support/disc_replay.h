// A picture recorded on the game test host, replayed on the real device: a one-room game whose one
// object, at its first draw, paints onto a surface of the picture's size and reads it back. Its one sprite is a white disc whose alpha falls from its middle to its edge,
// the stand-in for art that is not part of this build.
#pragma once
#include <cstdint>
#include <vector>

#include "support/test_host.h"

struct DiscReplay {
  int disc;                            // the disc sprite's side in pixels
  double (*alphaAt)(double distance);  // 0 at the disc's middle, 1 at its edge
  bool centred;                        // the sprite's origin at its middle, else at its corner
  int width, height;                   // the surface painted and read back
  void (*paint)();                     // paints the replay, the surface its target
  std::vector<uint32_t>* read;  // the surface's pixels once painted
};

// Starts the replay's game on a host with the real device and runs it one step. False when the
// machine has no OpenGL 3.3 context.
bool RunDiscReplay(const DiscReplay& replay);
