/*
 * Works out which page of the game's packing each manifest sprite falls on, then rebuilds those
 * groups of sprites inside a test game. The manifest and the page table are each built once, on
 * first use, and kept for the rest of the process. GamePageOf reads the table, and AddPagedSprites
 * uses it to group the sprites of recorded draw calls by page. Each group is drawn and packed on
 * its own, and its pages, page entries and sprites are appended to the game's description, where
 * they refer to each other by index.
 */
#include "guard_sprite_pages.h"

#include <algorithm>
#include <string>

#include "game/support/manifest_sprite_desc.h"
#include "support/fuzz_corpus.h"
#include "tools/container/container_writer.h"
#include "tools/packgame/art.h"
#include "tools/packgame/fonts.h"
#include "tools/packgame/manifest.h"
#include "tools/packgame/pages.h"
#include "tools/packgame/skeletons.h"

namespace guard_draw {

namespace {

// The fonts' faces, where packgame takes them.
constexpr const char* kFaceFolder = "/usr/share/fonts/truetype/dejavu";

const manifest::Manifest& GameManifest() {
  static const manifest::Manifest m = [] {
    manifest::Manifest out;
    std::string error;
    // Four steps up from the source file: guards, game, tests, then the root that holds assets.
    const std::string root = TestSourcePath(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
    manifest::Load(root + "/assets/manifest", &out, &error);
    return out;
  }();
  return m;
}

// Per sprite, the page of its first frame in the game's packing (-1: a skeleton, or no frames).
// Where an image lands depends on the size of what it shows, so the sprites' frames are drawn and
// packed with the baked fonts in packgame's order.
const std::vector<int>& GamePages() {
  static const std::vector<int> pages = [] {
    const manifest::Manifest& m = GameManifest();
    std::vector<packgame::Image> frames;
    // Index in `frames` of each sprite's first image. Sprites with 3, 0 and 2 frames give 0, -1
    // and 3.
    std::vector<int> firstFrame(m.sprites.size(), -1);
    for (size_t i = 0; i < m.sprites.size(); ++i) {
      const manifest::Sprite& s = m.sprites[i];
      if (packgame::IsSkeletonRecipe(s.recipe) || s.frames <= 0) continue;
      firstFrame[i] = static_cast<int>(frames.size());
      for (int f = 0; f < s.frames; ++f) frames.push_back(packgame::DrawSpriteFrame(s, f));
    }
    std::vector<packgame::BakedFont> fonts(m.fonts.size());
    std::string error;
    for (size_t i = 0; i < m.fonts.size(); ++i) packgame::BakeFont(m.fonts[i], kFaceFolder, &fonts[i], &error);
    std::vector<const packgame::Image*> images;
    // Pointers are taken only once `frames` is full, since a push_back that grows the vector would
    // move the images.
    for (const packgame::Image& f : frames) images.push_back(&f);
    std::vector<bool> whole(images.size(), false);
    // The fonts go after all the sprite frames, so the indices in firstFrame also hold for
    // `images` and for the entries PackPages returns. `whole` must grow in step with `images`.
    for (const packgame::BakedFont& f : fonts) {
      images.push_back(&f.image);
      whole.push_back(true);
    }
    // The caches the keycaps' lettering left behind, freed as every drawing of the art frees them.
    packgame::ReleaseDrawingCaches();
    std::vector<packgame::Image> packed;
    const std::vector<container::TexturePageEntryDesc> entries = packgame::PackPages(images, &packed, whole);
    std::vector<int> out(m.sprites.size(), -1);
    for (size_t i = 0; i < m.sprites.size(); ++i)
      if (firstFrame[i] >= 0) out[i] = entries[size_t(firstFrame[i])].page;
    return out;
  }();
  return pages;
}

}  // namespace

int GamePageOf(int sprite) {
  const std::vector<int>& pages = GamePages();
  return sprite >= 0 && sprite < static_cast<int>(pages.size()) ? pages[size_t(sprite)] : -1;
}

std::map<int, int32_t> AddPagedSprites(TestGame* game, const std::vector<ships_drawing_local::Drawn>& calls,
                                       std::vector<int>* unknown) {
  const manifest::Manifest& m = GameManifest();
  // The sprites drawn, by the game page they are on.
  std::map<int, std::vector<int>> byPage;
  for (const ships_drawing_local::Drawn& d : calls) {
    if (d.name != "draw_sprite_ext" || d.args.empty()) continue;
    const int number = static_cast<int>(d.args[0]);
    const int page = GamePageOf(number);
    if (page < 0) {
      // Each unknown number is listed once, however often it is drawn.
      if (std::find(unknown->begin(), unknown->end(), number) == unknown->end()) unknown->push_back(number);
      continue;
    }
    // Numbers stay in the order they are first drawn; the frames and the entries below are both
    // walked in that order.
    std::vector<int>& drawn = byPage[page];
    if (std::find(drawn.begin(), drawn.end(), number) == drawn.end()) drawn.push_back(number);
  }
  std::map<int, int32_t> sprites;
  for (const auto& [page, numbers] : byPage) {
    std::vector<packgame::Image> frames;
    for (int number : numbers)
      for (int f = 0; f < m.sprites[size_t(number)].frames; ++f)
        frames.push_back(packgame::DrawSpriteFrame(m.sprites[size_t(number)], f));
    std::vector<const packgame::Image*> images;
    for (const packgame::Image& f : frames) images.push_back(&f);
    std::vector<packgame::Image> packed;
    std::vector<container::TexturePageEntryDesc> entries = packgame::PackPages(images, &packed);
    // Read before the new pages are added: with 3 pages already in the game, this group's page 0
    // becomes page 3.
    const auto firstPage = static_cast<int16_t>(game->desc.pages.size());
    for (const packgame::Image& p : packed) game->desc.pages.push_back({0, container::EncodePng(p.width, p.height, p.rgba)});
    // Runs on across the sprites without a reset, as the group's frames were packed in one list.
    size_t entry = 0;
    for (int number : numbers) {
      const manifest::Sprite& s = m.sprites[size_t(number)];
      container::SpriteDesc desc = WholeFrameSpriteDesc(s, "sPaged" + std::to_string(number));
      for (int f = 0; f < s.frames; ++f, ++entry) {
        container::TexturePageEntryDesc e = entries[entry];
        e.page = static_cast<int16_t>(e.page + firstPage);
        game->desc.pageEntries.push_back(e);
        desc.frames.push_back(static_cast<int32_t>(game->desc.pageEntries.size() - 1));
      }
      // The index is taken before the push, when the size is still the new sprite's position.
      sprites[number] = static_cast<int32_t>(game->desc.sprites.size());
      game->desc.sprites.push_back(desc);
    }
  }
  return sprites;
}

}  // namespace guard_draw
