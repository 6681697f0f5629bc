// The game's assets: art drawn by recipe, baked fonts, synthesised sounds and music, the
// texture pages and the container, written with the container writer.
#pragma once
#include <string>

#include "tools/container/game_data_desc.h"
#include "tools/packgame/manifest.h"

namespace packgame {

// Writes `out`/data.win (the container the program embeds), and the streamed music and the
// controls' default bindings ("DefaultControls.txt") beside the program in `programFolder`.
// False with a message on the first failure.
bool PackAssets(const manifest::Manifest& m, const std::string& manifestFolder, const std::string& out,
                const std::string& programFolder, std::string* error);

// The art and fonts of the container: every sprite's frames drawn and, with the baked fonts, packed
// onto texture pages (frames cropped to what they show, fonts whole), and the sprite and font
// records, a sprite's bounding box and collision masks taken from its whole frames. False with a
// message when a font cannot be baked.
bool PackArt(const manifest::Manifest& m, container::GameDataDesc* d, std::string* error);

// The GLSL pair of a shader, kept beside the manifest as shaders/<name>.vsh and <name>.fsh: true
// with both texts when both files are there. A shader without them keeps the pass-through pair.
bool ReadShaderPair(const std::string& manifestFolder, const std::string& name, std::string* vertex,
                    std::string* fragment);

}  // namespace packgame
