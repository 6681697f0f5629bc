/*
 * Converts maps and lists to JSON text and back with json-c. Encoding builds a json_object tree
 * through Json_FromMap, Json_FromList and Json_FromValue, and Print then writes it in its own
 * layout. Decoding runs Parse, after which Json_ToMap and Json_ToList create one structure for
 * each object or array and store its index as a real in the parent. A mark on that value tells a
 * nested structure from a plain number, in both directions.
 */
#include "ds/json_values.h"

#include <json-c/json.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/memory_manager.h"
#include "ds/ds_access.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_tables.h"
#include "object/js_json.h"
#include "value/script_value.h"

// The marks are tested first, since a marked value holds an index and not a number to print. An
// index with no structure behind it gives a null pointer, which json-c treats as JSON null.
json_object* Json_FromValue(const ScriptValue* value, int depth) {
  if (value->kind & KIND_MARK_MAP) {
    CDS_KeyMap* map = DS_Map_Get(static_cast<int32_t>(value->real));
    return map ? Json_FromMap(map, depth + 1) : nullptr;
  }
  if (value->kind & KIND_MARK_LIST) {
    CDS_List* list = DS_List_Get(static_cast<int32_t>(value->real));
    return list ? Json_FromList(list, depth + 1) : nullptr;
  }
  return ScriptValue_ToJson(value);
}

json_object* Json_FromMap(CDS_KeyMap* map, int depth) {
  // Ends the descent when structures contain each other: a map marked as its own entry would
  // otherwise recurse without end. What lies deeper appears as null.
  if (depth > JSON_MAX_NESTING) return nullptr;
  json_object* object = json_object_new_object();
  for (CDS_KeyMapEntry* e = map->FindFirst(); e; e = map->FindNext(&e->key)) {
    std::string name;
    if (e->key.Kind() == KIND_STRING) {
      const char* text = ScriptValue_GetText(&e->key);
      name = text ? text : "";
    } else if (e->key.Kind() == KIND_REAL) {
      // The fraction is cut off, so the keys 3 and 3.7 and the string "3" all get the name "3",
      // and the one met last wins.
      name = std::to_string(static_cast<long long>(e->key.real));
    } else {
      continue;  // keys of other kinds have no member name
    }
    // A repeated name is replaced and moves to the end.
    json_object_object_del(object, name.c_str());
    // The object takes over the new child, so the child needs no json_object_put of its own.
    json_object_object_add(object, name.c_str(), Json_FromValue(&e->value, depth));
  }
  return object;
}

json_object* Json_FromList(CDS_List* list, int depth) {
  if (depth > JSON_MAX_NESTING) return nullptr;
  json_object* array = json_object_new_array();
  // A null child is added as well, which keeps the later elements at their positions.
  for (int32_t i = 0; i < list->GetSize(); ++i) json_object_array_add(array, Json_FromValue(list->GetItem(i), depth));
  return array;
}

namespace {

void PrintString(const char* text, std::string* out) {
  *out += '"';
  // Reading the bytes as unsigned keeps values from 128 up out of the control-character test, so
  // UTF-8 sequences pass through unchanged.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    switch (*p) {
      case '\b': *out += "\\b"; break;
      case '\t': *out += "\\t"; break;
      case '\n': *out += "\\n"; break;
      case '\r': *out += "\\r"; break;
      case '"': *out += "\\\""; break;
      case '/': *out += "\\/"; break;
      case '\\': *out += "\\\\"; break;
      default:
        if (*p < 32) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u00%02x", *p);
          *out += escaped;
        } else {
          *out += static_cast<char>(*p);
        }
    }
  }
  *out += '"';
}

