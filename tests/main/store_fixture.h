// A store service on a temporary folder with three users, the game's application id, and the
// store events of each step captured as plain values.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/builtin_harness.h"
#include "support/io_fixture.h"
#include "support/temp_folder.h"

// One captured value: a number, a 64-bit integer, a text, or a nested list of maps.
struct StoreValue {
  uint32_t kind = 0;  // KIND_REAL, KIND_INT64, KIND_STRING, or KIND_ARRAY for a nested list
  double real = 0;
  int64_t i64 = 0;
  std::string text;
  std::vector<std::map<std::string, StoreValue>> list;
};
using StoreMap = std::map<std::string, StoreValue>;

struct StoreEvent {
  int subtype = 0;
  StoreMap map;
  std::string Type() const;
  double Real(const std::string& key) const;
  int64_t Id64(const std::string& key) const;
  std::string Text(const std::string& key) const;
  bool Has(const std::string& key) const { return map.count(key) != 0; }
};

// Reads a data-structure map into plain values (nested lists of maps followed).
StoreMap ReadStoreMap(int32_t map);

constexpr uint64_t kUserAda = 76561198000000001ull;
constexpr uint64_t kUserBo = 76561198000000002ull;
constexpr uint64_t kUserCy = 76561198000000003ull;
constexpr int32_t kStoreAppId = 2718281;

class StoreFixture : public IoFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Restarts the service as `user` on the same folder (empty root: down).
  void StartAs(uint64_t user);
  void StartWithout();
  // One store step: the pump, then the asynchronous pass; returns the store events raised.
  std::vector<StoreEvent> Step();
  // Steps until an event of the type arrives (at most `steps`); null when none did.
  std::vector<StoreEvent> StepUntil(const std::string& type, int steps = 5);
  // Steps until an event of the type arrives; a copy of it, or nothing.
  std::optional<StoreEvent> Await(const std::string& type, int steps = 5);
  static const StoreEvent* Find(const std::vector<StoreEvent>& events, const std::string& type);
  std::string StoreRoot(const std::string& name) const { return store_ / name; }
  static TestValue Id(uint64_t v) { return TestValue::Int64(static_cast<int64_t>(v)); }

  TempFolder store_{"store"};
  int32_t savedAppId_ = 0;
};
