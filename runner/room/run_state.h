// The state a run shares between the frame loop, room changes and the built-in variables:
// the run flag, the pending room code, the current room, the classic score, lives and health,
// and the frame and step clocks.
#pragma once
#include <cstdint>
#include <vector>

class CGameRoom;
struct RefString;

// Pending room codes; 0 or more names the room to switch to.
constexpr int32_t ROOM_NO_CHANGE = -1;
constexpr int32_t ROOM_END_GAME = -100;
constexpr int32_t ROOM_RESTART_GAME = -200;
constexpr int32_t ROOM_LOAD_GAME = -300;
constexpr int32_t ROOM_END_RUN = -400;

struct RunState {
  bool running = false;            // the frame loop runs while set
  bool debuggerPaused = false;     // frames wait but no step runs
  int32_t pendingRoom = 0;         // ROOM_* codes or a room index
  int32_t currentRoomIndex = -1;
  CGameRoom* currentRoom = nullptr;
  int32_t score = 0;
  int32_t lives = -1;
  double health = 100.0;
  int32_t transitionKind = 0;
  int32_t cursorSprite = -1;
  RefString* captionScore = nullptr;
  RefString* captionLives = nullptr;
  RefString* captionHealth = nullptr;
  bool showScore = true, showLives = false, showHealth = false;
  bool captionChanged = false;
  int32_t viewCurrent = 0;
  int32_t stepCounter = 0;
  bool autoDraw = true;            // the draw pass and the present run only while set
  int32_t fps = 0;                 // frames counted in the last whole second
  int32_t gameSpeed = 60;          // the speed the last frame used
  bool framePacing = true;         // off: frames do not wait for their time slot
  bool resizeEvent = false;        // raise the resize draw event at the next step
  int64_t lastFrameTime = 0;
  int64_t fpsWindowStart = 0;
  int32_t fpsFrameCount = 0;
  int64_t lastStepTime = 0;
  int64_t stepLength = 0;          // delta_time
  int64_t frameWork = 0;           // microseconds the last frame spent after its wait
  int64_t dateNow = 0;             // seconds since 1970 at the start of the frame
  int64_t gameStartTime = 0;       // seconds since 1970 when the game data was loaded
  bool roomEntered = false;        // a room was entered (read by the drawing)
  std::vector<CGameRoom*> roomStates;  // one slot per room index: live or saved state
  // The process is to end with exitCode: start-up found no game, or a headless run ran its
  // first room creation code. The frame loop stops; the entry returns the code.
  bool exitRequested = false;
  int32_t exitCode = 0;
  // Headless runs end once the first room's creation code has run.
  bool exitAfterRoomCreationCode = false;
};
extern RunState g_Run;

// Defaults of a new run (captions: none, none, "Health: ").
void Run_Init();
// Frees the captions and the game folders kept for the run; drops the global object.
void Run_Fini();
// The room being played, or null.
inline CGameRoom* Run_CurrentRoom() { return g_Run.currentRoom; }
// Makes the room current and points the instance passes at its active list.
void Run_SetCurrentRoom(CGameRoom* room);
// True while a room change, end or restart waits for the end of the step.
inline bool Run_RoomChangePending() { return g_Run.pendingRoom != ROOM_NO_CHANGE; }
// Ends the process with the code once the run is wound down (no further step runs).
void Run_RequestExit(int32_t code);
// Resizes the room-state array (new slots empty); 0 deletes every room state it holds.
void RoomArray_SetLength(int32_t length);
