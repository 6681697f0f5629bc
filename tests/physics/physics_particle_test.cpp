// Particles of a physics world: their data, categories and colours, groups and the group table,
// data copied into buffers, drawing with a sprite, and the solver (gravity, pressure, damping,
// viscosity, fixtures) down to a container that holds two thousand particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "ds/ds_tables.h"
#include "physics_scene.h"
#include "support/run_error_capture.h"
#include "support/set_get_pairs.h"
#include "platform/video/video.h"
#include "room/event_dispatch.h"
#include "support/frame_readback.h"
#include "support/image_encode.h"
#include "tools/container/container_writer.h"

using namespace physics_test;

namespace {

// A world of scale 0.1 at room speed 60, with its gravity, and nothing in it.
struct ParticleScene {
  PhysicsGame g;
  TestHost host;
  explicit ParticleScene(float gravity = 0) {
    g.Room().gravityY = gravity;
    EXPECT_TRUE(host.Start(g.game));
  }
  CPhysicsParticleSystem& P() { return *World()->particles; }
  double Call(const char* name, std::vector<TestValue> args) { return CallBuiltin(name, std::move(args)).Real(); }
  int32_t Particle(double x, double y, int category = 0, uint32_t flags = 0, double vx = 0, double vy = 0,
                   uint32_t colour = 0xFFFFFF, double alpha = 1) {
    return static_cast<int32_t>(Call("physics_particle_create", {static_cast<double>(flags), x, y, vx, vy,
                                                                 static_cast<double>(colour), alpha, category}));
  }
  // A box group of the half sizes at (x, y); its slot.
  int32_t BoxGroup(double x, double y, double hw, double hh, int category = 0) {
    Call("physics_particle_group_begin", {0, 0, x, y, 0, 0, 0, 0, 0xFFFFFF, 1, 1, category});
    Call("physics_particle_group_box", {hw, hh});
    return static_cast<int32_t>(Call("physics_particle_group_end", {}));
  }
};

}  // namespace

TEST(PhysicsParticles, ParticleCarriesFlagsColourCategoryAndRoomUnits) {
  ParticleScene s;
  EXPECT_EQ(s.Particle(30, 40, 7, 32, 60, 0, 0x0000FF, 0.5), 0);
  EXPECT_EQ(s.Particle(50, 40), 1);
  EXPECT_EQ(s.Call("physics_particle_count", {}), 2);
  CPhysicsParticleSystem& p = s.P();
  EXPECT_FLOAT_EQ(p.pos[0].x, 3.0f);
  EXPECT_FLOAT_EQ(p.vel[0].x, 6.0f);
  EXPECT_EQ(p.flags[0], 32u);
  EXPECT_EQ(p.userData[0], 7);
  // Red 255, green 0, blue 0 from the script colour, alpha 0.5 as the byte 127.
  EXPECT_EQ(p.colour[0], 255u | 127u << 24);
  s.Call("physics_particle_set_flags", {1, 4});
  EXPECT_EQ(p.flags[1], 4u);
  s.Call("physics_particle_set_flags", {2, 4});  // past the last particle: nothing
  s.Call("physics_particle_set_category_flags", {7, 64});
  EXPECT_EQ(p.flags[0], 64u);
  EXPECT_EQ(p.flags[1], 4u);
  s.Call("physics_particle_set_category_flags", {0, 1});
  EXPECT_EQ(p.flags[0], 1u);
  EXPECT_EQ(p.flags[1], 1u);
}

