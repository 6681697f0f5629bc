/*
 * Poses a skeleton from shared, read-only data and derives world geometry from it. Animations
 * write local bone values, slot colours and attachments; UpdateWorldTransform then turns the local
 * values into world matrices, which the vertex and bounds code reads. The usual order is therefore
 * to advance the animation state, apply it, update the world transform, and only then compute
 * vertices or bounds. Bones, slots and track entries point into the data without owning it, so the
 * data must outlive them and its arrays must not be reallocated.
 */
#include "skeleton/skeleton.h"

#include <algorithm>
#include <cmath>

namespace skel {

namespace {

constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadDeg = 180.0f / 3.14159265358979323846f;

// An angle difference brought into [-180, 180).
float WrapDegrees(float d) { return d - 360.0f * std::floor((d + 180.0f) / 360.0f); }

}  // namespace

// The bone's x axis in world space is the column (a, c), so a 0 and c 1 give 90 degrees.
float Bone::WorldRotation() const { return std::atan2(c, a) * kRadDeg; }
// The length of the axis is never negative, so a mirrored bone reports the same scale as an
// unmirrored one.
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

Skeleton::Skeleton(const SkeletonData* data) : data(data) {
  bones.resize(data->bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    bones[i].data = &data->bones[i];
    bones[i].parent = data->bones[i].parent;
  }
  slots.resize(data->slots.size());
  for (size_t i = 0; i < slots.size(); ++i) slots[i].data = &data->slots[i];
  // Needs the data pointers set above. No skin is chosen yet, so attachments come from the default
  // skin.
  SetToSetupPose();
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& bone : bones) {
    bone.x = bone.data->x;
    bone.y = bone.data->y;
    bone.rotation = bone.data->rotation;
    bone.scale_x = bone.data->scale_x;
    bone.scale_y = bone.data->scale_y;
  }
}

void Skeleton::SetSlotsToSetupPose() {
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i].color = slots[i].data->color;
    const std::string& name = slots[i].data->attachment;
    // Looked up through the current skin, so a reset keeps the skin and restores only the setup
    // names. An empty name means the slot shows nothing.
    slots[i].attachment = name.empty() ? nullptr : GetAttachment(int32_t(i), name);
  }
}

// Makes one pass in array order, reading each parent's finished matrix, so a parent has to come
// before its children. Local values changed later have no effect on the world transform until this
// runs again.
void Skeleton::UpdateWorldTransform() {
  const float fx = flip_x ? -1.0f : 1.0f;
  // A flip on a downward y axis cancels out, leaving y unmirrored.
  const float fy = (flip_y != y_down) ? -1.0f : 1.0f;
  for (Bone& bone : bones) {
    const float r = bone.rotation * kDegRad;
    const float cs = std::cos(r), sn = std::sin(r);
    // The local matrix scales first and then rotates. A rotation of 90 with scale_x 2 sends the x
    // axis to (0, 2).
    const float la = cs * bone.scale_x, lb = -sn * bone.scale_y, lc = sn * bone.scale_x, ld = cs * bone.scale_y;
    if (bone.parent < 0) {
      bone.a = fx * la, bone.b = fx * lb, bone.c = fy * lc, bone.d = fy * ld;
      // The mirror applies to the root's own offset but not to the skeleton's position, so
      // flipping turns the figure about that position.
      bone.world_x = fx * bone.x + x;
      bone.world_y = fy * bone.y + y;
      continue;
    }
    const Bone& p = bones[size_t(bone.parent)];
    // The position uses the parent's full matrix even when the bone inherits neither rotation nor
    // scale; those flags affect only the axes below.
    bone.world_x = p.a * bone.x + p.b * bone.y + p.world_x;
    bone.world_y = p.c * bone.x + p.d * bone.y + p.world_y;
    const bool rot = bone.data->inherit_rotation, scl = bone.data->inherit_scale;
    float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    if (rot && !scl) {
      // The parent's rotation (and any mirror) without its scale.
      const float sx = std::sqrt(pa * pa + pc * pc), sy = std::sqrt(pb * pb + pd * pd);
      // A parent axis (0, 2) becomes (0, 1). An axis of length zero is left alone to avoid
      // dividing by zero.
      if (sx > 0) pa /= sx, pc /= sx;
      if (sy > 0) pb /= sy, pd /= sy;
    } else if (!rot) {
      // The skeleton's mirror, with the parent's scale along the bone's own axes when scale is inherited.
      const float sx = scl ? p.WorldScaleX() : 1.0f, sy = scl ? p.WorldScaleY() : 1.0f;
      pa = fx * sx, pb = 0, pc = 0, pd = fy * sy;
    }
    bone.a = pa * la + pb * lc;
    bone.b = pa * lb + pb * ld;
    bone.c = pc * la + pd * lc;
    bone.d = pc * lb + pd * ld;
  }
}