// Calls itself for members and elements and appends to out. Blanks stand inside the brackets: two
// members give { "a": 1, "b": 2 }, an empty object { } and an empty array [ ].
void Print(json_object* json, std::string* out) {
  // Room for the longest "%lf": the largest double has 309 digits before the point, to which a
  // sign, the point, six decimals and the closing zero are added.
  char number[512];
  switch (json_object_get_type(json)) {
    case json_type_null: *out += "null"; break;
    case json_type_boolean: *out += json_object_get_boolean(json) ? "true" : "false"; break;
    case json_type_double: {
      // "%lf" writes "nan" and "inf", which no JSON reader takes back, so the text could never be
      // decoded again; these are written in the spelling the decoder itself accepts.
      const double d = json_object_get_double(json);
      if (std::isnan(d)) {
        *out += "NaN";
      } else if (std::isinf(d)) {
        *out += d > 0 ? "Infinity" : "-Infinity";
      } else {
        // Six decimals are kept: 1 prints as 1.000000 and 0.1234567 as 0.123457.
        std::snprintf(number, sizeof number, "%lf", d);
        *out += number;
      }
      break;
    }
    case json_type_int:
      std::snprintf(number, sizeof number, "%d", json_object_get_int(json));
      *out += number;
      break;
    case json_type_string: PrintString(json_object_get_string(json), out); break;
    case json_type_object: {
      *out += '{';
      bool first = true;
      json_object_object_foreach(json, key, value) {
        if (!first) *out += ',';
        first = false;
        *out += ' ';
        PrintString(key, out);
        *out += ": ";
        Print(value, out);
      }
      *out += " }";
      break;
    }
    case json_type_array: {
      *out += '[';
      const size_t n = json_object_array_length(json);
      for (size_t i = 0; i < n; ++i) {
        *out += i == 0 ? " " : ", ";
        Print(json_object_array_get_idx(json, i), out);
      }
      *out += " ]";
      break;
    }
  }
}

// Adds the members to map, building nested objects and arrays first, so the recursion runs through
// Json_ToMap and Json_ToList. Entries already in the map are not cleared, which is how
// Json_DecodeIntoMap can add to a filled one.
void AddMembers(json_object* object, CDS_KeyMap* map) {
  ScriptValue key, value;
  ScriptValue_InitUndefined(&key);
  ScriptValue_InitUndefined(&value);
  json_object_object_foreach(object, name, member) {
    const json_type type = json_object_get_type(member);
    // Null members are dropped. Json_ToList stores 0 for them instead, because leaving an element
    // out would shift those after it.
    if (type == json_type_null) continue;
    ScriptValue_SetString(&key, name);
    uint32_t mark = 0;
    if (type == json_type_object) {
      ScriptValue_SetReal(&value, Json_ToMap(member));
      mark = DS_MARK_MAP;
    } else if (type == json_type_array) {
      ScriptValue_SetReal(&value, Json_ToList(member));
      mark = DS_MARK_LIST;
    } else {
      Json_ToScriptValue(member, &value);
    }
    // The mark goes on the stored entry, looked up after Add, and only if Add accepted the key.
    // Without it the index would later be taken for a plain number.
    if (map->Add(&key, &value) && mark) {
      if (CDS_KeyMapEntry* e = map->Find(&key)) {
        DS_SetNestedMark(&e->value, mark);
        map->Touch();
      }
    }
    ScriptValue_Release(&value);
  }
  ScriptValue_Release(&key);
}

}  // namespace

std::string Json_Print(json_object* json) {
  std::string out;
  Print(json, &out);
  return out;
}

int32_t Json_ToMap(json_object* object) {
  const int32_t index = DS_Map_Create();
  if (CDS_KeyMap* map = DS_Map_Get(index)) AddMembers(object, map);
  return index;
}

int32_t Json_ToList(json_object* array) {
  const int32_t index = DS_List_Create();
  CDS_List* list = DS_List_Get(index);
  if (!list) return index;
  ScriptValue value;
  ScriptValue_InitUndefined(&value);
  const size_t n = json_object_array_length(array);
  for (size_t i = 0; i < n; ++i) {
    json_object* element = json_object_array_get_idx(array, i);
    const json_type type = json_object_get_type(element);
    uint32_t mark = 0;
    if (type == json_type_array) {
      ScriptValue_SetReal(&value, Json_ToList(element));
      mark = DS_MARK_LIST;
    } else if (type == json_type_object) {
      ScriptValue_SetReal(&value, Json_ToMap(element));
      mark = DS_MARK_MAP;
    } else if (type == json_type_null) {
      ScriptValue_SetReal(&value, 0);
    } else {
      Json_ToScriptValue(element, &value);
    }
    list->Add(&value);
    // Add has just put the value at the end, so the last item is the one to mark.
    if (mark) DS_SetNestedMark(list->GetItem(list->GetSize() - 1), mark);
    ScriptValue_Release(&value);
  }
  return index;
}

