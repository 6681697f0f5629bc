#include <gtest/gtest.h>
#include <json-c/json.h>
#include <zip.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/memory_manager.h"
#include "ds/builtins_json_http.h"
#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "io/async_event.h"
#include "io/buffer_table.h"
#include "io/builtins_buffer.h"
#include "io/load_save.h"
#include "main/runner_hooks.h"
#include "support/builtin_harness.h"
#include "support/http_test_server.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"

namespace {

using Fields = std::map<std::string, std::string>;
std::vector<Fields>* g_Results = nullptr;

std::string ValueText(const ScriptValue* v) {
  if (v->Kind() == KIND_STRING) return ScriptValue_GetText(v);
  return std::to_string(static_cast<long long>(v->real));
}

void Capture(int subtype) {
  CDS_KeyMap* map = DS_Map_Get(g_AsyncLoad);
  if (subtype != ASYNC_SUBTYPE_HTTP || !map) return;
  Fields fields;
  for (CDS_KeyMapEntry* e = map->FindFirst(); e; e = map->FindNext(&e->key))
    fields[ScriptValue_GetText(&e->key)] = ValueText(&e->value);
  if (fields.count("sizeDownloaded") && !fields.count("http_status")) return;  // a progress event
  // The header map lives during the event.
  if (CDS_KeyMap* headers = DS_Map_Get(std::stoi(fields["response_headers"])))
    for (CDS_KeyMapEntry* e = headers->FindFirst(); e; e = headers->FindNext(&e->key))
      fields["header " + ValueText(&e->key)] = ValueText(&e->value);
  g_Results->push_back(fields);
}

class HttpBuiltinsTest : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    EnsureRegistered("http_get", RegisterJsonHttpBuiltins);
    EnsureRegistered("buffer_create", RegisterBufferBuiltins);
    g_Results = &results_;
    Async_SetEventDispatch(Capture);
  }
  void TearDown() override {
    Async_DeleteAll();
    Buffer_DeleteAll();
    // The grids and maps the scripts made, as the game's end destroys them.
    DS_FreeAll();
    Async_SetEventDispatch(nullptr);
    Runner_InstallHooks();
    g_Results = nullptr;
    IoFixture::TearDown();
  }
  bool PassUntil(size_t count) {
    for (int i = 0; i < 5000; ++i) {
      Async_ProcessRequests();
      if (results_.size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  static std::string Handle(const HttpTestRequest& request) {
    if (request.path == "/empty") return HttpTestServer::Reply(200, "");
    if (request.path == "/nul") return HttpTestServer::Reply(200, std::string("ab\0cd", 5));
    if (request.path == "/echo")
      return HttpTestServer::Reply(201, request.method + "|" + request.body, "X-Echo: yes\r\n");
    return HttpTestServer::Reply(200, "hello " + request.path);
  }
  HttpTestServer server_{Handle};
  std::vector<Fields> results_;
  RunErrorCapture errors_;
};

TEST_F(HttpBuiltinsTest, OnlyHttpAndHttpsUrlsStartARequest) {
  for (const char* url : {"ftp://127.0.0.1/x", "HTTP://127.0.0.1/x", "file:///etc/passwd", "127.0.0.1/x", ""}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(-1, CallBuiltin("http_get", {url}).Real());
    EXPECT_EQ(-1, CallBuiltin("http_post_string", {url, "a"}).Real());
    EXPECT_EQ(-1, CallBuiltin("http_get_file", {url, "f.txt"}).Real());
    EXPECT_EQ(-1, CallBuiltin("http_request", {url, "GET", -1, ""}).Real());
  }
  EXPECT_EQ(nullptr, Async_RequestListHead());
}

TEST_F(HttpBuiltinsTest, GetGivesTheTextResultMapWithTheIdItReturned) {
  const int32_t expected = Async_NextRequestId();
  EXPECT_EQ(expected, CallBuiltin("http_get", {server_.Url("/page")}).Real());
  ASSERT_TRUE(PassUntil(1));
  Fields& r = results_[0];
  EXPECT_EQ(std::to_string(expected), r["id"]);
  EXPECT_EQ(server_.Url("/page"), r["url"]);
  EXPECT_EQ("hello /page", r["result"]);
  EXPECT_EQ("200", r["http_status"]);
  EXPECT_EQ("0", r["status"]);
  EXPECT_EQ("close", r["header Connection"]);
}

TEST_F(HttpBuiltinsTest, AnEmptyBodyGivesStatusMinusOneThoughTheRequestCompleted) {
  CallBuiltin("http_get", {server_.Url("/empty")});
  ASSERT_TRUE(PassUntil(1));
  EXPECT_EQ("-1", results_[0]["status"]);
  EXPECT_EQ("200", results_[0]["http_status"]);
  EXPECT_EQ("", results_[0]["result"]);
}

TEST_F(HttpBuiltinsTest, PostStringSendsTheBodyAsAForm) {
  CallBuiltin("http_post_string", {server_.Url("/echo"), "a=1&b=2"});
  ASSERT_TRUE(PassUntil(1));
  EXPECT_EQ("POST|a=1&b=2", results_[0]["result"]);
  EXPECT_EQ("201", results_[0]["http_status"]);
  EXPECT_NE(std::string::npos, server_.Requests()[0].headers.find("Content-Type: application/x-www-form-urlencoded"));
}

TEST_F(HttpBuiltinsTest, RequestSendsTheMapsHeadersAndATextBody) {
  const int map = DS_Map_Create();
  DS_Map_Get(map)->AddPair("X-Game", 0, "driftwake");
  DS_Map_Get(map)->AddPair("X-Bad", 0, "a\r\nX-Injected: 1");
  CallBuiltin("http_request", {server_.Url("/echo"), "PUT", map, "payload"});
  ASSERT_TRUE(PassUntil(1));
  EXPECT_EQ("PUT|payload", results_[0]["result"]);
  const std::string headers = server_.Requests()[0].headers;
  EXPECT_NE(std::string::npos, headers.find("X-Game: driftwake"));
  EXPECT_EQ(std::string::npos, headers.find("X-Injected"));
}

TEST_F(HttpBuiltinsTest, RequestIntoABufferAtPositionZeroFillsItAndReportsItsNewPosition) {
  const int buffer = Buffer_Create(4, 1 /* grow */, 1);
  CallBuiltin("http_request", {server_.Url("/echo"), "GET", -1, buffer});
  ASSERT_TRUE(PassUntil(1));
  const std::string body = "GET|";
  EXPECT_EQ(std::to_string(body.size()), results_[0]["result"]);
  EXPECT_EQ(std::to_string(body.size()), results_[0]["sizeDownloaded"]);
  EXPECT_EQ("0", results_[0]["status"]);
  IBuffer* b = Buffer_Get(buffer);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(body, std::string(reinterpret_cast<char*>(b->data), body.size()));
  EXPECT_EQ(static_cast<int>(body.size()), b->position);
}

TEST_F(HttpBuiltinsTest, ABufferDeletedBeforeTheAnswerIsNotTouched) {
  const int buffer = Buffer_Create(4, 1, 1);
  CallBuiltin("http_request", {server_.Url("/echo"), "GET", -1, buffer});
  Buffer_Delete(buffer);
  ASSERT_TRUE(PassUntil(1));
  EXPECT_EQ("-1", results_[0]["result"]);
}

TEST_F(HttpBuiltinsTest, RequestWithABufferPastZeroSendsItsBytesUpToTheContentLength) {
  const int buffer = Buffer_Create(16, 1, 1);
  IBuffer* b = Buffer_Get(buffer);
  std::memcpy(b->data, "abcdefghijklmnop", 16);
  b->position = 16;
  const int map = DS_Map_Create();
  DS_Map_Get(map)->AddPair("Content-Length", 0, "5");
  CallBuiltin("http_request", {server_.Url("/echo"), "POST", map, buffer});
  ASSERT_TRUE(PassUntil(1));
  EXPECT_EQ("POST|abcde", results_[0]["result"]);
}

TEST_F(HttpBuiltinsTest, GetFileWritesTheBodyIntoTheSaveArea) {
  CallBuiltin("http_get_file", {server_.Url("/file"), "downloads/page.txt"});
  ASSERT_TRUE(PassUntil(1));
  EXPECT_EQ("0", results_[0]["status"]);
  EXPECT_EQ(Save("downloads/page.txt"), results_[0]["result"]);
  int size = 0;
  unsigned char* bytes = LoadSave_ReadSaveFile("downloads/page.txt", &size);
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ("hello /file", std::string(reinterpret_cast<char*>(bytes), size));
  MemoryManager_Free(bytes);
}

// Writes a two-file archive at the path, each entry's text its own name.
void WriteTwoFileZip(const std::string& path) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_TRUE(z);
  for (const char* name : {"a.txt", "sub/b.txt"}) {
    zip_source_t* src = zip_source_buffer(z, name, std::char_traits<char>::length(name), 0);
    ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

std::string SaveText(const char* name) {
  int size = 0;
  unsigned char* bytes = LoadSave_ReadSaveFile(name, &size);
  if (!bytes) return "<missing>";
  std::string text(reinterpret_cast<char*>(bytes), size);
  MemoryManager_Free(bytes);
  return text;
}

// An archive is looked for in the save area first and then in the bundle; either way its entries
// land in the save area under the destination and their count is the answer.
TEST_F(HttpBuiltinsTest, UnzipTakesTheArchiveFromTheSaveAreaOrTheBundleAndFillsTheSaveArea) {
  WriteTwoFileZip(Bundle("shipped.zip"));
  EXPECT_EQ(2, CallBuiltin("zip_unzip", {"shipped.zip", "fromBundle"}).Real());
  EXPECT_EQ("a.txt", SaveText("fromBundle/a.txt"));
  EXPECT_EQ("sub/b.txt", SaveText("fromBundle/sub/b.txt"));

  WriteTwoFileZip(Save("saved.zip"));
  EXPECT_EQ(2, CallBuiltin("zip_unzip", {"saved.zip", "fromSave"}).Real());
  EXPECT_EQ("a.txt", SaveText("fromSave/a.txt"));
  EXPECT_EQ("sub/b.txt", SaveText("fromSave/sub/b.txt"));

  EXPECT_EQ(0, CallBuiltin("zip_unzip", {"nowhere.zip", "fromNowhere"}).Real());
  EXPECT_EQ("<missing>", SaveText("fromNowhere/a.txt"));
}

TEST_F(HttpBuiltinsTest, LoadCsvNeedsAFileName) {
  EXPECT_EQ(-1, CallBuiltin("load_csv", {3}).Real());
  EXPECT_EQ("load_csv - parameter should be a filename", errors_.Last());
  LoadSave_WriteSaveFile("t.csv", "a,b\n1,2\n", 8);
  const int grid = static_cast<int>(CallBuiltin("load_csv", {"t.csv"}).Real());
  EXPECT_NE(nullptr, DS_Grid_Get(grid));
}

// An https address starts a request as an http one does (here one that cannot connect): only
// other schemes are refused at once.
TEST_F(HttpBuiltinsTest, AnHttpsAddressStartsARequest) {
  const int32_t expected = Async_NextRequestId();
  EXPECT_EQ(expected, CallBuiltin("http_get", {"https://127.0.0.1:1/x"}).Real());
  ASSERT_TRUE(PassUntil(1));
  EXPECT_EQ(std::to_string(expected), results_[0]["id"]);
  EXPECT_EQ("0", results_[0]["http_status"]);
  EXPECT_EQ("-1", results_[0]["status"]);
}

// The text result ends at the body's first NUL byte, as a script's text does.
TEST_F(HttpBuiltinsTest, TheTextResultEndsAtTheFirstNulOfTheBody) {
  CallBuiltin("http_get", {server_.Url("/nul")});
  ASSERT_TRUE(PassUntil(1));
  EXPECT_EQ("ab", results_[0]["result"]);
  EXPECT_EQ("0", results_[0]["status"]);
}

// A download with nothing to write fails and leaves no file.
TEST_F(HttpBuiltinsTest, GetFileOfAnEmptyBodyFailsAndWritesNothing) {
  CallBuiltin("http_get_file", {server_.Url("/empty"), "downloads/empty.txt"});
  ASSERT_TRUE(PassUntil(1));
  EXPECT_EQ("-1", results_[0]["status"]);
  EXPECT_EQ("200", results_[0]["http_status"]);
  EXPECT_FALSE(LoadSave_SaveFileExists("downloads/empty.txt"));
}

}  // namespace

#include "ds/ds_list.h"
#include "ds/ds_tables.h"
#include "ds/json_values.h"
#include "ds/secure_map.h"

namespace {

class JsonBuiltinsTest : public testing::Test {
 protected:
  void SetUp() override { EnsureRegistered("json_encode", RegisterJsonHttpBuiltins); }
  void TearDown() override { DS_FreeAll(); }
  // The value under `key` of map `index`, described: a number, "text", map:N or list:N.
  static std::string Member(int index, const char* key) {
    CDS_KeyMap* map = DS_Map_Get(index);
    if (!map) return "no map";
    ScriptValue k;
    ScriptValue_InitUndefined(&k);
    ScriptValue_SetString(&k, key);
    CDS_KeyMapEntry* e = map->Find(&k);
    ScriptValue_Release(&k);
    if (!e) return "absent";
    if (e->value.kind & KIND_MARK_MAP) return "map";
    if (e->value.kind & KIND_MARK_LIST) return "list";
    if (e->value.Kind() == KIND_STRING) return std::string("\"") + ScriptValue_GetText(&e->value) + "\"";
    char number[64];
    std::snprintf(number, sizeof number, "%g", e->value.real);
    return number;
  }
};

TEST_F(JsonBuiltinsTest, EncodeGivesThePlainPrintedForm) {
  const int empty = DS_Map_Create();
  EXPECT_EQ("{ }", CallBuiltin("json_encode", {empty}).Text());
  const int number = DS_Map_Create();
  DS_Map_Get(number)->AddPair("a", 1, nullptr);
  EXPECT_EQ("{ \"a\": 1.000000 }", CallBuiltin("json_encode", {number}).Text());
  const int text = DS_Map_Create();
  DS_Map_Get(text)->AddPair("b", 0, "x\t\"/\\\x01");
  EXPECT_EQ("{ \"b\": \"x\\t\\\"\\/\\\\\\u0001\" }", CallBuiltin("json_encode", {text}).Text());
  const int both = DS_Map_Create();
  DS_Map_Get(both)->AddPair("a", 1, nullptr);
  DS_Map_Get(both)->AddPair("b", 0, "x");
  const std::string two = CallBuiltin("json_encode", {both}).Text();
  EXPECT_TRUE(two == "{ \"a\": 1.000000, \"b\": \"x\" }" || two == "{ \"b\": \"x\", \"a\": 1.000000 }") << two;
  EXPECT_EQ("", CallBuiltin("json_encode", {9999}).Text());
  EXPECT_EQ("", CallBuiltin("json_encode", {-1}).Text());
}

// A value that is not a finite number is written so that the text decodes again to the same value.
TEST_F(JsonBuiltinsTest, NumbersThatAreNotFiniteDecodeAgain) {
  struct Case {
    const char* input;
    const char* printed;
    std::string member;
  } cases[] = {
      {"{ \"x\": NaN }", "{ \"x\": NaN }", "nan"},
      {"{ \"x\": Infinity }", "{ \"x\": Infinity }", "inf"},
      {"{ \"x\": -Infinity }", "{ \"x\": -Infinity }", "-inf"},
      {"{ \"x\": 2.5 }", "{ \"x\": 2.500000 }", "2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const int decoded = static_cast<int>(CallBuiltin("json_decode", {c.input}).Real());
    ASSERT_GE(decoded, 0);
    const std::string printed = CallBuiltin("json_encode", {decoded}).Text();
    EXPECT_EQ(c.printed, printed);
    const int again = static_cast<int>(CallBuiltin("json_decode", {printed.c_str()}).Real());
    ASSERT_GE(again, 0);
    EXPECT_EQ(c.member, Member(again, "x"));
  }
}

TEST_F(JsonBuiltinsTest, NestedMapsAndListsAndAVanishedOne) {
  const int outer = DS_Map_Create();
  const int inner = DS_Map_Create();
  DS_Map_Get(inner)->AddPair("k", 2, nullptr);
  const int list = DS_List_Create();
  ScriptValue v;
  ScriptValue_InitReal(&v, 3);
  DS_List_Get(list)->Add(&v);
  CDS_KeyMap* m = DS_Map_Get(outer);
  for (const char* key : {"inner", "list", "gone"}) {
    ScriptValue k;
    ScriptValue_InitUndefined(&k);
    ScriptValue_SetString(&k, key);
    ScriptValue value;
    const bool isList = std::string(key) != "inner";
    ScriptValue_InitReal(&value, std::string(key) == "inner" ? inner : std::string(key) == "list" ? list : 777);
    m->Add(&k, &value);
    DS_SetNestedMark(&m->Find(&k)->value, isList ? DS_MARK_LIST : DS_MARK_MAP);
    ScriptValue_Release(&k);
  }
  const std::string text = CallBuiltin("json_encode", {outer}).Text();
  EXPECT_NE(std::string::npos, text.find("\"inner\": { \"k\": 2.000000 }"));
  EXPECT_NE(std::string::npos, text.find("\"list\": [ 3.000000 ]"));
  EXPECT_NE(std::string::npos, text.find("\"gone\": null"));
}

TEST_F(JsonBuiltinsTest, AMapThatHoldsItselfStopsAtTheNestingLimit) {
  const int map = DS_Map_Create();
  ScriptValue k, v;
  ScriptValue_InitUndefined(&k);
  ScriptValue_SetString(&k, "me");
  ScriptValue_InitReal(&v, map);
  DS_Map_Get(map)->Add(&k, &v);
  DS_SetNestedMark(&DS_Map_Get(map)->Find(&k)->value, DS_MARK_MAP);
  ScriptValue_Release(&k);
  const std::string text = CallBuiltin("json_encode", {map}).Text();
  EXPECT_NE(std::string::npos, text.find("null"));
}

// A map or a list that holds itself, encoded from the top with no depth given: the top is depth
// zero, so the cap's count of levels below the top is written whole and the next one is null.
TEST_F(JsonBuiltinsTest, EitherTopHoldsTheCapsLevelsBelowItBeforeTheNull) {
  for (const bool isList : {false, true}) {
    SCOPED_TRACE(isList ? "list" : "map");
    ScriptValue self;
    json_object* json = nullptr;
    if (isList) {
      const int list = DS_List_Create();
      ScriptValue_InitReal(&self, list);
      DS_List_Get(list)->Add(&self);
      DS_SetNestedMark(DS_List_Get(list)->GetItem(0), DS_MARK_LIST);
      json = Json_FromList(DS_List_Get(list));
    } else {
      const int map = DS_Map_Create();
      ScriptValue k;
      ScriptValue_InitUndefined(&k);
      ScriptValue_SetString(&k, "me");
      ScriptValue_InitReal(&self, map);
      DS_Map_Get(map)->Add(&k, &self);
      DS_SetNestedMark(&DS_Map_Get(map)->Find(&k)->value, DS_MARK_MAP);
      ScriptValue_Release(&k);
      json = Json_FromMap(DS_Map_Get(map));
    }
    ASSERT_NE(nullptr, json);
    int levels = 0;
    for (json_object* at = json; at;) {
      ++levels;
      at = isList ? json_object_array_get_idx(at, 0) : json_object_object_get(at, "me");
    }
    EXPECT_EQ(33, levels);
    json_object_put(json);
  }
}

TEST_F(JsonBuiltinsTest, DecodeForms) {
  struct Case {
    TestValue input;
    const char* key;
    std::string expected;
  } cases[] = {
      {"{ \"a\": 1, \"t\": true, \"f\": false, \"s\": \"x\" }", "a", "1"},
      {"{ \"t\": true }", "t", "1"},
      {"{ \"f\": false }", "f", "0"},
      {"{ \"n\": null, \"m\": 2 }", "n", "absent"},
      {"{ \"o\": { \"p\": 1 } }", "o", "map"},
      {"[1, null, \"b\"]", "default", "list"},
      {"plain words", "default", "\"plain words\""},
      {TestValue(3), "default", "\"3.00\""},
      {"  { \"spaced\": 4 }  ", "spaced", "4"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.input.Text() + " " + c.key);
    const int index = static_cast<int>(CallBuiltin("json_decode", {c.input}).Real());
    ASSERT_GE(index, 0);
    EXPECT_EQ(c.expected, Member(index, c.key));
  }
  // A null element of an array becomes the real 0.
  const int withList = static_cast<int>(CallBuiltin("json_decode", {"[1, null]"}).Real());
  CDS_KeyMap* map = DS_Map_Get(withList);
  ScriptValue k;
  ScriptValue_InitUndefined(&k);
  ScriptValue_SetString(&k, "default");
  CDS_List* list = DS_List_Get(static_cast<int32_t>(map->Find(&k)->value.real));
  ScriptValue_Release(&k);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(2, list->GetSize());
  EXPECT_EQ(0, list->GetItem(1)->real);
  EXPECT_EQ(KIND_REAL, list->GetItem(1)->Kind());
}

TEST_F(JsonBuiltinsTest, TextThatCannotBeWrappedGivesMinusOne) {
  EXPECT_EQ(-1, CallBuiltin("json_decode", {"a \" b \\q"}).Real());
  EXPECT_EQ(-1, CallBuiltin("json_decode", {"{ \"a\": tru }"}).Real());
  // An unclosed object is taken as words.
  const int words = static_cast<int>(CallBuiltin("json_decode", {"{ broken"}).Real());
  EXPECT_EQ("\"{ broken\"", Member(words, "default"));
}

TEST_F(JsonBuiltinsTest, DeepNestingIsRefused) {
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += "{ \"a\": ";
  deep += "1";
  for (int i = 0; i < 200; ++i) deep += " }";
  const int index = static_cast<int>(CallBuiltin("json_decode", {deep}).Real());
  // Too deep to parse as JSON: it comes back as the whole text under "default" or not at all.
  if (index >= 0) {
    EXPECT_NE("map", Member(index, "a"));
  }
}

// The codec is the one the runner's start joins to secure maps, not one the test sets.
TEST_F(JsonBuiltinsTest, SecureMapsUseTheCodec) {
  SecureMap_SetJsonCodec(nullptr, nullptr);
  Runner_InstallHooks();
  const int map = DS_Map_Create();
  DS_Map_Get(map)->AddPair("gold", 12, nullptr);
  const int copy = SecureMap_Decode(SecureMap_Encode(map));
  EXPECT_EQ("12", Member(copy, "gold"));
  EXPECT_EQ(-1, Json_DecodeIntoMap("not json", -1));
  const int into = DS_Map_Create();
  EXPECT_EQ(-1, Json_DecodeIntoMap("{ \"x\": \"y\" }", into));
  EXPECT_EQ("\"y\"", Member(into, "x"));
}

}  // namespace
