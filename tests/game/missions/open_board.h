// The open mission board of seed 11: the galaxy with six stations liberated and its board
// generated, the interface's colours set, the cursor off the board, the player seated at the
// computer with the board's last offer selected on its details tab and no guard previews made yet.
// Shared by the board's golden
// pictures and its benchmark, which add what each of them draws around it.
#pragma once
#include "missions_fixture.h"

class OpenBoardTest : public MissionsTest {
 public:
  ~OpenBoardTest() override;
  void TestBody() override {}

 protected:
  void OpenBoard();
};
