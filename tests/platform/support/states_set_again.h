// What a device in front that leaves out state calls changing nothing hands on of the calls made
// straight to a recording device: the calls that set a render state, a sampler state of stage 0 or
// a world, view or projection transform to what the calls before them left it (to the bit) go no
// further; a reset forgets what was set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/video/recording/recording_device.h"

// The calls from `from` on that reach the device behind, the calls before `from` setting what they
// find.
inline std::vector<RecordedCall> WithoutStatesSetAgain(const std::vector<RecordedCall>& calls, size_t from = 0) {
  std::map<std::pair<int64_t, int64_t>, int64_t> render, sampler;
  std::map<int64_t, std::vector<float>> transforms;
  std::vector<RecordedCall> out;
  for (size_t i = 0; i < calls.size(); ++i) {
    const RecordedCall& c = calls[i];
    bool again = false;
    if (c.op == "Reset") {
      render.clear(), sampler.clear(), transforms.clear();
    } else if (c.op == "SetRenderState") {
      const auto [it, fresh] = render.try_emplace({c.args[0], 0}, c.args[1]);
      again = !fresh && it->second == c.args[1];
      it->second = c.args[1];
    } else if (c.op == "SetSamplerState" && c.args[0] == 0) {
      const auto [it, fresh] = sampler.try_emplace({c.args[1], 0}, c.args[2]);
      again = !fresh && it->second == c.args[2];
      it->second = c.args[2];
    } else if (c.op == "SetTransform" && (c.args[0] == VTS_WORLD || c.args[0] == VTS_VIEW || c.args[0] == VTS_PROJECTION)) {
      const auto [it, fresh] = transforms.try_emplace(c.args[0], c.floats);
      // To the bit: a zero of the other sign is another matrix.
      bool same = !fresh && it->second.size() == c.floats.size();
      for (size_t k = 0; same && k < c.floats.size(); ++k)
        same = std::memcmp(&it->second[k], &c.floats[k], sizeof(float)) == 0;
      again = same;
      it->second = c.floats;
    }
    if (i >= from && !again) out.push_back(c);
  }
  return out;
}
