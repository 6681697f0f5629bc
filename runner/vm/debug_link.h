// The debugger link: an external debugger, connected over TCP on this machine only, pauses and
// resumes the game, steps the interpreter by source lines, sets breakpoints, reads instances,
// objects, arrays, data structures, buffers and images, edits data-structure items, evaluates
// watches and receives the game's structure and per-frame figures. The link stays idle until a
// server is opened (the command line's debugger switch); then the frame loop polls it each frame,
// the interpreter each half second of a long run, and the pause loop while the game is held.
// The per-frame poll disarms the breakpoints around it; the pause loop is where breakpoints, steps
// and error reports wait; stepping by source line goes through the interpreter's debug loop (every
// word decoded, so patched breakpoints and step breaks stop it); watches run on their own stack
// with errors caught; modal dialogs start the keep-alive thread. A reply waits in the connection's
// queue, and one a debugger has not taken within 5 s, or whose debugger has gone, ends its
// connection at the next poll. A debugger's addresses are used only once found: breakpoints on
// instructions of the game's code, objects in the script object table, arrays among the values live
// objects, arguments and data structures reach. The server is opened at start-up by -debugger
// <port>.
#pragma once
#include <cstdint>

class IBuffer;
class lmSocket;
class DebugRequestReader;

// The link's process-wide state.
struct DebugLink {
  bool connected = false;
  bool paused = false;
  bool breakRequest = false;  // break at the next instruction the debug loop runs
  int32_t stepMode = -1;      // -1 none, 0 into, 1 over, 2 out
  int32_t stepLine = -1;
  const char* stepText = nullptr;
  int32_t stepDepth = 0;
  int64_t lastTick = 0;       // microseconds of the last poll
  float fpsSum = 0.0f;
  int32_t fpsCount = 0;
  int32_t pickedInstance = -1;
  bool mouseWasDown = false;
  int32_t pingSocket = -1;
  bool pingOn = false;
  const char* pendingError = nullptr;  // shown while an error waits for the debugger
};
extern DebugLink g_DebugLink;

// Start-up: the link starts idle.
void Debug_InitRemoteInterface();
// Opens the debugger's server on 127.0.0.1 at the port; false (and a log line) when it cannot.
bool Debug_OpenServer(int port);
// Closes the server and every connection (end of a run).
void Debug_CloseServer();
bool Debug_ServerOpen();

// One whole request from a logged-in debugger; `reply` is at position 0.
void ProcessDebugPacket(lmSocket* client, IBuffer* reply, const unsigned char* data, int size);
// Appends the reply body of read command `command`, reading its request from `request`.
void Debug_ReadCommand(uint32_t command, IBuffer* reply, DebugRequestReader* request);

// The frame loop's per-frame poll.
void TickDebugger();
void Debugger_SetConnected(bool connected);
bool Debugger_IsConnected();
void Debugger_DestroySocket();
void Debugger_SetPaused(bool paused);
void Debugger_ClearBreakpoints();
void Debugger_Step(int32_t mode);
// Holds the caller until the debugger resumes (false) or steps (true).
bool Debugger_WaitWhilePaused();
void Debugger_PickInstance();

// While a modal dialog blocks the frame loop, a thread keeps the link served.
void DebugKeepAlive_Start();
void DebugKeepAlive_Stop();

// Console text for the debugger, kept in a 32,768-byte buffer; a text that does not fit is dropped.
void Debug_AppendLog(const char* text);
void Debug_WriteLogBuffer(IBuffer* reply);
void Debug_WriteErrorMessage(IBuffer* reply);
void Debug_WriteSurfaceList(IBuffer* reply, bool include);

// The game's structure (code, objects, scripts, names, rooms, timelines) in one reply; the platform
// type its version section names is set at start-up.
void Debug_SendGameStructure(lmSocket* client, IBuffer* reply);
void Debug_SetPlatformType(uint32_t type);

// Queues a reply whole on the connection; false when the connection has gone or holds too much.
bool DebugConnection_Send(lmSocket* client, const unsigned char* bytes, int length);

// What the debug loop of the interpreter asks before each instruction while a server is open:
// true when the instruction is to be replaced by a debugger break.
struct VMExecContext;
bool Debug_BreakBeforeInstruction(VMExecContext* ctx);
