// The tile-word builtins: pure bit operations on a word given as a signed 32-bit number.
// Registered among the layer builtins.
#include "room/builtins_tile_word.h"

#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "room/room_layers.h"

namespace {

// Reports a wrong count under the name given; true when the count is right.
bool CountIs(int argc, int expected, const char* name) {
  if (argc == expected) return true;
  // The joined text is a temporary that lives until the end of this statement, so the pointer
  // stays valid during the call. For tile_set_flip it reads "tile_set_flip() - wrong number of
  // arguments".
  RunError_Show((std::string(name) + "() - wrong number of arguments").c_str(), false);
  return false;
}

// The masks work on unsigned bits, and the conversion keeps the pattern: -2147483648 becomes
// 0x80000000. AnswerWord makes the opposite step.
uint32_t Word(ScriptValue* args) { return static_cast<uint32_t>(Arg_GetInt32(args, 0)); }
// Words go back to scripts as the signed number they came as.
void AnswerWord(ScriptValue* result, uint32_t word) { ScriptValue_SetReal(result, static_cast<int32_t>(word)); }

void SetBit(ScriptValue* result, int argc, ScriptValue* args, uint32_t bit, const char* name) {
  // Has to precede the count check, because a wrong count returns at once and leaves this as the
  // answer.
  ScriptValue_SetReal(result, -1);
  if (!CountIs(argc, 2, name)) return;
  const uint32_t word = Word(args);
  // The bit comes as a mask, not as a position, and the other bits pass through. With a mask of 4,
  // the word 3 becomes 7 for true, and 7 becomes 3 for false; repeating a call changes nothing
  // more.
  AnswerWord(result, Arg_GetBool(args, 1) ? word | bit : word & ~bit);
}

void GetBit(ScriptValue* result, int argc, ScriptValue* args, uint32_t bit, const char* name) {
  ScriptValue_SetReal(result, -1);
  // Comparing with 0 gives a plain boolean wherever the bit sits in the word.
  if (CountIs(argc, 1, name)) ScriptValue_SetBool(result, (Word(args) & bit) != 0);
}

void F_TileSetEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // Clears only the index bits; bits outside the mask stay as they were.
  if (CountIs(argc, 1, "tile_set_empty")) AnswerWord(result, Word(args) & ~TILE_INDEX_MASK);
}

// The index is not masked: a large one spills into the bits above.
void F_TileSetIndex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  if (!CountIs(argc, 2, "tile_set_index")) return;
  // The old index is cleared first because OR can only add bits: putting 1 over an old index of 2
  // would otherwise give 3.
  AnswerWord(result, (Word(args) & ~TILE_INDEX_MASK) | static_cast<uint32_t>(Arg_GetInt32(args, 1)));
}

void F_TileSetFlip(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetBit(result, argc, args, TILE_FLIP, "tile_set_flip");
}
void F_TileSetMirror(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetBit(result, argc, args, TILE_MIRROR, "tile_set_mirror");
}
void F_TileSetRotate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SetBit(result, argc, args, TILE_ROTATE, "tile_set_rotate");
}

void F_TileGetEmpty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // Only the index bits decide, so a word whose index is 0 counts as empty whatever its other bits
  // hold.
  if (CountIs(argc, 1, "tilemap_tile_get_empty")) ScriptValue_SetBool(result, (Word(args) & TILE_INDEX_MASK) == 0);
}

void F_TileGetIndex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  // The index is a plain number and no longer a word, so it goes back unsigned and not through
  // AnswerWord.
  if (CountIs(argc, 1, "tilemap_tile_get_index")) ScriptValue_SetReal(result, Word(args) & TILE_INDEX_MASK);
}

void F_TileGetFlip(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetBit(result, argc, args, TILE_FLIP, "tilemap_tile_get_flip");
}
void F_TileGetMirror(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetBit(result, argc, args, TILE_MIRROR, "tilemap_tile_get_mirror");
}
void F_TileGetRotate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  GetBit(result, argc, args, TILE_ROTATE, "tilemap_tile_get_rotate");
}

}  // namespace

// Each count stands twice, here and in the CountIs check the body runs, so both have to change
// together. The setters that take a value have 2 arguments; tile_set_empty and the getters take
// just the word.
void RegisterTileWordBuiltins() {
  BuiltinTable_Add("tile_set_empty", F_TileSetEmpty, 1, true);
  BuiltinTable_Add("tile_set_index", F_TileSetIndex, 2, true);
  BuiltinTable_Add("tile_set_flip", F_TileSetFlip, 2, true);
  BuiltinTable_Add("tile_set_mirror", F_TileSetMirror, 2, true);
  BuiltinTable_Add("tile_set_rotate", F_TileSetRotate, 2, true);
  BuiltinTable_Add("tile_get_empty", F_TileGetEmpty, 1, true);
  BuiltinTable_Add("tile_get_index", F_TileGetIndex, 1, true);
  BuiltinTable_Add("tile_get_flip", F_TileGetFlip, 1, true);
  BuiltinTable_Add("tile_get_mirror", F_TileGetMirror, 1, true);
  BuiltinTable_Add("tile_get_rotate", F_TileGetRotate, 1, true);
}
