// The world's particle operations in room units: particles and groups made, deleted and joined,
// the group table, the data copied into buffers, and particles drawn with a sprite frame.
#include <algorithm>
#include <cmath>

#include "gamedata/texture_page_entry.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "io/buffer.h"
#include "physics/physics_world.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"

namespace {

// Splits a colour with red in the lowest byte: 0x112233 gives 0x33, 0x22, 0x11. Alpha is expected
// from 0 to 1 and is cut, not rounded, so 0.5 becomes 127.
void ColourBytes(uint32_t colour, float alpha, uint8_t out[4]) {
  out[0] = colour & 255;
  out[1] = (colour >> 8) & 255;
  out[2] = (colour >> 16) & 255;
  out[3] = static_cast<uint8_t>(static_cast<int>(alpha * 255.0f));
}

}  // namespace

int32_t CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour, float alpha,
                                      int32_t category) {
  PhysicsParticleDef def;
  def.flags = flags;
  // Positions and speeds come in room units and are stored in Box2D units; WriteParticleData and
  // the drawing code divide by the same scale.
  def.position.Set(x * scale, y * scale);
  def.velocity.Set(vx * scale, vy * scale);
  ColourBytes(colour, alpha, def.colour);
  def.userData = category;
  return particles->Create(def);
}

void CPhysicsWorld::DeleteParticle(int32_t index) { particles->Destroy(index); }

void CPhysicsWorld::DeleteParticlesInCircle(float x, float y, float radius) {
  // The shape is centred on its own origin, and the transform passed below moves it to the place
  // in the world.
  b2CircleShape circle;
  circle.m_radius = radius * scale;
  particles->DestroyInShape(circle, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0)));
}

void CPhysicsWorld::DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight) {
  b2PolygonShape box;
  box.SetAsBox(halfWidth * scale, halfHeight * scale);
  particles->DestroyInShape(box, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0)));
}

