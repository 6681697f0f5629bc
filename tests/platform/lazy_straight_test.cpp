// A world surface the back buffer's size, copied whole onto it with small draws over the copy: the
// lazy device draws it into the back buffer itself, and makes the surface's own pixels only when
// something could tell. Which calls reach the inner device, for each way a frame may go on.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/video/lazy/lazy_device.h"
#include "platform/video/recording/recording_device.h"
#include "room_drawing.h"

namespace {

struct StraightFixture {
  RecordingDevice inner;
  LazyDevice lazy;
  VideoVertexLayout layout;
  int width = 0, height = 0;

  explicit StraightFixture(bool wholeFrames = true) : lazy(&inner, true, wholeFrames) {
    layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
    layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
    lazy.SetRenderState(VRS_ZENABLE, 0);
    lazy.SetRenderState(VRS_STENCILENABLE, 0);
    SetIdentityTransforms(lazy);
    lazy.GetBackBufferSize(&width, &height);
  }
  VideoTexture* Surface(int w = 0, int h = 0) {
    return lazy.CreateTexture(w ? w : width, h ? h : height, VFMT_A8R8G8B8, true);
  }
  void Target(VideoTexture* t) {
    lazy.SetRenderTarget(0, t);
    lazy.SetViewport(0, 0, width, height, 0, 1);
  }
  // A triangle with corners at these clip-space points.
  void Draw(float x0, float y0, float x1, float y1, VideoTexture* sampled = nullptr) {
    struct V {
      float x, y, z;
      uint32_t colour;
    };
    const V v[3] = {{x0, y0, 0, 0x80FFFFFFu}, {x1, y0, 0, 0x80FFFFFFu}, {x0, y1, 0, 0x80FFFFFFu}};
    lazy.SetTexture(0, sampled);
    lazy.DrawUser(VPT_TRIANGLELIST, 1, v, layout);
    lazy.SetTexture(0, nullptr);
  }
  void Small(VideoTexture* sampled = nullptr) { Draw(-1, 1, -0.9f, 0.9f, sampled); }
  // A small draw in the opposite corner, and one list of two triangles in the other two.
  void FarCorner() { Draw(0.9f, -0.9f, 1, -1); }
  void OtherCorners() {
    struct V {
      float x, y, z;
      uint32_t colour;
    };
    const V v[6] = {{0.9f, 1, 0, 0x80FFFFFFu},    {1, 1, 0, 0x80FFFFFFu},    {0.9f, 0.9f, 0, 0x80FFFFFFu},
                    {-1, -0.9f, 0, 0x80FFFFFFu}, {-0.9f, -0.9f, 0, 0x80FFFFFFu}, {-1, -1, 0, 0x80FFFFFFu}};
    lazy.DrawUser(VPT_TRIANGLELIST, 2, v, layout);
  }
  void Large() { Draw(-1, 1, 1, -1); }
  void ClearWhole() { lazy.Clear(VCLEAR_TARGET, 0, 1, 0); }
  void CopyOntoBack(VideoTexture* world) {
    const int whole[4] = {0, 0, width, height};
    lazy.StretchRect(world, whole, nullptr, whole, false);
  }
  // A room's frame: the world drawn on its surface, the back buffer cleared, the surface copied
  // onto it, then whatever the frame draws over it.
  void Frame(VideoTexture* world, const std::function<void()>& over = {}) {
    Target(world), ClearWhole(), Large(), Small();
    Target(nullptr), ClearWhole();
    CopyOntoBack(world);
    if (over) over();
    lazy.Present();
  }
  int Copies(VideoTexture* from, VideoTexture* to) const {
    int n = 0;
    for (const RecordedCall* c : inner.Find("StretchRect"))
      n += c->args[0] == inner.IdOf(from) && c->args[5] == inner.IdOf(to);
    return n;
  }
  int Binds(VideoTexture* t) const {
    int n = 0;
    for (const RecordedCall* c : inner.Find("SetRenderTarget")) n += c->args[0] == 0 && c->args[1] == inner.IdOf(t);
    return n;
  }
};

struct StraightCase {
  const char* what;
  std::function<void(StraightFixture&, VideoTexture* world)> frames;
  int straights;  // frames drawn straight into the back buffer
  int owedMade;   // times the world's own pixels were made from it
};

TEST(LazyStraight, ASurfaceCopiedWholeOntoTheBackBufferIsDrawnThereWhenNothingElseReadsIt) {
  const std::vector<StraightCase> cases = {
      {"two frames, each with a small draw over the copy, the next frame clearing the world first",
       [](StraightFixture& f, VideoTexture* w) {
         f.Frame(w, [&] { f.Small(); });
         f.Frame(w, [&] { f.Small(); });
         f.Target(w), f.ClearWhole(), f.lazy.Flush();
       },
       2, 0},
      {"labels in every corner, the world read back after its frame",
       [](StraightFixture& f, VideoTexture* w) {
         f.Frame(w, [&] { f.Small(), f.FarCorner(), f.OtherCorners(); });
         uint32_t px[4];
         f.lazy.ReadPixels(w, 0, 0, 2, 2, px, 8);
       },
       1, 1},
      {"labels in every corner, the world sampled by the next frame before its clear",
       [](StraightFixture& f, VideoTexture* w) {
         f.Frame(w, [&] { f.Small(), f.FarCorner(), f.OtherCorners(); });
         VideoTexture* other = f.Surface();
         f.Target(other), f.ClearWhole(), f.Small(w), f.Target(nullptr), f.lazy.Flush();
       },
       1, 1},
      {"labels in every corner, the world cleared before anything reads it",
       [](StraightFixture& f, VideoTexture* w) {
         f.Frame(w, [&] { f.Small(), f.FarCorner(), f.OtherCorners(); });
         f.Frame(w, [&] { f.Small(), f.FarCorner(), f.OtherCorners(); });
         f.Target(w), f.ClearWhole(), f.lazy.Flush();
       },
       2, 0},
      {"nothing drawn over the copy", [](StraightFixture& f, VideoTexture* w) { f.Frame(w), f.Target(w), f.ClearWhole(), f.lazy.Flush(); },
       1, 0},
      {"the world read back after its frame",
       [](StraightFixture& f, VideoTexture* w) {
         f.Frame(w, [&] { f.Small(); });
         uint32_t px[4];
         f.lazy.ReadPixels(w, 0, 0, 2, 2, px, 8);
       },
       1, 1},
      {"the world sampled by the next frame before its clear",
       [](StraightFixture& f, VideoTexture* w) {
         f.Frame(w, [&] { f.Small(); });
         VideoTexture* other = f.Surface();
         f.Target(other), f.ClearWhole(), f.Small(w), f.Target(nullptr), f.lazy.Flush();
       },
       1, 1},
      // The world's old pixels are still read once its clear is kept: they are made before the read.
      {"the world sampled by the next frame, then cleared",
       [](StraightFixture& f, VideoTexture* w) {
         f.Frame(w, [&] { f.Small(); });
         VideoTexture* other = f.Surface();
         f.Target(other), f.ClearWhole(), f.Small(w), f.Target(w), f.ClearWhole(), f.Large();
         f.Target(nullptr), f.lazy.Flush();
       },
       1, 1},
      {"the world drawn over, not cleared, by the next frame",
       [](StraightFixture& f, VideoTexture* w) { f.Frame(w, [&] { f.Small(); }), f.Target(w), f.Small(), f.Target(nullptr), f.lazy.Flush(); },
       1, 1},
      {"the back buffer drawn into by the next frame before the world's clear",
       [](StraightFixture& f, VideoTexture* w) { f.Frame(w, [&] { f.Small(); }), f.Target(nullptr), f.Small(), f.lazy.Flush(); },
       1, 1},
      {"another surface destroyed after the world's frame, the world read back",
       [](StraightFixture& f, VideoTexture* w) {
         VideoTexture* other = f.Surface();
         f.Frame(w, [&] { f.Small(); });
         f.lazy.Flush();
         f.lazy.DestroyTexture(other);
         f.lazy.Flush();
         uint32_t px[4];
         f.lazy.ReadPixels(w, 0, 0, 2, 2, px, 8);
       },
       1, 1},
      {"the world destroyed after its frame",
       [](StraightFixture& f, VideoTexture* w) { f.Frame(w, [&] { f.Small(); }), f.lazy.DestroyTexture(w), f.Target(nullptr), f.Small(), f.lazy.Flush(); },
       1, 0},
      {"a draw over the copy covering most of the back buffer",
       [](StraightFixture& f, VideoTexture* w) { f.Frame(w, [&] { f.Large(); }), f.lazy.Flush(); }, 0, 0},
      {"the world sampled before its copy",
       [](StraightFixture& f, VideoTexture* w) {
         VideoTexture* other = f.Surface();
         f.Frame(w, [&] {});
         f.Target(w), f.ClearWhole(), f.Large();
         f.Target(other), f.ClearWhole(), f.Small(w);
         f.Target(nullptr), f.ClearWhole(), f.CopyOntoBack(w), f.lazy.Present();
         f.Target(w), f.ClearWhole(), f.lazy.Flush();
       },
       1, 0},
      {"the world sampled over its copy",
       [](StraightFixture& f, VideoTexture* w) { f.Frame(w, [&] { f.Small(w); }), f.lazy.Flush(); }, 0, 0},
      {"a draw over the copy whose pixels cannot be told",
       [](StraightFixture& f, VideoTexture* w) {
         f.Frame(w, [&] {
           const float far[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};  // past the depth range
           f.lazy.SetTransform(VTS_WORLD, far);
           f.Small();
         });
         f.lazy.Flush();
       },
       0, 0},
      {"a draw over the copy through a game's program",
       [](StraightFixture& f, VideoTexture* w) {
         std::string messages;
         int stage = 0;
         VideoShader* shader = f.lazy.CreateShader("void main() {}", "void main() {}", &messages, &stage);
         f.Frame(w, [&] {
           f.lazy.SetShader(shader);
           f.Small();
           f.lazy.SetShader(nullptr);
         });
         f.lazy.DestroyShader(shader);
         f.lazy.Flush();
       },
       0, 0},
      {"depth tested on the way", [](StraightFixture& f, VideoTexture* w) {
         f.lazy.SetRenderState(VRS_ZENABLE, 1);
         f.Frame(w, [&] { f.Small(); });
         f.lazy.Flush();
       },
       0, 0},
  };
  for (const StraightCase& c : cases) {
    StraightFixture f;
    VideoTexture* world = f.Surface();
    c.frames(f, world);
    EXPECT_EQ(c.straights, f.lazy.DirectSurfaces()) << c.what;
    EXPECT_EQ(c.owedMade, f.lazy.DeferredMade()) << c.what;
    // A frame drawn straight never binds the world nor copies it onto the back buffer; one that is
    // not does both.
    const int frames = static_cast<int>(f.inner.Count("Present"));
    EXPECT_EQ(frames - c.straights, f.Copies(world, nullptr)) << c.what;
    EXPECT_EQ(c.owedMade, f.Copies(nullptr, world)) << c.what;
  }
}

// Handed on a frame late, a read of the back buffer hands on two frames at once: the one shown
// between the world's clear and its copy keeps what it showed.
TEST(LazyStraight, APresentBetweenTheWorldsClearAndItsCopyKeepsTheCopy) {
  StraightFixture f(false);
  VideoTexture* world = f.Surface();
  f.Target(world), f.ClearWhole(), f.Large();
  f.Target(nullptr), f.ClearWhole(), f.Small(), f.lazy.Present();
  f.Target(world), f.Small(), f.Target(nullptr), f.ClearWhole(), f.CopyOntoBack(world), f.Small();
  uint32_t px[4];
  f.lazy.ReadPixels(nullptr, 0, 0, 2, 2, px, 8);
  EXPECT_EQ(0, f.lazy.DirectSurfaces());
  EXPECT_EQ(1, f.Copies(world, nullptr));
}

TEST(LazyStraight, AWorldNotTheBackBuffersSizeIsCopiedAsBefore) {
  StraightFixture f;
  VideoTexture* world = f.Surface(f.width / 2, f.height);
  f.Target(world), f.ClearWhole(), f.Small();
  f.Target(nullptr), f.ClearWhole();
  const int from[4] = {0, 0, f.width / 2, f.height}, to[4] = {0, 0, f.width, f.height};
  f.lazy.StretchRect(world, from, nullptr, to, false);
  f.lazy.Present();
  EXPECT_EQ(0, f.lazy.DirectSurfaces());
  EXPECT_EQ(1, f.Copies(world, nullptr));
}

// What a straight frame hands on: the world's draws with the back buffer bound, the area the draws
// over the copy touch kept aside before them, and, when the world is read, the back buffer and that
// area copied into it before the read.
TEST(LazyStraight, TheOwedPixelsAreMadeFromTheBackBufferAndTheAreaKeptAsideBeforeTheRead) {
  StraightFixture f;
  VideoTexture* world = f.Surface();
  f.Frame(world, [&] { f.Small(); });
  ASSERT_EQ(1, f.lazy.DirectSurfaces());
  EXPECT_EQ(0, f.Binds(world));
  const auto copies = f.inner.Find("StretchRect");
  ASSERT_EQ(1u, copies.size());  // the area kept aside
  const RecordedCall& aside = *copies[0];
  EXPECT_EQ(0, aside.args[0]);
  // The small draw's corner, with its pixels to spare, and no more.
  EXPECT_EQ(0, aside.args[1]);
  EXPECT_EQ(0, aside.args[2]);
  EXPECT_LE(aside.args[3], f.width / 20 + 3);
  EXPECT_LE(aside.args[4], f.height / 20 + 3);
  EXPECT_GE(aside.args[3], f.width / 20);
  // It comes after the world's draws and before the draw over the copy.
  int drawsBefore = 0;
  for (const RecordedCall& c : f.inner.calls) {
    if (&c == &aside) break;
    drawsBefore += c.op == "DrawUser";
  }
  EXPECT_EQ(2, drawsBefore);

  const size_t before = f.inner.calls.size();
  uint32_t px[4];
  f.lazy.ReadPixels(world, 0, 0, 2, 2, px, 8);
  std::vector<std::string> ops;
  for (size_t i = before; i < f.inner.calls.size(); ++i) ops.push_back(f.inner.calls[i].op);
  ASSERT_EQ((std::vector<std::string>{"StretchRect", "StretchRect", "ReadPixels"}), ops);
  const RecordedCall& whole = f.inner.calls[before];
  const RecordedCall& back = f.inner.calls[before + 1];
  EXPECT_EQ((std::vector<int64_t>{0, 0, 0, f.width, f.height, f.inner.IdOf(world), 0, 0, f.width, f.height, 0}), whole.args);
  EXPECT_EQ(aside.args[5], back.args[0]);  // from where the area was kept
  EXPECT_EQ(f.inner.IdOf(world), back.args[5]);
  EXPECT_EQ(std::vector<int64_t>(aside.args.begin() + 1, aside.args.begin() + 5),
            std::vector<int64_t>(back.args.begin() + 6, back.args.begin() + 10));
}

// Labels in the four corners, two of them one list: each corner is kept aside alone, its own box
// with its pixels to spare, and made again from there when the world is read.
TEST(LazyStraight, LabelsApartAreKeptAsideEachByItsOwnBox) {
  StraightFixture f;
  VideoTexture* world = f.Surface();
  f.Frame(world, [&] { f.Small(), f.FarCorner(), f.OtherCorners(); });
  ASSERT_EQ(1, f.lazy.DirectSurfaces());
  const auto aside = f.inner.Find("StretchRect");
  ASSERT_EQ(4u, aside.size());
  std::set<std::array<int64_t, 4>> boxes;
  int64_t pixels = 0;
  for (const RecordedCall* c : aside) {
    EXPECT_EQ(0, c->args[0]);  // from the back buffer
    EXPECT_EQ(std::vector<int64_t>(c->args.begin() + 1, c->args.begin() + 5),
              std::vector<int64_t>(c->args.begin() + 6, c->args.begin() + 10));  // to the same place
    boxes.insert({c->args[1], c->args[2], c->args[3], c->args[4]});
    pixels += (c->args[3] - c->args[1]) * (c->args[4] - c->args[2]);
  }
  // One in each corner, each no larger than a twentieth of each side and its pixels to spare.
  const int w = f.width / 20 + 3, h = f.height / 20 + 3;
  const std::set<std::array<int64_t, 4>> corners = {
      {0, 0, w, h}, {f.width - w, 0, f.width, h}, {0, f.height - h, w, f.height}, {f.width - w, f.height - h, f.width, f.height}};
  for (const auto& b : boxes) {
    bool within = false;
    for (const auto& c : corners) within = within || (b[0] >= c[0] && b[1] >= c[1] && b[2] <= c[2] && b[3] <= c[3]);
    EXPECT_TRUE(within) << b[0] << "," << b[1] << "," << b[2] << "," << b[3];
  }
  EXPECT_LE(pixels, 4 * int64_t(w) * h);
  const int64_t keptIn = aside[0]->args[5];

  const size_t before = f.inner.calls.size();
  uint32_t px[4];
  f.lazy.ReadPixels(world, 0, 0, 2, 2, px, 8);
  std::vector<std::string> ops;
  std::set<std::array<int64_t, 4>> back;
  for (size_t i = before; i < f.inner.calls.size(); ++i) {
    const RecordedCall& c = f.inner.calls[i];
    ops.push_back(c.op);
    if (i > before && c.op == "StretchRect") {
      EXPECT_EQ(keptIn, c.args[0]);  // from where the pieces were kept
      EXPECT_EQ(f.inner.IdOf(world), c.args[5]);
      back.insert({c.args[6], c.args[7], c.args[8], c.args[9]});
    }
  }
  EXPECT_EQ((std::vector<std::string>{"StretchRect", "StretchRect", "StretchRect", "StretchRect", "StretchRect", "ReadPixels"}), ops);
  EXPECT_EQ(boxes, back);
}

}  // namespace

