// The commands behind instance creation, destruction and object changes, and the requests
// for room changes and the end or restart of the game (applied by the frame loop).
#pragma once
#include <cstdint>

class CInstance;

// Instances destroyed since the last removal pass.
extern int32_t g_DestroyedInstanceCount;

// A new instance of the object in the current room with its create event run; null (and a
// non-fatal report) when the object does not exist or there is no room.
CInstance* Instance_Create(int32_t objectIndex, float x, float y);
CInstance* Instance_CreateDepth(int32_t objectIndex, float x, float y, float depth);
// On the layer of that id, or of that name in any letter case; a layer the room does not have is
// a console line ("Specified layer does not exist") and null, without an error report.
CInstance* Instance_CreateLayer(int32_t objectIndex, float x, float y, int32_t layerId);
CInstance* Instance_CreateLayerByName(int32_t objectIndex, float x, float y, const char* layerName);
// Runs the destroy event once and marks the instance; the room deletes it later in the step.
void Instance_Destroy(CInstance* instance);
// Turns the instance into an instance of another object, with destroy and create events when asked.
void Instance_Change(CInstance* instance, int32_t objectIndex, bool performEvents);
// Sets the sprite; a sprite that does not exist is a non-fatal report.
void Instance_SetSprite(CInstance* instance, int32_t sprite);
// Adds the instance to each pending list it is not on yet.
void Instance_QueueDepthChange(CInstance* instance);

// Room change requests; a room that does not exist (or none before the first / after the last)
// is fatal and ends the run.
bool Room_Goto(int32_t room);
void Room_GotoPrevious();
void Room_GotoNext();
void Room_Restart();
void Game_RequestEnd();
void Game_Restart();

// The text followed by the number, in one buffer the next call overwrites.
const char* Message_AppendInt(const char* text, int32_t number);
