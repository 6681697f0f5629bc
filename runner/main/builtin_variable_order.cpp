// The registration order of the built-in variables: a variable's id is its line's position.
// Variables whose subsystem has not supplied its getter and setter yet stand as Get_Pending /
// SV_Pending (SV_Pending only where the variable is settable); that subsystem replaces the two
// names on its lines, keeping the line where it is so every id stays fixed.
#include "main/builtin_variables.h"

#include "variable/builtin_variable_table.h"
#include "variable/builtin_vars_argument.h"
#include "main/builtin_vars_global.h"
#include "main/platform_group.h"
#include "main/builtin_vars_room_display.h"
#include "physics/physics.h"
#include "variable/builtin_vars_instance.h"


void Variable_BuiltIn_RegisterInstance() {
  Variable_BuiltIn_Add("x", Get_x, SV_x);
  Variable_BuiltIn_Add("y", Get_y, SV_y);
  Variable_BuiltIn_Add("xprevious", Get_xprevious, SV_xprevious);
  Variable_BuiltIn_Add("yprevious", Get_yprevious, SV_yprevious);
  Variable_BuiltIn_Add("xstart", Get_xstart, SV_xstart);
  Variable_BuiltIn_Add("ystart", Get_ystart, SV_ystart);
  Variable_BuiltIn_Add("hspeed", Get_hspeed, SV_hspeed);
  Variable_BuiltIn_Add("vspeed", Get_vspeed, SV_vspeed);
  Variable_BuiltIn_Add("direction", Get_direction, SV_direction);
  Variable_BuiltIn_Add("speed", Get_speed, SV_speed);
  Variable_BuiltIn_Add("friction", Get_friction, SV_friction);
  Variable_BuiltIn_Add("gravity", Get_gravity, SV_gravity);
  Variable_BuiltIn_Add("gravity_direction", Get_gravity_direction, SV_gravity_direction);
  Variable_BuiltIn_Add("object_index", Get_object_index, nullptr);
  Variable_BuiltIn_Add("id", Get_id, nullptr);
  Variable_BuiltIn_Add("alarm", Get_alarm, SV_alarm);
  Variable_BuiltIn_Add("solid", Get_solid, SV_solid);
  Variable_BuiltIn_Add("visible", Get_visible, SV_visible);
  Variable_BuiltIn_Add("persistent", Get_persistent, SV_persistent);
  Variable_BuiltIn_Add("depth", Get_depth, SV_depth);
  Variable_BuiltIn_Add("bbox_left", Get_bbox_left, nullptr);
  Variable_BuiltIn_Add("bbox_right", Get_bbox_right, nullptr);
  Variable_BuiltIn_Add("bbox_top", Get_bbox_top, nullptr);
  Variable_BuiltIn_Add("bbox_bottom", Get_bbox_bottom, nullptr);
  Variable_BuiltIn_Add("sprite_index", Get_sprite_index, SV_sprite_index);
  Variable_BuiltIn_Add("image_index", Get_image_index, SV_image_index);
  Variable_BuiltIn_Add("image_single", Get_image_single, SV_image_single);
  Variable_BuiltIn_Add("image_number", Get_image_number, nullptr);
  Variable_BuiltIn_Add("sprite_width", Get_sprite_width, nullptr);
  Variable_BuiltIn_Add("sprite_height", Get_sprite_height, nullptr);
  Variable_BuiltIn_Add("sprite_xoffset", Get_sprite_xoffset, nullptr);
  Variable_BuiltIn_Add("sprite_yoffset", Get_sprite_yoffset, nullptr);
  Variable_BuiltIn_Add("image_xscale", Get_image_xscale, SV_image_xscale);
  Variable_BuiltIn_Add("image_yscale", Get_image_yscale, SV_image_yscale);
  Variable_BuiltIn_Add("image_angle", Get_image_angle, SV_image_angle);
  Variable_BuiltIn_Add("image_alpha", Get_image_alpha, SV_image_alpha);
  Variable_BuiltIn_Add("image_blend", Get_image_blend, SV_image_blend);
  Variable_BuiltIn_Add("image_speed", Get_image_speed, SV_image_speed);
  Variable_BuiltIn_Add("mask_index", Get_mask_index, SV_mask_index);
  Variable_BuiltIn_Add("path_index", Get_path_index, nullptr);
  Variable_BuiltIn_Add("path_position", Get_path_position, SV_path_position);
  Variable_BuiltIn_Add("path_positionprevious", Get_path_positionprevious, SV_path_positionprevious);
  Variable_BuiltIn_Add("path_speed", Get_path_speed, SV_path_speed);
  Variable_BuiltIn_Add("path_scale", Get_path_scale, SV_path_scale);
  Variable_BuiltIn_Add("path_orientation", Get_path_orientation, SV_path_orientation);
  Variable_BuiltIn_Add("path_endaction", Get_path_endaction, SV_path_endaction);
  Variable_BuiltIn_Add("timeline_index", Get_timeline_index, SV_timeline_index);
  Variable_BuiltIn_Add("timeline_position", Get_timeline_position, SV_timeline_position);
  Variable_BuiltIn_Add("timeline_speed", Get_timeline_speed, SV_timeline_speed);
  Variable_BuiltIn_Add("timeline_running", Get_timeline_running, SV_timeline_running);
  Variable_BuiltIn_Add("timeline_loop", Get_timeline_loop, SV_timeline_loop);
  Variable_BuiltIn_Add("async_load", Get_async_load, nullptr);
  Variable_BuiltIn_Add("phy_rotation", Get_phy_rotation, SV_phy_rotation);
  Variable_BuiltIn_Add("phy_position_x", Get_phy_position_x, SV_phy_position_x);
  Variable_BuiltIn_Add("phy_position_y", Get_phy_position_y, SV_phy_position_y);
  Variable_BuiltIn_Add("phy_angular_velocity", Get_phy_angular_velocity, SV_phy_angular_velocity);
  Variable_BuiltIn_Add("phy_linear_velocity_x", Get_phy_linear_velocity_x, SV_phy_linear_velocity_x);
  Variable_BuiltIn_Add("phy_linear_velocity_y", Get_phy_linear_velocity_y, SV_phy_linear_velocity_y);
  Variable_BuiltIn_Add("phy_speed_x", Get_phy_speed_x, SV_phy_speed_x);
  Variable_BuiltIn_Add("phy_speed_y", Get_phy_speed_y, SV_phy_speed_y);
  Variable_BuiltIn_Add("phy_angular_damping", Get_phy_angular_damping, SV_phy_angular_damping);
  Variable_BuiltIn_Add("phy_linear_damping", Get_phy_linear_damping, SV_phy_linear_damping);
  Variable_BuiltIn_Add("phy_bullet", Get_phy_bullet, SV_phy_bullet);
  Variable_BuiltIn_Add("phy_fixed_rotation", Get_phy_fixed_rotation, SV_phy_fixed_rotation);
  Variable_BuiltIn_Add("phy_active", Get_phy_active, SV_phy_active);
  Variable_BuiltIn_Add("phy_mass", Get_phy_mass, nullptr);
  Variable_BuiltIn_Add("phy_inertia", Get_phy_inertia, nullptr);
  Variable_BuiltIn_Add("phy_com_x", Get_phy_com_x, nullptr);
  Variable_BuiltIn_Add("phy_com_y", Get_phy_com_y, nullptr);
  Variable_BuiltIn_Add("phy_speed", Get_phy_speed, nullptr);
  Variable_BuiltIn_Add("phy_dynamic", Get_phy_dynamic, nullptr);
  Variable_BuiltIn_Add("phy_kinematic", Get_phy_kinematic, nullptr);
  Variable_BuiltIn_Add("phy_sleeping", Get_phy_sleeping, nullptr);
  Variable_BuiltIn_Add("phy_position_xprevious", Get_phy_position_xprevious, nullptr);
  Variable_BuiltIn_Add("phy_position_yprevious", Get_phy_position_yprevious, nullptr);
  Variable_BuiltIn_Add("phy_collision_points", Get_phy_collision_points, nullptr);
  Variable_BuiltIn_Add("phy_collision_x", Get_phy_collision_x, nullptr);
  Variable_BuiltIn_Add("phy_collision_y", Get_phy_collision_y, nullptr);
  Variable_BuiltIn_Add("phy_col_normal_x", Get_phy_col_normal_x, nullptr);
  Variable_BuiltIn_Add("phy_col_normal_y", Get_phy_col_normal_y, nullptr);
  Variable_BuiltIn_Add("display_aa", Get_Pending, nullptr);
  Variable_BuiltIn_Add("delta_time", Get_delta_time, nullptr);
  Variable_BuiltIn_Add("webgl_enabled", Get_webgl_enabled, nullptr);
  Variable_BuiltIn_Add("layer", Get_layer, SV_layer);
}

