// Script builtins that turn maps into JSON text and back, load CSV files into grids, unpack zip archives into the save area and
// start HTTP requests whose results arrive as asynchronous events.
#include "ds/builtins_json_http.h"

#include <cstring>
#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "ds/csv_grid.h"
#include "ds/http_results.h"
#include "ds/json_values.h"
#include "io/buffer_table.h"
#include "io/http_request.h"
#include "io/load_save.h"
#include "io/zip_extract.h"
#include "value/script_value.h"

namespace {

// The HTTP builtins below test their URL here before they start a request. The comparison is
// case-sensitive and needs the full prefix, so an upper-case scheme or a bare host name is
// refused, as is null.
bool IsHttpUrl(const char* url) {
  return url && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

void F_JsonEncode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::string text;
  // No status is looked at: whatever Json_EncodeMap leaves in text becomes the result, which is an
  // empty string if it adds nothing.
  Json_EncodeMap(Arg_GetInt32(args, 0), &text);
  ScriptValue_SetString(result, text.c_str());
}

void F_JsonDecode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The argument goes on as a whole value rather than as text, so dealing with its kind is left to
  // Json_Decode.
  ScriptValue_SetReal(result, Json_Decode(&args[0]));
}

void F_LoadCsv(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Set first so that the early return below already carries the failure value; CSV_LoadGrid uses
  // the same -1 when it makes no grid.
  ScriptValue_SetReal(result, -1.0);
  // The kind is tested instead of converting, so a number is reported and not taken as a file
  // name.
  if (args[0].Kind() != KIND_STRING) return RunError_Report("load_csv - parameter should be a filename", false);
  ScriptValue_SetReal(result, CSV_LoadGrid(ScriptValue_GetText(&args[0])));
}

void F_ZipUnzip(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* archive = Arg_GetString(args, 0);
  const char* destination = Arg_GetString(args, 1);
  char archivePath[1024];
  // The save area wins when the archive is in both places. The bundle is chosen only when the file
  // is there and not in the save area; a file in neither gets a save path.
  if (LoadSave_SaveFileExists(archive) || !LoadSave_BundleFileExists(archive))
    LoadSave_MapToSave(archivePath, sizeof archivePath, archive);
  else
    LoadSave_MapToBundle(archivePath, sizeof archivePath, archive);
  char destinationPath[1024];
  // The destination is mapped to the save area whichever place the archive came from.
  LoadSave_MapToSave(destinationPath, sizeof destinationPath, destination);
  int entries = 0;
  // An empty mapped path means there is nothing usable to open or write to; the unzip is then
  // skipped and the script gets 0.
  if (archivePath[0] && destinationPath[0]) entries = Zip_Unzip(archivePath, destinationPath);
  ScriptValue_SetReal(result, entries);
}

void F_HttpGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  const char* url = Arg_GetString(args, 0);
  if (!IsHttpUrl(url)) return;
  // The result is what starting the request returned, not the response; the response is handled
  // later by HttpResult_Text.
  ScriptValue_SetReal(result, Http_Get(url, HttpResult_Text, nullptr, nullptr));
}

void F_HttpPostString(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  const char* url = Arg_GetString(args, 0);
  const char* body = Arg_GetString(args, 1);
  // A refused URL leaves the -1 set above and no request is started.
  if (!IsHttpUrl(url)) return;
  ScriptValue_SetReal(result, Http_PostString(url, body, HttpResult_Text, nullptr, nullptr));
}

void F_HttpGetFile(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  const char* url = Arg_GetString(args, 0);
  const char* destination = Arg_GetString(args, 1);
  if (!IsHttpUrl(url)) return;
  std::string path;
  // The target is made only after the URL test, since it is the request that takes it along with
  // Http_FileTargetFree; made earlier, it would have no one to free it on a refused URL.
  void* target = Http_FileTarget(destination, &path);
  ScriptValue_SetReal(result, Http_Get(url, HttpResult_File, Http_FileTargetFree, target));
}

void F_HttpRequest(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1.0);
  const char* url = Arg_GetString(args, 0);
  const char* method = Arg_GetString(args, 1);
  const int32_t headerMap = Arg_GetInt32(args, 2);
  if (!IsHttpUrl(url)) return;
  // Stays negative unless Http_BuildHeaderText stores a length from the header map; the buffer
  // branch below reads negative as no length given.
  int32_t contentLength = -1;
  const std::string headers = Http_BuildHeaderText(headerMap, &contentLength);
  const char* headerText = headers.c_str();
  // Only a string with at least one character is sent as text. An empty one falls through to the
  // request without a body.
  if (args[3].Kind() == KIND_STRING && ScriptValue_GetText(&args[3]) && ScriptValue_GetText(&args[3])[0]) {
    ScriptValue_SetReal(result, Http_Request(url, method, headerText, ScriptValue_GetText(&args[3]), HttpResult_Text,
                                             nullptr, nullptr, -1));
    return;
  }
  // A string that gets here is null or empty and cannot name a buffer, so it becomes -1 without
  // going through the number getter.
  const int32_t bufferId = args[3].Kind() == KIND_STRING ? -1 : Arg_GetInt32(args, 3);
  IBuffer* buffer = Buffer_Get(bufferId);
  // The position decides the buffer's role: above 0 its contents are the request body, while at 0
  // nothing is sent from it and its id is passed on as the response target.
  if (buffer && buffer->position > 0) {
    // The body is the buffer's bytes, as many as the Content-Length header names, never more
    // than the buffer holds.
    int32_t length = contentLength;
    // For a buffer of 256 bytes, a header length of 100 sends 100, a length of 1000 is cut to 256,
    // and a missing one (-1) also sends 256.
    if (length < 0 || length > buffer->size) length = buffer->size;
    ScriptValue_SetReal(result,
                        Http_Request(url, method, headerText, buffer->data, HttpResult_Text, nullptr, nullptr, length));
    return;
  }
  // The request without a body: the response goes to HttpResult_Buffer with the id of the existing
  // buffer, or with -1 when the fourth argument named none.
  ScriptValue_SetReal(result, Http_Request(url, method, headerText, nullptr, HttpResult_Buffer, nullptr,
                                           Http_BufferTarget(buffer ? bufferId : -1), 0));
}

}  // namespace

// F_HttpRequest reads args[3] without looking at argc, so the 4 registered for it has to stay in
// step with the handler; the same goes for the other counts here.
void RegisterJsonHttpBuiltins() {
  BuiltinTable_Add("json_encode", F_JsonEncode, 1, false);
  BuiltinTable_Add("json_decode", F_JsonDecode, 1, false);
  BuiltinTable_Add("load_csv", F_LoadCsv, 1, true);
  BuiltinTable_Add("zip_unzip", F_ZipUnzip, 2, false);
  BuiltinTable_Add("http_get", F_HttpGet, 1, false);
  BuiltinTable_Add("http_post_string", F_HttpPostString, 2, false);
  BuiltinTable_Add("http_get_file", F_HttpGetFile, 2, false);
  BuiltinTable_Add("http_request", F_HttpRequest, 4, false);
}
