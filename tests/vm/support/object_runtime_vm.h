// A run with the object runtime on (the game data's header sets its flag, so the built-in objects
// exist) for bytecode that uses the runtime's operator forms and exceptions.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "code/builtin_table.h"
#include "object/js_function.h"
#include "object/lm_object_base.h"
#include "support/test_host.h"
#include "vm/vm_calls.h"
#include "vm_support.h"

class ObjectRuntimeVm : public ::testing::Test {
 public:
  // "call.i" of a builtin by its name, with the argument count.
  static std::string Call(const char* builtin, int argc) {
    const int index = BuiltinTable_Find(builtin);
    EXPECT_GE(index, 0) << builtin;
    return "call.i " + std::to_string(index) + " field=" + std::to_string(argc) + " id=" + std::to_string(index) + "\n";
  }

 protected:
  void SetUp() override {
    TestGame game;
    game.desc.header.infoFlags |= 0x8000;
    const int32_t room = game.AddRoom("rRoom");
    // Two instances: a run's self, and the target of a with-statement.
    selfId_ = game.Place(room, game.AddObject("oSelf"), 10, 0);
    targetObject_ = game.AddObject("oTarget");
    game.Place(room, targetObject_, 20, 0);
    ASSERT_TRUE(host_.Start(game));
    ASSERT_TRUE(g_ObjectRuntimeOn);
    VM_InstallMachineHooks();
    JS_ResetExceptionState();
    VM_SetScriptSource(&Scripts);
  }
  void TearDown() override {
    VM_SetScriptSource(nullptr);
    scripts().clear();
    JS_ResetExceptionState();
  }

  // Assembles a program whose "{label}" texts are the byte offsets of those labels (pushed with
  // push.i, so the code's length does not depend on them).
  static bytecode::Assembled AssembleWithOffsets(std::string source) {
    std::string draft = source;
    for (size_t at; (at = draft.find('{')) != std::string::npos;) draft.replace(at, draft.find('}', at) - at + 1, "0");
    const bytecode::Assembled first = bytecode::Assemble(draft);
    for (size_t at; (at = source.find('{')) != std::string::npos;) {
      const size_t end = source.find('}', at);
      const std::string label = source.substr(at + 1, end - at - 1);
      source.replace(at, end - at + 1, std::to_string(first.labels.at(label)));
    }
    return bytecode::Assemble(source);
  }
  static void AddScript(int32_t index, const std::string& source) {
    const bytecode::Assembled a = AssembleWithOffsets(source);
    scripts()[index] = std::make_unique<VMBuffer>(a.code.data(), static_cast<uint32_t>(a.code.size()));
  }
  static ScriptValue Run(const std::string& source, CInstance* self = nullptr) {
    const bytecode::Assembled a = AssembleWithOffsets(source);
    VMBuffer buffer(a.code.data(), static_cast<uint32_t>(a.code.size()));
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    VM_Execute(&buffer, 0, "gml_Script_test", self, self, &result, nullptr, 8, 0, nullptr);
    return result;
  }

  int32_t selfId_ = -1, targetObject_ = -1;

 private:
  static std::map<int32_t, std::unique_ptr<VMBuffer>>& scripts() {
    static std::map<int32_t, std::unique_ptr<VMBuffer>> s;
    return s;
  }
  static bool Scripts(int32_t index, VMScriptCode* out) {
    auto it = scripts().find(index);
    if (it == scripts().end()) return false;
    out->buffer = it->second.get();
    out->localCount = 4;
    out->name = "gml_Script_thrower";
    return true;
  }
  TestHost host_;
};