// An index past the last skin is ignored. A negative one clears the skin but leaves the
// attachments now shown in place.
void Skeleton::SetSkin(int32_t skin_index) {
  if (skin_index >= int32_t(data->skins.size())) return;
  if (skin_index >= 0) {
    const Skin& next = data->skins[size_t(skin_index)];
    if (skin >= 0) {
      const Skin& old = data->skins[size_t(skin)];
      for (size_t i = 0; i < slots.size(); ++i) {
        Attachment* current = slots[i].attachment;
        if (!current) continue;
        for (const auto& [key, att] : old.attachments) {
          // The slot holds only a pointer, so the old skin is searched by address to recover the
          // name. Attachments from elsewhere, such as the default skin, match nothing and stay.
          if (key.first != int32_t(i) || att.get() != current) continue;
          // When the new skin lacks the name, the slot goes on showing the old skin's attachment.
          if (Attachment* replacement = next.Find(key.first, key.second)) slots[i].attachment = replacement;
          break;
        }
      }
    } else {
      for (size_t i = 0; i < slots.size(); ++i) {
        const std::string& name = slots[i].data->attachment;
        if (name.empty()) continue;
        // Only setup attachments the new skin provides are put in; the other slots keep what they
        // show.
        if (Attachment* att = next.Find(int32_t(i), name)) slots[i].attachment = att;
      }
    }
  }
  skin = skin_index;
}

Attachment* Skeleton::GetAttachment(int32_t slot, const std::string& name) const {
  if (skin >= 0)
    if (Attachment* att = data->skins[size_t(skin)].Find(slot, name)) return att;
  if (data->default_skin >= 0) return data->skins[size_t(data->default_skin)].Find(slot, name);
  return nullptr;
}

Bone* Skeleton::FindBone(const std::string& name) {
  const int32_t i = data->FindBone(name);
  // Points into the bones vector, so it is valid only while that vector is not resized.
  return i < 0 ? nullptr : &bones[size_t(i)];
}

void Attachment_ComputeWorldVertices(const Attachment& att, const Skeleton& skeleton, const Slot& slot,
                                     std::vector<float>* out) {
  out->clear();
  // Regions and unweighted vertices follow the slot's bone. Weighted vertices name their own bones
  // and ignore it.
  const Bone& bone = skeleton.bones[size_t(slot.data->bone)];
  auto place = [&](const Bone& b, float px, float py) {
    out->push_back(b.a * px + b.b * py + b.world_x);
    out->push_back(b.c * px + b.d * py + b.world_y);
  };
  if (att.type == AttachmentType::kRegion) {
    for (int i = 0; i < 4; ++i) place(bone, att.offset[i * 2], att.offset[i * 2 + 1]);
    return;
  }
  const VertexSet& v = att.vertices;
  if (!v.weighted) {
    for (size_t i = 0; i + 1 < v.plain.size(); i += 2) place(bone, v.plain[i], v.plain[i + 1]);
    return;
  }
  // Influences lie in one flat list, so k runs on across vertices while each count says how many
  // belong to the next vertex.
  size_t k = 0;
  for (int32_t count : v.counts) {
    float wx = 0, wy = 0;
    for (int32_t j = 0; j < count; ++j, ++k) {
      const VertexSet::Influence& in = v.influences[k];
      const Bone& b = skeleton.bones[size_t(in.bone)];
      // Each influence holds the vertex in its own bone's space. World x values of 0 and 8 with
      // weights 0.25 and 0.75 blend to 6. The weights are used as given, without being normalized.
      wx += (b.a * in.x + b.b * in.y + b.world_x) * in.weight;
      wy += (b.c * in.x + b.d * in.y + b.world_y) * in.weight;
    }
    out->push_back(wx);
    out->push_back(wy);
  }
}

// Takes a snapshot that does not follow later pose changes. Slots without a bounding box add
// nothing, so a polygon's index is not its slot's index.
void SkeletonBounds::Update(const Skeleton& skeleton) {
  polygons.clear();
  std::vector<float> verts;
  for (const Slot& slot : skeleton.slots) {
    if (!slot.attachment || slot.attachment->type != AttachmentType::kBoundingBox) continue;
    Attachment_ComputeWorldVertices(*slot.attachment, skeleton, slot, &verts);
    // Keeps out polygons without a point, so that n - 1 in the queries cannot wrap below zero.
    if (verts.size() < 2) continue;
    polygons.push_back(verts);
  }
  min_x = min_y = max_x = max_y = 0;
  bool first = true;
  for (const auto& poly : polygons) {
    for (size_t i = 0; i + 1 < poly.size(); i += 2) {
      // The first point seeds the box, so polygons spanning 100 to 200 give a minimum of 100 and
      // not 0. With no polygons the box stays all zero.
      if (first) {
        min_x = max_x = poly[i];
        min_y = max_y = poly[i + 1];
        first = false;
      }
      min_x = std::min(min_x, poly[i]);
      max_x = std::max(max_x, poly[i]);
      min_y = std::min(min_y, poly[i + 1]);
      max_y = std::max(max_y, poly[i + 1]);
    }
  }
}

