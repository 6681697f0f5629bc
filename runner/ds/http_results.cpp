/*
 * Builds the maps that report HTTP requests to scripts, and header lines from a map. Each
 * HttpResult function takes the received bytes from the context, creates its map with
 * AsyncMap_Create, hands the id out through mapId and returns ASYNC_SUBTYPE_HTTP. The buffer and
 * file variants need a target made beforehand by Http_BufferTarget or Http_FileTarget and passed
 * back as userData. A file target lives on the heap until Http_FileTargetFree.
 */
#include "ds/http_results.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "io/async_map.h"
#include "io/buffer_table.h"
#include "io/load_save.h"
#include "value/script_value.h"

namespace {

// The name is what the bytes are written under; the mapped path is what the result map shows and,
// when empty, what stops the write.
struct FileTarget {
  std::string name;
  std::string path;
};

double Status(const HTTP_REQ_CONTEXT* context) { return context->received > 0 ? 0.0 : -1.0; }

}  // namespace

int HttpResult_Text(HTTP_REQ_CONTEXT* context, void*, int* mapId) {
  std::string text(reinterpret_cast<const char*>(context->receiveBuffer ? context->receiveBuffer : nullptr),
                   context->receiveBuffer ? static_cast<std::size_t>(context->received) : 0u);
  // The body is a text up to its first NUL, as scripts read it.
  text = text.c_str();
  // Rows with a null last field carry a number, the others a text. Their pointers lead into text
  // and context, which must last through AsyncMap_Create, and the count passed there must match
  // the rows here.
  AsyncMapPair pairs[] = {
      {"id", static_cast<double>(context->id), nullptr},
      {"url", 0.0, context->url ? context->url : ""},
      {"result", 0.0, text.c_str()},
      {"http_status", static_cast<double>(context->httpStatus), nullptr},
      {"response_headers", static_cast<double>(context->headerMap), nullptr},
      {"status", Status(context), nullptr},
  };
  *mapId = AsyncMap_Create(pairs, 6);
  return ASYNC_SUBTYPE_HTTP;
}

// One is added so that buffer 0 does not become a null pointer; HttpResult_Buffer takes it off
// again. Widening first keeps the largest id from overflowing where pointers have 64 bits.
void* Http_BufferTarget(int32_t bufferId) { return reinterpret_cast<void*>(static_cast<intptr_t>(bufferId) + 1); }

int HttpResult_Buffer(HTTP_REQ_CONTEXT* context, void* userData, int* mapId) {
  const int32_t bufferId = static_cast<int32_t>(reinterpret_cast<intptr_t>(userData) - 1);
  // Stays -1 when the buffer is gone. If the buffer exists but nothing arrived, "result" is its
  // unchanged position.
  double position = -1.0;
  if (IBuffer* buffer = Buffer_Get(bufferId)) {
    if (context->received > 0 && context->receiveBuffer) {
      const int end = Buffer_CopyFromMemory(buffer, context->receiveBuffer, context->received, 0, context->received,
                                            buffer->position, buffer->type == BUFFER_GROW, buffer->type == BUFFER_WRAP,
                                            false);
      // A negative end leaves the position alone, so "result" then shows no progress.
      if (end >= 0) buffer->position = end;
    }
    position = buffer->position;
  }
  AsyncMapPair pairs[] = {
      {"id", static_cast<double>(context->id), nullptr},
      {"url", 0.0, context->url ? context->url : ""},
      {"result", position, nullptr},
      {"http_status", static_cast<double>(context->httpStatus), nullptr},
      {"response_headers", static_cast<double>(context->headerMap), nullptr},
      {"contentLength", static_cast<double>(context->received), nullptr},
      {"sizeDownloaded", static_cast<double>(context->received), nullptr},
      {"status", Status(context), nullptr},
  };
  *mapId = AsyncMap_Create(pairs, 8);
  return ASYNC_SUBTYPE_HTTP;
}

void* Http_FileTarget(const char* name, std::string* mappedPath) {
  auto* target = new FileTarget;
  target->name = name ? name : "";
  char path[1024];
  LoadSave_MapToSave(path, sizeof path, target->name.c_str());
  target->path = path;
  // With an empty path no directory is made, and HttpResult_File later writes nothing.
  if (!target->path.empty()) File_CreateDirectoryFor(path);
  *mappedPath = target->path;
  return target;
}

// Here "status" follows the write, not the arrival of bytes: it is 0 only if
// LoadSave_WriteSaveFile succeeded, so an empty body gives -1. The target is not freed here.
int HttpResult_File(HTTP_REQ_CONTEXT* context, void* userData, int* mapId) {
  auto* target = static_cast<FileTarget*>(userData);
  bool written = false;
  if (target && !target->path.empty() && context->receiveBuffer && context->received > 0)
    written = LoadSave_WriteSaveFile(target->name.c_str(), context->receiveBuffer, context->received);
  AsyncMapPair pairs[] = {
      {"id", static_cast<double>(context->id), nullptr},
      {"url", 0.0, context->url ? context->url : ""},
      {"result", 0.0, target ? target->path.c_str() : ""},
      {"http_status", static_cast<double>(context->httpStatus), nullptr},
      {"response_headers", static_cast<double>(context->headerMap), nullptr},
      {"status", written ? 0.0 : -1.0, nullptr},
  };
  *mapId = AsyncMap_Create(pairs, 6);
  return ASYNC_SUBTYPE_HTTP;
}

void Http_FileTargetFree(HTTP_REQ_CONTEXT* context) {
  delete static_cast<FileTarget*>(context->userData);
  // With the pointer cleared, a second call deletes null, which does nothing.
  context->userData = nullptr;
}

// *contentLength is written only when a "Content-Length" entry with a string value is met, so the
// caller must set it beforehand. A key or value that is not a string appears as "(null)".
std::string Http_BuildHeaderText(int32_t mapIndex, int32_t* contentLength) {
  std::string text;
  CDS_KeyMap* map = DS_Map_Get(mapIndex);
  if (!map) return text;
  for (CDS_KeyMapEntry* entry = map->FindFirst(); entry; entry = map->FindNext(&entry->key)) {
    const char* key = entry->key.Kind() == KIND_STRING ? ScriptValue_GetText(&entry->key) : nullptr;
    const char* value = entry->value.Kind() == KIND_STRING ? ScriptValue_GetText(&entry->value) : nullptr;
    // A line break inside a name or value would smuggle in further header lines.
    const std::string keyText = key ? key : "(null)";
    const std::string valueText = value ? value : "(null)";
    // This comes before the Content-Length test, so an entry that is left out cannot change the
    // length either.
    if (keyText.find_first_of("\r\n") != std::string::npos || valueText.find_first_of("\r\n") != std::string::npos)
      continue;
    text += key ? key : "(null)";
    text += ": ";
    text += value ? value : "(null)";
    text += "\r\n";
    if (key && value && std::strcmp(key, "Content-Length") == 0) *contentLength = std::atoi(value);
  }
  return text;
}
