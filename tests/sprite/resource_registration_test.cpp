// The sprite, background, sound and font resource builtins are entered one after another in a
// fixed order, each with the number of arguments its call takes and its flag; the format generation
// of the game data chooses between two sets of argument counts for the loading and making names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/builtins_sound_resource.h"
#include "code/builtin_table.h"
#include "font/builtins_font.h"
#include "gamedata/game_data.h"
#include "graphics/builtins_background.h"
#include "sprite/builtins_sprite.h"

namespace {

// Checks the builtin table against two written-out lists, one for each side of a change in format
// generation. ExpectAppendedInOrder sets the global generation, runs the register calls, puts the
// generation back and then compares each new entry with its row: name, argument count and flag.
// The place of a row in its list is its place among the new entries, so the order of rows matters
// as much as their content. The flag is not in the rows but is worked out from the name by
// FlagOff. Each test empties the table afterwards only if it found it empty.
struct OrderRow {
  const char* name;
  int arguments;
};

// Only the names that read (ending in _name or _exists, or with _get_ in them) and a few more that
// answer without changing anything register with the flag off.
bool FlagOff(const std::string& name) {
  // One match is enough: "sprite_name" passes by its ending, "sprite_get_width" by its middle, and
  // "sprite_get_name" by both.
  if (name.ends_with("_name") || name.ends_with("_exists") || name.find("_get_") != std::string::npos) return true;
  // These six fit none of the patterns above, so they have to be listed in full. A new builtin of
  // this sort must be added here, or its flag will be expected on.
  for (const char* quiet : {"sprite_collision_mask", "sprite_set_cache_size", "sprite_set_cache_size_ext",
                            "font_set_cache_size", "sound_discard", "sound_restore"})
    if (name == quiet) return true;
  // What is left is expected with the flag on, "sprite_add" and "sprite_set_offset" among them.
  return false;
}

// The rows for generation 800. A new builtin needs its row at the very place it is registered,
// since one row too many or too few shifts every later comparison. Row 20, font_set_cache_size,
// stands amid sprite names because RegisterFontCacheBuiltin runs between the two sprite calls.
const std::vector<OrderRow> kCurrentGeneration = {
      {"sprite_name", 1}, {"sprite_exists", 1}, {"sprite_get_name", 1}, {"sprite_get_number", 1},
      {"sprite_get_width", 1}, {"sprite_get_height", 1}, {"sprite_get_transparent", 1}, {"sprite_get_smooth", 1},
      {"sprite_get_preload", 1}, {"sprite_get_xoffset", 1}, {"sprite_get_yoffset", 1}, {"sprite_get_bbox_mode", 1},
      {"sprite_get_bbox_left", 1}, {"sprite_get_bbox_right", 1}, {"sprite_get_bbox_top", 1},
      {"sprite_get_bbox_bottom", 1}, {"sprite_get_precise", 1}, {"sprite_collision_mask", 9},
      {"sprite_set_cache_size", 2}, {"sprite_set_cache_size_ext", 3}, {"font_set_cache_size", 2},
      {"sprite_get_tpe", 2}, {"sprite_set_offset", 3}, {"sprite_set_bbox_mode", 2}, {"sprite_set_bbox", 5},
      {"sprite_set_precise", 2}, {"sprite_set_alpha_from_sprite", 2}, {"sprite_add", 6},
      {"sprite_create_from_screen", 8}, {"sprite_add_from_screen", 7}, {"sprite_create_from_surface", 9},
      {"sprite_add_from_surface", 8}, {"sprite_replace", 7}, {"sprite_add_sprite", 1}, {"sprite_replace_sprite", 2},
      {"sprite_save_strip", 2}, {"sprite_delete", 1}, {"sprite_duplicate", 1}, {"sprite_assign", 2},
      {"sprite_merge", 2}, {"sprite_save", 3}, {"sprite_prefetch", 1}, {"sprite_prefetch_multi", 1},
      {"sprite_flush", 1}, {"sprite_flush_multi", 1}, {"background_name", 1}, {"background_exists", 1},
      {"background_get_name", 1}, {"background_get_width", 1}, {"background_get_height", 1},
      {"background_get_transparent", 1}, {"background_get_smooth", 1}, {"background_get_preload", 1},
      {"background_set_alpha_from_background", 2}, {"background_create_color", 3}, {"background_create_colour", 3},
      {"background_replace", 4}, {"background_create_from_screen", 6}, {"background_create_from_surface", 7},
      {"background_create_gradient", 5}, {"background_add", 3}, {"background_add_background", 1},
      {"background_replace_background", 2}, {"background_delete", 1}, {"background_duplicate", 1},
      {"background_assign", 2}, {"background_save", 2}, {"background_prefetch", 1}, {"background_prefetch_multi", 1},
      {"background_flush", 1}, {"background_flush_multi", 1}, {"sound_name", 1}, {"sound_exists", 1},
      {"sound_get_name", 1}, {"sound_get_kind", 1}, {"sound_get_preload", 1}, {"sound_discard", 1},
      {"sound_restore", 1}, {"sound_add", 3}, {"sound_replace", 4}, {"sound_delete", 1}, {"audio_delete", 1},
      {"font_name", 1}, {"font_exists", 1}, {"font_get_name", 1}, {"font_get_fontname", 1}, {"font_get_size", 1},
      {"font_get_bold", 1}, {"font_get_italic", 1}, {"font_get_first", 1}, {"font_get_last", 1}, {"font_add", 6},
      {"font_replace", 7}, {"font_add_sprite", 4}, {"font_add_sprite_ext", 4}, {"font_replace_sprite", 5},
      {"font_replace_sprite_ext", 5}, {"font_delete", 1},
};

// The rows for generation 799. The counts do not all move one way: sprite_add takes 8 here against
// 6, but sprite_add_from_screen takes 5 against 7. The _alpha names stand where the other list has
// sprite_add_sprite, sprite_replace_sprite and the two background names like them. There is no
// sprite_save_strip, so sprite_delete comes one row earlier, at 35 and not 36. The sound and font
// rows are the same in both lists.
const std::vector<OrderRow> kOlderGeneration = {
      {"sprite_name", 1}, {"sprite_exists", 1}, {"sprite_get_name", 1}, {"sprite_get_number", 1},
      {"sprite_get_width", 1}, {"sprite_get_height", 1}, {"sprite_get_transparent", 1}, {"sprite_get_smooth", 1},
      {"sprite_get_preload", 1}, {"sprite_get_xoffset", 1}, {"sprite_get_yoffset", 1}, {"sprite_get_bbox_mode", 1},
      {"sprite_get_bbox_left", 1}, {"sprite_get_bbox_right", 1}, {"sprite_get_bbox_top", 1},
      {"sprite_get_bbox_bottom", 1}, {"sprite_get_precise", 1}, {"sprite_collision_mask", 9},
      {"sprite_set_cache_size", 2}, {"sprite_set_cache_size_ext", 3}, {"font_set_cache_size", 2},
      {"sprite_get_tpe", 2}, {"sprite_set_offset", 3}, {"sprite_set_bbox_mode", 2}, {"sprite_set_bbox", 5},
      {"sprite_set_precise", 2}, {"sprite_set_alpha_from_sprite", 2}, {"sprite_add", 8},
      {"sprite_create_from_screen", 10}, {"sprite_add_from_screen", 5}, {"sprite_create_from_surface", 11},
      {"sprite_add_from_surface", 6}, {"sprite_replace", 9}, {"sprite_add_alpha", 6}, {"sprite_replace_alpha", 7},
      {"sprite_delete", 1}, {"sprite_duplicate", 1}, {"sprite_assign", 2}, {"sprite_merge", 2}, {"sprite_save", 3},
      {"sprite_prefetch", 1}, {"sprite_prefetch_multi", 1}, {"sprite_flush", 1}, {"sprite_flush_multi", 1},
      {"background_name", 1}, {"background_exists", 1}, {"background_get_name", 1}, {"background_get_width", 1},
      {"background_get_height", 1}, {"background_get_transparent", 1}, {"background_get_smooth", 1},
      {"background_get_preload", 1}, {"background_set_alpha_from_background", 2}, {"background_create_color", 4},
      {"background_create_colour", 4}, {"background_replace", 5}, {"background_create_from_screen", 7},
      {"background_create_from_surface", 8}, {"background_create_gradient", 6}, {"background_add", 4},
      {"background_add_alpha", 2}, {"background_replace_alpha", 3}, {"background_delete", 1},
      {"background_duplicate", 1}, {"background_assign", 2}, {"background_save", 2}, {"background_prefetch", 1},
      {"background_prefetch_multi", 1}, {"background_flush", 1}, {"background_flush_multi", 1}, {"sound_name", 1},
      {"sound_exists", 1}, {"sound_get_name", 1}, {"sound_get_kind", 1}, {"sound_get_preload", 1},
      {"sound_discard", 1}, {"sound_restore", 1}, {"sound_add", 3}, {"sound_replace", 4}, {"sound_delete", 1},
      {"audio_delete", 1}, {"font_name", 1}, {"font_exists", 1}, {"font_get_name", 1}, {"font_get_fontname", 1},
      {"font_get_size", 1}, {"font_get_bold", 1}, {"font_get_italic", 1}, {"font_get_first", 1}, {"font_get_last", 1},
      {"font_add", 6}, {"font_replace", 7}, {"font_add_sprite", 4}, {"font_add_sprite_ext", 4},
      {"font_replace_sprite", 5}, {"font_replace_sprite_ext", 5}, {"font_delete", 1},
};

// Registers the four groups as the start-up does, after whatever the table holds, and checks the
// entries they appended against the rows one by one.
void ExpectAppendedInOrder(int formatGeneration, const std::vector<OrderRow>& rows) {
  // The generation is global and outlives this test, so it is kept here to be put back.
  const int savedGeneration = g_GameData.formatGeneration;
  // This has to be set before the register calls, because the counts and names they enter depend
  // on it.
  g_GameData.formatGeneration = formatGeneration;
  // Other entries may already be there, so rows are counted from this point: with 50 entries
  // present, row 0 is entry 50.
  const int first = BuiltinTable_Count();
  RegisterSpriteBuiltins();
  RegisterFontCacheBuiltin();
  RegisterSpriteEditBuiltins();
  RegisterBackgroundBuiltins();
  RegisterSoundResourceBuiltins();
  RegisterFontBuiltins();
  // Put back before any check is made, since a failing ASSERT leaves the function at once and
  // would skip a later restore.
  g_GameData.formatGeneration = savedGeneration;
  // The loop below looks only at as many entries as there are rows, so an extra builtin registered
  // after the last row shows up here alone. A wrong count does not stop the test, and the loop
  // then names the rows that differ.
  EXPECT_EQ(first + int(rows.size()), BuiltinTable_Count()) << "generation " << formatGeneration;
  for (size_t row = 0; row < rows.size(); ++row) {
    const BuiltinEntry* entry = BuiltinTable_Entry(first + int(row));
    // Stops before a null entry is used. ASSERT returns from this helper only, so the calling test
    // still goes on to its clean-up.
    ASSERT_NE(nullptr, entry) << rows[row].name << " (row " << row << ") is not entered";
    // Making the expected name a std::string has the characters compared and not the addresses of
    // two texts.
    EXPECT_EQ(std::string(rows[row].name), entry->name) << "row " << row << ", generation " << formatGeneration;
    EXPECT_EQ(rows[row].arguments, entry->argumentCount) << rows[row].name << ", generation " << formatGeneration;
    // FlagOff says when the flag is off, so it is turned round: "sound_exists" must have false and
    // "sound_add" true.
    EXPECT_EQ(!FlagOff(rows[row].name), entry->registrationFlag) << rows[row].name;
  }
}

TEST(ResourceRegistration, TheCurrentGenerationEntersEachNameInOrderWithItsCountAndFlag) {
  // This must be asked before anything is registered, as the count is above zero afterwards
  // whatever it was at first.
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  // 800 and the 799 of the next test are neighbours, so together they pin the exact generation at
  // which the counts change.
  ExpectAppendedInOrder(800, kCurrentGeneration);
  // The test appended its own copies: an empty table is left empty again for the next test.
  if (tableWasEmpty) BuiltinTable_Free();
}

TEST(ResourceRegistration, AnOlderGenerationEntersItsOwnCountsAndTheAlphaNames) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  // 799 is the last generation that still takes the older counts.
  ExpectAppendedInOrder(799, kOlderGeneration);
  // When the table already held entries it is left as it is, with the new ones at its end, because
  // freeing it would also take away what was there before.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
