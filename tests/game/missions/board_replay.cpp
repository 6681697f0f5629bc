/*
 * Packs fonts and sprites into a small game and then reissues recorded drawing calls inside it.
 * ReplayGame comes first: it fills the map from recorded sprite numbers to the new game's indexes,
 * and Replay reads that map while drawing. A sprite that got no index is left out of the replay
 * rather than stopping it.
 */
#include "board_replay.h"

#include <algorithm>
#include <string>

#include "support/builtin_harness.h"
#include "game/support/manifest_sprite_desc.h"
#include "support/fuzz_corpus.h"
#include "tools/container/container_writer.h"
#include "tools/packgame/art.h"
#include "tools/packgame/manifest.h"

namespace board_replay {

namespace {

using board_scene::Drawn;

// Each image gets a page of its own and one entry covering the whole of it, so right after the
// call the last page entry is the image's. Sides must fit 16 bits.
void AddPage(TestGame* game, int width, int height, const std::vector<uint8_t>& rgba) {
  const auto w = static_cast<int16_t>(width), h = static_cast<int16_t>(height);
  game->desc.pages.push_back({0, container::EncodePng(width, height, rgba)});
  game->desc.pageEntries.push_back({0, 0, w, h, 0, 0, w, h, w, h, static_cast<int16_t>(game->desc.pages.size() - 1)});
}

}  // namespace

TestGame ReplayGame(const std::vector<Drawn>& calls, std::map<int, int32_t>* sprites, std::vector<int>* unknown,
                    ScriptFunction draw) {
  TestGame game;
  for (const packgame::BakedFont& f : board_scene::GameFonts()) {
    AddPage(&game, f.image.width, f.image.height, f.image.rgba);
    container::FontDesc desc = f.desc;
    // The baked descriptor is pointed at the entry AddPage has just added. Fonts go in GameFonts
    // order because recorded calls name a font by that position.
    desc.pageEntry = static_cast<int32_t>(game.desc.pageEntries.size() - 1);
    game.desc.fonts.push_back(desc);
  }
  manifest::Manifest m;
  std::string error;
  // Four steps up from this source file: missions, game, tests, then the root that holds assets.
  const std::string root = TestSourcePath(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
  // A manifest that fails to load is reported as -1.
  if (!manifest::Load(root + "/assets/manifest", &m, &error)) unknown->push_back(-1);
  for (const Drawn& d : calls) {
    if (d.kind != Drawn::kSprite) continue;
    const int number = static_cast<int>(d.sprite);
    // Sprites drawn many times are packed once. The map must come in empty, since a number already
    // in it is taken as packed.
    if (sprites->count(number)) continue;
    if (number < 0 || number >= static_cast<int>(m.sprites.size())) {
      if (std::find(unknown->begin(), unknown->end(), number) == unknown->end()) unknown->push_back(number);
      continue;
    }
    const manifest::Sprite& s = m.sprites[size_t(number)];
    container::SpriteDesc desc = WholeFrameSpriteDesc(s, "sBoard" + std::to_string(number));
    for (int f = 0; f < s.frames; ++f) {
      const packgame::Image image = packgame::DrawSpriteFrame(s, f);
      AddPage(&game, image.width, image.height, image.rgba);
      desc.frames.push_back(static_cast<int32_t>(game.desc.pageEntries.size() - 1));
    }
    (*sprites)[number] = static_cast<int32_t>(game.desc.sprites.size());
    // The index mapped above is the list's size before this push, so it is the place the sprite
    // takes here.
    game.desc.sprites.push_back(desc);
  }
  const int32_t code = game.AddCode("gml_BoardPicture", draw);
  const int32_t painter = game.AddObject("oBoardPainter");
  game.On(painter, 8, 0, code);
  game.Place(game.AddRoom("rBoardPicture"), painter);
  return game;
}

void Replay(const std::vector<Drawn>& calls, const std::map<int, int32_t>& sprites) {
  // No blend mode counts as set yet, so the first call sets its own; after that only changes are
  // sent. Modes 0, 0, 1, 0 make three calls.
  double blend = -1;
  for (const Drawn& d : calls) {
    if (d.blend != blend) CallBuiltin("draw_set_blend_mode", {d.blend}), blend = d.blend;
    if (d.kind == Drawn::kSprite) {
      const auto sprite = sprites.find(static_cast<int>(d.sprite));
      if (sprite == sprites.end()) continue;
      CallBuiltin("draw_sprite_ext", {sprite->second, d.frame, d.x1, d.y1, d.xscale, d.yscale, d.angle, d.colour, d.alpha});
      continue;
    }
    CallBuiltin("draw_set_colour", {d.colour});
    CallBuiltin("draw_set_alpha", {d.alpha});
    if (d.kind == Drawn::kBox) {
      CallBuiltin("draw_rectangle", {d.x1, d.y1, d.x2, d.y2, d.outline ? 1.0 : 0.0});
      continue;
    }
    CallBuiltin("draw_set_font", {d.font});
    CallBuiltin("draw_set_halign", {d.halign});
    CallBuiltin("draw_set_valign", {d.valign});
    // Either value being zero or more needs the extended call: separation -1 with width 400 goes
    // through draw_text_ext.
    if (d.width < 0 && d.separation < 0 && d.kind == Drawn::kText)
      CallBuiltin("draw_text", {d.x1, d.y1, d.text.c_str()});
    else
      CallBuiltin("draw_text_ext", {d.x1, d.y1, d.text.c_str(), d.separation, d.width});
  }
  CallBuiltin("draw_set_blend_mode", {0});
  CallBuiltin("draw_set_alpha", {1});
}

}  // namespace board_replay
