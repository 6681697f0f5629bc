// Constants of the script runtime that game code names (data-structure kinds, alignments,
// colours, the time zone), with the values the runtime gives them.
#pragma once

namespace game {

inline constexpr int ds_type_map = 1;
inline constexpr int ds_type_list = 2;
inline constexpr int fa_left = 0;
inline constexpr int fa_center = 1;
inline constexpr int fa_right = 2;
inline constexpr int fa_top = 0;
inline constexpr int fa_middle = 1;
inline constexpr int fa_bottom = 2;
inline constexpr int c_white = 16777215;
inline constexpr int timezone_utc = 1;
inline constexpr int vk_up = 38;
inline constexpr int vk_down = 40;
inline constexpr int bm_normal = 0;
inline constexpr int bm_add = 1;

}  // namespace game
