// One object resource for benchmarks that make instances without game data: object 0, named
// "oBench", whose instance list is the vector given (none when null).
#pragma once
#include <vector>

#include "object/instance.h"
#include "object/object_resource_fwd.h"

inline const std::vector<CInstance*>*& BenchObjectInstances() {
  static const std::vector<CInstance*>* instances = nullptr;
  return instances;
}

inline void InstallOneBenchObject(const std::vector<CInstance*>* instances) {
  static int object;  // its address stands for the record
  static CGameObject* const record = reinterpret_cast<CGameObject*>(&object);
  BenchObjectInstances() = instances;
  static const ObjectResourceOps ops = {
      [](int32_t index) { return index == 0 ? record : nullptr; },
      [](const CGameObject*) { return 0; },
      [](const CGameObject*) { return "oBench"; },
      [](const CGameObject*) -> CGameObject* { return nullptr; },
      [](const CGameObject*, size_t* count) -> CInstance* const* {
        const std::vector<CInstance*>* list = BenchObjectInstances();
        *count = list ? list->size() : 0;
        return list ? list->data() : nullptr;
      },
      [](CGameObject*, CInstance*) {},
      [](CGameObject*, CInstance*) {},
      [](const CGameObject*, ObjectInstanceDefaults* d) { *d = ObjectInstanceDefaults{-1, -1, 0.0f, 2}; },
  };
  ObjectResource_InstallOps(&ops);
}
