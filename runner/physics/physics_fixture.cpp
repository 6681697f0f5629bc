// Fixture records: the shapes scripts describe before binding them to instances.
// Open chains get ghost vertices.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "core/run_error.h"
#include "object/instance.h"
#include "physics/physics_world.h"
#include "room/game_object.h"
#include "room/object_table.h"

namespace {

// Owns the fixture records by id. Each record sits behind a unique_ptr, so a pointer from
// PhysicsFixture_Find stays good while other records come and go, and ends with its own record.
std::map<int32_t, std::unique_ptr<CPhysicsFixture>> g_Fixtures;
int32_t g_NextFixtureId = 1;

// Gives an empty string when there is no instance or no name, since a null pointer must not reach
// the %s of an error message.
const char* ObjectName(const CInstance* in) {
  const char* name = in ? ObjectTable_GetName(in->object_index) : nullptr;
  return name ? name : "";
}

}  // namespace

// Density 0 adds no mass to a body, and group 0 leaves Box2D to filter collisions by category and
// mask alone.
CPhysicsFixture::CPhysicsFixture() {
  def.friction = 0.2f;
  def.restitution = 0;
  def.density = 0;
  def.isSensor = false;
  def.filter.groupIndex = 0;
}

CPhysicsFixture::~CPhysicsFixture() = default;

namespace {
// Every shape setter calls this first, so a record holds one shape at a time. A pointCapacity of 0
// marks a shape that is complete without points, such as a circle or a box.
void ClearShape(CPhysicsFixture* f) {
  f->shape.reset();
  f->points.clear();
  f->points.shrink_to_fit();
  f->pointCapacity = 0;
}
}  // namespace

void CPhysicsFixture::SetCircle(float radius) {
  ClearShape(this);
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_radius = radius;
  shape = std::move(circle);
}

void CPhysicsFixture::SetBox(float halfWidth, float halfHeight) {
  ClearShape(this);
  auto box = std::make_unique<b2PolygonShape>();
  box->SetAsBox(halfWidth, halfHeight);
  shape = std::move(box);
}

void CPhysicsFixture::SetEdge(float x1, float y1, float x2, float y2) {
  ClearShape(this);
  auto edge = std::make_unique<b2EdgeShape>();
  edge->SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
  shape = std::move(edge);
  points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
  pointCapacity = 2;
}

// The polygon is only a placeholder that gives the record its type. Its corners gather in points,
// and PrepareShape builds the real hull from them.
void CPhysicsFixture::SetPolygon() {
  ClearShape(this);
  auto polygon = std::make_unique<b2PolygonShape>();
  polygon->m_count = 0;
  polygon->m_radius = b2_polygonRadius;
  shape = std::move(polygon);
  points.reserve(8);
  pointCapacity = 8;
}

void CPhysicsFixture::SetChain(bool closed) {
  ClearShape(this);
  shape = std::make_unique<b2ChainShape>();
  points.reserve(8);
  pointCapacity = 8;
  chainClosed = closed;
}

bool CPhysicsFixture::AddPoint(float x, float y) {
  if (!shape) return false;
  // A box is also of type e_polygon. Its pointCapacity of 0 is what keeps points from being added
  // to it.
  if (shape->GetType() == b2Shape::e_polygon && pointCapacity > 0) {
    if (points.size() >= 8) return false;
    points.emplace_back(x, y);
    return CheckConvex();
  }
  if (shape->GetType() == b2Shape::e_chain) {
    // Chains have no upper limit: the capacity grows by half when it is full, from 8 to 12 to 18.
    if (static_cast<int32_t>(points.size()) == pointCapacity) pointCapacity = pointCapacity * 3 / 2;
    points.emplace_back(x, y);
    return true;
  }
  return false;
}

