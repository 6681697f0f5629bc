// The runner's saved games: the running game (runner-wide values, globals, every room state
// with its tiles and instances, the virtual buttons) written into a byte buffer or a file and
// read back at the start of the next step. A load reads everything into staging first and
// replaces the running state only when every part read whole; a damaged save changes nothing.
// The pending room code -300 queues the file the last game_load named, and a game so loaded that
// asks again has the code dropped, so no save reloads itself every step.
#pragma once
#include <cstdint>

class IBuffer;
class CInstance;
class CGameRoom;

constexpr int32_t GAME_SAVE_TAG = 851;

// The instance block: fields, the named-variable list when there is one, then the slots.
void InstanceState_Save(CInstance* instance, IBuffer* buffer);
// False when the block is cut or its slot count cannot fit in what is left.
bool InstanceState_Load(CInstance* instance, IBuffer* buffer, bool joinObjectLists);
void RoomState_Save(CGameRoom* room, IBuffer* buffer);
// Fills a new room record; false when the block is damaged.
bool RoomState_Load(CGameRoom* room, IBuffer* buffer);

void GameSave_Write(IBuffer* buffer);
void GameSave_ToFile(const char* name);
bool GameSave_ToBuffer(int bufferIndex);
void Game_Load(const char* name);
// The pending room code -300: clears it and queues the saved game whose name the last game_load
// was given (a log line when none was). A game loaded this way that holds -300 itself drops it.
void Game_LoadStored();
// Forgets a queued load and the stored name (the end of a run).
void Game_ResetLoads();
bool Game_QueueLoad(int bufferIndex);
// The start of every step: performs a queued load; true when one was performed whole.
bool Game_DoQueuedLoad();
// Reads a whole saved game from the buffer's position and, when all of it read, makes it the
// running state; false (with a log line) leaves the game as it was.
bool GameLoad_Read(IBuffer* buffer);
