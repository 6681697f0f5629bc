// Every sound, CD, media and audio builtin is registered in one place, in a fixed order that
// gives each its index, with its argument count and flag.
#include <cstring>
#include <string>

#include "audio/builtins_audio.h"
#include "audio/builtins_sound_resource.h"
#include "code/builtin_table.h"
#include "support/builtin_harness.h"

namespace {

// Checks the registered builtin table against expected rows held here, one run of rows for the
// audio builtins and one for the sound resource builtins. Each test makes sure its group is
// registered, finds the index of the group's first name, and then walks the table and the expected
// rows in step from there. Because rows are compared by offset, a builtin added, dropped or moved
// in the registration shows up as a name mismatch from that point on. The expected flag isn't
// stored in a row but worked out, from row numbers in the first test and from the spelling of the
// name in the second.
struct RegOrderRow {
  const char* name;
  int count;
};

// The first eleven older-layer names, audio_play_music, and everything from audio_group_load on
// except the eight listener-mask names are registered with the flag off.
const RegOrderRow kRegOrder[] = {
    {"sound_play", 1}, {"sound_loop", 1}, {"sound_stop", 1}, {"sound_stop_all", 0}, {"sound_isplaying", 1},
    {"sound_volume", 2}, {"sound_fade", 3}, {"sound_pan", 2}, {"sound_background_tempo", 1},
    {"sound_global_volume", 1}, {"sound_set_search_directory", 1}, {"sound_effect_set", 2},
    {"sound_effect_chorus", 8}, {"sound_effect_compressor", 7}, {"sound_effect_echo", 6},
    {"sound_effect_flanger", 8}, {"sound_effect_gargle", 3}, {"sound_effect_equalizer", 4},
    {"sound_effect_reverb", 5}, {"sound_3d_set_sound_position", 4}, {"sound_3d_set_sound_velocity", 4},
    {"sound_3d_set_sound_distance", 3}, {"sound_3d_set_sound_cone", 7},
    {"cd_init", 0}, {"cd_present", 0}, {"cd_number", 0}, {"cd_playing", 0}, {"cd_paused", 0}, {"cd_track", 0},
    {"cd_length", 0}, {"cd_track_length", 1}, {"cd_position", 0}, {"cd_track_position", 0}, {"cd_play", 2},
    {"cd_stop", 0}, {"cd_pause", 0}, {"cd_resume", 0}, {"cd_set_position", 1}, {"cd_set_track_position", 1},
    {"cd_open_door", 0}, {"cd_close_door", 0}, {"MCI_command", 1},
    {"audio_listener_position", 3}, {"audio_listener_velocity", 3}, {"audio_listener_orientation", 6},
    {"audio_emitter_position", 4}, {"audio_emitter_velocity", 4}, {"audio_system", 0},
    {"audio_emitter_create", 0}, {"audio_emitter_free", 1},
    {"audio_play_sound", 3}, {"audio_play_sound_on", 4}, {"audio_play_sound_at", 9},
    {"audio_falloff_set_model", 1}, {"audio_stop_sound", 1}, {"audio_pause_sound", 1},
    {"audio_resume_sound", 1}, {"audio_pause_all", 0}, {"audio_resume_all", 0}, {"audio_is_playing", 1},
    {"audio_is_paused", 1}, {"audio_exists", 1}, {"audio_master_gain", 1}, {"audio_emitter_exists", 1},
    {"audio_get_type", 1}, {"audio_emitter_gain", 2}, {"audio_emitter_pitch", 2}, {"audio_emitter_falloff", 4},
    {"audio_channel_num", 1},
    {"audio_play_music", 2}, {"audio_stop_music", 0}, {"audio_pause_music", 0}, {"audio_resume_music", 0},
    {"audio_music_is_playing", 0}, {"audio_music_gain", 2},
    {"audio_sound_gain", 3}, {"audio_sound_pitch", 2}, {"audio_stop_all", 0}, {"audio_sound_length", 1},
    {"audio_emitter_get_gain", 1}, {"audio_emitter_get_pitch", 1}, {"audio_emitter_get_x", 1},
    {"audio_emitter_get_y", 1}, {"audio_emitter_get_z", 1}, {"audio_emitter_get_vx", 1},
    {"audio_emitter_get_vy", 1}, {"audio_emitter_get_vz", 1}, {"audio_listener_set_position", 4},
    {"audio_listener_set_velocity", 4}, {"audio_listener_set_orientation", 7}, {"audio_listener_get_data", 1},
    {"audio_set_master_gain", 2}, {"audio_get_master_gain", 1}, {"audio_sound_get_gain", 1},
    {"audio_sound_get_pitch", 1}, {"audio_get_name", 1}, {"audio_sound_set_track_position", 2},
    {"audio_sound_get_track_position", 1},
    {"audio_group_load", 1}, {"audio_group_unload", 1}, {"audio_group_is_loaded", 1},
    {"audio_group_load_progress", 1}, {"audio_group_name", 1}, {"audio_group_stop_all", 1},
    {"audio_group_set_gain", 3},
    {"audio_create_buffer_sound", 6}, {"audio_free_buffer_sound", 1}, {"audio_create_play_queue", 3},
    {"audio_free_play_queue", 1}, {"audio_queue_sound", 4}, {"audio_start_recording", 1},
    {"audio_stop_recording", 1}, {"audio_get_recorder_count", 0}, {"audio_get_recorder_info", 1},
    {"audio_sound_get_listener_mask", 1}, {"audio_sound_set_listener_mask", 2},
    {"audio_emitter_get_listener_mask", 1}, {"audio_emitter_set_listener_mask", 2}, {"audio_get_listener_mask", 0},
    {"audio_set_listener_mask", 1}, {"audio_get_listener_info", 1}, {"audio_get_listener_count", 0},
    {"audio_create_sync_group", 1}, {"audio_destroy_sync_group", 1}, {"audio_play_in_sync_group", 4},
    {"audio_start_sync_group", 1}, {"audio_pause_sync_group", 1}, {"audio_resume_sync_group", 1},
    {"audio_stop_sync_group", 1}, {"audio_sync_group_get_track_pos", 1}, {"audio_sync_group_debug", 1},
    {"audio_sync_group_is_playing", 1},
    {"audio_create_stream", 1}, {"audio_destroy_stream", 1}, {"audio_debug", 1},
};

// True means the entry must have its flag off, so the caller compares the entry with the negated
// result. The row must be a valid index into kRegOrder, since nothing here checks it.
bool RegOrderFlagOff(int row) {
  // These row numbers are written by hand and count from zero, so a row inserted above them in the
  // table means changing them here and in the assertions of the test below.
  const int groupLoad = 98;  // audio_group_load
  const int firstMask = 114, lastMask = 121;
  if (row < 11) return true;
  // This row, number 69, stands alone among neighbours whose flag is on, so it is picked out by
  // name and needs no row number.
  if (std::strcmp(kRegOrder[row].name, "audio_play_music") == 0) return true;
  // Both ends of the mask range are included: rows 98 to 113 are off, 114 to 121 on, and 122 to
  // the last row, 134, off again.
  return row >= groupLoad && !(row >= firstMask && row <= lastMask);
}

}  // namespace

