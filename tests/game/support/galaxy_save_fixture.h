// The galaxy test host made ready for the galaxy's files ("Galaxy.txt" in its slot folder of the
// host's temporary save area): the host loads no sprites, so sprite names and existence come from
// the manifest; parked instances wake at once, as the host runs no end of step; and the globals the
// save files read are set as the start script sets them. Slot 1 is the galaxy's folder.
// Shared with bench/save_bench.cpp and the galaxy-file fuzz target.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "galaxy_fixture.h"

class GalaxySaveTest : public GalaxyTest {
 protected:
  GalaxySaveTest();
  ~GalaxySaveTest() override;

  // The galaxy file of a slot folder, as bytes.
  std::string Saved(const std::string& folder = "Galaxy 1");
  // Writes a file of the save area, making its folders.
  void Put(const std::string& path, const std::string& text);
  bool There(const std::string& path);
  // Loads the galaxy of a slot folder ("Galaxy 1\\"); LoadGalaxy's result.
  double Load(const std::string& folder);
  // Replaces a builtin's body until the test ends.
  void ReplaceBuiltin(const char* name, BuiltinFunction body);

 private:
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
};
