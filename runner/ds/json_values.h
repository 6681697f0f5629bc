// Maps and lists as JSON text and back: the data-structure rules around the scalar conversions
// of object/js_json.h, and the plain printer whose form scripts see ("{ "a": 1.000000 }").
// Nesting is capped both ways and parsing is strict; the secure maps' codec is installed by
// Runner_InstallHooks.
#pragma once
#include <cstdint>
#include <string>

struct json_object;
struct ScriptValue;
class CDS_KeyMap;
class CDS_List;

// Structures nested deeper than this are written as null (a map may hold itself).
constexpr int JSON_MAX_NESTING = 32;

// A new json-c value: a map or list mark becomes its object or array (null when the structure
// is gone), anything else the scalar conversion.
json_object* Json_FromValue(const ScriptValue* value, int depth = 0);
json_object* Json_FromMap(CDS_KeyMap* map, int depth = 0);
json_object* Json_FromList(CDS_List* list, int depth = 0);
// The plain printed form of a json-c value.
std::string Json_Print(json_object* json);
// A new map of a JSON object (nested objects and arrays as marked maps and lists); its index.
int32_t Json_ToMap(json_object* object);
int32_t Json_ToList(json_object* array);
// The JSON text of map `index`; false for an index outside the table or an empty slot.
bool Json_EncodeMap(int32_t index, std::string* text);
// json_decode's rules: a string value's text (else the number as "%.2f" under "default"),
// wrapped as the value of "default" unless it is an object; the new map's index, or -1.
int32_t Json_Decode(const ScriptValue* argument);
// Parses the text; -1 when it is not JSON. A negative index gives a new map's index; otherwise
// the members are added to that map and the result is -1.
int32_t Json_DecodeIntoMap(const char* text, int32_t index);
// The secure map's codec: a new runner-heap text (null for no map), and a new map (or -1).
char* Json_SecureEncode(int32_t index);
int32_t Json_SecureDecode(const char* text);
