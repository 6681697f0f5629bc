// The scenes tool's replay of a recorded frame (scenes replay): the frame drawn again and again in
// a window of the back buffer's size, off-screen or on a display as SDL_VIDEODRIVER says, and the
// mean and the median of the intervals between frames after the warm-up printed, as the sprite
// peer measures its frames. A file of its own so that its test replays a scene through the very
// stack and loop whose figures a reader compares.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/video/video_device.h"
#include "scene_file.h"

struct SceneWindowReplayOptions {
  int warmup = 120, frames = 600;
  // Where the first replayed frame is written as a picture; empty: nowhere.
  std::string png;
  // Called after each frame (0 the first) with the device the replay draws through, before the
  // window's events are pumped; empty in the tool, a test watches the frames with it.
  std::function<void(int frame, VideoDevice* drawnThrough)> afterFrame;
};

// The options of `scenes replay` from the words after the scene's folder ("--warmup N", "--frames
// N", "--png FILE", in any order; a last word without its value is left unread): false at any
// other word.
bool SceneWindowReplay_ReadOptions(int argc, char** argv, SceneWindowReplayOptions* options);

// The figures of the intervals between frames: their mean and their median (the upper of the two
// middle ones of an even count); 0 and 0 for none.
struct SceneWindowReplayFigures {
  double mean = 0, median = 0;
};
SceneWindowReplayFigures SceneWindowReplay_Figures(std::vector<double> intervals);

// Replays `scene` (its textures' pixels let go once the device has its own copies) and prints
// "ours scene=<the folder's name> mean_ms= median_ms= frames= rss_kb=" on standard output; 0, or 1
// with why on standard error (no window system, no window, no device, a texture or a shader the
// device refuses, a picture that cannot be written).
int Scene_ReplayInWindow(SceneRecording& scene, const SceneWindowReplayOptions& options);
