// The space backdrop over a seeded galaxy, as the galaxy controller sets it up: the galaxy test
// with a stand-in for view 0, which follows the camera with a 1280 × 720 port (the world seen
// through it 1 ÷ zoom as large), the dust and star layers made, and the layers' step as the room
// runs it.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "galaxy_fixture.h"
#include "variable/builtin_variable_table.h"

// View 0 as the camera keeps it: centred on (x, y), its port 1280 × 720.
struct BackdropView {
  double x = 0, y = 0, zoom = 1;
  double W() const { return 1280 / zoom; }
  double H() const { return 720 / zoom; }
};

class BackdropFixture : public GalaxyTest {
 protected:
  // Galaxy 11, the camera 5000 right of and 3000 above its centre at zoom 1, the layers set up.
  BackdropFixture();
  ~BackdropFixture() override;
  // The view and the camera put on (x, y) at the zoom.
  void Look(double x, double y, double zoom);
  static const BackdropView& View();
  // The live layers of the sprite.
  std::vector<CInstance*> Layers(int32_t sprite) const;
  // One step pass over the layers: a copy made during the pass steps in it too.
  void StepLayers();

 private:
  std::vector<std::pair<int32_t, BuiltinVariableGetter>> savedViews_;
};
