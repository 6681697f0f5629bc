// A recorded frame (scene_capture.h writes it) read back, and played on a device: the same calls
// in the same order, each texture starting with the pixels it held when the frame first touched
// it and each shader compiled from the sources the runner gave the device.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/video/video_device.h"

struct SceneOp {
  std::string op;             // the line's first word
  std::vector<int64_t> ints;  // its whole-number fields, in order
  std::vector<float> floats;  // transform, viewport depths, clear depth
  std::vector<std::string> words;  // file names, a constant's name
  VideoVertexLayout layout;   // draws
  // draws: the vertices' place in vertices.bin; constants: their registers as 32-bit words
  size_t offset = 0, bytes = 0;
  std::vector<uint32_t> registers;
  bool within = false;  // a draw made within rectangles of its target's pixels: them
  std::vector<std::array<int, 4>> rects;
};

struct SceneTexture {
  int64_t id = 0;
  int width = 0, height = 0;
  VideoFormat format = VFMT_A8R8G8B8;
  bool renderTarget = false;
  std::vector<uint8_t> pixels;  // blue-green-red-alpha rows as the frame first touched it; empty: none
};

struct SceneShader {
  int64_t id = 0;
  std::string vertex, fragment;
};

struct SceneRecording {
  std::string folder;
  int width = 0, height = 0;     // the back buffer
  std::vector<SceneOp> ops;      // the frame, its "present" last
  std::map<int64_t, SceneTexture> textures;
  std::map<int64_t, SceneShader> shaders;
  std::vector<uint8_t> vertices;
};

// Reads the folder's recording; false with why when a line or a file cannot be read.
bool Scene_Load(const std::string& folder, SceneRecording* out, std::string* why);

// What a frame of the recording asks of the device, for the notes on where its time goes.
struct SceneWork {
  int draws = 0, triangles = 0, stateChanges = 0, targetChanges = 0, clears = 0, copies = 0, shaderDraws = 0;
  int textureUploads = 0;  // textures whose pixels change during the frame
};
SceneWork Scene_Count(const SceneRecording& scene);

// Plays the recording on a device: Prepare makes its textures and shaders once, PlayFrame replays
// the frame's calls up to and including its present.
class SceneReplay {
 public:
  SceneReplay(VideoDevice* device, const SceneRecording& scene) : device_(device), scene_(scene) {}
  ~SceneReplay();
  bool Prepare(std::string* why);
  void PlayFrame();

 private:
  VideoDevice* device_;
  const SceneRecording& scene_;
  std::map<int64_t, VideoTexture*> textures_;
  std::map<int64_t, VideoShader*> shaders_;
  std::map<int64_t, std::vector<VideoShaderConstant>> constants_;
  std::map<int64_t, int> firstPixels_;  // the op index of each texture's first pixels (Prepare's)
};
