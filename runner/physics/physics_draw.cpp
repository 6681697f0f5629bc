/*
 * Draws physics shapes and joints as lines, triangles and ellipses in room units. For a whole
 * world, CPhysicsWorld::DrawDebug translates the flags and starts Box2D's debug pass, which calls
 * back into CPhysicsDebugRender; that sets a colour and divides each coordinate by the world's
 * scale. CPhysicsBody::DrawDebug works without those callbacks: it walks one body's fixtures and
 * joints, uses the factor its caller passes, and draws in the colour already set. Colours set here
 * are not restored afterwards.
 */
#include "physics/physics_draw.h"

#include <cmath>

#include "graphics/draw_colour.h"
#include "graphics/shapes.h"
#include "physics/physics_world.h"

namespace {

// Expects a component from 0 to 1 and cuts off the fraction: 0.5 gives 127.
uint8_t Byte(float c) { return static_cast<uint8_t>(static_cast<int>(c * 255.0f)); }

void SetColour(const b2Color& c) { F_DrawSetColour(Colour_FromRGBBytes(Byte(c.r), Byte(c.g), Byte(c.b))); }

}  // namespace

// World lengths are room lengths times the scale, so drawing multiplies by its inverse: a scale of
// 0.1 gives 10.
float CPhysicsDebugRender::Inverse() const { return 1.0f / world_->scale; }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  SetColour(colour);
  const float k = Inverse();
  for (int32 i = 0; i < count; ++i) {
    const b2Vec2& a = v[i];
    // The remainder closes the outline: with 4 corners, the last edge runs from 3 back to 0.
    const b2Vec2& b = v[(i + 1) % count];
    GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
  }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
  SetColour(colour);
  const float k = Inverse();
  // A fan around corner 0, which is enough because Box2D polygons are convex: 5 corners give the
  // triangles 0-1-2, 0-2-3 and 0-3-4.
  for (int32 i = 1; i + 1 < count; ++i)
    GR_Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float r, const b2Color& colour) {
  SetColour(colour);
  const float k = Inverse();
  GR_Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float r, const b2Vec2&, const b2Color& colour) {
  SetColour(colour);
  const float k = Inverse();
  GR_Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
  SetColour(colour);
  const float k = Inverse();
  GR_Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
  const float k = Inverse();
  const b2Vec2 p = xf.p;
  // The axes are 0.4 world units long, so their drawn length depends on the scale: 4 at a scale of
  // 0.1.
  const b2Vec2 ax = p + 0.4f * xf.q.GetXAxis();
  const b2Vec2 ay = p + 0.4f * xf.q.GetYAxis();
  F_DrawSetColour(255);
  GR_Draw_Line(p.x * k, p.y * k, ax.x * k, ax.y * k);
  F_DrawSetColour(0xff0000);
  GR_Draw_Line(p.x * k, p.y * k, ay.x * k, ay.y * k);
}

// Box2D 2.4 draws contact points through this slot, which the runner's flags never ask for.
void CPhysicsDebugRender::DrawPoint(const b2Vec2&, float, const b2Color&) {}

// The bits are mapped one by one because the two layouts differ: 4 asks for centres of mass here
// but for bounding boxes in Box2D. Bits not listed are dropped.
uint32_t Physics_DrawFlags(uint32_t f) {
  uint32_t out = 0;
  if (f & 1) out |= b2Draw::e_shapeBit;
  if (f & 2) out |= b2Draw::e_jointBit;
  if (f & 4) out |= b2Draw::e_centerOfMassBit;
  if (f & 8) out |= b2Draw::e_aabbBit;
  if (f & 64) out |= b2Draw::e_pairBit;
  return out;
}

void CPhysicsWorld::DrawDebug(uint32_t flags) {
  debugRender->SetFlags(Physics_DrawFlags(flags));
  world->DebugDraw();
  // With the flags cleared, the renderer asks for nothing until the next call sets them again.
  debugRender->SetFlags(0);
}

void CPhysicsBody::DrawDebug(float k) {
  const b2Vec2 p = body->GetPosition();
  const float a = body->GetAngle();
  const float c = std::cos(a), s = std::sin(a);
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_circle) {
      const float r = shape->m_radius;
      GR_Draw_Ellipse((p.x - r) * k, (p.y - r) * k, (p.x + r) * k, (p.y + r) * k, true);
    } else if (shape->GetType() == b2Shape::e_polygon) {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      for (int32 i = 0; i < poly->m_count; ++i) {
        const b2Vec2 u = poly->m_vertices[i], v = poly->m_vertices[(i + 1) % poly->m_count];
        // Each corner is rotated by the body's angle and then moved to its position: at 90
        // degrees, (1, 0) becomes (0, 1) before the move.
        GR_Draw_Line((p.x + u.x * c - u.y * s) * k, (p.y + u.x * s + u.y * c) * k, (p.x + v.x * c - v.y * s) * k,
                     (p.y + v.x * s + v.y * c) * k);
      }
    }
  }
  for (b2JointEdge* e = body->GetJointList(); e; e = e->next) {
    b2Joint* j = e->joint;
    const b2Vec2 a1 = j->GetAnchorA(), a2 = j->GetAnchorB();
    switch (j->GetType()) {
      case e_revoluteJoint:
        // The offset of 2 is added after scaling, so the cross keeps its size at any scale.
        GR_Draw_Line(a1.x * k - 2, a1.y * k - 2, a1.x * k + 2, a1.y * k + 2);
        GR_Draw_Line(a1.x * k - 2, a1.y * k + 2, a1.x * k + 2, a1.y * k - 2);
        break;
      case e_prismaticJoint: GR_Draw_Line(a1.x * k, a1.y * k, p.x * k, p.y * k); break;
      case e_distanceJoint: GR_Draw_Line(a1.x * k, a1.y * k, a2.x * k, a2.y * k); break;
      case e_pulleyJoint: {
        auto* pj = static_cast<b2PulleyJoint*>(j);
        // The body may be either end of the pulley, so its own anchor is paired with the ground
        // anchor of the same side.
        const bool sideA = j->GetBodyA() == body;
        const b2Vec2 mine = sideA ? a1 : a2;
        const b2Vec2 ground = sideA ? pj->GetGroundAnchorA() : pj->GetGroundAnchorB();
        GR_Draw_Line(mine.x * k, mine.y * k, ground.x * k, ground.y * k);
        const b2Vec2 ga = pj->GetGroundAnchorA(), gb = pj->GetGroundAnchorB();
        GR_Draw_Line(ga.x * k, ga.y * k, gb.x * k, gb.y * k);
        break;
      }
      default: break;
    }
  }
}
