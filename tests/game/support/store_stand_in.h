// The store service for game tests: a folder stand-in on a temporary root shared by three users
// (Ada and Bo friends of each other, Cy nobody's), the game's application id with every achievement
// the game raises defined, started as one of them. Pump() is one step of the store: its answers
// and notices are raised as the asynchronous event on the instances given to Deliver().
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "object/instance.h"
#include "support/temp_folder.h"

constexpr uint64_t kStandInAda = 76561198000000001ull;
constexpr uint64_t kStandInBo = 76561198000000002ull;
constexpr uint64_t kStandInCy = 76561198000000003ull;

class StoreStandIn {
 public:
  StoreStandIn();
  ~StoreStandIn();
  StoreStandIn(const StoreStandIn&) = delete;
  StoreStandIn& operator=(const StoreStandIn&) = delete;

  // Restarts the service as the user (0: down, as a run without the switches).
  void StartAs(uint64_t user);
  // The instance whose store event (other event 69) receives what the pump raises.
  void Deliver(CInstance* handler);
  // Raises a map as the store's asynchronous event at once, as the pass would.
  void Raise(int32_t map);
  // One store step: the answers due, then the asynchronous pass.
  void Pump();
  // Signs Ada in and readies the game to hand achievements over: the store switched on and no
  // achievement unlocked this run yet.
  void ReadyForAchievements();
  // The achievements the signed-in user holds on the store, in the order of the game's ids.
  std::vector<std::string> Unlocked() const;
  const std::string& Root() const { return root_.Path(); }
  static std::vector<std::string> AchievementIds();

 private:
  TempFolder root_{"store_stand_in"};
  int32_t savedAppId_ = 0;
  CInstance* handler_ = nullptr;
};
