// The shape every resource table shares: records by index from 0 (null for an empty
// slot), a parallel name array, "<undefined>" for a bad index, exact name search, and
// run-time additions at the end named "__new" + kind + index.
#pragma once
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* RESOURCE_UNDEFINED_NAME = "<undefined>";

template <class T>
class CResourceArray {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // The record, or null for a bad index or an empty slot.
  T* Get(int index) const { return InRange(index) ? items_[index].get() : nullptr; }
  bool Exists(int index) const { return Get(index) != nullptr; }
  bool InRange(int index) const { return index >= 0 && index < Count(); }
  // The name, or "<undefined>" for a bad index or an empty slot.
  // The text stays at its address until the slot's name changes or the slot is destroyed.
  const char* GetName(int index) const {
    return Exists(index) && names_[index] ? names_[index]->c_str() : RESOURCE_UNDEFINED_NAME;
  }
  // First filled, named slot whose name equals `name` byte for byte; -1 when none.
  int FindByName(const char* name) const {
    if (!name) return -1;
    for (int i = 0; i < Count(); ++i)
      if (items_[i] && names_[i] && *names_[i] == name) return i;
    return -1;
  }
  // Sets the table to `count` empty slots, destroying what it held.
  void Reset(int count) {
    items_.clear();
    names_.clear();
    items_.resize(count);
    names_.resize(count);
  }
  void Clear() { Reset(0); }
  // Fills slot `index` (in range), replacing its record and name.
  void Set(int index, std::unique_ptr<T> item, const char* name) {
    items_[index] = std::move(item);
    names_[index] = name ? std::make_unique<std::string>(name) : nullptr;
  }
  // Appends a record named "__new<kind><index>"; returns its index.
  int Append(std::unique_ptr<T> item, const char* kind) {
    char name[256];
    std::snprintf(name, sizeof name, "__new%s%d", kind, Count());
    items_.push_back(std::move(item));
    names_.push_back(std::make_unique<std::string>(name));
    return Count() - 1;
  }
  // Destroys the record and name of a filled slot; the slot stays, empty. False when not filled.
  bool Delete(int index) {
    if (!Exists(index)) return false;
    items_[index].reset();
    names_[index].reset();
    return true;
  }
  // Removes slot `index`, moving later slots down and leaving an empty last slot.
  bool DeleteAndShift(int index) {
    if (!Exists(index)) return false;
    items_.erase(items_.begin() + index);
    names_.erase(names_.begin() + index);
    items_.emplace_back();
    names_.emplace_back();
    return true;
  }
  // Replaces the record of an in-range slot, keeping its name.
  void Replace(int index, std::unique_ptr<T> item) { items_[index] = std::move(item); }

 private:
  std::vector<std::unique_ptr<T>> items_;
  std::vector<std::unique_ptr<std::string>> names_;  // null: no name
};