void Variable_BuiltIn_RegisterGlobal() {
  Variable_BuiltIn_Add("argument_relative", Get_argument_relative, nullptr);
  Variable_BuiltIn_Add("argument", Get_argument, SV_argument);
  Variable_RegisterArgumentN();
  Variable_BuiltIn_Add("argument_count", Get_argument_count, nullptr);
  Variable_BuiltIn_Add("debug_mode", Get_debug_mode, nullptr);
  Variable_BuiltIn_Add("pointer_invalid", Get_pointer_invalid, nullptr);
  Variable_BuiltIn_Add("pointer_null", Get_pointer_null, nullptr);
  Variable_BuiltIn_Add("undefined", Get_undefined, nullptr);
  Variable_BuiltIn_Add("null", Get_null, nullptr);
  Variable_BuiltIn_Add("room", Get_room, SV_room);
  Variable_BuiltIn_Add("room_first", Get_room_first, nullptr);
  Variable_BuiltIn_Add("room_last", Get_room_last, nullptr);
  Variable_BuiltIn_Add("transition_kind", Get_transition_kind, SV_transition_kind);
  Variable_BuiltIn_Add("transition_steps", Get_transition_steps, SV_transition_steps);
  Variable_BuiltIn_Add("score", Get_score, SV_score);
  Variable_BuiltIn_Add("lives", Get_lives, SV_lives);
  Variable_BuiltIn_Add("health", Get_health, SV_health);
  Variable_BuiltIn_Add("game_id", Get_game_id, nullptr);
  Variable_BuiltIn_Add("game_guid", Get_game_guid, nullptr);
  Variable_BuiltIn_Add("game_display_name", Get_game_display_name, nullptr);
  Variable_BuiltIn_Add("game_project_name", Get_game_project_name, nullptr);
  Variable_BuiltIn_Add("game_save_id", Get_game_save_id, nullptr);
  Variable_BuiltIn_Add("working_directory", Get_working_directory, nullptr);
  Variable_BuiltIn_Add("temp_directory", Get_temp_directory, nullptr);
  Variable_BuiltIn_Add("program_directory", Get_program_directory, nullptr);
  Variable_BuiltIn_Add("instance_count", Get_instance_count, nullptr);
  Variable_BuiltIn_Add("instance_id", Get_instance_id, nullptr);
  Variable_BuiltIn_Add("room_width", Get_room_width, SV_room_width);
  Variable_BuiltIn_Add("room_height", Get_room_height, SV_room_height);
  Variable_BuiltIn_Add("room_caption", Get_room_caption, SV_room_caption);
  Variable_BuiltIn_Add("room_speed", Get_room_speed, SV_room_speed);
  Variable_BuiltIn_Add("room_persistent", Get_room_persistent, SV_room_persistent);
  Variable_BuiltIn_Add("background_color", Get_BackgroundColour, SV_BackgroundColour);
  Variable_BuiltIn_Add("background_showcolor", Get_BackgroundShowColour, SV_BackgroundShowColour);
  Variable_BuiltIn_Add("background_colour", Get_BackgroundColour, SV_BackgroundColour);
  Variable_BuiltIn_Add("background_showcolour", Get_BackgroundShowColour, SV_BackgroundShowColour);
  Variable_BuiltIn_Add("background_visible", Get_BackgroundVisible, SV_BackgroundVisible);
  Variable_BuiltIn_Add("background_foreground", Get_BackgroundForeground, SV_BackgroundForeground);
  Variable_BuiltIn_Add("background_index", Get_BackgroundIndex, SV_BackgroundIndex);
  Variable_BuiltIn_Add("background_x", Get_BackgroundX, SV_BackgroundX);
  Variable_BuiltIn_Add("background_y", Get_BackgroundY, SV_BackgroundY);
  Variable_BuiltIn_Add("background_width", Get_BackgroundWidth, nullptr);
  Variable_BuiltIn_Add("background_height", Get_BackgroundHeight, nullptr);
  Variable_BuiltIn_Add("background_htiled", Get_BackgroundHtiled, SV_BackgroundHtiled);
  Variable_BuiltIn_Add("background_vtiled", Get_BackgroundVtiled, SV_BackgroundVtiled);
  Variable_BuiltIn_Add("background_xscale", Get_BackgroundXscale, SV_BackgroundXscale);
  Variable_BuiltIn_Add("background_yscale", Get_BackgroundYscale, SV_BackgroundYscale);
  Variable_BuiltIn_Add("background_hspeed", Get_BackgroundHspeed, SV_BackgroundHspeed);
  Variable_BuiltIn_Add("background_vspeed", Get_BackgroundVspeed, SV_BackgroundVspeed);
  Variable_BuiltIn_Add("background_blend", Get_BackgroundBlend, SV_BackgroundBlend);
  Variable_BuiltIn_Add("background_alpha", Get_BackgroundAlpha, SV_BackgroundAlpha);
  Variable_BuiltIn_Add("view_enabled", Get_ViewEnabled, SV_ViewEnabled);
  Variable_BuiltIn_Add("view_current", Get_ViewCurrent, nullptr);
  Variable_BuiltIn_Add("view_visible", Get_ViewVisible, SV_ViewVisible);
  Variable_BuiltIn_Add("view_xview", Get_ViewXview, SV_ViewXview);
  Variable_BuiltIn_Add("view_yview", Get_ViewYview, SV_ViewYview);
  Variable_BuiltIn_Add("view_wview", Get_ViewWview, SV_ViewWview);
  Variable_BuiltIn_Add("view_hview", Get_ViewHview, SV_ViewHview);
  Variable_BuiltIn_Add("view_xport", Get_ViewXport, SV_ViewXport);
  Variable_BuiltIn_Add("view_yport", Get_ViewYport, SV_ViewYport);
  Variable_BuiltIn_Add("view_wport", Get_ViewWport, SV_ViewWport);
  Variable_BuiltIn_Add("view_hport", Get_ViewHport, SV_ViewHport);
  Variable_BuiltIn_Add("view_angle", Get_ViewAngle, SV_ViewAngle);
  Variable_BuiltIn_Add("view_hborder", Get_ViewHborder, SV_ViewHborder);
  Variable_BuiltIn_Add("view_vborder", Get_ViewVborder, SV_ViewVborder);
  Variable_BuiltIn_Add("view_hspeed", Get_ViewHspeed, SV_ViewHspeed);
  Variable_BuiltIn_Add("view_vspeed", Get_ViewVspeed, SV_ViewVspeed);
  Variable_BuiltIn_Add("view_object", Get_ViewObject, SV_ViewObject);
  Variable_BuiltIn_Add("view_surface_id", Get_ViewSurfaceId, SV_ViewSurfaceId);
  Variable_BuiltIn_Add("view_camera", Get_ViewCamera, SV_ViewCamera);
  Variable_BuiltIn_Add("mouse_x", Get_mouse_x, nullptr);
  Variable_BuiltIn_Add("mouse_y", Get_mouse_y, nullptr);
  Variable_BuiltIn_Add("mouse_button", Get_mouse_button, SV_mouse_button);
  Variable_BuiltIn_Add("mouse_lastbutton", Get_mouse_lastbutton, SV_mouse_lastbutton);
  Variable_BuiltIn_Add("keyboard_key", Get_keyboard_key, SV_keyboard_key);
  Variable_BuiltIn_Add("keyboard_lastkey", Get_keyboard_lastkey, SV_keyboard_lastkey);
  Variable_BuiltIn_Add("keyboard_lastchar", Get_keyboard_lastchar, SV_keyboard_lastchar);
  Variable_BuiltIn_Add("keyboard_string", Get_keyboard_string, SV_keyboard_string);
  Variable_BuiltIn_Add("cursor_sprite", Get_cursor_sprite, SV_cursor_sprite);
  Variable_BuiltIn_Add("show_score", Get_show_score, SV_show_score);
  Variable_BuiltIn_Add("show_lives", Get_show_lives, SV_show_lives);
  Variable_BuiltIn_Add("show_health", Get_show_health, SV_show_health);
  Variable_BuiltIn_Add("caption_score", Get_caption_score, SV_caption_score);
  Variable_BuiltIn_Add("caption_lives", Get_caption_lives, SV_caption_lives);
  Variable_BuiltIn_Add("caption_health", Get_caption_health, SV_caption_health);
  Variable_BuiltIn_Add("fps", Get_fps, nullptr);
  Variable_BuiltIn_Add("fps_real", Get_fps_real, nullptr);
  Variable_BuiltIn_Add("current_time", Get_current_time, nullptr);
  Variable_BuiltIn_Add("current_year", Get_current_year, nullptr);
  Variable_BuiltIn_Add("current_month", Get_current_month, nullptr);
  Variable_BuiltIn_Add("current_day", Get_current_day, nullptr);
  Variable_BuiltIn_Add("current_weekday", Get_current_weekday, nullptr);
  Variable_BuiltIn_Add("current_hour", Get_current_hour, nullptr);
  Variable_BuiltIn_Add("current_minute", Get_current_minute, nullptr);
  Variable_BuiltIn_Add("current_second", Get_current_second, nullptr);
  Variable_BuiltIn_Add("event_type", Get_event_type, nullptr);
  Variable_BuiltIn_Add("event_number", Get_event_number, nullptr);
  Variable_BuiltIn_Add("event_object", Get_event_object, nullptr);
  Variable_BuiltIn_Add("event_action", Get_event_action, nullptr);
  Variable_BuiltIn_Add("secure_mode", Get_secure_mode, nullptr);
  Variable_BuiltIn_Add("error_occurred", Get_error_occurred, SV_error_occurred);
  Variable_BuiltIn_Add("error_last", Get_error_last, SV_error_last);
  Variable_BuiltIn_Add("application_surface", Get_ApplicationSurface, nullptr);
  InitOSVariables();
}

void Variable_BuiltIn_Init() {
  Variable_BuiltIn_ZeroEntries();
  Variable_BuiltIn_RegisterInstance();
  Variable_BuiltIn_RegisterGlobal();
}
