// Each render state the runner keeps goes to the device's own state of that meaning, its value
// taken as it is where the device knows it and replaced by the usual one where it does not: every
// state of the table by number, every mapped value at each end of its range and one past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/state_apply.h"
#include "platform/video/video_device.h"

namespace state_mapping_test {

struct Mapped {
  bool known;
  uint32_t state, value;
};

Mapped Map(int id, uint32_t value) {
  Mapped m{false, 0xDEADu, 0xBEEFu};
  m.known = GR_D3D_MapRenderState(id, value, &m.state, &m.value);
  return m;
}

TEST(StateMapping, EachRenderStateGoesToTheDevicesStateOfItsMeaning) {
  const struct {
    int id;
    uint32_t state;
  } rows[] = {
      {1, VRS_ZENABLE},           {2, VRS_FILLMODE},         {3, VRS_SHADEMODE},        {4, VRS_ZWRITEENABLE},
      {5, VRS_ALPHATESTENABLE},   {6, VRS_SRCBLEND},         {7, VRS_DESTBLEND},        {8, VRS_CULLMODE},
      {9, VRS_ZFUNC},             {10, VRS_ALPHAREF},        {11, VRS_ALPHAFUNC},       {12, VRS_ALPHABLENDENABLE},
      {13, VRS_FOGENABLE},        {15, VRS_FOGCOLOR},        {16, VRS_FOGTABLEMODE},    {17, VRS_FOGSTART},
      {18, VRS_FOGEND},           {20, VRS_RANGEFOGENABLE},  {21, VRS_LIGHTING},        {23, VRS_FOGVERTEXMODE},
      {24, VRS_COLORWRITEENABLE}, {25, VRS_STENCILENABLE},   {26, VRS_STENCILFAIL},     {27, VRS_STENCILZFAIL},
      {28, VRS_STENCILPASS},      {29, VRS_STENCILFUNC},     {30, VRS_STENCILREF},      {31, VRS_STENCILMASK},
      {32, VRS_STENCILWRITEMASK},
  };
  for (const auto& row : rows) {
    const Mapped m = Map(row.id, 2);
    EXPECT_TRUE(m.known) << row.id;
    EXPECT_EQ(row.state, m.state) << row.id;
  }
  for (int id : {0, 14, 19, 22, 33, 34, 99, -1}) EXPECT_FALSE(Map(id, 1).known) << id;
}

TEST(StateMapping, EachMappedValueIsKeptInItsRangeAndReplacedPastIt) {
  const struct {
    int id;
    uint32_t given, sent;
  } rows[] = {
      // blend factors 2 to 17
      {6, 1, VBLEND_ZERO}, {6, 2, 2}, {6, 17, 17}, {6, 18, VBLEND_ZERO}, {7, 1, VBLEND_ZERO}, {7, 2, 2},
      {7, 17, 17}, {7, 18, VBLEND_ZERO},
      // comparisons 1 to 7
      {9, 0, VCMP_ALWAYS}, {9, 1, 1}, {9, 7, 7}, {9, 8, VCMP_ALWAYS}, {11, 0, VCMP_ALWAYS}, {11, 1, 1},
      {11, 7, 7}, {11, 8, VCMP_ALWAYS}, {29, 0, VCMP_ALWAYS}, {29, 1, 1}, {29, 7, 7}, {29, 8, VCMP_ALWAYS},
      // culling: 1 clockwise, 2 counter-clockwise, else none
      {8, 0, VCULL_NONE}, {8, 1, VCULL_CW}, {8, 2, VCULL_CCW}, {8, 3, VCULL_NONE},
      // filling: 1 points, 2 wire frame, else solid
      {2, 0, VFILL_SOLID}, {2, 1, VFILL_POINT}, {2, 2, VFILL_WIREFRAME}, {2, 3, VFILL_SOLID},
      // shading: 1 flat, else smooth
      {3, 0, VSHADE_GOURAUD}, {3, 1, VSHADE_FLAT}, {3, 2, VSHADE_GOURAUD},
      // fog modes 0 to 2, else linear
      {16, 0, 0}, {16, 2, 2}, {16, 3, VFOG_LINEAR}, {16, 9, VFOG_LINEAR}, {23, 0, 0}, {23, 2, 2},
      {23, 3, VFOG_LINEAR},
      // stencil operations 2 to 8, else keep
      {26, 1, VSTENCILOP_KEEP}, {26, 2, 2}, {26, 8, 8}, {26, 9, VSTENCILOP_KEEP}, {27, 1, VSTENCILOP_KEEP},
      {27, 2, 2}, {27, 8, 8}, {27, 9, VSTENCILOP_KEEP}, {28, 1, VSTENCILOP_KEEP}, {28, 2, 2}, {28, 8, 8},
      {28, 9, VSTENCILOP_KEEP},
      // the colour mask's four channels only
      {24, 0xFFu, 15}, {24, 0x15u, 5}, {24, 0, 0},
      // taken as they are
      {1, 7, 7}, {10, 200, 200}, {15, 0xFF112233u, 0xFF112233u}, {30, 9, 9}, {31, 0xF0u, 0xF0u}, {17, 0x40000000u, 0x40000000u},
  };
  for (const auto& row : rows) {
    const Mapped m = Map(row.id, row.given);
    ASSERT_TRUE(m.known) << row.id;
    EXPECT_EQ(row.sent, m.value) << "state " << row.id << " given " << row.given;
  }
}

TEST(StateMapping, EachSamplerSettingChoosesBetweenItsTwoDeviceValues) {
  const struct {
    int kind;
    uint32_t state, ifZero, otherwise;
  } rows[] = {{0, VSS_MAGFILTER, VTEXF_LINEAR, VTEXF_POINT},
              {1, VSS_MINFILTER, VTEXF_LINEAR, VTEXF_POINT},
              {2, VSS_ADDRESSU, VTADDRESS_WRAP, VTADDRESS_CLAMP},
              {3, VSS_ADDRESSV, VTADDRESS_WRAP, VTADDRESS_CLAMP}};
  for (const auto& row : rows)
    for (uint32_t given : {0u, 1u, 2u}) {
      uint32_t state = 0xDEADu, value = 0xBEEFu;
      GR_D3D_MapSamplerState(row.kind, given, &state, &value);
      EXPECT_EQ(row.state, state) << row.kind;
      EXPECT_EQ(given == 0 ? row.ifZero : row.otherwise, value) << row.kind << " given " << given;
    }
}

}  // namespace state_mapping_test
