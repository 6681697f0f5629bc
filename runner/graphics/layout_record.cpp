// The layout record (layout_record.h).
#include "graphics/layout_record.h"

#include <algorithm>
#include <cmath>

#include "graphics/display_device.h"
#include "graphics/gpu_state.h"
#include "graphics/render_core.h"
#include "graphics/surfaces.h"
#include "graphics/transform.h"
#include "platform/video/video.h"
#include "platform/video/video_device.h"

LayoutRecordState g_LayoutRecord;

void LayoutRecord_SetOn(bool on) {
  g_LayoutRecord.on = on;
  g_LayoutRecord.entries.clear();
}

void LayoutRecord_BeginFrame() { g_LayoutRecord.entries.clear(); }

const std::vector<LayoutEntry>& LayoutRecord_Entries() { return g_LayoutRecord.entries; }

bool LayoutRecord_ToWindow(float x, float y, float* windowX, float* windowY) {
  float scaleX = 1, scaleY = 1;
  const int32_t target = g_SurfaceTargets[0];
  if (target != -1) {
    if (target != g_AppSurface.id || g_AppSurface.width <= 0 || g_AppSurface.height <= 0) return false;
    scaleX = static_cast<float>(g_Display.backBufferWidth) / static_cast<float>(g_AppSurface.width);
    scaleY = static_cast<float>(g_Display.backBufferHeight) / static_cast<float>(g_AppSurface.height);
  }
  float m[16];
  GR_D3D_GetMatrix(MATRIX_WVP, m);
  const float z = g_Transform.drawDepth;
  const float cx = x * m[0] + y * m[4] + z * m[8] + m[12];
  const float cy = x * m[1] + y * m[5] + z * m[9] + m[13];
  const float cw = x * m[3] + y * m[7] + z * m[11] + m[15];
  if (!(std::fabs(cw) > 1e-12f)) return false;
  const int* vp = g_Transform.viewport;
  const float vx = static_cast<float>(vp[0]), vy = static_cast<float>(vp[1]);
  const float vw = static_cast<float>(vp[2]), vh = static_cast<float>(vp[3]);
  // The projection of a device whose pixel centres lie at whole numbers is moved half a pixel up
  // and left; the box is where the draw was asked for.
  VideoDevice* device = Video_Device();
  const float shift = g_HalfPixel && device && device->Caps().halfPixelOffset ? 0.5f : 0.0f;
  *windowX = (vx + (cx / cw + 1) * 0.5f * vw + shift) * scaleX;
  *windowY = (vy + (1 - cy / cw) * 0.5f * vh + shift) * scaleY;
  return std::isfinite(*windowX) && std::isfinite(*windowY);
}

void LayoutRecord_AddCorners(LayoutKind kind, const float xs[4], const float ys[4], std::string text) {
  if (g_DrawingCursor) return;
  LayoutBox box;
  for (int i = 0; i < 4; ++i) {
    float wx, wy;
    if (!LayoutRecord_ToWindow(xs[i], ys[i], &wx, &wy)) return;
    if (i == 0) box = {wx, wy, wx, wy};
    box.left = std::min(box.left, wx);
    box.right = std::max(box.right, wx);
    box.top = std::min(box.top, wy);
    box.bottom = std::max(box.bottom, wy);
  }
  LayoutEntry e;
  e.kind = kind;
  e.box = box;
  e.object = g_LayoutRecord.object;
  e.instance = g_LayoutRecord.instance;
  e.subtype = g_LayoutRecord.subtype;
  e.order = static_cast<uint32_t>(g_LayoutRecord.entries.size());
  e.text = std::move(text);
  g_LayoutRecord.entries.push_back(std::move(e));
}

namespace {

// Blend factors of the state cache: zero, one, the source's alpha and one less the source's alpha.
constexpr uint32_t kZero = 1, kOne = 2, kSourceAlpha = 5, kInverseSourceAlpha = 6;

float HiddenUnder(const uint32_t colours[4]) {
  const CGPUState& s = g_GPUState;
  if (!s.GetRenderState(GS_ALPHABLENDENABLE)) return 1;
  const uint32_t source = s.GetRenderState(GS_SRCBLEND), dest = s.GetRenderState(GS_DESTBLEND);
  if (dest == kZero) return 1;  // what lay under is replaced
  // Under the usual blend, or its premultiplied form, what lies under keeps one less the alpha.
  if ((source != kSourceAlpha && source != kOne) || dest != kInverseSourceAlpha) return 0;
  uint32_t least = 255;
  for (int i = 0; i < 4; ++i) least = std::min(least, colours[i] >> 24);
  return static_cast<float>(least) / 255.0f;
}

}  // namespace

void LayoutRecord_AddCover(LayoutKind kind, const float xs[4], const float ys[4], const uint32_t colours[4]) {
  const size_t before = g_LayoutRecord.entries.size();
  LayoutRecord_AddCorners(kind, xs, ys);
  if (g_LayoutRecord.entries.size() > before) g_LayoutRecord.entries.back().alpha = HiddenUnder(colours);
}
