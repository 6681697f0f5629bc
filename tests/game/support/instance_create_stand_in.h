// instance_create made by a test while the stand-in lives: the test makes the instance on its host
// (running the create events its objects have, as the runtime would) and gives back its id. The
// builtin's own body comes back when the stand-in goes.
#pragma once
#include <cstdint>
#include <functional>

#include "code/builtin_table.h"

class InstanceCreateStandIn {
 public:
  // Makes the object at (x, y) and gives the new instance's id.
  using Make = std::function<double(int32_t object, double x, double y)>;
  explicit InstanceCreateStandIn(Make make);
  ~InstanceCreateStandIn();
  InstanceCreateStandIn(const InstanceCreateStandIn&) = delete;
  InstanceCreateStandIn& operator=(const InstanceCreateStandIn&) = delete;

 private:
  BuiltinFunction saved_ = nullptr;
};