void CPhysicsWorld::DeleteParticlesInPolygon(const std::vector<b2Vec2>& points) {
  std::vector<b2Vec2> scaled;
  // Box2D polygons hold at most 8 points by default, so later ones are dropped. The points are
  // already world positions, hence the transform below that moves nothing.
  for (size_t i = 0; i < points.size() && i < 8; ++i) scaled.push_back(scale * points[i]);
  if (!Physics_PolygonHasArea(scaled.data(), static_cast<int32_t>(scaled.size()))) return;  // holds nothing
  b2PolygonShape polygon;
  polygon.Set(scaled.data(), static_cast<int32>(scaled.size()));
  particles->DestroyInShape(polygon, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

void CPhysicsWorld::SetParticleFlags(int32_t index, uint32_t flags) {
  if (index >= 0 && index < particles->Count()) particles->flags[static_cast<size_t>(index)] = flags;
}

void CPhysicsWorld::SetParticleCategoryFlags(int32_t category, uint32_t flags) {
  // Category 0 stands for every particle, so it cannot be used to pick out only those whose
  // userData is 0.
  for (int32_t i = 0; i < particles->Count(); ++i)
    if (category == 0 || particles->userData[static_cast<size_t>(i)] == category)
      particles->flags[static_cast<size_t>(i)] = flags;
}

// Starts a group by filling pendingGroup, which the following calls share. The order is this call,
// then one that sets the shape, then any extra points, then EndParticleGroup, which makes the
// particles.
void CPhysicsWorld::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx,
                                       float vy, float angularSpeed, uint32_t colour, float alpha, float strength,
                                       int32_t category) {
  PhysicsParticleGroupDef& d = pendingGroup;
  d.flags = flags;
  d.groupFlags = groupFlags;
  d.position.Set(x * scale, y * scale);
  d.angle = -angle * PHYSICS_PI / 180.0f;
  d.linearVelocity.Set(vx * scale, vy * scale);
  d.angularVelocity = angularSpeed * PHYSICS_PI / 180.0f;
  ColourBytes(colour, alpha, d.colour);
  d.strength = strength;
  d.destroyAutomatically = true;
  d.userData = category;
}

void CPhysicsWorld::SetParticleGroupCircle(float radius) {
  auto circle = std::make_unique<b2CircleShape>();
  // The sign of the radius is dropped: -5 at scale 0.1 gives 0.5.
  circle->m_radius = std::fabs(radius * scale);
  pendingGroup.shape = std::move(circle);
  pendingGroup.polygonPoints.clear();
}

void CPhysicsWorld::SetParticleGroupBox(float halfWidth, float halfHeight) {
  auto box = std::make_unique<b2PolygonShape>();
  // A half size of 0 counts as 1 room unit, since a flat box has no area and EndParticleGroup
  // would refuse it.
  box->SetAsBox(scale * (halfWidth == 0 ? 1.0f : halfWidth), scale * (halfHeight == 0 ? 1.0f : halfHeight));
  // A box is a polygon: points added to it join its corners.
  pendingGroup.polygonPoints.assign(box->m_vertices, box->m_vertices + box->m_count);
  pendingGroup.shape = std::move(box);
}

void CPhysicsWorld::SetParticleGroupPolygon() {
  auto polygon = std::make_unique<b2PolygonShape>();
  // Left empty as a placeholder: the points gather in polygonPoints, and EndParticleGroup builds
  // the polygon.
  polygon->m_count = 0;
  polygon->m_radius = b2_polygonRadius;
  pendingGroup.shape = std::move(polygon);
  pendingGroup.polygonPoints.clear();
}

void CPhysicsWorld::AddParticleGroupPoint(float x, float y) {
  b2Shape* shape = pendingGroup.shape.get();
  // Points are taken only for a polygon and only up to 8. A box already holds its 4 corners, so it
  // has room for 4 more.
  if (!shape || shape->GetType() != b2Shape::e_polygon || pendingGroup.polygonPoints.size() >= 8) return;
  pendingGroup.polygonPoints.emplace_back(x * scale, y * scale);
}

// Reuses the first empty slot, else enlarges the table and returns the old size, which is the
// first new slot. The sizes run 0, 1, 3, 6, 10, so each step adds at least one slot.
int32_t CPhysicsWorld::AllocParticleGroupSlot() {
  for (size_t i = 0; i < groupSlots.size(); ++i)
    if (!groupSlots[i]) return static_cast<int32_t>(i);
  const auto capacity = static_cast<int32_t>(groupSlots.size());
  groupSlots.resize(static_cast<size_t>((capacity * 3 + 3) / 2), nullptr);
  return capacity;
}

int32_t CPhysicsWorld::EndParticleGroup() {
  PhysicsParticleGroupDef& d = pendingGroup;
  if (d.shape && d.shape->GetType() == b2Shape::e_polygon) {
    // Box2D needs three points around an area for a hull; with fewer the group holds nothing.
    if (!Physics_PolygonHasArea(d.polygonPoints.data(), static_cast<int32_t>(d.polygonPoints.size()))) return -1;
    // Boxes come through here as well: their hull is built again from the corners and any points
    // added since. A circle goes to CreateGroup as it is.
    auto polygon = std::make_unique<b2PolygonShape>();
    polygon->Set(d.polygonPoints.data(), static_cast<int32>(d.polygonPoints.size()));
    d.shape = std::move(polygon);
  }
  PhysicsParticleGroup* g = particles->CreateGroup(d);
  if (!g) return -1;
  // The slot is taken only after the group exists, so a failed creation uses none up.
  const int32_t slot = AllocParticleGroupSlot();
  groupSlots[static_cast<size_t>(slot)] = g;
  return slot;
}

// Null for a slot that is out of range or empty, which lets the callers check both cases at once.
PhysicsParticleGroup* CPhysicsWorld::ParticleGroup(int32_t slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < groupSlots.size() ? groupSlots[static_cast<size_t>(slot)] : nullptr;
}

void CPhysicsWorld::JoinParticleGroups(int32_t a, int32_t b) {
  PhysicsParticleGroup* ga = ParticleGroup(a);
  PhysicsParticleGroup* gb = ParticleGroup(b);
  // A group cannot be joined to itself, and a missing group on either side makes the call do
  // nothing.
  if (!ga || !gb || ga == gb) return;
  particles->JoinGroups(ga, gb);
}

void CPhysicsWorld::DeleteParticleGroup(int32_t slot) {
  PhysicsParticleGroup* g = ParticleGroup(slot);
  if (!g) return;
  particles->DestroyGroupParticles(g);
  // The emptied slot may be given to a later group, so a script must not keep using the number.
  groupSlots[static_cast<size_t>(slot)] = nullptr;
}

// Writes particles from first up to but not including end. The flags choose the fields, which
// always come in the same order; with all five set, each particle takes seven values of four
// bytes. A reader must use the same flags to find its way.
void CPhysicsWorld::WriteParticleData(IBuffer* buffer, uint32_t flags, int32_t first, int32_t end) {
  const int32_t count = particles->Count();
  // A range that does not fit is refused as a whole and not shortened. Equal first and end are
  // allowed and write no data.
  if (first < 0 || first >= count || end < first || end > count) return;
  const int32_t start = buffer->position;
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  auto put = [&](BufferDataType type, double value) {
    ScriptValue_SetReal(&v, value);
    buffer->Write(type, &v);
  };
  for (int32_t i = first; i < end; ++i) {
    const auto k = static_cast<size_t>(i);
    if (flags & 1) put(BufferDataType::U32, particles->flags[k]);
    if (flags & 2) {
      put(BufferDataType::F32, particles->pos[k].x / scale);
      put(BufferDataType::F32, particles->pos[k].y / scale);
    }
    if (flags & 4) {
      put(BufferDataType::F32, particles->vel[k].x / scale);
      put(BufferDataType::F32, particles->vel[k].y / scale);
    }
    if (flags & 8) {
      const uint32_t c = particles->colour[k];
      const uint32_t red = c & 255, green = (c >> 8) & 255, blue = (c >> 16) & 255, alpha = c >> 24;
      // Red and blue change places while green and alpha stay: 0xFF112233 is written as
      // 0xFF332211.
      put(BufferDataType::U32, alpha << 24 | red << 16 | green << 8 | blue);
    }
    if (flags & 16) put(BufferDataType::S32, particles->userData[k]);
  }
  ScriptValue_Release(&v);
  // The position goes back to where writing began, so the data can be read straight away.
  buffer->Seek(0, start);
}

namespace {

// A sprite frame as the particles draw it: its page entry, texture and texture coordinates.
struct ParticleFrame {
  CSprite* sprite;
  TexturePageEntry* entry;
  CTexture* texture;
  float u0, v0, u1, v1;
};

// False when the frame cannot be drawn.
bool Frame(int32_t sprite, int32_t subimage, ParticleFrame* f) {
  f->sprite = SpriteTable_Get(sprite);
  if (!f->sprite) return false;
  TexturePageEntry* e = f->entry = f->sprite->GetTexturePageEntry(subimage);
  if (!e) return false;
  const TextureSlot* slot = GR_Texture_Slot(e->texture);
  if (!slot || !slot->texture) return false;
  // A zero size is raised to 1 in the page entry itself, not in a copy, so the change outlasts
  // this call.
  if (e->targetWidth == 0) e->targetWidth = 1;
  if (e->targetHeight == 0) e->targetHeight = 1;
  f->texture = slot->texture;
  // Texture coordinates are page pixels times the slot's scale: x 64 with a scale of 1/256 gives
  // 0.25.
  f->u0 = e->sourceX * slot->uScale;
  f->v0 = e->sourceY * slot->vScale;
  f->u1 = (e->sourceX + e->sourceWidth) * slot->uScale;
  f->v1 = (e->sourceY + e->sourceHeight) * slot->vScale;
  return true;
}

bool Selected(const CPhysicsParticleSystem& p, size_t i, uint32_t typeMask, int32_t category) {
  // A particle without flags passes every mask; otherwise one shared bit is enough, so flags 6
  // pass mask 2. Category 0 accepts all categories.
  return (p.flags[i] == 0 || (p.flags[i] & typeMask) != 0) && (category == 0 || p.userData[i] == category);
}

}  // namespace

void CPhysicsWorld::DrawParticles(uint32_t typeMask, int32_t category, int32_t sprite, int32_t subimage) {
  ParticleFrame f;
  if (!Frame(sprite, subimage, &f)) return;
  const TexturePageEntry* e = f.entry;
  const CSprite* s = f.sprite;
  const CPhysicsParticleSystem& p = *particles;
  // The frame's offset from the particle: targetX 2 with originX 16 puts the left side 14 units to
  // the left of it.
  const float left = static_cast<float>(e->targetX - s->originX), top = static_cast<float>(e->targetY - s->originY);
  for (size_t i = 0; i < p.pos.size(); ++i) {
    if (!Selected(p, i, typeMask, category)) continue;
    const float px = p.pos[i].x / scale, py = p.pos[i].y / scale;
    const float x1 = px + left, y1 = py + top, x2 = x1 + e->targetWidth, y2 = y1 + e->targetHeight;
    const uint32_t c = p.colour[i];
    // Particle colours have red in the lowest byte, while the vertex colour has blue there, so the
    // two are exchanged.
    const uint32_t vertex = (c >> 24) << 24 | (c & 255) << 16 | ((c >> 8) & 255) << 8 | ((c >> 16) & 255);
    const uint32_t colours[4] = {vertex, vertex, vertex, vertex};
    GR_Batch_AddQuad(f.texture, {x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, f.u0, f.v0, f.u1, f.v1, colours);
  }
}

void CPhysicsWorld::DrawParticlesExt(uint32_t typeMask, int32_t category, int32_t sprite, int32_t subimage,
                                     float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  ParticleFrame f;
  if (!Frame(sprite, subimage, &f)) return;
  const TexturePageEntry* e = f.entry;
  const CSprite* s = f.sprite;
  const CPhysicsParticleSystem& p = *particles;
  // The offsets are scaled about the sprite's origin, so a negative scale mirrors the frame around
  // the particle.
  const float left = (e->targetX - s->originX) * xscale, top = (e->targetY - s->originY) * yscale;
  const float right = left + xscale * e->targetWidth, bottom = top + yscale * e->targetHeight;
  // Clamped so that alpha fits its byte: 1.5 gives 382, which becomes 255. This alpha and colour
  // apply to every quad; the particles' own colours are not used here.
  const int a = std::min(255, std::max(0, static_cast<int>(alpha * 255.0f)));
  const uint32_t vertex =
      static_cast<uint32_t>(a) << 24 | (colour & 255) << 16 | (colour & 0xFF00) | ((colour >> 16) & 255);
  const uint32_t colours[4] = {vertex, vertex, vertex, vertex};
  const float c = std::cos(angle), sn = std::sin(angle);
  // The angle is in radians. Below 0.001 the corners are only shifted, without the rotation.
  const bool turned = std::fabs(angle) >= 0.001f;
  for (size_t i = 0; i < p.pos.size(); ++i) {
    if (!Selected(p, i, typeMask, category)) continue;
    const float px = p.pos[i].x / scale, py = p.pos[i].y / scale;
    auto place = [&](float ox, float oy) -> QuadPoint {
      if (!turned) return {px + ox, py + oy};
      // Turns the corner about the particle. At a quarter turn the offset (10,0) becomes (0,-10),
      // which is anti-clockwise when y points down.
      return {px + ox * c + oy * sn, py + oy * c - ox * sn};
    };
    GR_Batch_AddQuad(f.texture, place(left, top), place(right, top), place(right, bottom), place(left, bottom), f.u0,
                     f.v0, f.u1, f.v1, colours);
  }
}
