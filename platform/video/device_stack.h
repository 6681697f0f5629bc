// The devices that stand in front of the one that draws, put together for what a program draws
// for, and taken apart again: the one place that knows which stand in a stack and in what order.
//
//   window         the lazy device with its reuse of still pictures, handing each frame on whole at
//                  its own present (a window a person looks at shows no later than drawn directly)
//   headless       the lazy device without the reuse, handing each frame on whole at its present as
//                  a window's does: a run nobody watches makes the savings a player's frame makes,
//                  without a still picture copied from a cache (a frame there costs what a moving
//                  one costs)
//   test host      the lazy device with its reuse, handing each frame on a frame late (whole lives
//                  replayed and read back at a few of their steps)
//   scene capture  the window's stack in front of a capturing device, so what it writes down is
//                  what reaches the renderer
//
// Every stack's lazy device hands a list's large quads on as they are, within the pixels of the
// pieces of their page that may change one (lazy/lazy_device.h).
//
// A stack is taken apart from the top: each device deleted hands what it still holds on to the
// one behind it, which is still there to take it; the device the stack was built on is the
// caller's, given back to be destroyed after. What the lazy device leaves out and why is written
// in its header and its passes' files (lazy/lazy_device.h, lazy/reuse_pass.h, lazy/rules.h).
#pragma once
#include <cstdint>
#include "platform/video/video_device.h"

enum class VideoStackPurpose { kWindow, kHeadless, kTestHost, kSceneCapture };

// The device to draw through, built in front of `bottom` for `purpose`; null for a null `bottom`.
// `bottom` is not owned. A stack is built on a drawing device, or on one that hands calls on to it
// (scene capture's): a host putting another purpose's stack in front of the platform's device takes
// the platform's apart first, so no frame goes through two lazy devices.
VideoDevice* VideoStack_Build(VideoStackPurpose purpose, VideoDevice* bottom);
// Deletes what VideoStack_Build put in front of its bottom, the top first, and gives the bottom;
// a device no stack was built on is given back as it is.
VideoDevice* VideoStack_TakeApart(VideoDevice* top);

// The layers a stack may hold: the lazy device, and the device that draws, past every device that
// hands calls on to another (which may lie behind the device the stack was built on, as the OpenGL
// device lies behind scene capture's capturing device).
enum class VideoStackLayer { kLazy, kDrawing };
// The device of that layer in the stack `top` heads (`top` itself may be it), null when it has none.
VideoDevice* VideoStack_Find(VideoDevice* top, VideoStackLayer layer);

// The draws, clears and copies the stack's lazy device left out since it was made, for nothing
// saw them; zero in a stack without one.
int64_t VideoStack_DrawsLeftOut(VideoDevice* top);