int32_t SkeletonBounds::ContainsPoint(float px, float py) const {
  for (size_t p = 0; p < polygons.size(); ++p) {
    const auto& v = polygons[p];
    const size_t n = v.size() / 2;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = v[i * 2], yi = v[i * 2 + 1], xj = v[j * 2], yj = v[j * 2 + 1];
      // Counts edges crossed by a ray going right. For a square from 0 to 10 and the point (5, 5),
      // only the right edge toggles, so the point is inside. The first test holds only when yi and
      // yj differ, which rules out a division by zero.
      if ((yi < py) != (yj < py) && px < xi + (py - yi) / (yj - yi) * (xj - xi)) inside = !inside;
    }
    if (inside) return int32_t(p);
  }
  return -1;
}

// Tests edges only, so a segment lying wholly inside a polygon without touching its outline
// returns -1.
int32_t SkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
  auto cross = [](float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  };
  auto on = [](float a, float b, float c) { return std::min(a, b) <= c && c <= std::max(a, b); };
  for (size_t p = 0; p < polygons.size(); ++p) {
    const auto& v = polygons[p];
    const size_t n = v.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float x3 = v[j * 2], y3 = v[j * 2 + 1], x4 = v[i * 2], y4 = v[i * 2 + 1];
      const float d1 = cross(x3, y3, x4, y4, x1, y1), d2 = cross(x3, y3, x4, y4, x2, y2);
      const float d3 = cross(x1, y1, x2, y2, x3, y3), d4 = cross(x1, y1, x2, y2, x4, y4);
      // A proper crossing needs each segment's ends to lie strictly on opposite sides of the
      // other's line.
      if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return int32_t(p);
      // Touching ends and collinear overlaps count as crossing.
      if ((d1 == 0 && on(x3, x4, x1) && on(y3, y4, y1)) || (d2 == 0 && on(x3, x4, x2) && on(y3, y4, y2)) ||
          (d3 == 0 && on(x1, x2, x3) && on(y1, y2, y3)) || (d4 == 0 && on(x1, x2, x4) && on(y1, y2, y4)))
        return int32_t(p);
    }
  }
  return -1;
}

void Animation_Apply(const Animation& anim, Skeleton* skeleton, float time, bool loop, float alpha) {
  // A looped time equal to the duration wraps to 0, so the first frame shows again. Without
  // looping, times past the last key hold its value.
  if (loop && anim.duration > 0) time = std::fmod(time, anim.duration);
  for (const Timeline& tl : anim.timelines) {
    // Before its first key a timeline changes nothing, and the skeleton keeps the value it has.
    if (tl.times.empty() || time < tl.times[0]) continue;
    // The last key at or before the time.
    const size_t key = size_t(std::upper_bound(tl.times.begin(), tl.times.end(), time) - tl.times.begin()) - 1;
    const size_t w = size_t(tl.Width());
    float val[4] = {0, 0, 0, 0};
    if (w > 0) {
      const float* v0 = &tl.values[key * w];
      if (key + 1 < tl.times.size() && tl.times[key + 1] > tl.times[key]) {
        const float* v1 = &tl.values[(key + 1) * w];
        const float p = tl.curves[key].Apply((time - tl.times[key]) / (tl.times[key + 1] - tl.times[key]));
        for (size_t i = 0; i < w; ++i) {
          // Rotation keys turn the short way round.
          const float delta = tl.type == TimelineType::kRotate ? WrapDegrees(v1[i] - v0[i]) : v1[i] - v0[i];
          // From 350 to 10 degrees the wrapped delta is 20, so halfway gives 360, the same as 0,
          // and not 180.
          val[i] = v0[i] + delta * p;
        }
      } else {
        for (size_t i = 0; i < w; ++i) val[i] = v0[i];
      }
    }
    switch (tl.type) {
      case TimelineType::kRotate: {
        Bone& bone = skeleton->bones[size_t(tl.target)];
        // Rotation and translation keys are offsets from the setup pose, and scale keys are
        // factors of it. Colour keys replace the colour outright.
        const float target = bone.data->rotation + val[0];
        if (alpha >= 1)
          bone.rotation = target;
        else
          bone.rotation += WrapDegrees(target - bone.rotation) * alpha;
        break;
      }
      case TimelineType::kTranslate: {
        Bone& bone = skeleton->bones[size_t(tl.target)];
        const float tx = bone.data->x + val[0], ty = bone.data->y + val[1];
        if (alpha >= 1)
          bone.x = tx, bone.y = ty;
        else
          bone.x += (tx - bone.x) * alpha, bone.y += (ty - bone.y) * alpha;
        break;
      }
      case TimelineType::kScale: {
        Bone& bone = skeleton->bones[size_t(tl.target)];
        const float tx = bone.data->scale_x * val[0], ty = bone.data->scale_y * val[1];
        if (alpha >= 1)
          bone.scale_x = tx, bone.scale_y = ty;
        else
          bone.scale_x += (tx - bone.scale_x) * alpha, bone.scale_y += (ty - bone.scale_y) * alpha;
        break;
      }
      case TimelineType::kColor: {
        Color& c = skeleton->slots[size_t(tl.target)].color;
        if (alpha >= 1) {
          c = {val[0], val[1], val[2], val[3]};
        } else {
          c.r += (val[0] - c.r) * alpha, c.g += (val[1] - c.g) * alpha;
          c.b += (val[2] - c.b) * alpha, c.a += (val[3] - c.a) * alpha;
        }
        break;
      }
      case TimelineType::kAttachment: {
        // Names cannot be blended: the key takes effect at once whatever alpha is, even at 0.
        const std::string& name = tl.names[key];
        skeleton->slots[size_t(tl.target)].attachment =
            name.empty() ? nullptr : skeleton->GetAttachment(tl.target, name);
        break;
      }
    }
  }
}