// The back buffer drawn into before the copy without a clear of its own: the copy covers that draw,
// so it is left out as the world is drawn straight there. A reset starts the back buffer afresh,
// and the frame after it goes the same way as the first frame of a new device.
TEST(LazyStraight, ADrawIntoTheBackBufferUnderTheCopyIsLeftOutBeforeAndAfterAReset) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "after a reset" : "a new device");
    StraightFixture f;
    VideoTexture* world = f.Surface();
    if (reset) {
      VideoPresentParams params;
      params.width = f.width, params.height = f.height;
      ASSERT_TRUE(f.lazy.Reset(params));
      f.lazy.SetRenderState(VRS_ZENABLE, 0);
      f.lazy.SetRenderState(VRS_STENCILENABLE, 0);
      SetIdentityTransforms(f.lazy);
    }
    f.inner.ClearCalls();
    f.Target(world), f.ClearWhole(), f.Large(), f.Small();
    f.Target(nullptr), f.FarCorner();
    f.CopyOntoBack(world);
    f.lazy.Present();
    f.lazy.Flush();
    EXPECT_EQ(1, f.lazy.DirectSurfaces());
    EXPECT_EQ(0, f.Copies(world, nullptr));
    EXPECT_EQ(2u, f.inner.Find("DrawUser").size()) << "the world's two draws, not the one under the copy";
  }
}

