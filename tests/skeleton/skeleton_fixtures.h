// Small skeletons whose poses are worked out by hand in the tests.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "skeleton/skeleton_read.h"

namespace skeleton_fixtures {

// Two bones: "arm" sits 10 along the root, turned 90 degrees. Its slot shows a 4 x 2 box centred 5 along
// the arm, and a second slot a 10 x 2 bounding box along it. "swing" turns the root to 90 degrees over a
// second and moves the arm 4 further out over two; "lift" turns the arm back in line with the root.
inline const char* kTwoBones = R"({
  "skeleton": {"spine": "3.4", "width": 20, "height": 20},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "length": 10, "x": 10, "rotation": 90}
  ],
  "slots": [
    {"name": "hand", "bone": "arm", "attachment": "box"},
    {"name": "hit", "bone": "arm", "attachment": "hitbox"}
  ],
  "skins": {
    "default": {
      "hand": {"box": {"x": 5, "width": 4, "height": 2}, "ball": {"width": 2, "height": 2}},
      "hit": {"hitbox": {"type": "boundingbox", "vertices": [0, -1, 10, -1, 10, 1, 0, 1]}}
    },
    "red": {
      "hand": {"box": {"x": 6, "width": 2, "height": 2}}
    }
  },
  "animations": {
    "swing": {
      "bones": {
        "root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
        "arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 4, "y": 0}]}
      }
    },
    "lift": {
      "bones": {
        "root": {"rotate": [{"time": 0, "angle": 0}]},
        "arm": {"rotate": [{"time": 0, "angle": -90}]}
      },
      "slots": {
        "hand": {
          "attachment": [{"time": 0, "name": "box"}, {"time": 1, "name": "ball"}, {"time": 2, "name": null}],
          "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00ff0080", "curve": "stepped"},
                    {"time": 2, "color": "000000ff"}]
        }
      }
    },
    "ease": {
      "bones": {
        "arm": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "x": 8, "y": 4}]}
      }
    }
  }
})";

// Three bones: the root is stretched twice along x, "upper" sits 3 along it turned 90 degrees, and "lower"
// sits 2 along "upper" with the inheritance the test puts in. A mesh on "lower" weighs its first vertex
// between both bones.
inline std::string ThreeBones(bool inherit_rotation, bool inherit_scale) {
  return std::string(R"({
  "bones": [
    {"name": "root", "scaleX": 2},
    {"name": "upper", "parent": "root", "x": 3, "rotation": 90},
    {"name": "lower", "parent": "upper", "x": 2, "inheritRotation": )") +
         (inherit_rotation ? "true" : "false") + R"(, "inheritScale": )" + (inherit_scale ? "true" : "false") +
         R"(}
  ],
  "slots": [{"name": "skin", "bone": "lower", "attachment": "web"}],
  "skins": {"default": {"skin": {"web": {
    "type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "hull": 3,
    "vertices": [2, 1, 1, 0, 0.5, 2, 0, 1, 0.5,   1, 2, 2, 0, 1,   1, 1, 0, 0, 1]
  }}}},
  "animations": {"grow": {"bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 3}]}}}}
})";
}

inline const char* kAtlas =
    "\n"
    "people.png\n"
    "size: 64,32\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "box\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 16, 8\n"
    "  orig: 20, 10\n"
    "  offset: 2, 1\n"
    "  index: -1\n"
    "ball\n"
    "  rotate: true\n"
    "  xy: 32, 16\n"
    "  size: 8, 16\n"
    "  orig: 8, 16\n"
    "  offset: 0, 0\n"
    "  index: -1\n";

inline std::unique_ptr<skel::SkeletonData> Read(const std::string& json, const skel::Atlas* atlas = nullptr) {
  std::string error;
  auto data = skel::SkeletonJson_Read(json.data(), json.size(), atlas, &error);
  if (!data) throw std::runtime_error("fixture refused: " + error);
  return data;
}

}  // namespace skeleton_fixtures
