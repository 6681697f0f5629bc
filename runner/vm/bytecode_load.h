// The bytecode of the game data, checked and linked at load: the CODE entries, the VARI and FUNC
// fix-ups that write variable and function ids into the code, and the check that every
// instruction, immediate, branch target, variable, function and string the code names is sound.
// The container is outside input: anything else is a load error (GameData_Fail), never a crash
// or a hang.
// Each occurrence chain is walked at most once per operand, so a looping chain is an error, not a
// hang.
#pragma once
#include <cstdint>
#include <vector>

#include "gamedata/container_view.h"

// One CODE entry as the code pieces read it.
struct BytecodePiece {
  const char* name = nullptr;
  uint32_t codeAt = 0;  // container offset of the first instruction
  uint32_t length = 0;  // bytes of code
  uint32_t localCount = 0, argumentCount = 0, startOffset = 0;
};

// Reads CODE entry `index` of the loaded game data; false for an index outside the list, an empty
// slot or an entry that does not fit (the loader has refused such a container already).
bool Bytecode_GetPiece(int32_t index, BytecodePiece* out);

// Walks every CODE entry of the container: each instruction and its immediate inside its piece,
// each branch target an instruction of the same piece, the start offset an instruction. Records
// where variable, function and string operands lie for the fix-ups and the final check.
bool Bytecode_IndexCode(const ContainerView& c);
// Below format version 15 the instructions use the old operation numbers; CODE_ReadChunk
// rewrites them in place once.
bool Bytecode_RewriteOldCode(const ContainerView& c);
// VARI_Load and FUNC_ReadChunk: follow each name's occurrence chain and write its id into the
// operands. An occurrence that is not an operand of the right kind, or one reached twice (a
// chain that loops), is a load error.
bool Bytecode_LinkVariables(const ContainerView& c, uint32_t payload, uint32_t size);
bool Bytecode_LinkFunctions(const ContainerView& c, uint32_t payload, uint32_t size);
// Once every chunk was read: every variable and function operand was linked and names an id that
// exists, and every string operand names an entry of the string table.
bool Bytecode_CheckLinked();
// Forgets the index (a new container, end of a run).
void Bytecode_ForgetCode();

// The checks of one piece of code alone (the fuzz target and the assembler's tests run it):
// instruction bounds, immediates and branch targets. `reason` receives the first fault.
bool Bytecode_CheckPiece(const uint8_t* code, uint32_t length, uint32_t startOffset, char* reason, size_t reasonSize,
                         bool oldNumbering = false);
