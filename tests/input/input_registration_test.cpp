// The interaction group (splash screens, messages, high scores, questions, the keyboard, the
// mouse, the joysticks and the stubs beside them) and the gamepad group, each builtin entered
// with the number of arguments its call takes and whether it is pure.
#include <gtest/gtest.h>

#include "input/builtins_gamepad.h"
#include "input/builtins_input.h"
#include "input/builtins_interaction.h"
#include "support/registration_rows.h"

namespace {

// Runs the registration functions of three builtin families through WithFamilyEntered and compares
// the resulting table with hand-written rows of name, argument count and purity. Each test checks
// in two ways: BuiltinTable_Count must equal the number of expected rows, which catches a builtin
// entered without a row, and ExpectEntered then takes the rows themselves. The second argument of
// WithFamilyEntered picks the game data format, and true stands for the new one, where the
// joystick rows must be absent. The interaction family is spread over two registration functions,
// so this helper joins them into the single function the harness takes.
void EnterInteractionGroup() {
  InitInteractionFunctions();
  RegisterInputBuiltins();
}

// The size of this list is itself part of the check. A builtin added to or dropped from either
// registration function changes the table's count, and both interaction tests then fail until a
// row changes with it; a row written twice would be counted twice and fail them too. The rows from
// splash_set_caption to show_text are entered as pure and the rest are not, so take the flag from
// the registration and don't infer it from what a name suggests.
const std::vector<RegistrationRow> kInteraction = {
    {"splash_set_caption", 1, true}, {"splash_set_fullscreen", 1, true}, {"splash_set_border", 1, true},
    {"splash_set_size", 2, true}, {"splash_set_adapt", 1, true}, {"splash_set_top", 1, true},
    {"splash_set_color", 1, true}, {"splash_set_main", 1, true}, {"splash_set_scale", 1, true},
    {"splash_set_cursor", 1, true}, {"splash_set_interrupt", 1, true}, {"splash_set_stop_key", 1, true},
    {"splash_set_stop_mouse", 1, true}, {"splash_show_video", 2, true}, {"splash_show_image", 2, true},
    {"splash_show_text", 2, true}, {"show_image", 3, true}, {"show_video", 3, true},
    {"show_text", 4, true}, {"show_message", 1, false}, {"show_question", 1, false},
    {"show_message_async", 1, false}, {"show_question_async", 1, false}, {"show_error", 2, false},
    {"show_info", 0, false}, {"load_info", 1, false}, {"highscore_show", 1, false},
    {"highscore_set_background", 1, false}, {"highscore_set_border", 1, false},
    {"highscore_set_font", 3, false}, {"highscore_set_strings", 3, false},
    {"highscore_set_colors", 3, false}, {"highscore_show_ext", 7, false}, {"highscore_clear", 0, false},
    {"highscore_add", 2, false}, {"highscore_add_current", 0, false}, {"highscore_value", 1, false},
    {"highscore_name", 1, false}, {"draw_highscore", 4, false}, {"show_message_ext", 4, false},
    {"message_background", 1, false}, {"message_button", 1, false}, {"message_alpha", 1, false},
    {"message_text_font", 4, false}, {"message_button_font", 4, false}, {"message_input_font", 4, false},
    {"message_mouse_color", 1, false}, {"message_input_color", 1, false}, {"message_position", 2, false},
    {"message_size", 2, false}, {"message_caption", 2, false}, {"show_menu", 2, false},
    {"show_menu_pos", 4, false}, {"get_integer", 2, false}, {"get_integer_async", 2, false},
    {"get_string", 2, false}, {"get_string_async", 2, false}, {"get_login_async", 2, false},
    {"get_color", 1, false}, {"get_open_filename", 2, false}, {"get_save_filename", 2, false},
    {"get_open_filename_ext", 4, false}, {"get_save_filename_ext", 4, false}, {"get_directory", 1, false},
    {"get_directory_alt", 2, false}, {"keyboard_get_numlock", 0, false},
    {"keyboard_set_numlock", 1, false}, {"keyboard_key_press", 1, false},
    {"keyboard_key_release", 1, false}, {"keyboard_set_map", 2, false}, {"keyboard_get_map", 1, false},
    {"keyboard_unset_map", 0, false}, {"keyboard_check", 1, false}, {"keyboard_check_pressed", 1, false},
    {"keyboard_check_released", 1, false}, {"keyboard_check_direct", 1, false},
    {"mouse_check_button", 1, false}, {"mouse_check_button_pressed", 1, false},
    {"mouse_check_button_released", 1, false}, {"mouse_wheel_up", 0, false},
    {"mouse_wheel_down", 0, false}, {"keyboard_clear", 1, false}, {"mouse_clear", 1, false},
    {"io_clear", 0, false}, {"io_handle", 0, false}, {"device_mouse_dbclick_enable", 1, false},
    {"keyboard_wait", 0, false}, {"mouse_wait", 0, false}, {"browser_input_capture", 1, false},
    {"gpio_set", 2, false}, {"gpio_clear", 1, false}, {"gpio_get", 1, false}, {"gpio_set_mode", 2, false},
    {"F_GPIO_Set_Function", 2, false},
};

// Entered only for game data of the old format.
const std::vector<RegistrationRow> kJoysticks = {
    {"joystick_exists", 1, false}, {"joystick_direction", 1, false}, {"joystick_name", 1, false},
    {"joystick_axes", 1, false}, {"joystick_buttons", 1, false}, {"joystick_has_pov", 1, false},
    {"joystick_check_button", 2, false}, {"joystick_xpos", 1, false}, {"joystick_ypos", 1, false},
    {"joystick_zpos", 1, false}, {"joystick_rpos", 1, false}, {"joystick_upos", 1, false},
    {"joystick_vpos", 1, false}, {"joystick_pov", 1, false},
};

// With old-format data the table holds both lists, so the expected count is their sum. The
// joystick list has 14 rows, which is exactly how far this count lies above the one in the
// new-format test.
TEST(InteractionRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  WithFamilyEntered(EnterInteractionGroup, false, [] {
    // The sizes are unsigned and the table's count is compared as an int, so the cast keeps the
    // comparison from mixing signed and unsigned values.
    EXPECT_EQ(static_cast<int>(kInteraction.size() + kJoysticks.size()), BuiltinTable_Count());
    ExpectEntered(kInteraction);
    ExpectEntered(kJoysticks);
  });
}

TEST(InteractionRegistration, TheJoysticksAreLeftOutForTheNewFormat) {
  WithFamilyEntered(EnterInteractionGroup, true, [] {
    // The count alone would already show a joystick builtin that slipped in; the name check
    // further down says which one it was.
    EXPECT_EQ(static_cast<int>(kInteraction.size()), BuiltinTable_Count());
    ExpectEntered(kInteraction);
    std::vector<const char*> joysticks;
    // The loop variable has to stay a reference. The pointers point into the strings of
    // kJoysticks, which live as long as the program, whereas those of a copied row would dangle
    // after each pass.
    for (const RegistrationRow& row : kJoysticks) joysticks.push_back(row.name.c_str());
    ExpectNotEntered(joysticks);
  });
}

// All of these rows are pure, including the ones that set a threshold, a deadzone, a vibration or
// a colour.
TEST(GamepadRegistration, EachIsEnteredWithItsArgumentCountAndPure) {
  WithFamilyEntered(InitGamepadFunctions, false, [] {
    // The two spellings gamepad_set_color and gamepad_set_colour are separate entries, so both
    // count towards the 18.
    EXPECT_EQ(18, BuiltinTable_Count());
    ExpectEntered({
        {"gamepad_is_supported", 0, true}, {"gamepad_get_device_count", 0, true},
        {"gamepad_is_connected", 1, true}, {"gamepad_get_description", 1, true},
        {"gamepad_get_button_threshold", 1, true}, {"gamepad_set_button_threshold", 2, true},
        {"gamepad_get_axis_deadzone", 1, true}, {"gamepad_set_axis_deadzone", 2, true},
        {"gamepad_button_count", 1, true}, {"gamepad_button_check", 2, true},
        {"gamepad_button_check_pressed", 2, true}, {"gamepad_button_check_released", 2, true},
        {"gamepad_button_value", 2, true}, {"gamepad_axis_count", 1, true}, {"gamepad_axis_value", 2, true},
        {"gamepad_set_vibration", 3, true}, {"gamepad_set_color", 2, true}, {"gamepad_set_colour", 2, true},
    });
  });
}

TEST(ClipboardRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  WithFamilyEntered(RegisterClipboardBuiltins, false, [] {
    // The fourth entry is set_program_priority, which the clipboard registration enters as well.
    // Leaving it out of the rows would make the count look one too high.
    EXPECT_EQ(4, BuiltinTable_Count());
    ExpectEntered({{"clipboard_has_text", 0, false}, {"clipboard_get_text", 0, false},
                   {"clipboard_set_text", 1, false}, {"set_program_priority", 1, false}});
  });
}

}  // namespace