// The pair is directed, so a mix from one animation to another says nothing about the way back.
// Animations are told apart by address.
void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration) {
  mixes[{from, to}] = duration;
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
  auto it = mixes.find({from, to});
  return it == mixes.end() ? default_mix : it->second;
}

void AnimationState::SetAnimation(int32_t track, const Animation* animation, bool loop) {
  if (track < 0 || track >= int32_t(kMaxTracks)) return;
  // Growing the vector may move the entries, which invalidates pointers obtained from GetCurrent.
  if (size_t(track) >= tracks.size()) tracks.resize(size_t(track) + 1);
  TrackEntry& e = tracks[size_t(track)];
  // Starting on an empty track, or setting a null animation, switches at once without a mix.
  const float mix = e.animation && animation ? data->GetMix(e.animation, animation) : 0.0f;
  if (mix > 0) {
    // Only one outgoing animation is kept. Replacing an animation in the middle of a mix drops the
    // one that was still fading out.
    e.previous = e.animation;
    e.previous_time = e.time;
    e.previous_loop = e.loop;
    e.mix_time = 0;
    e.mix_duration = mix;
  } else {
    e.previous = nullptr;
  }
  e.animation = animation;
  e.time = 0;
  e.loop = loop;
}

void AnimationState::ClearTrack(int32_t track) {
  if (track >= 0 && size_t(track) < tracks.size()) tracks[size_t(track)] = TrackEntry();
}

const TrackEntry* AnimationState::GetCurrent(int32_t track) const {
  if (track < 0 || size_t(track) >= tracks.size() || !tracks[size_t(track)].animation) return nullptr;
  return &tracks[size_t(track)];
}

void AnimationState::Update(float delta) {
  for (TrackEntry& e : tracks) {
    if (!e.animation) continue;
    e.time += delta;
    if (!e.previous) continue;
    // The outgoing animation keeps playing while it fades.
    e.previous_time += delta;
    e.mix_time += delta;
    // Dropping it here keeps the weight used by Apply below 1 during a mix.
    if (e.mix_time >= e.mix_duration) e.previous = nullptr;
  }
}

// Writes over the pose the skeleton already has, so values that no track keys stay as they were.
void AnimationState::Apply(Skeleton* skeleton) const {
  for (const TrackEntry& e : tracks) {
    if (!e.animation) continue;
    if (e.previous) {
      Animation_Apply(*e.previous, skeleton, e.previous_time, e.previous_loop, 1);
      // The outgoing pose goes in first at full weight, then the new one is blended over it. At
      // 0.05 into a mix of 0.2 the weight is 0.25. A mix always has a duration above 0, so the
      // division is defined.
      Animation_Apply(*e.animation, skeleton, e.time, e.loop, e.mix_time / e.mix_duration);
    } else {
      Animation_Apply(*e.animation, skeleton, e.time, e.loop, 1);
    }
  }
}

}  // namespace skel