TEST(AudioRegistration, EveryAudioBuiltinIsRegisteredInItsPlace) {
  constexpr int kRows = int(sizeof kRegOrder / sizeof kRegOrder[0]);
  // These four assertions tie the hand-written row numbers to the table. If they didn't hold, the
  // flag expectations would be applied to the wrong names, so the test stops before looking at any
  // entry.
  ASSERT_EQ(kRows, 135);
  ASSERT_STREQ(kRegOrder[98].name, "audio_group_load");
  ASSERT_STREQ(kRegOrder[114].name, "audio_sound_get_listener_mask");
  ASSERT_STREQ(kRegOrder[121].name, "audio_get_listener_count");
  EnsureRegistered("sound_play", RegisterAudioBuiltins);
  // Only the order relative to this name is checked, so the group may begin at any index in the
  // table.
  const int first = BuiltinTable_Find("sound_play");
  ASSERT_GE(first, 0);
  for (int row = 0; row < kRows; ++row) {
    const BuiltinEntry* e = BuiltinTable_Entry(first + row);
    // An assertion rather than an expectation, because the lines after it read through the
    // pointer. The checks that follow let the loop carry on, so one run reports every differing
    // row.
    ASSERT_NE(e, nullptr) << kRegOrder[row].name;
    EXPECT_STREQ(e->name, kRegOrder[row].name) << "row " << row;
    EXPECT_EQ(e->argumentCount, kRegOrder[row].count) << kRegOrder[row].name;
    EXPECT_EQ(e->registrationFlag, !RegOrderFlagOff(row)) << kRegOrder[row].name;
    EXPECT_NE(e->body, nullptr) << kRegOrder[row].name;
  }
}

// The sound group of the resource builtins, in the order they are registered with their argument
// counts; only the names that read (those ending in _name or _exists, those with _get_ in them)
// and sound_discard and sound_restore have the flag off.
TEST(AudioRegistration, TheSoundResourceBuiltinsCarryTheirFlags) {
  // The order matters as much as the contents: row 0 is the name looked up below, and each later
  // row is expected one index further on.
  const RegOrderRow rows[] = {{"sound_name", 1},        {"sound_exists", 1},      {"sound_get_name", 1},
                              {"sound_get_kind", 1},    {"sound_get_preload", 1}, {"sound_discard", 1},
                              {"sound_restore", 1},     {"sound_add", 3},         {"sound_replace", 4},
                              {"sound_delete", 1},      {"audio_delete", 1}};
  EnsureRegistered("sound_name", RegisterSoundResourceBuiltins);
  const int first = BuiltinTable_Find("sound_name");
  ASSERT_GE(first, 0);
  for (int row = 0; row < int(sizeof rows / sizeof rows[0]); ++row) {
    const std::string name = rows[row].name;
    // A name can match in more than one way: sound_get_name both ends in _name and contains _get_,
    // while sound_get_kind matches only by _get_.
    const bool reads = name.ends_with("_name") || name.ends_with("_exists") || name.find("_get_") != std::string::npos;
    // This gives seven rows with the flag off, and leaves it on for sound_add, sound_replace,
    // sound_delete and audio_delete.
    const bool flagOff = reads || name == "sound_discard" || name == "sound_restore";
    const BuiltinEntry* e = BuiltinTable_Entry(first + row);
    ASSERT_NE(e, nullptr) << name;
    // Since name is a std::string, this compares the text and not two pointers.
    EXPECT_EQ(e->name, name) << "row " << row;
    EXPECT_EQ(e->argumentCount, rows[row].count) << name;
    EXPECT_EQ(e->registrationFlag, !flagOff) << name;
  }
}