// A host that hands each frame on at the next one's present: by then the world's next clear is
// kept, so the pixels it was owed from the frame before stop being owed without being made, frame
// after frame, and none of the frames handed on copies it onto the back buffer.
TEST(LazyStraight, FramesHandedOnAFrameLateOweTheWorldNothingOnceItsNextClearIsKept) {
  StraightFixture f(false);
  VideoTexture* world = f.Surface();
  for (int frame = 0; frame < 4; ++frame) f.Frame(world, [&] { f.Small(); });
  // The last frame waits for the next present.
  EXPECT_EQ(3, f.lazy.DirectSurfaces());
  EXPECT_EQ(0, f.lazy.DeferredMade());
  EXPECT_EQ(0, f.Copies(nullptr, world));
  EXPECT_EQ(0, f.Copies(world, nullptr));
  EXPECT_EQ(0, f.Binds(world));
}

// A world never handed a pixel of its own holds the transparent black it was made with, and a
// frame drawn straight leaves it so. Once its pixels are made from the back buffer (here, to be
// read back), a whole clear to that transparent black must reach it again.
TEST(LazyStraight, AClearOfTheWorldAfterItsOwedPixelsAreMadeReachesItEvenToTheColourItWasMadeWith) {
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over ? "a draw over the copy" : "nothing over the copy");
    StraightFixture f;
    VideoTexture* world = f.Surface();
    f.Frame(world, over ? std::function<void()>([&] { f.FarCorner(); }) : std::function<void()>());
    ASSERT_EQ(1, f.lazy.DirectSurfaces());
    uint32_t px[4];
    f.lazy.ReadPixels(world, 0, 0, 2, 2, px, 8);
    ASSERT_EQ(1, f.Copies(nullptr, world));
    const size_t before = f.inner.calls.size();
    f.Target(world), f.ClearWhole();
    f.lazy.ReadPixels(world, 0, 0, 2, 2, px, 8);
    std::vector<std::string> ops;
    for (size_t i = before; i < f.inner.calls.size(); ++i)
      if (f.inner.calls[i].op == "Clear" || f.inner.calls[i].op == "ReadPixels") ops.push_back(f.inner.calls[i].op);
    EXPECT_EQ((std::vector<std::string>{"Clear", "ReadPixels"}), ops);
    EXPECT_EQ(0, f.lazy.ClearsLeftOut());
  }
}

