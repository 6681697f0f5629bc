// Container bytecode at load: CODE, VARI and FUNC written by the container writer are linked
// (variable and function ids written into the operands), and every way the bytes can be wrong is
// a load error with a reason, never a crash or a hang.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "gamedata/compiled_game_link.h"
#include "gamedata/game_data.h"
#include "main/game_data_load.h"
#include "support/run_error_capture.h"
#include "tools/bytecode/assembler.h"
#include "tools/container/container_writer.h"
#include "tools/container/sample_games.h"
#include "variable/variable_names.h"
#include "vm/bytecode.h"
#include "vm/bytecode_load.h"

namespace {

// Runs both passes over the bytes the way start-up does; the answer of the full load.
class CodeLoader {
 public:
  // The link holds pointers into this object: the script table is the vector's own storage and
  // both slot lists start at a null member. The object therefore has to stay in place, and
  // scripts_ must not grow, while the link is set.
  CodeLoader() {
    Console_SetHeadless(true);
    scripts_.assign(4, ScriptEntry{"script", nullptr});
    link_.scriptTableSize = 4;
    link_.scriptTable = scripts_.data();
    link_.builtinSlots = &noBuiltins_;
    link_.variableSlots = &noVariables_;
    GameData_SetLink(&link_);
  }
  // The tables and the link are global state, so they are let go here in the body, before the
  // members they may point into are destroyed. The next test then starts with no link and empty
  // builtin and variable names.
  ~CodeLoader() {
    GameData_ClearTables();
    GameData_SetLink(nullptr);
    BuiltinTable_Free();
    Code_Variable_Free();
  }
  // Can be called again on the same loader: the tables of an earlier load are cleared before
  // bytes_, which they may point into, is replaced. The full load runs even when the header pass
  // failed, because `header` is tested last. The header's error text is saved between the passes,
  // since the second one may replace it.
  bool Load(std::vector<uint8_t> bytes) {
    GameData_ClearTables();
    Code_Variable_Free();
    bytes_ = std::move(bytes);
    BuiltinTable_Free();
    const bool header = GameData_ReadHeaderPass(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
    headerError_ = GameData_LastError();
    return LoadGameData(bytes_.data(), static_cast<uint32_t>(bytes_.size())) && header;
  }
  // The header pass speaks first: its message is the earlier cause, and the full load's error is
  // given only when the header pass left none.
  std::string Error() const { return headerError_.empty() ? GameData_LastError() : headerError_; }

 private:
  // Kept as a member so that the container's data outlives Load; the tests read linked code
  // through g_GameData afterwards.
  std::vector<uint8_t> bytes_;
  std::vector<ScriptEntry> scripts_;
  CompiledGameLink link_{};
  BuiltinSlot* noBuiltins_ = nullptr;
  VariableSlot* noVariables_ = nullptr;
  std::string headerError_;
};

// The pieces go after whatever code the minimal game holds. The tests count on there being none,
// as they take the first piece given as piece 0.
container::GameDataDesc GameWith(const std::vector<container::CodeDesc>& pieces) {
  container::GameDataDesc d = container::MinimalGame();
  for (const auto& p : pieces) d.code.push_back(p);
  return d;
}

// The tests address this code by byte offset. An instruction with an operand takes 8 bytes and one
// without takes 4, so the instructions start at 0, 8, 16, 20, 28, 36, 44, 48, 56 and 60, and the
// whole is 64 bytes long. The operand of the call at 36 is thus at 40. Adding or removing a line
// shifts the offsets used below.
const char* kMain =
    "      push.v $hp$ inst=-5\n"
    "      push.l.v $count$\n"
    "      add.v.v\n"
    "      pop.v.v $hp$ inst=-5\n"
    "      push.s \"hello\"\n"
    "      call.i show_debug_message field=1\n"
    "      popz.v\n"
    "      push.v $speed$\n"
    "      popz.v\n"
    "      exit.i\n";

// Naming `count` as a local is what lets `$count$` be linked to a local slot; the first test
// expects the piece to report one local.
container::CodeDesc MainPiece() {
  return bytecode::ToCodeDesc("gml_Script_main", bytecode::Assemble(kMain), 1, 0, {"count"});
}

// Container offset where piece `index`'s code lies.
uint32_t CodeAt(const std::vector<uint8_t>& bytes, uint32_t codePayload, uint32_t index) {
  auto word = [&](uint32_t at) { return ReadU32At(bytes.data() + at); };
  // The chunk starts with a count word, then one container offset for each piece's entry.
  const uint32_t entry = word(codePayload + 4 + 4 * index);
  // The word 12 bytes into the entry is relative to its own position, not to the container or the
  // entry: with the entry at 100 and 40 stored there, the code lies at 100 + 12 + 40 = 152.
  return entry + 12 + word(entry + 12);
}

TEST(BytecodeLoad, OperandsAreLinkedToTheirVariablesFunctionsAndStrings) {
  RunErrorCapture errors;
  CodeLoader loader;
  const container::WrittenContainer w = container::WriteContainer(GameWith({MainPiece()}));
  ASSERT_TRUE(loader.Load(w.bytes)) << loader.Error();
  EXPECT_TRUE(errors.Empty());
  BytecodePiece piece;
  ASSERT_TRUE(Bytecode_GetPiece(0, &piece));
  EXPECT_STREQ(piece.name, "gml_Script_main");
  EXPECT_EQ(piece.localCount, 1u);
  const uint8_t* code = g_GameData.container.At(piece.codeAt);
  // The global hp is global slot 0, the local count local slot 0, self's speed instance slot 0.
  EXPECT_EQ(ReadU32At(code + 4) & VMREF_ID_MASK, 100000u);
  // Linking replaces only the id bits; the flags about the target and the missing index must come
  // through unchanged.
  EXPECT_EQ(ReadU32At(code + 4) & ~VMREF_ID_MASK, VMREF_FIELD_TARGET | VMREF_NO_INDEX);
  EXPECT_EQ(ReadU32At(code + 12) & VMREF_ID_MASK, 100000u);
  // Looked up after the load because Load empties the builtin table first, so an index taken
  // earlier would mean nothing.
  const int builtin = BuiltinTable_Find("show_debug_message");
  ASSERT_GE(builtin, 0);
  EXPECT_EQ(ReadI32At(code + 40), builtin);
  // The listing names them all.
  TErrStreamConsole console;
  VM_DisassembleCode(piece.name, code, piece.length, &console);
  const std::string listing = console.Text();
  EXPECT_NE(listing.find("push.v    $hp$\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("push.l.v  $count$\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("pop.v.v   $hp$\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("push.s    \"hello\"\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("call.i    show_debug_message\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("push.v    $speed$\n"), std::string::npos) << listing;
}

// Two pieces share the variable hp: one chain runs through both pieces' code.
TEST(BytecodeLoad, OneChainRunsThroughSeveralPieces) {
  // The main piece uses hp twice and the second piece once. The operand checked is the chain's
  // third, which stays unlinked if the walk ends with the first piece's code.
  RunErrorCapture errors;
  CodeLoader loader;
  container::CodeDesc second =
      bytecode::ToCodeDesc("gml_Script_second", bytecode::Assemble("push.v $hp$ inst=-5\npopz.v\n"));
  const container::WrittenContainer w = container::WriteContainer(GameWith({MainPiece(), second}));
  ASSERT_TRUE(loader.Load(w.bytes)) << loader.Error();
  BytecodePiece piece;
  ASSERT_TRUE(Bytecode_GetPiece(1, &piece));
  EXPECT_EQ(ReadU32At(g_GameData.container.At(piece.codeAt) + 4) & VMREF_ID_MASK, 100000u);
}

struct BadCase {
  const char* what;
  const char* source;     // the piece's code; empty: the main piece
  uint32_t startOffset;
  // Run on the finished container, for faults the assembler or writer would not produce; null
  // where the source or the start offset is already the fault.
  void (*damage)(std::vector<uint8_t>& bytes, const container::WrittenContainer& w);
  const char* reason;     // part of the load error
};

// Overwrites one word of piece 0, `offset` being in bytes from the start of its code. No sizes
// change, so the container's other offsets stay valid.
void PatchCodeWord(std::vector<uint8_t>& bytes, const container::WrittenContainer& w, uint32_t offset, uint32_t v) {
  WriteU32At(bytes.data() + CodeAt(bytes, w.payloadOffsets.at("CODE"), 0) + offset, v);
}

TEST(BytecodeLoad, DamagedCodeIsALoadError) {
  // The distances are chosen to miss narrowly. In the branch before the start, 0xB67FFFFE at
  // offset 4 means two words back, 4 - 8 = -4. In the cut immediate, the word at 4 becomes a
  // push.d that needs 8 more bytes where the code ends at 8. A push.d covers bytes 0 to 11, so
  // both a branch and a start offset of 4 fall inside it.
  const BadCase cases[] = {
      {"a branch past the end", "b 0x00000010\nexit.i\n", 0, nullptr, "is not an instruction of its code"},
      {"a branch before the start", "exit.i\nb 0x00000000\n", 0,
       [](std::vector<uint8_t>& b, const container::WrittenContainer& w) { PatchCodeWord(b, w, 4, 0xB67FFFFEu); },
       "is not an instruction of its code"},
      {"a branch into an immediate", "push.d 1.0\nb 0x00000004\n", 0, nullptr, "is not an instruction of its code"},
      {"an immediate cut by the end", "exit.i\nexit.i\n", 0,
       [](std::vector<uint8_t>& b, const container::WrittenContainer& w) { PatchCodeWord(b, w, 4, 0xC0000000u); },
       "runs past the end of its code"},
      {"a start offset inside an instruction", "push.d 1.0\nexit.i\n", 4, nullptr, "start offset 4"},
      {"a start offset past the end", "exit.i\n", 8, nullptr, "start offset 8"},
      {"push.l without its operand", ".word 0x81050000\nexit.i\n", 0, nullptr, "lacks the operand"},
      {"a constant push without its operand", ".word 0x80000000\nexit.i\n", 0, nullptr, "lacks the operand"},
      {"a string index past the table", "push.s \"x\" id=4000\npopz.s\n", 0, nullptr, "string operand"},
      {"a variable operand no VARI entry names", "push.v $x$ id=100000\npopz.v\n", 0, nullptr,
       "named by no VARI entry"},
      {"a call no FUNC entry names", "call.i 3 field=0\npopz.v\n", 0, nullptr, "named by no FUNC entry"},
      {"an unknown function", "call.i no_such_function_anywhere field=0\npopz.v\n", 0, nullptr,
       "Unable to find function no_such_function_anywhere"},
      {"a looping occurrence chain", "", 0,
       [](std::vector<uint8_t>& b, const container::WrittenContainer& w) {
         // hp occurs twice; a count of 1000 walks on from the last occurrence, which leads to itself.
         WriteU32At(b.data() + w.payloadOffsets.at("VARI") + 12 + 12, 1000);
       },
       "twice"},
      {"a chain into an immediate", "", 0,
       [](std::vector<uint8_t>& b, const container::WrittenContainer& w) {
         // The first variable entry follows 12 bytes of counts, and 16 bytes into it is the
         // container offset where its chain begins. One word further is still inside the
         // container, so a bounds check alone would not catch it.
         const uint32_t first = ReadU32At(b.data() + w.payloadOffsets.at("VARI") + 12 + 16);
         WriteU32At(b.data() + w.payloadOffsets.at("VARI") + 12 + 16, first + 4);
       },
       "is not an operand it may name"},
      {"a chain out of the container", "", 0,
       [](std::vector<uint8_t>& b, const container::WrittenContainer& w) {
         // Close enough to the top of 32 bits that adding 16 wraps to 0, so a bounds check that
         // adds to the offset before comparing would let it pass.
         WriteU32At(b.data() + w.payloadOffsets.at("VARI") + 12 + 16, 0xFFFFFFF0u);
       },
       "is not an operand it may name"},
      {"a variable id out of every table", "", 0,
       [](std::vector<uint8_t>& b, const container::WrittenContainer& w) {
         // The global hp's entry names global slot 5000000.
         WriteU32At(b.data() + w.payloadOffsets.at("VARI") + 12 + 8, 5000000);
       },
       "does not exist"},
      {"counts no chunk could hold", "", 0,
       [](std::vector<uint8_t>& b, const container::WrittenContainer& w) {
         // The chunk's first word is the count of globals.
         WriteU32At(b.data() + w.payloadOffsets.at("VARI"), 0x7FFFFFFF);
       },
       "do not fit the chunk"},
      {"code that is not whole words", "", 0,
       [](std::vector<uint8_t>& b, const container::WrittenContainer& w) {
         // The entry's second word is the code's length in bytes. The main piece has 64, and 62
         // still lies within the container but is not a multiple of 4.
         const uint32_t entry = ReadU32At(b.data() + w.payloadOffsets.at("CODE") + 4);
         WriteU32At(b.data() + entry + 4, 62);
       },
       "not whole words"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture and loader for each case, so no error text or table from one case can satisfy
    // the next.
    RunErrorCapture errors;
    CodeLoader loader;
    container::CodeDesc piece = *c.source ? bytecode::ToCodeDesc("gml_Script_bad", bytecode::Assemble(c.source))
                                          : MainPiece();
    piece.startOffset = c.startOffset;
    const container::WrittenContainer w = container::WriteContainer(GameWith({piece}));
    std::vector<uint8_t> bytes = w.bytes;
    if (c.damage) c.damage(bytes, w);
    EXPECT_FALSE(loader.Load(bytes));
    // Matching the reason shows that the intended check refused the bytes; a refusal for some
    // other cause fails here.
    EXPECT_NE(loader.Error().find(c.reason), std::string::npos) << loader.Error();
  }
}

TEST(BytecodeLoad, AnUnknownNameIsShownAsTheLoadError) {
  RunErrorCapture errors;
  CodeLoader loader;
  container::CodeDesc piece =
      bytecode::ToCodeDesc("gml_Script_bad", bytecode::Assemble("call.i missing_function field=0\npopz.v\n"));
  ASSERT_FALSE(loader.Load(container::WriteContainer(GameWith({piece})).bytes));
  // The whole text is compared, unlike the table above, since this is what gets shown: the
  // heading, the reason and the closing line feed.
  EXPECT_STREQ(RunError_LastText(), "Error on load\nUnable to find function missing_function\n");
  EXPECT_TRUE(g_FatalErrorShown);
}

}  // namespace

namespace {

// The variable chunk's instance count: as written, and one of 0 read as the two every instance
// has; the globals' count as written.
TEST(BytecodeLoad, AnInstanceCountOfNoneIsReadAsTwo) {
  // The 1 shows that two is not a minimum: only 0 is replaced. The 3 shows that larger counts are
  // kept.
  for (const uint32_t written : {0u, 1u, 3u}) {
    SCOPED_TRACE(written);
    CodeLoader loader;
    container::WrittenContainer w = container::WriteContainer(GameWith({MainPiece()}));
    // Read from the written bytes rather than fixed here, so the check holds whatever number of
    // globals the writer counts; the instance count is the word after it.
    const uint32_t globals = ReadU32At(w.bytes.data() + w.payloadOffsets.at("VARI"));
    WriteU32At(w.bytes.data() + w.payloadOffsets.at("VARI") + 4, written);
    ASSERT_TRUE(loader.Load(w.bytes)) << loader.Error();
    EXPECT_EQ(written == 0 ? 2 : static_cast<int32_t>(written), Code_Variable_InstanceNameCount());
    EXPECT_EQ(static_cast<int32_t>(globals), Code_Variable_GlobalNameCount());
  }
}

}  // namespace
