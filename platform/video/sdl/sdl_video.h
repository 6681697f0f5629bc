// The SDL2 window with its OpenGL device as a windowing back end.
#pragma once
#include "platform/video/video.h"

const VideoBackend* SdlVideo_Backend();
