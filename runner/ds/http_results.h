// The result maps of the HTTP builtins' requests, and the header text of a map.
#pragma once
#include <cstdint>
#include <string>

#include "io/async_event.h"

// Text result: "id", "url", "result" (the body as text), "http_status", "response_headers",
// "status" (0 when bytes arrived, else -1).
int HttpResult_Text(HTTP_REQ_CONTEXT* context, void* userData, int* mapId);
// Buffer result (user data: a buffer id given by Http_BufferTarget): the bytes go into that
// buffer at its position; "result" is its new position. A buffer deleted meanwhile gets nothing.
int HttpResult_Buffer(HTTP_REQ_CONTEXT* context, void* userData, int* mapId);
void* Http_BufferTarget(int32_t bufferId);
// File result (user data: from Http_FileTarget): the bytes are written whole to the file.
int HttpResult_File(HTTP_REQ_CONTEXT* context, void* userData, int* mapId);
// A new target for a save-area name: its mapped path (empty when the name is refused) and the
// name itself; the request's clean-up (Http_FileTargetFree) frees it.
void* Http_FileTarget(const char* name, std::string* mappedPath);
void Http_FileTargetFree(HTTP_REQ_CONTEXT* context);
// "Key: value" CR LF lines of every entry of the map, in iteration order; "Content-Length"
// also sets *contentLength. No map: no lines. An entry whose name or value holds a line break
// is left out.
std::string Http_BuildHeaderText(int32_t mapIndex, int32_t* contentLength);
