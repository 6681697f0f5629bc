// Every field of things the game made, read back as text and kept in a golden file as one digest a
// thing: a figure, a flag or a text anywhere in a creation, a layout or a step that changes shows as
// the thing whose digest differs. DW_UPDATE_GOLDEN writes the golden file afresh; DW_RECORDS_DUMP
// names a file that every field is written out to, for a side-by-side look at what changed.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/script/value.h"

namespace thing_records {

// The thing's fields, "Name=value" each in slot order: arrays and unset fields are left out, and so
// are a field holding a data structure's index, which turns on how many the process made before,
// and the animation frames and frame counts (every field named "...Frame..."), which follow the
// sprites' frame counts and so turn on whether an earlier test of the process stood in for them.
// Instance ids are written as their distance from `idBase`, figures with twelve digits.
std::vector<std::string> Fields(const game::Value& id, double idBase);

// Collects things part by part and compares them with the golden file.
class Book {
 public:
  explicit Book(double idBase) : base_(idBase) {}
  void Part(const std::string& title);
  void Add(const game::Value& id);
  void ExpectGolden(const std::filesystem::path& golden) const;

 private:
  double base_;
  std::vector<std::string> lines_, dump_;
};

}  // namespace thing_records