bool CPhysicsFixture::CheckConvex() {
  const size_t n = points.size();
  if (n < 3) return true;
  for (size_t i = 0; i < n; ++i) {
    // For each edge from a to b, every other point must lie on its inner side. With (0,0), (1,0),
    // (1,1) the first edge gives 1*1 - 1*0 = 1, which passes; the same points in reverse order
    // give -1 and raise the error. The small negative bound lets points on a straight line
    // through.
    const b2Vec2 a = points[i], b = points[(i + 1) % n];
    for (size_t k = 0; k < n; ++k) {
      if (k == i || k == (i + 1) % n) continue;
      const b2Vec2 p = points[k];
      const float dy = p.y - a.y, bx = b.x - a.x, dx = p.x - a.x, by = b.y - a.y;
      if (dy * bx - dx * by <= -1e-5f) {
        RunError_Fatal("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", id);
        return false;
      }
    }
  }
  return true;
}

void CPhysicsFixture::PrepareShape(CInstance* instance) {
  // Circles and boxes leave here untouched. An edge has points but matches neither branch below,
  // so it keeps the shape SetEdge made.
  if (!shape || pointCapacity == 0) return;
  if (shape->GetType() == b2Shape::e_polygon) {
    if (!Physics_PolygonHasArea(points.data(), static_cast<int32_t>(points.size()))) {
      RunError_Fatal("Too few vertices in polygon shape fixture for %s", ObjectName(instance));
      return;
    }
    // The hull is built from points, which stay in the record, so preparing the same fixture again
    // starts from the same input.
    auto polygon = std::make_unique<b2PolygonShape>();
    polygon->Set(points.data(), static_cast<int32>(points.size()));
    shape = std::move(polygon);
  } else if (shape->GetType() == b2Shape::e_chain) {
    const int32 n = static_cast<int32>(points.size());
    auto chain = std::make_unique<b2ChainShape>();
    if (chainClosed) {
      // A loop needs three points and an open chain two; with fewer, the empty chain from SetChain
      // stays in place.
      if (n < 3) return;
      chain->CreateLoop(points.data(), n);
    } else {
      if (n < 2) return;
      // Box2D 2.4 wants the ghost vertices beyond each end: the end edges carried on straight.
      const b2Vec2 before = 2.0f * points[0] - points[1];
      // For points (0,0) and (10,0) the ghosts are (-10,0) and (20,0), so a body sliding over an
      // end meets no corner there.
      const b2Vec2 after = 2.0f * points[static_cast<size_t>(n - 1)] - points[static_cast<size_t>(n - 2)];
      chain->CreateChain(points.data(), n, before, after);
    }
    shape = std::move(chain);
  }
}

bool Physics_PolygonHasArea(const b2Vec2* points, int32_t count) {
  // Points closer than half of b2_linearSlop count as one, as they do when b2PolygonShape::Set
  // builds its hull.
  const float weld = 0.5f * b2_linearSlop;
  std::vector<b2Vec2> kept;
  for (int32_t i = 0; i < count && i < b2_maxPolygonVertices; ++i) {
    bool apart = true;
    for (const b2Vec2& k : kept) apart = apart && b2DistanceSquared(points[i], k) >= weld * weld;
    if (apart) kept.push_back(points[i]);
  }
  if (kept.size() < 3) return false;
  // Twice the area of the hull: the largest triangle of the points bounds it from below, and a
  // hull of more than a sliver is well inside what the library takes.
  float largest = 0;
  for (size_t a = 0; a < kept.size(); ++a)
    for (size_t b = a + 1; b < kept.size(); ++b)
      for (size_t c = b + 1; c < kept.size(); ++c)
        largest = std::max(largest, std::fabs(b2Cross(kept[b] - kept[a], kept[c] - kept[a])));
  return largest > 16.0f * b2_epsilon;
}

CPhysicsFixture* PhysicsFixture_Create() {
  auto fixture = std::make_unique<CPhysicsFixture>();
  // Ids start at 1 and only go up, and PhysicsFixture_FreeAll does not reset the counter, so an
  // old id never finds a newer record.
  fixture->id = g_NextFixtureId++;
  CPhysicsFixture* out = fixture.get();
  g_Fixtures[out->id] = std::move(fixture);
  return out;
}

CPhysicsFixture* PhysicsFixture_Find(int32_t id) {
  auto it = g_Fixtures.find(id);
  return it == g_Fixtures.end() ? nullptr : it->second.get();
}

bool PhysicsFixture_Delete(int32_t id) { return g_Fixtures.erase(id) > 0; }

void PhysicsFixture_FreeAll() { g_Fixtures.clear(); }
