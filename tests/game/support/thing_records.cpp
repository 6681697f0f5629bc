/*
 * Turns instances into text lines and compares them with a golden file. Book::Add reads an
 * instance through Fields, stores a short digest line for the golden file and keeps the full
 * fields for the dump. ExpectGolden then writes whichever files the environment asks for and
 * compares line by line.
 */
#include "thing_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/script/script.h"
#include "game/startup/game_tables.h"
#include "support/game_host.h"
#include "game/support/game_fixture.h"

using namespace game;

namespace thing_records {

namespace {

// Whole numbers from 100000 up to 9999999 are taken for instance ids: with base 100000, 100007
// becomes "#7". An ordinary figure in that range is written the same way. A value that is neither
// text nor number gives "?", so changes inside it do not show.
std::string Figure(const Value& v, double base) {
  if (v.IsString()) return "\"" + v.Text() + "\"";
  if (!v.IsNumber()) return "?";
  const double d = v.Real();
  if (d >= 100000 && d < 10000000 && std::floor(d) == d) return "#" + std::to_string(static_cast<long long>(d - base));
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", d);
  return text;
}

std::string Digest(const std::vector<std::string>& fields) {
  uint64_t h = 1469598103934665603ull;
  // The line break after each field keeps the boundaries in the digest: "ab", "c" and "a", "bc"
  // give different input.
  for (const std::string& f : fields)
    for (unsigned char c : f + "\n") h = (h ^ c) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

std::string ObjectName(int32_t object) {
  for (const HostObject& o : ManifestObjects())
    if (o.index == object) return o.name;
  return "?";
}

}  // namespace

std::vector<std::string> Fields(const Value& id, double idBase) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < kInstanceVariableCount; ++i) {
    // The records table holds the globals first, so instance slot 0 is at index
    // kGlobalVariableCount.
    const char* name = g_VariableSlotRecords[kGlobalVariableCount + i].name;
    if (InstanceSlot{i} == iv::TargetModuleSet || std::strstr(name, "Frame")) continue;
    const ScriptValue* raw = On(id, InstanceSlot{i}).Peek();
    if (!raw) continue;
    out.push_back(std::string(name) + "=" + Figure(Value(*raw), idBase));
  }
  return out;
}

void Book::Part(const std::string& title) {
  lines_.push_back("= " + title);
  dump_.push_back("= " + title);
}

void Book::Add(const Value& id) {
  const std::vector<std::string> fields = Fields(id, base_);
  const std::string name = ObjectName(static_cast<int32_t>(On(id, bv::object_index).Real())) + " " + Figure(id, base_);
  lines_.push_back(name + " " + std::to_string(fields.size()) + " fields " + Digest(fields));
  dump_.push_back(name);
  for (const std::string& f : fields) dump_.push_back("  " + f);
}

void Book::ExpectGolden(const std::filesystem::path& golden) const {
  // Written before any comparison, so the dump is there even when the test fails.
  if (const char* path = std::getenv("DW_RECORDS_DUMP")) {
    std::ofstream out(path);
    for (const std::string& l : dump_) out << l << "\n";
  }
  // Being set is enough, whatever the value. The new file is then read back and compared like any
  // other.
  if (std::getenv("DW_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream out(golden);
    for (const std::string& l : lines_) out << l << "\n";
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in.good()) << golden;
  std::vector<std::string> want;
  for (std::string l; std::getline(in, l);) want.push_back(l);
  // Stops at the first differing line. With 10 lines against 12, the first 10 are compared and the
  // count check below then fails.
  for (size_t i = 0; i < std::min(lines_.size(), want.size()); ++i)
    ASSERT_EQ(lines_[i], want[i]) << "line " << i + 1 << " of " << golden;
  EXPECT_EQ(lines_.size(), want.size()) << golden;
}

}  // namespace thing_records