bool Json_EncodeMap(int32_t index, std::string* text) {
  CDS_KeyMap* map = DS_Map_Get(index);
  if (!map) return false;
  json_object* json = Json_FromMap(map);
  *text = Json_Print(json);
  // Releases the whole tree; the printed text is a string of its own.
  json_object_put(json);
  return true;
}

namespace {

json_object* Parse(const std::string& text) {
  // The nesting limit also bounds how deep Json_ToMap and Json_ToList recurse over the result.
  json_tokener* tokener = json_tokener_new_ex(JSON_MAX_NESTING);
  // Strict: no bare words, single quotes or trailing commas pass for JSON.
  json_tokener_set_flags(tokener, JSON_TOKENER_STRICT);
  // The + 1 hands over the closing zero too, which tells the tokener that the input ends here and
  // does not continue in a later call.
  json_object* json = json_tokener_parse_ex(tokener, text.c_str(), static_cast<int>(text.size()) + 1);
  const bool ok = json && json_tokener_get_error(tokener) == json_tokener_success;
  json_tokener_free(tokener);
  if (!ok && json) {
    json_object_put(json);
    json = nullptr;
  }
  return json;
}

}  // namespace

// Shapes the argument into an object before parsing, with anything else put under "default": the
// number 5 becomes { "default": "5.00" }, [1,2] becomes { "default": [1,2] } and hello becomes {
// "default": "hello" }. Returns the index of a new map.
int32_t Json_Decode(const ScriptValue* argument) {
  std::string text;
  if (argument->Kind() == KIND_STRING) {
    const char* t = ScriptValue_GetText(argument);
    text = t ? t : "";
  } else {
    char number[512];
    std::snprintf(number, sizeof number, "%.2f", argument->real);
    text = std::string("{ \"default\": \"") + number + "\" }";
  }
  // These bounds serve only the bracket tests; the text itself is wrapped with its outer blanks.
  std::size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  std::string wrapped = text;
  const bool object = last > first && text[first] == '{' && text[last - 1] == '}';
  const bool array = last > first && text[first] == '[' && text[last - 1] == ']';
  if (!object) wrapped = array ? "{ \"default\": " + text + " }" : "{ \"default\": \"" + text + "\" }";
  json_object* json = Parse(wrapped);
  // A second try for text that only looked like JSON: {abc} fails the strict parse and then goes
  // in whole as { "default": "{abc}" }. Text that fails both ways gives -1.
  if (!json) json = Parse("{ \"default\": \"" + wrapped + "\" }");
  if (!json) return -1;
  int32_t index = -1;
  if (json_object_get_type(json) == json_type_object) index = Json_ToMap(json);
  json_object_put(json);
  return index;
}

// Nothing is wrapped here, unlike in Json_Decode, so a text that is not an object, such as [1,2],
// is refused. A negative index asks for a new map.
int32_t Json_DecodeIntoMap(const char* text, int32_t index) {
  json_object* json = Parse(text ? text : "");
  if (!json) return -1;
  int32_t result = -1;
  if (json_object_get_type(json) == json_type_object) {
    if (index < 0) {
      result = Json_ToMap(json);
    } else if (CDS_KeyMap* map = DS_Map_Get(index)) {
      AddMembers(json, map);
    }
  }
  json_object_put(json);
  return result;
}

char* Json_SecureEncode(int32_t index) {
  std::string text;
  if (!Json_EncodeMap(index, &text)) return nullptr;
  // The duplicate outlives the local string; a missing map has already returned null.
  return String_Duplicate(text.c_str());
}

int32_t Json_SecureDecode(const char* text) { return Json_DecodeIntoMap(text, -1); }
