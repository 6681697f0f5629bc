// The bytecode's layout and its listing: instruction lengths, the disassembler's columns and
// operands, and the test assembler reading a listing back to the same code.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "core/console.h"
#include "tools/bytecode/assembler.h"
#include "variable/variable_names.h"
#include "vm/bytecode.h"

namespace {

std::string Listing(const std::vector<uint8_t>& code, const char* script = "gml_Script_test") {
  TErrStreamConsole console;
  VM_DisassembleCode(script, code.data(), static_cast<uint32_t>(code.size()), &console);
  return console.Text();
}

// The line without the keys (the fields a listing does not show) that follow the listing's text.
std::string WithoutKeys(const std::string& line) {
  const size_t at = line.find("  ;");
  return at == std::string::npos ? line : line.substr(0, at);
}

const char* DebugStrings(int32_t index) { return index == 2 ? "watched" : nullptr; }

class BytecodeListing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BuiltinTable_Count() <= 5)
      for (int i = BuiltinTable_Count(); i <= 5; ++i)
        BuiltinTable_Add(i == 5 ? "fifth_builtin" : "some_builtin", nullptr, 0, false);
    VM_SetListingNames({nullptr, DebugStrings});
  }
  void TearDown() override { VM_SetListingNames({}); }
};

TEST_F(BytecodeListing, TypeWidthsAndLengths) {
  const struct {
    int type, immediate, item;
    const char* suffix;
  } rows[] = {{0, 8, 8, ".d"}, {1, 4, 4, ".f"}, {2, 4, 4, ".i"}, {3, 8, 8, ".l"}, {4, 4, 4, ".b"},
              {5, 4, 16, ".v"}, {6, 4, int(sizeof(void*)), ".s"}, {7, 4, 0, ".ds"}, {8, 0, 0, ""},  {14, 0, 0, ""},
              {15, 0, 0, ".e"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(VM_ImmediateSize(r.type), r.immediate);
    EXPECT_EQ(VM_ImmediateSize(r.type | 0x30), r.immediate);  // only the low four bits count
    EXPECT_EQ(VM_StackItemSize(r.type), r.item);
    EXPECT_STREQ(VM_TypeSuffix(r.type), r.suffix);
    const uint32_t word = 0xC0000000u | uint32_t(r.type) << 16;
    EXPECT_EQ(VM_InstructionLength(word), 4u + uint32_t(r.immediate));
    EXPECT_EQ(VM_InstructionLength(word & ~VM_FLAG_IMMEDIATE), 4u);
  }
  EXPECT_STREQ(VM_OpcodeName(0x16), "unknown");
  EXPECT_STREQ(VM_OpcodeName(0x99), "call");
  EXPECT_STREQ(VM_OpcodeName(0x80), "pushv");
  EXPECT_EQ(VM_Op(0x16000000u), VMOP_B);  // the handler is the operation number's
}

TEST_F(BytecodeListing, OldOperationNumbers) {
  const int expected[32] = {0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                            20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
  for (int old = 0; old < 32; ++old) EXPECT_EQ(VM_NewOperation(old), expected[old]) << old;
}

TEST_F(BytecodeListing, BranchDistances) {
  EXPECT_EQ(VM_BranchDistance(0xB67FFFFFu), -4);  // the word just before
  EXPECT_EQ(VM_BranchDistance(0xB6000000u), 0);
  EXPECT_EQ(VM_BranchDistance(0xB6000003u), 12);
  EXPECT_EQ(VM_BranchDistance(0xB6400000u), -(0x400000 * 4));
}

// Each case is a listing line (with the fields it does not show as keys after "  ;"): assembled
// and listed again it gives the same line.
TEST_F(BytecodeListing, ListingLinesAssembleBackToThemselves) {
  const char* const lines[] = {
      // A double immediate: 12 bytes, "%f".
      "00000000 : 000000c0000000000000f83f push.d    1.500000",
      // First type 8 to 15 with the immediate flag: the word alone; type 7: an immediate word.
      "0000000c : 000009c0                 push      ; t1=9",
      "00000010 : 000007c002000000         push.ds    \"watched\"  ; id=2",
      // A branch to the word just before it, and one to itself.
      "00000018 : ffff7fb6                 b         0x00000014",
      "0000001c : 000000b6                 b         0x0000001c",
      // An opcode byte outside the table.
      "00000020 : 00000016                 unknown.d.d  ; byte=0x16",
      // A call of builtin 5 with three arguments.
      "00000024 : 030002d905000000         call.i    fifth_builtin  ; field=3 id=5",
      "0000002c : 030002d9a0860100         call.i    100000  ; field=3",
      // A variable whose instance comes from the stack.
      "00000034 : ffff05c001000080         push.v    $unknown$  ; id=1",
      // Immediate bools.
      "0000003c : 000004c001000000         push.b    true",
      "00000044 : 000004c000000000         push.b    false",
      // The breakpoint word.
      "0000004c : 0000ffff                 break     0",
      "00000050 : ffffffff                 break     -1",
      // Two-type forms list both suffixes; other values.
      "00000054 : 00002507                 conv.v.i  ",
      "00000058 : 000002c0f4ffffff         push.i    -12",
      "00000060 : 000003c0ffffffffffffff7f push.l    9223372036854775807",
      "0000006c : 000001c00000c03f         push.f    1.500000",
      "00000074 : 00000f84                 push.i.e    ; field=0",
      "00000078 : 02000fc0                 push.e    2",
      "0000007c : 0000029c                 ret.i     ",
      "00000080 : 030000bb                 popenv    0x0000008c",
      "00000084 : 000000bb                 popenv    0x00000084",
  };
  std::string source, expected;
  for (const char* line : lines) {
    source += std::string(line) + "\n";
    expected += WithoutKeys(line) + "\n";
  }
  // The keys are written after a comment mark in the table; hand them to the assembler as keys.
  std::string withKeys;
  for (const char* line : lines) {
    std::string l = line;
    const size_t at = l.find("  ;");
    if (at != std::string::npos) l = l.substr(0, at) + " " + l.substr(at + 3);
    withKeys += l + "\n";
  }
  const bytecode::Assembled a = bytecode::Assemble(withKeys);
  EXPECT_EQ(Listing(a.code), expected);
}

TEST_F(BytecodeListing, DoubleImmediateBytes) {
  const bytecode::Assembled a = bytecode::Assemble("push.d 1.5\n");
  const double d = 1.5;
  std::vector<uint8_t> want = {0x00, 0x00, 0x00, 0xC0};
  want.resize(12);
  std::memcpy(want.data() + 4, &d, 8);
  EXPECT_EQ(a.code, want);
}

TEST_F(BytecodeListing, VariableWithItsName) {
  // The reference's id names the variable through the variable names.
  Code_Variable_SetBytecodeVersion(14);
  Code_Variable_AddName("first_name");
  const int32_t id = Code_Variable_AddName("hitpoints");
  const bytecode::Assembled a = bytecode::Assemble("push.v $x$ inst=-1 id=" + std::to_string(id) + "\n");
  char want[96];
  std::snprintf(want, sizeof want, "00000000 : ffff05c0%02x%02x%02xa0         push.v    $hitpoints$\n", id & 0xFF,
                (id >> 8) & 0xFF, (id >> 16) & 0xFF);
  EXPECT_EQ(Listing(a.code), want);
  Code_Variable_Free();
}

TEST_F(BytecodeListing, StringOperandFromTheStringTable) {
  VM_SetListingNames({[](int32_t i) -> const char* { return i == 0 ? "hello world" : nullptr; }, nullptr});
  const bytecode::Assembled a = bytecode::Assemble("push.s \"hello world\"\n");
  ASSERT_EQ(a.strings.size(), 1u);
  EXPECT_EQ(a.strings[0].text, "hello world");
  EXPECT_EQ(Listing(a.code), "00000000 : 000006c000000000         push.s    \"hello world\"\n");
}

TEST_F(BytecodeListing, CutInstructionListsItsBytesAndNoOperand) {
  const std::vector<uint8_t> code = {0x00, 0x00, 0x00, 0xC0, 0x01, 0x02};
  EXPECT_EQ(Listing(code), "00000000 : 000000c00102             push.d    \n");
  const std::vector<uint8_t> tail = {0x01, 0x02};
  EXPECT_EQ(Listing(tail), "00000000 : 0102\n");
}

TEST_F(BytecodeListing, AssemblerRefusesWhatItCannotWrite) {
  const char* const bad[] = {
      "frobnicate",           "push.q 1",          "b nowhere",        "push.d one",
      "unknown",              "push.v name",       "push.ds \"x\"",    "add.i.i.i",
      "popz.v 3",
  };
  for (const char* line : bad) EXPECT_THROW(bytecode::Assemble(line), bytecode::AssemblyError) << line;
}

TEST_F(BytecodeListing, LabelsAndUses) {
  const bytecode::Assembled a = bytecode::Assemble(
      "top: push.v $hp$ inst=-5\n"
      "     call.i show_message field=1\n"
      "     push.s \"done\"\n"
      "     bf top\n");
  EXPECT_EQ(a.labels.at("top"), 0u);
  ASSERT_EQ(a.variables.size(), 1u);
  EXPECT_EQ(a.variables[0].offset, 0u);
  EXPECT_EQ(a.variables[0].instanceKind, -5);
  ASSERT_EQ(a.functions.size(), 1u);
  EXPECT_EQ(a.functions[0].offset, 8u);
  ASSERT_EQ(a.strings.size(), 1u);
  EXPECT_EQ(a.strings[0].offset, 16u);
  // bf at 24 back to 0: -6 words.
  uint32_t w;
  std::memcpy(&w, a.code.data() + 24, 4);
  EXPECT_EQ(w, 0xB8000000u | (static_cast<uint32_t>(-6) & 0x7FFFFFu));
}

}  // namespace