TEST(PhysicsParticles, IndexesCloseUpAfterTheStepThatRemovesTheDeleted) {
  ParticleScene s;
  // Each particle its own blue, 10 * its category: the colour moves with the particle it belongs to.
  for (int i = 0; i < 5; ++i) s.Particle(10 + 20 * i, 10, i + 1, 0, 0, 0, uint32_t(10 * (i + 1)) << 16);
  s.Call("physics_particle_delete", {1});
  EXPECT_EQ(s.Call("physics_particle_count", {}), 5);  // still there until the step
  s.host.Step(1);
  EXPECT_EQ(s.Call("physics_particle_count", {}), 4);
  const std::vector<int> categories(s.P().userData.begin(), s.P().userData.end());
  EXPECT_EQ(categories, (std::vector<int>{1, 3, 4, 5}));
  ASSERT_EQ(s.P().colour.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(s.P().colour[i], uint32_t(10 * categories[i]) << 16 | 255u << 24) << i;
  s.Call("physics_particle_delete_region_circle", {70, 10, 5});  // the fourth of the first five
  s.Call("physics_particle_delete_region_box", {10, 10, 2, 2});  // the first
  s.host.Step(1);
  const std::vector<int> left(s.P().userData.begin(), s.P().userData.end());
  EXPECT_EQ(left, (std::vector<int>{3, 5}));
}

// A lone particle ahead of a group is deleted: the group's particles close up behind it and each
// stays in its group.
TEST(PhysicsParticles, ClosingUpKeepsEachParticleInItsGroup) {
  ParticleScene s;
  s.Particle(10, 10, 9);
  const int32_t slot = s.BoxGroup(100, 100, 20, 20);
  const double members = s.Call("physics_particle_group_count", {slot});
  ASSERT_GT(members, 1);
  s.Call("physics_particle_delete", {0});
  s.host.Step(1);
  EXPECT_EQ(members, s.Call("physics_particle_count", {}));
  EXPECT_EQ(members, s.Call("physics_particle_group_count", {slot}));
  const CPhysicsParticleSystem& p = s.P();
  ASSERT_FALSE(p.groupOf.empty());
  for (size_t i = 0; i < p.groupOf.size(); ++i) EXPECT_EQ(p.groupOf[0], p.groupOf[i]) << i;
  EXPECT_NE(nullptr, p.groupOf[0]);
}

// After a closing up, a group made later holds its own particles: the next closing up counts each
// group's members from the particles themselves, so none is taken for an older group.
TEST(PhysicsParticles, AGroupMadeAfterAClosingUpKeepsItsOwnParticles) {
  ParticleScene s;
  s.Particle(10, 10, 9);
  const int32_t first = s.BoxGroup(100, 100, 20, 20);
  const double n = s.Call("physics_particle_group_count", {first});
  ASSERT_GT(n, 1);
  s.Call("physics_particle_delete", {0});
  s.host.Step(1);
  ASSERT_EQ(n, s.Call("physics_particle_count", {}));
  const int32_t second = s.BoxGroup(300, 100, 20, 10);
  const double m = s.Call("physics_particle_group_count", {second});
  ASSERT_GT(m, 1);
  s.Call("physics_particle_delete", {0});  // one of the first group's
  s.host.Step(1);
  EXPECT_EQ(n - 1 + m, s.Call("physics_particle_count", {}));
  EXPECT_EQ(n - 1, s.Call("physics_particle_group_count", {first}));
  EXPECT_EQ(m, s.Call("physics_particle_group_count", {second}));
  EXPECT_EQ(s.P().groupOf.size(), s.P().pos.size());
}

TEST(PhysicsParticles, GroupTableGrowsOneThreeSixAndFillsItsSlotsInOrder) {
  ParticleScene s;
  struct Step {
    int32_t slot;
    size_t capacity;
  };
  const Step steps[] = {{0, 1}, {1, 3}, {2, 3}, {3, 6}, {4, 6}, {5, 6}, {6, 10}};
  for (const Step& st : steps) {
    EXPECT_EQ(s.BoxGroup(100, 100, 4, 4), st.slot);
    EXPECT_EQ(World()->groupSlots.size(), st.capacity);
  }
  // A freed slot is the next one taken.
  s.Call("physics_particle_group_delete", {2});
  EXPECT_EQ(s.Call("physics_particle_group_count", {2}), 0);
  EXPECT_EQ(s.BoxGroup(100, 100, 4, 4), 2);
}

// Each figure a group is begun with lands in its definition: place and speed in metres, the angle
// and the turning speed in radians (the angle's sign turned for the world's y axis).
TEST(PhysicsParticles, EachFigureOfABegunGroupIsItsDefinitions) {
  ParticleScene s;
  s.Call("physics_particle_group_begin", {3, 5, 100, 50, 90, 20, -30, 180, 0xFFFFFF, 1, 0.25, 7});
  const PhysicsParticleGroupDef& d = World()->pendingGroup;
  const float scale = World()->scale;
  EXPECT_EQ(3u, d.flags);
  EXPECT_EQ(5u, d.groupFlags);
  EXPECT_NEAR(100 * scale, d.position.x, 1e-5);
  EXPECT_NEAR(50 * scale, d.position.y, 1e-5);
  EXPECT_NEAR(-3.14159265 / 2, d.angle, 1e-5);
  EXPECT_NEAR(20 * scale, d.linearVelocity.x, 1e-5);
  EXPECT_NEAR(-30 * scale, d.linearVelocity.y, 1e-5);
  EXPECT_NEAR(3.14159265, d.angularVelocity, 1e-5);
  EXPECT_NEAR(0.25, d.strength, 1e-6);
  EXPECT_EQ(7, d.userData);
}

TEST(PhysicsParticles, GroupShapesAndTheirEdgeCases) {
  ParticleScene s;
  s.Call("physics_particle_set_radius", {1});  // 0.1 metres: a spacing of 0.15
  EXPECT_NEAR(s.Call("physics_particle_get_radius", {}), 1, 1e-6);
  // A half width of 0 counts as one pixel.
  s.Call("physics_particle_group_begin", {0, 0, 100, 100, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
  s.Call("physics_particle_group_box", {0, 10});
  auto* box = static_cast<b2PolygonShape*>(World()->pendingGroup.shape.get());
  EXPECT_NEAR(box->m_vertices[1].x, 0.1, 1e-6);
  // Ending twice makes two groups from the same definition.
  const int32_t a = static_cast<int32_t>(s.Call("physics_particle_group_end", {}));
  const int32_t b = static_cast<int32_t>(s.Call("physics_particle_group_end", {}));
  EXPECT_NE(a, b);
  EXPECT_GT(s.Call("physics_particle_group_count", {a}), 0);
  EXPECT_EQ(s.Call("physics_particle_group_count", {a}), s.Call("physics_particle_group_count", {b}));
  // A polygon takes eight points; a ninth is ignored.
  s.Call("physics_particle_group_polygon", {});
  const double pts[9][2] = {{0, -10}, {7, -7}, {10, 0}, {7, 7}, {0, 10}, {-7, 7}, {-10, 0}, {-7, -7}, {0, -30}};
  for (const auto& q : pts) s.Call("physics_particle_group_add_point", {q[0], q[1]});
  EXPECT_EQ(World()->pendingGroup.polygonPoints.size(), 8u);
  const int32_t octagon = static_cast<int32_t>(s.Call("physics_particle_group_end", {}));
  EXPECT_GT(s.Call("physics_particle_group_count", {octagon}), 0);
  // A circle's radius is taken as its size.
  s.Call("physics_particle_group_circle", {-5});
  EXPECT_NEAR(World()->pendingGroup.shape->m_radius, 0.5, 1e-6);
  // The group's place and angle as given; its centre over its particles.
  s.Call("physics_particle_group_begin", {0, 0, 200, 150, 90, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
  s.Call("physics_particle_group_box", {10, 10});
  const int32_t placed = static_cast<int32_t>(s.Call("physics_particle_group_end", {}));
  EXPECT_NEAR(s.Call("physics_particle_group_get_x", {placed}), 200, 1e-3);
  EXPECT_NEAR(s.Call("physics_particle_group_get_angle", {placed}), -90, 1e-3);
  EXPECT_NEAR(s.Call("physics_particle_group_get_centre_x", {placed}), 200, 1.0);
  EXPECT_NEAR(s.Call("physics_particle_group_get_centre_y", {placed}), 150, 1.0);
  EXPECT_NEAR(s.Call("physics_particle_group_get_mass", {placed}),
              s.Call("physics_particle_group_count", {placed}) * 0.15 * 0.15, 1e-3);
  EXPECT_EQ(s.Call("physics_particle_group_get_mass", {99}), 0);
}

// A group begun moving and turning: its speed is its particles' mean, its turning speed the turn
// they make about their centre (back in degrees a second), its inertia their mass times their
// squared distances from that centre; a group of one particle cannot turn.
TEST(PhysicsParticles, AGroupsMotionReadersAreThoseOfItsParticles) {
  {
    // The world's own spacing leaves one particle in a 20 x 20 box.
    ParticleScene s;
    s.Call("physics_particle_group_begin", {0, 0, 400, 150, 0, 20, -30, 180, 0xFFFFFF, 1, 1, 0});
    s.Call("physics_particle_group_box", {10, 10});
    const int32_t one = static_cast<int32_t>(s.Call("physics_particle_group_end", {}));
    ASSERT_EQ(1, s.Call("physics_particle_group_count", {one}));
    EXPECT_EQ(0, s.Call("physics_particle_group_get_inertia", {one}));
    EXPECT_EQ(0, s.Call("physics_particle_group_get_ang_vel", {one}));
    const float scale = World()->scale;
    EXPECT_NEAR(s.Call("physics_particle_group_get_vel_x", {one}), s.P().vel.back().x / scale, 1e-3);
    EXPECT_NEAR(s.Call("physics_particle_group_get_vel_y", {one}), s.P().vel.back().y / scale, 1e-3);
  }
  ParticleScene s;
  s.Call("physics_particle_set_radius", {1});
  s.Call("physics_particle_group_begin", {0, 0, 200, 150, 0, 20, -30, 180, 0xFFFFFF, 1, 1, 0});
  s.Call("physics_particle_group_box", {20, 10});
  const int32_t g = static_cast<int32_t>(s.Call("physics_particle_group_end", {}));
  const CPhysicsParticleSystem& p = s.P();
  const float scale = World()->scale;
  const int32_t n = p.Count();
  ASSERT_GT(n, 4);
  ASSERT_EQ(n, s.Call("physics_particle_group_count", {g}));
  b2Vec2 centre(0, 0), speed(0, 0);
  for (int32_t i = 0; i < n; ++i) {
    centre += p.pos[static_cast<size_t>(i)];
    speed += p.vel[static_cast<size_t>(i)];
  }
  centre *= 1.0f / static_cast<float>(n);
  speed *= 1.0f / static_cast<float>(n);
  double spread = 0;
  for (int32_t i = 0; i < n; ++i) spread += b2DistanceSquared(p.pos[static_cast<size_t>(i)], centre);
  EXPECT_NEAR(s.Call("physics_particle_group_get_vel_x", {g}), speed.x / scale, 1e-3);
  EXPECT_NEAR(s.Call("physics_particle_group_get_vel_y", {g}), speed.y / scale, 1e-3);
  EXPECT_NEAR(s.Call("physics_particle_group_get_vel_x", {g}), 20, 3);  // less the turn about the place
  EXPECT_NEAR(s.Call("physics_particle_group_get_vel_y", {g}), -30, 3);
  EXPECT_NEAR(s.Call("physics_particle_group_get_ang_vel", {g}), 180, 1e-2);
  const double inertia = p.Mass() * spread;
  ASSERT_GT(inertia, 0);
  EXPECT_NEAR(s.Call("physics_particle_group_get_inertia", {g}), inertia, inertia * 1e-5);
  EXPECT_EQ(s.Call("physics_particle_group_get_inertia", {99}), 0);
  EXPECT_EQ(s.Call("physics_particle_group_get_ang_vel", {99}), 0);
  EXPECT_EQ(s.Call("physics_particle_group_get_vel_x", {99}), 0);
}

// A region given as a list of points, x then y: the particles inside go at the next step. A list
// with fewer than three points, or whose points lie on one line, deletes nothing; a point that is not
// a finite number is refused in its words; an odd last figure is left out; a missing list is told.
TEST(PhysicsParticles, ARegionPolygonFromAListDeletesWhatLiesInside) {
  ParticleScene s;
  for (int i = 0; i < 5; ++i) s.Particle(10 + 20 * i, 10, i + 1);  // at x 10, 30, 50, 70, 90
  const auto list = [&](std::vector<double> figures) {
    const double id = s.Call("ds_list_create", {});
    for (double f : figures) s.Call("ds_list_add", {id, f});
    return id;
  };
  const auto left = [&] { return std::vector<int>(s.P().userData.begin(), s.P().userData.end()); };
  struct Row {
    const char* what;
    std::vector<double> figures;
    std::vector<int> kept;
  };
  const Row rows[] = {
      {"nothing", {}, {1, 2, 3, 4, 5}},
      {"two points", {0, 0, 40, 0}, {1, 2, 3, 4, 5}},
      {"three points on a line", {0, 10, 40, 10, 80, 10}, {1, 2, 3, 4, 5}},
      {"a triangle around the second", {20, 0, 40, 0, 30, 20, 99}, {1, 3, 4, 5}},
      {"a box around the fourth and fifth", {60, 0, 100, 0, 100, 20, 60, 20}, {1, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    s.Call("physics_particle_delete_region_poly", {list(r.figures)});
    s.host.Step(1);
    EXPECT_EQ(r.kept, left());
    EXPECT_TRUE(s.host.Errors().Empty()) << s.host.Errors().Last();
  }
  {
    ExpectRunErrors expected;
    s.Call("physics_particle_delete_region_poly", {list({0, 0, std::nan(""), 0, 40, 40})});
    EXPECT_EQ("physics_particle_delete_region_poly: a point is not a finite number", s.host.Errors().Last());
    s.Call("physics_particle_delete_region_poly", {9999});
    EXPECT_EQ("Data structure with index does not exist.", s.host.Errors().Last());
    EXPECT_EQ(2u, s.host.Errors().Messages().size());
  }
  s.host.Step(1);
  EXPECT_EQ((std::vector<int>{1, 3}), left());
  // The lists are the script's to destroy.
  DS_FreeAll();
}

// A group's flags are set and read back by its slot; a slot that holds no group reads 0 and takes nothing.
TEST(PhysicsParticles, AGroupsFlagsAreSetAndReadByItsSlot) {
  ParticleScene s;
  const int32_t a = s.BoxGroup(100, 100, 20, 20), b = s.BoxGroup(200, 100, 20, 20);
  EXPECT_EQ(0, s.Call("physics_particle_get_group_flags", {a}));
  s.Call("physics_particle_set_group_flags", {a, 6});
  s.Call("physics_particle_set_group_flags", {b, 1});
  EXPECT_EQ(6, s.Call("physics_particle_get_group_flags", {a}));
  EXPECT_EQ(1, s.Call("physics_particle_get_group_flags", {b}));
  s.Call("physics_particle_set_group_flags", {99, 5});
  EXPECT_EQ(0, s.Call("physics_particle_get_group_flags", {99}));
  EXPECT_EQ(6, s.Call("physics_particle_get_group_flags", {a}));
  EXPECT_TRUE(s.host.Errors().Empty()) << s.host.Errors().Last();
}

// A polygon group whose points lie on one line holds nothing and is no group; one around an area is.
TEST(PhysicsParticles, APolygonGroupWithoutAnAreaIsNoGroup) {
  ParticleScene s;
  s.Call("physics_particle_set_radius", {1});
  for (const bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "on a line" : "a triangle");
    s.Call("physics_particle_group_begin", {0, 0, 100, 100, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
    s.Call("physics_particle_group_polygon", {});
    for (const auto& q : {std::pair{0.0, 0.0}, std::pair{20.0, 0.0}, std::pair{20.0, flat ? 0.0 : 20.0}})
      s.Call("physics_particle_group_add_point", {q.first, q.second});
    const double before = s.Call("physics_particle_count", {});
    const double slot = s.Call("physics_particle_group_end", {});
    if (flat) {
      EXPECT_EQ(-1, slot);
      EXPECT_EQ(before, s.Call("physics_particle_count", {}));
    } else {
      EXPECT_GE(slot, 0);
      EXPECT_GT(s.Call("physics_particle_group_count", {slot}), 0);
    }
  }
  EXPECT_TRUE(s.host.Errors().Empty()) << s.host.Errors().Last();
}

TEST(PhysicsParticles, JoinMovesTheSecondGroupBehindTheFirst) {
  ParticleScene s;
  s.Call("physics_particle_set_radius", {2});
  const int32_t a = s.BoxGroup(100, 100, 6, 6, 1);
  s.Particle(300, 300, 9);  // a single particle between the two groups
  const int32_t b = s.BoxGroup(200, 100, 6, 6, 2);
  const double na = s.Call("physics_particle_group_count", {a}), nb = s.Call("physics_particle_group_count", {b});
  s.Call("physics_particle_group_join", {a, a});  // into itself: nothing
  s.Call("physics_particle_group_join", {a, 5});  // an empty slot: nothing
  EXPECT_EQ(s.Call("physics_particle_group_count", {a}), na);
  s.Call("physics_particle_group_join", {a, b});
  EXPECT_EQ(s.Call("physics_particle_group_count", {a}), na + nb);
  EXPECT_EQ(s.Call("physics_particle_group_count", {b}), 0);
  EXPECT_EQ(World()->groupSlots[static_cast<size_t>(b)], nullptr);
  // The joined group is one run: the first group's particles, then the second's, then the single one.
  std::vector<int> categories(s.P().userData.begin(), s.P().userData.end());
  std::vector<int> want(static_cast<size_t>(na), 1);
  want.insert(want.end(), static_cast<size_t>(nb), 2);
  want.push_back(9);
  EXPECT_EQ(categories, want);
  // Deleting the group leaves the single particle.
  s.Call("physics_particle_group_delete", {a});
  s.host.Step(1);
  EXPECT_EQ(s.Call("physics_particle_count", {}), 1);
  EXPECT_EQ(s.P().userData[0], 9);
}

TEST(PhysicsParticles, DataIntoBuffersByBits) {
  ParticleScene s;
  s.Particle(30, 40, 5, 0, 10, 20, 0x332211, 1);
  s.Particle(70, 80, 6);
  const TestValue buffer = CallBuiltin("buffer_create", {64, 1, 1});
  CallBuiltin("buffer_seek", {buffer, 0, 4});
  EXPECT_EQ(s.Call("physics_particle_get_data", {buffer, 2 | 16}), -1);
  EXPECT_EQ(CallBuiltin("buffer_tell", {buffer}).Real(), 4);  // put back where it was
  struct Read {
    int offset, type;
    double value;
  };
  const Read reads[] = {{4, 8, 30}, {8, 8, 40}, {12, 6, 5}, {16, 8, 70}, {20, 8, 80}, {24, 6, 6}};
  for (const Read& r : reads)
    EXPECT_NEAR(CallBuiltin("buffer_peek", {buffer, r.offset, r.type}).Real(), r.value, 1e-4) << r.offset;
  // Flags, speed and colour of one particle, from its third argument.
  CallBuiltin("buffer_seek", {buffer, 0, 0});
  s.Call("physics_particle_get_data_particle", {0, buffer, 1 | 4 | 8});
  EXPECT_EQ(CallBuiltin("buffer_peek", {buffer, 0, 5}).Real(), 0);
  EXPECT_NEAR(CallBuiltin("buffer_peek", {buffer, 4, 8}).Real(), 10, 1e-4);
  EXPECT_NEAR(CallBuiltin("buffer_peek", {buffer, 8, 8}).Real(), 20, 1e-4);
  EXPECT_EQ(CallBuiltin("buffer_peek", {buffer, 12, 5}).Real(), double(0xFF112233u));
  // Particle 2 of two: nothing is written.
  CallBuiltin("buffer_fill", {buffer, 0, 1, 0, 64});
  s.Call("physics_particle_get_data_particle", {2, buffer, 31});
  EXPECT_EQ(CallBuiltin("buffer_peek", {buffer, 0, 5}).Real(), 0);
  s.Call("physics_particle_get_data", {123456, 2});
  EXPECT_EQ(s.host.Errors().Last(), "Illegal Buffer Index");
  CallBuiltin("buffer_delete", {buffer});
}

// Each setting of the world's particles is set and read back on its own, the radius in pixels; a
// density or radius of 0 is refused in its words and changes nothing; a maximum count below 0 is 0
// (no limit), and a count reached stops the next particle.
TEST(PhysicsParticles, EachParticleSettingIsSetAndReadBackAlone) {
  ParticleScene s;
  const auto all = [&] {
    return std::vector<double>{s.Call("physics_particle_get_radius", {}), s.Call("physics_particle_get_density", {}),
                               s.Call("physics_particle_get_damping", {}), s.Call("physics_particle_get_gravity_scale", {}),
                               s.Call("physics_particle_get_max_count", {})};
  };
  struct Row {
    const char* setter;
    double value;
    int field;
  };
  const Row rows[] = {{"physics_particle_set_radius", 3, 0},
                      {"physics_particle_set_density", 2.5, 1},
                      {"physics_particle_set_damping", 0.75, 2},
                      {"physics_particle_set_gravity_scale", 1.5, 3},
                      {"physics_particle_set_max_count", 4, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setter);
    std::vector<double> want = all();
    s.Call(r.setter, {r.value});
    want[static_cast<size_t>(r.field)] = r.value;
    const std::vector<double> got = all();
    for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(want[k], got[k], 1e-5) << k;
  }
  EXPECT_TRUE(s.host.Errors().Empty()) << s.host.Errors().Last();
  for (int i = 0; i < 5; ++i) s.Particle(10 + 10 * i, 10);
  EXPECT_EQ(4, s.Call("physics_particle_count", {}));
  s.Call("physics_particle_set_max_count", {-3});
  EXPECT_EQ(0, s.Call("physics_particle_get_max_count", {}));
  s.Particle(80, 10);
  EXPECT_EQ(5, s.Call("physics_particle_count", {}));
  {
    ExpectRunErrors expected;
    s.Call("physics_particle_set_density", {0});
    EXPECT_EQ("physics_particle_set_density: the density must be greater than 0", s.host.Errors().Last());
    s.Call("physics_particle_set_radius", {0});
    EXPECT_EQ("physics_particle_set_radius: the radius must be greater than 0", s.host.Errors().Last());
  }
  EXPECT_NEAR(2.5, s.Call("physics_particle_get_density", {}), 1e-6);
  EXPECT_NEAR(3, s.Call("physics_particle_get_radius", {}), 1e-5);
}

TEST(PhysicsParticles, WithoutAWorldEachNamesItselfAndGivesItsDefault) {
  PhysicsGame g;
  g.Room().physicsWorld = false;
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  struct Case {
    const char* builtin;
    std::vector<TestValue> args;
    const char* prefix;
    double result;  // NaN: none
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}, "physics_particle_create", -1},
      {"physics_particle_count", {}, "physics_particle_count", -1},
      {"physics_particle_draw", {0, 0, 0, 0}, "physics_particles_draw", none},
      {"physics_particle_draw_ext", {0, 0, 0, 0, 1, 1, 0, 0, 1}, "physics_particles_draw", none},
      {"physics_particle_get_data", {0, 2}, "physics_particle_data", -1},
      {"physics_particle_get_data_particle", {0, 0, 2}, "physics_particle_get_data_particle", -1},
      {"physics_particle_group_end", {}, "physics_particle_group_end", -1},
      {"physics_particle_group_get_mass", {0}, "physics_particle_group_get_mass", -1},
      {"physics_particle_get_group_flags", {0}, "physics_particle_get_group_flags", -1},
      {"physics_particle_get_radius", {}, "physics_particle_radius", -1},
      {"physics_particle_get_gravity_scale", {}, "physics_particle_gravity_scale", -1},
      {"physics_particle_set_radius", {1}, "physics_particle_set_radius", none},
      {"physics_particle_delete_region_poly", {0}, "physics_particle_delete_region_poly", none},
      {"physics_particle_get_density", {}, "physics_particle_density", -1},
      {"physics_particle_get_damping", {}, "physics_particle_damping", -1},
      {"physics_particle_set_density", {2}, "physics_particle_set_density", none},
      {"physics_particle_set_damping", {0.5}, "physics_particle_set_damping", none},
      {"physics_particle_set_gravity_scale", {2}, "physics_particle_set_gravity_scale", none},
      {"physics_particle_set_max_count", {5}, "physics_particle_set_max_count", none},
      {"physics_particle_set_group_flags", {0, 1}, "physics_particle_set_group_flags", none},
  };
  for (const Case& c : cases) {
    const TestValue r = CallBuiltin(c.builtin, c.args);
    EXPECT_EQ(host.Errors().Last(), std::string(c.prefix) + "() The current room does not have a physics world representation");
    if (!std::isnan(c.result)) {
      EXPECT_EQ(r.Real(), c.result) << c.builtin;
    }
  }
}

TEST(PhysicsParticles, BadInputMeetsItsMessages) {
  ParticleScene s;
  struct Case {
    const char* builtin;
    std::vector<TestValue> args;
    const char* message;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"physics_particle_delete_region_poly", {123456}, "Data structure with index does not exist."},
      {"physics_particle_create", {0, nan, 0, 0, 0, 0, 1, 0}, "physics_particle_create: argument 1 is not a finite number"},
      {"physics_particle_group_box", {1e300, 1}, "physics_particle_group_box: argument 0 is not a finite number"},
      {"physics_particle_set_radius", {0}, "physics_particle_set_radius: the radius must be greater than 0"},
      {"physics_particle_set_radius", {nan}, "physics_particle_set_radius: argument 0 is not a finite number"},
      {"physics_particle_set_density", {-1}, "physics_particle_set_density: the density must be greater than 0"},
      {"physics_particle_group_get_data", {0, 123456, 2}, "Illegal Buffer Index"},
  };
  for (const Case& c : cases) {
    CallBuiltin(c.builtin, c.args);
    EXPECT_EQ(s.host.Errors().Last(), c.message) << c.builtin;
  }
  EXPECT_EQ(s.Call("physics_particle_count", {}), 0);
  EXPECT_NEAR(s.Call("physics_particle_get_radius", {}), 10, 1e-5);  // Box2D's default of one metre
  // A huge maximum is a limit only; a huge group is refused instead of filling memory.
  s.Call("physics_particle_set_max_count", {2e9});
  EXPECT_EQ(s.Call("physics_particle_get_max_count", {}), 2e9);
  s.Call("physics_particle_set_radius", {0.001});
  EXPECT_EQ(s.BoxGroup(0, 0, 1e6, 1e6), -1);
  s.Call("physics_particle_set_max_count", {3});
  s.Call("physics_particle_set_radius", {2});
  s.BoxGroup(100, 100, 20, 20);
  EXPECT_EQ(s.Call("physics_particle_count", {}), 3);
  EXPECT_EQ(s.Particle(0, 0), -1);
}

TEST(PhysicsParticles, GravityPressureDampingAndViscosity) {
  {
    ParticleScene s(10);
    s.Particle(100, 100);
    s.host.Step(1);
    // Speeds follow the places, so they carry the rounding of places ten metres out.
    EXPECT_NEAR(s.P().vel[0].y, 10.0 / 60, 2e-3);
    s.Call("physics_particle_set_gravity_scale", {0.5});
    s.host.Step(1);
    EXPECT_NEAR(s.P().vel[0].y, 10.0 / 60 * 1.5, 2e-3);
  }
  {
    // Crowded particles push apart.
    ParticleScene s;
    s.Call("physics_particle_set_radius", {2});
    for (int i = 0; i < 9; ++i) s.Particle(100 + (i % 3) * 0.5, 100 + (i / 3) * 0.5);
    s.host.Step(5);
    double spread = 0;
    for (const b2Vec2& p : s.P().pos) spread = std::max(spread, static_cast<double>(std::fabs(p.x - 10.05f)));
    // Pushed out towards the spacing of 0.3 metres a group is made with.
    EXPECT_GT(spread, 0.15);
  }
  // Two particles closing on each other while moving past each other: damping takes out part of
  // the approach; viscosity evens out the speeds of viscous ones.
  auto run = [](double damping, uint32_t flags, double* closing, double* shear) {
    ParticleScene s;
    s.Call("physics_particle_set_radius", {2});
    s.Call("physics_particle_set_damping", {damping});
    s.Particle(100, 100, 0, flags, 30, 30);
    s.Particle(103.5, 100, 0, flags, -30, -30);
    s.host.Step(1);
    *closing = s.P().vel[1].x - s.P().vel[0].x;
    *shear = s.P().vel[0].y - s.P().vel[1].y;
  };
  double closing[3], shear[3];
  run(0, 0, &closing[0], &shear[0]);
  run(1, 0, &closing[1], &shear[1]);
  run(0, 32, &closing[2], &shear[2]);
  EXPECT_GT(closing[1], closing[0] + 0.1);  // less approach with damping
  EXPECT_LT(shear[2], shear[0] - 0.1);      // viscous: less shear
}

// Two particles at rest 0.1 metres apart, closer than the 0.3 metres a group is spaced at, are
// pushed apart in one step by two passes of half the overlap each (a stiffness of 0.5): the
// overlap halves twice, to 0.05 metres. A wall particle stays put and its neighbour takes the whole
// push; two walls push each other not at all.
TEST(PhysicsParticles, PressureTakesTwoPassesAndAWallTakesNoShare) {
  struct Row {
    uint32_t first, second;
    double firstX, secondX;  // metres, after the step
  };
  const uint32_t wall = PARTICLE_WALL;
  const Row rows[] = {{0, 0, 9.925, 10.175}, {wall, 0, 10.0, 10.25}, {0, wall, 9.85, 10.1}, {wall, wall, 10.0, 10.1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.first) + " " + std::to_string(r.second));
    ParticleScene s;
    s.Call("physics_particle_set_radius", {2});
    s.Particle(100, 100, 0, r.first);
    s.Particle(101, 100, 0, r.second);
    s.host.Step(1);
    ASSERT_EQ(2u, s.P().pos.size());
    EXPECT_NEAR(s.P().pos[0].x, r.firstX, 1e-4);
    EXPECT_NEAR(s.P().pos[1].x, r.secondX, 1e-4);
    EXPECT_NEAR(s.P().pos[0].y, 10.0, 1e-5);
    EXPECT_NEAR(s.P().pos[1].y, 10.0, 1e-5);
  }
}

TEST(PhysicsParticles, ParticlesStopOnFixtures) {
  // A floor four pixels thick, and an edge with no thickness at all, which only the cast of each
  // move keeps a particle from passing.
  for (bool edge : {false, true}) {
    SCOPED_TRACE(edge ? "edge" : "box");
    PhysicsGame g;
    const int32_t floor = g.Ground("oFloor", 300, 2);
    const int32_t holder = g.game.AddObject("oHolder");
    g.game.desc.objects[static_cast<size_t>(holder)]->sprite = 0;
    if (!edge) g.game.Place(g.room, floor, 320, 300);
    g.game.Place(g.room, holder, 0, 0);
    TestHost host;
    ASSERT_TRUE(host.Start(g.game));
    if (edge) {
      CInstance* h = Run_CurrentRoom()->active.first;
      const TestValue f = CallBuiltin(h, h, "physics_fixture_create", {});
      CallBuiltin(h, h, "physics_fixture_set_edge_shape", {f, 0, 298, 640, 298});
      CallBuiltin(h, h, "physics_fixture_bind", {f, -1});
    }
    CallBuiltin("physics_particle_set_radius", {1});
    for (int i = 0; i < 20; ++i) CallBuiltin("physics_particle_create", {0, 300 + i * 3, 250, 0, 6000, 0xFFFFFF, 1, 0});
    host.Step(60);
    for (const b2Vec2& p : World()->particles->pos) {
      EXPECT_LT(p.y, 29.8f);
      EXPECT_GT(p.y, 29.8f - 0.3f);  // resting on the surface
    }
  }
}

// Each move is cast from where the particle stood: particles flying left at a wall with no
// thickness, far from the world's origin and with the origin on the wall's far side, stop on the
// wall's near side at the height they flew at.
TEST(PhysicsParticles, AParticleFlyingAtAWallFromAwayStopsWhereItMeetsIt) {
  PhysicsGame g;
  g.Room().gravityY = 0;
  const int32_t holder = g.game.AddObject("oHolder");
  g.game.desc.objects[static_cast<size_t>(holder)]->sprite = 0;
  g.game.Place(g.room, holder, 0, 0);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CInstance* h = Run_CurrentRoom()->active.first;
  const TestValue f = CallBuiltin(h, h, "physics_fixture_create", {});
  CallBuiltin(h, h, "physics_fixture_set_edge_shape", {f, 298, 0, 298, 640});
  CallBuiltin(h, h, "physics_fixture_bind", {f, -1});
  CallBuiltin("physics_particle_set_radius", {1});
  for (int i = 0; i < 20; ++i) CallBuiltin("physics_particle_create", {0, 330, 100 + i * 10, -6000, 0, 0xFFFFFF, 1, 0});
  host.Step(60);
  const std::vector<b2Vec2>& pos = World()->particles->pos;
  ASSERT_EQ(20u, pos.size());
  std::vector<float> heights;
  for (const b2Vec2& p : pos) {
    EXPECT_GT(p.x, 29.8f);
    EXPECT_LT(p.x, 29.8f + 0.3f);
    heights.push_back(p.y);
  }
  std::sort(heights.begin(), heights.end());
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(10.0f + i, heights[static_cast<size_t>(i)], 0.3f) << i;
}

TEST(PhysicsParticles, AStreamOfParticlesPushesADynamicBodyAlong) {
  // Without gravity, a block of particles flows right at 6 m/s into a 32-pixel box at rest. A box
  // of ordinary density and one a hundred times lighter are both pushed along; neither gains
  // more momentum than the stream brought, and the light one is not flung faster than the flow.
  for (float density : {1.0f, 0.01f}) {
    SCOPED_TRACE(density);
    PhysicsGame g;
    g.Room().gravityY = 0;
    const int32_t box = g.Body("oBox", 16, density);
    g.game.Place(g.room, box, 320, 200);
    TestHost host;
    ASSERT_TRUE(host.Start(g.game));
    b2Body* body = InstanceTable_Lookup(100001)->physics_body->body;
    CallBuiltin("physics_particle_set_radius", {1});
    CallBuiltin("physics_particle_group_begin", {0, 0, 270, 200, 0, 60, 0, 0, 0xFFFFFF, 1, 1, 0});
    CallBuiltin("physics_particle_group_box", {20, 12});
    CallBuiltin("physics_particle_group_end", {});
    CPhysicsParticleSystem& p = *World()->particles;
    const float brought = p.Mass() * static_cast<float>(p.Count()) * 6.0f;
    ASSERT_GT(p.Count(), 100);
    host.Step(60);
    const float speed = body->GetLinearVelocity().x;
    EXPECT_GT(speed, 0.05f);
    EXPECT_GT(InstanceTable_Lookup(100001)->x, 321);
    float momentum = body->GetMass() * speed;
    for (const b2Vec2& v : p.vel) momentum += p.Mass() * v.x;
    EXPECT_LE(momentum, brought * 1.01f);
    EXPECT_LE(speed, 6.0f * 1.2f);
  }
}

TEST(PhysicsParticles, TwoThousandParticlesSettleInAClosedContainer) {
  PhysicsGame g;
  const int32_t wall = g.Ground("oWall", 4, 172);
  const int32_t floor = g.Ground("oFloor", 114, 4);
  // The inside runs from 100 to 320 across and from 90 to 420 down.
  g.game.Place(g.room, wall, 96, 255);
  g.game.Place(g.room, wall, 324, 255);
  g.game.Place(g.room, floor, 210, 424);
  g.game.Place(g.room, floor, 210, 86);
  TestHost host;
  ASSERT_TRUE(host.Start(g.game));
  CallBuiltin("physics_particle_set_radius", {2});
  CallBuiltin("physics_particle_group_begin", {0, 0, 210, 200, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
  CallBuiltin("physics_particle_group_box", {66, 66});
  CallBuiltin("physics_particle_group_end", {});
  const int32_t count = static_cast<int32_t>(CallBuiltin("physics_particle_count", {}).Real());
  EXPECT_NEAR(count, 2000, 100);
  double firstY = 0;
  for (const b2Vec2& p : World()->particles->pos) firstY += p.y;
  for (int frame = 0; frame < 600; ++frame) {
    host.Step(1);
    for (const b2Vec2& p : World()->particles->pos) {
      const float x = p.x / 0.1f, y = p.y / 0.1f;
      ASSERT_TRUE(x > 100 && x < 320 && y > 90 && y < 420) << "frame " << frame << " at " << x << "," << y;
    }
  }
  EXPECT_EQ(CallBuiltin("physics_particle_count", {}).Real(), count);
  double y = 0, speed = 0;
  for (size_t i = 0; i < World()->particles->pos.size(); ++i) {
    y += World()->particles->pos[i].y;
    speed += World()->particles->vel[i].Length();
  }
  EXPECT_GT(y, firstY);  // sunk to the bottom
  EXPECT_LT(speed / count / 0.1 / 60, 0.5);  // settling: under half a pixel a step on average
}

namespace {
constexpr int kPW = 48, kPH = 24;
std::vector<uint32_t> g_ParticleFrame;
uint32_t g_DrawMask = 0;
ScriptValue* DrawParticles(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  CallBuiltin("physics_particle_draw", {static_cast<double>(g_DrawMask), 0, 1, 0});
  g_ParticleFrame = ReadBackRoomFrame(kPW, kPH);
  return r;
}
}  // namespace

TEST(PhysicsParticles, DrawnWithASpriteFrameSelectedByTypeMask) {
  struct Case {
    uint32_t mask;
    bool plainDrawn, wallDrawn;
  };
  const Case cases[] = {{0, true, false}, {4, true, true}, {32, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    PhysicsGame g;
    g.Room().colour = 0;
    g.Room().gravityY = 0;
    container::SpriteDesc dot;
    dot.name = "sDot";
    dot.width = dot.height = 4;
    dot.bboxRight = dot.bboxBottom = 3;
    dot.originX = dot.originY = 2;
    g.game.desc.pageEntries.push_back({0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0});
    dot.frames = {1};
    g.game.desc.sprites.push_back(dot);
    const int32_t reader = g.game.AddObject("oReader");
    g.game.On(reader, EV_DRAW, 0, g.game.AddCode("gml_DrawParticles", DrawParticles));
    g.game.Place(g.room, reader, 0, 0);
    TestHost::Options o;
    o.realDevice = true;
    TestHost host(o);
    if (!host.Start(g.game) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
    CallBuiltin("physics_particle_create", {0, 10, 10, 0, 0, 0x0000FF, 1, 0});
    CallBuiltin("physics_particle_create", {4, 30, 10, 0, 0, 0xFF0000, 1, 0});
    g_DrawMask = c.mask;
    g_ParticleFrame.clear();
    host.Step(1);
    ASSERT_EQ(g_ParticleFrame.size(), static_cast<size_t>(kPW * kPH));
    WriteBuildPicture("physics", "particles_mask_" + std::to_string(c.mask), g_ParticleFrame, kPW, kPH, false);
    const uint32_t plain = g_ParticleFrame[10 * kPW + 10] & 0xFFFFFF, wallParticle = g_ParticleFrame[10 * kPW + 30] & 0xFFFFFF;
    EXPECT_EQ(plain, c.plainDrawn ? 0xFF0000u : 0u);        // red as the frame reads back
    EXPECT_EQ(wallParticle, c.wallDrawn ? 0x0000FFu : 0u);  // blue
    EXPECT_EQ(g_ParticleFrame[10 * kPW + 20] & 0xFFFFFF, 0u);
  }
}

namespace {
// A page of four 16 x 16 quarters, each its own colour (as RGBA bytes): top left red, top right
// green, bottom left blue, bottom right yellow.
std::vector<uint8_t> QuarterPage() {
  std::vector<uint8_t> rgba(32 * 32 * 4);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t c = y < 16 ? (x < 16 ? 0xFF0000u : 0x00FF00u) : (x < 16 ? 0x0000FFu : 0xFFFF00u);
      uint8_t* p = &rgba[static_cast<size_t>((y * 32 + x) * 4)];
      p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c), p[3] = 255;
    }
  return rgba;
}
bool g_DrawExt = false;
ScriptValue* DrawQuarterParticles(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  if (g_DrawExt)
    CallBuiltin("physics_particle_draw_ext", {0, 0, 1, 0, 1, 1, 0, 0xFFFFFF, 1});
  else
    CallBuiltin("physics_particle_draw", {0, 0, 1, 0});
  g_ParticleFrame = ReadBackRoomFrame(kPW, kPH);
  return r;
}

// A group whose particles are all deleted goes at the next step: its slot is free for the next
// group made, while a group that still has particles keeps its own.
TEST(PhysicsParticles, AGroupLeftWithoutParticlesGoesAndFreesItsSlot) {
  ParticleScene s;
  const int32_t emptied = s.BoxGroup(100, 100, 10, 10);
  const int32_t kept = s.BoxGroup(300, 100, 10, 10);
  ASSERT_EQ(0, emptied);
  ASSERT_EQ(1, kept);
  const double keptMembers = s.Call("physics_particle_group_count", {kept});
  ASSERT_GT(keptMembers, 0);
  s.Call("physics_particle_delete_region_box", {100, 100, 30, 30});
  s.host.Step(1);
  EXPECT_EQ(keptMembers, s.Call("physics_particle_count", {}));
  EXPECT_EQ(nullptr, World()->ParticleGroup(emptied));
  EXPECT_EQ(keptMembers, s.Call("physics_particle_group_count", {kept}));
  EXPECT_EQ(emptied, s.BoxGroup(500, 100, 4, 4));
}

}  // namespace

// A frame that sits in the bottom right quarter of its page is drawn from there alone, by both
// drawing builtins: every corner of the quad shows that quarter's colour, none of its neighbours'.
TEST(PhysicsParticles, EachParticleShowsItsFrameFromWhereItSitsOnThePage) {
  for (bool ext : {false, true}) {
    SCOPED_TRACE(ext ? "physics_particle_draw_ext" : "physics_particle_draw");
    PhysicsGame g;
    g.Room().colour = 0;
    g.Room().gravityY = 0;
    g.game.desc.pages[0] = {0, container::EncodePng(32, 32, QuarterPage())};
    container::SpriteDesc frame;
    frame.name = "sQuarter";
    frame.width = frame.height = 16;
    frame.bboxRight = frame.bboxBottom = 15;
    frame.originX = frame.originY = 8;
    g.game.desc.pageEntries.push_back({16, 16, 16, 16, 0, 0, 16, 16, 16, 16, 0});
    frame.frames = {1};
    g.game.desc.sprites.push_back(frame);
    const int32_t reader = g.game.AddObject("oReader");
    g.game.On(reader, EV_DRAW, 0, g.game.AddCode("gml_DrawQuarterParticles", DrawQuarterParticles));
    g.game.Place(g.room, reader, 0, 0);
    TestHost::Options o;
    o.realDevice = true;
    TestHost host(o);
    if (!host.Start(g.game) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
    CallBuiltin("physics_particle_create", {0, 24, 12, 0, 0, 0xFFFFFF, 1, 0});
    g_DrawExt = ext;
    g_ParticleFrame.clear();
    host.Step(1);
    ASSERT_EQ(g_ParticleFrame.size(), static_cast<size_t>(kPW * kPH));
    WriteBuildPicture("physics", std::string("particles_quarter") + (ext ? "_ext" : ""), g_ParticleFrame, kPW, kPH, false);
    // The quad covers 16..31 across and 4..19 down; the read-back holds red in its high byte.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{17, 5}, {30, 5}, {17, 18}, {30, 18}, {24, 12}})
      EXPECT_EQ(g_ParticleFrame[static_cast<size_t>(y * kPW + x)] & 0xFFFFFF, 0xFFFF00u) << x << "," << y;
    EXPECT_EQ(g_ParticleFrame[static_cast<size_t>(12 * kPW + 14)] & 0xFFFFFF, 0u);
    EXPECT_EQ(g_ParticleFrame[static_cast<size_t>(12 * kPW + 33)] & 0xFFFFFF, 0u);
  }
}

// Every setting the table pairs with its getter for the world's particles and their groups, taken
// from the table: set away from what it holds and back, each other setting read unchanged.
TEST(PhysicsParticles, EveryPairedSettingOfTheTableKeepsWhatIsSet) {
  ParticleScene s;
  const int32_t group = s.BoxGroup(50, 50, 10, 10);
  SetGetFamily family;
  family.kind = [](const SetGetPair& p) -> std::string {
    return p.set == "physics_particle_set_group_flags" ? "group" : "world";
  };
  family.make = [group](const std::string& kind) -> std::vector<TestValue> {
    if (kind == "group") return {group};
    return {};
  };
  // A density or radius must stay above 0; the rest take the sweep's own figures.
  family.values["physics_particle_set_density"] = {TestValue(2.5)};
  family.values["physics_particle_set_radius"] = {TestValue(3.0)};
  family.values["physics_particle_set_group_flags"] = {TestValue(6.0), TestValue(0.0)};
  ExpectEachPairSetsAndReadsBack(SetGetPairsOf("physics_particle_"), family);
  EXPECT_TRUE(s.host.Errors().Empty()) << s.host.Errors().Last();
}