// A panel whose primitives cannot be told apart (a strip, a fan) is kept aside by the box of its
// whole draw: its pixels with two to spare on every side, for an edge's rule, and no more than the
// back buffer holds.
TEST(LazyStraight, APanelOfOneStripOrFanIsKeptAsideByItsBoxWithTwoPixelsToSpare) {
  struct V {
    float x, y, z;
    uint32_t colour;
  };
  struct PanelCase {
    const char* what;
    int primitiveType;
    std::array<int, 4> pixels;  // the panel's corners on the back buffer: left, top, right, bottom
    std::array<int64_t, 4> aside;
  };
  const PanelCase cases[] = {
      {"a strip in the middle", VPT_TRIANGLESTRIP, {100, 120, 200, 180}, {98, 118, 202, 182}},
      {"a fan in the middle", VPT_TRIANGLEFAN, {100, 120, 200, 180}, {98, 118, 202, 182}},
      {"a strip along the bottom and right edges", VPT_TRIANGLESTRIP, {560, 400, 640, 480}, {558, 398, 640, 480}},
      {"a fan in the top left corner", VPT_TRIANGLEFAN, {0, 0, 40, 30}, {0, 0, 42, 32}},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.what);
    StraightFixture f;
    ASSERT_EQ(640, f.width);
    ASSERT_EQ(480, f.height);
    // Pixel edges in clip space, exact in a float for these sizes.
    const auto x = [&](int px) { return float(px) / (f.width / 2) - 1; };
    const auto y = [&](int py) { return 1 - float(py) / (f.height / 2); };
    const float x0 = x(c.pixels[0]), y0 = y(c.pixels[1]), x1 = x(c.pixels[2]), y1 = y(c.pixels[3]);
    const V strip[4] = {{x0, y0, 0, 0x80FFFFFFu}, {x1, y0, 0, 0x80FFFFFFu}, {x0, y1, 0, 0x80FFFFFFu},
                        {x1, y1, 0, 0x80FFFFFFu}};
    const V fan[4] = {{x0, y0, 0, 0x80FFFFFFu}, {x1, y0, 0, 0x80FFFFFFu}, {x1, y1, 0, 0x80FFFFFFu},
                      {x0, y1, 0, 0x80FFFFFFu}};
    VideoTexture* world = f.Surface();
    f.Frame(world, [&] { f.lazy.DrawUser(c.primitiveType, 2, c.primitiveType == VPT_TRIANGLESTRIP ? strip : fan, f.layout); });
    ASSERT_EQ(1, f.lazy.DirectSurfaces());
    const auto copies = f.inner.Find("StretchRect");
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(0, copies[0]->args[0]);  // from the back buffer
    EXPECT_EQ((std::vector<int64_t>(c.aside.begin(), c.aside.end())),
              std::vector<int64_t>(copies[0]->args.begin() + 1, copies[0]->args.begin() + 5));
  }
}
