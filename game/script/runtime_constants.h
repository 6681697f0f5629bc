// Constants of the script runtime that game code names (data-structure kinds, alignments,
// colours, the time zone), with the values the runtime gives them.
#pragma once

namespace game {

// The runner's own "no instance" value. The game's empty reference is the object index of oNoone;
// only a ship's icon and the surface pools' empty answers use this one, and elsewhere it is a
// fault to report (a use handle holding it, for instance).
inline constexpr int kRunnerNoInstance = -4;
inline constexpr int ds_type_map = 1;
inline constexpr int ds_type_list = 2;
inline constexpr int ds_type_stack = 3;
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
inline constexpr int bm_subtract = 3;
inline constexpr int vk_nokey = 0;
inline constexpr int vk_anykey = 1;
inline constexpr int vk_escape = 27;
inline constexpr int mb_any = -1;
inline constexpr int mb_left = 1;
inline constexpr int mb_right = 2;
inline constexpr int mb_middle = 3;
// Gamepad buttons: face buttons A, B, X, Y; shoulders, triggers, back and start, stick presses
// and the pad's four directions.
inline constexpr int gp_face1 = 32769;
inline constexpr int gp_face2 = 32770;
inline constexpr int gp_face3 = 32771;
inline constexpr int gp_face4 = 32772;
inline constexpr int gp_shoulderl = 32773;
inline constexpr int gp_shoulderr = 32774;
inline constexpr int gp_shoulderlb = 32775;
inline constexpr int gp_shoulderrb = 32776;
inline constexpr int gp_select = 32777;
inline constexpr int gp_start = 32778;
inline constexpr int gp_stickl = 32779;
inline constexpr int gp_stickr = 32780;
inline constexpr int gp_padu = 32781;
inline constexpr int gp_padd = 32782;
inline constexpr int gp_padl = 32783;
inline constexpr int gp_padr = 32784;

}  // namespace game
