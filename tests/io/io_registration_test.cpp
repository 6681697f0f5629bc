// The file, ini, file-system and network builtins entered in the builtin table: each name with
// the number of arguments its call takes, none pure. A call with fewer arguments than entered is
// handed room for the entered count, and a script function made of a builtin takes its length
// from the entry.
#include <gtest/gtest.h>

#include "io/builtins_network.h"
#include "io_builtins.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

const char* const kBinaryAndTextFiles =
    "file_bin_open 2, file_bin_rewrite 1, file_bin_close 1, file_bin_position 1, file_bin_size 1, "
    "file_bin_seek 2, file_bin_read_byte 1, file_bin_write_byte 2, "
    "file_text_open_from_string 1, file_text_open_read 1, file_text_open_write 1, file_text_open_append 1, "
    "file_text_close 1, file_text_read_string 1, file_text_read_real 1, file_text_readln 1, file_text_eof 1, "
    "file_text_eoln 1, file_text_write_string 2, file_text_write_real 2, file_text_writeln 1, "
    "file_open_read 1, file_open_write 1, file_open_append 1, file_close 0, file_read_string 0, "
    "file_read_real 0, file_readln 0, file_eof 0, file_write_string 1, file_write_real 1, file_writeln 0";

const char* const kIniDocuments =
    "ini_open 1, ini_open_from_string 1, ini_close 0, ini_read_string 3, ini_read_real 3, ini_write_string 3, "
    "ini_write_real 3, ini_key_exists 2, ini_section_exists 1, ini_key_delete 2, ini_section_delete 1";

const char* const kFileSystem =
    "file_exists 1, file_delete 1, file_rename 2, file_copy 2, directory_exists 1, directory_create 1, "
    "directory_destroy 1, file_find_first 2, file_find_next 0, file_find_close 0, file_attributes 2, "
    "filename_name 1, filename_path 1, filename_dir 1, filename_drive 1, filename_ext 1, "
    "filename_change_ext 2, execute_program 3, execute_shell 2, parameter_count 0, parameter_string 1, "
    "environment_get_variable 1";

const char* const kNetwork =
    "network_create_socket 1, network_create_socket_ext 2, network_create_server 3, "
    "network_create_server_raw 3, network_connect 3, network_connect_raw 3, network_send_packet 3, "
    "network_send_raw 3, network_send_broadcast 4, network_send_udp 5, network_send_udp_raw 5, "
    "network_resolve 1, network_destroy 1, network_set_timeout 3, network_set_config 2";

TEST(IoRegistration, TheFileFamiliesAreEnteredInOrderWithTheirCountsAndNonePure) {
  EnsureIoBuiltins();
  ExpectEnteredInOrder(RowsOf(kBinaryAndTextFiles, false));
  ExpectEnteredInOrder(RowsOf(kIniDocuments, false));
  ExpectEnteredInOrder(RowsOf(kFileSystem, false));
}

TEST(IoRegistration, TheNetworkBuiltinsAreEnteredWithTheirCountsAndNonePure) {
  EnsureRegistered("network_create_socket", InitNetworkingFunctions);
  ExpectEnteredInOrder(RowsOf(kNetwork, false));
}

}  // namespace
