// The skeleton JSON reader, over json-c.
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "skeleton/skeleton_read.h"

namespace skel {

namespace {

// Thrown by the helpers below at the first bad value and caught in SkeletonJson_Read, which hands
// the text to its caller. No reader has to pass a failure up by return value.
struct Fail {
  std::string why;
};

// The result is borrowed from obj and lives as long as the parsed tree. json-c represents a JSON
// null as a null pointer, so a key set to null looks the same as a missing key, and so does any
// key of a value that is not an object.
json_object* Get(json_object* obj, const char* key) {
  json_object* v = nullptr;
  if (obj && json_object_is_type(obj, json_type_object) && json_object_object_get_ex(obj, key, &v)) return v;
  return nullptr;
}

// A missing key takes the fallback, but a present key of the wrong type is refused rather than
// replaced. Strings such as "12" do not count as numbers.
float Num(json_object* obj, const char* key, float fallback) {
  json_object* v = Get(obj, key);
  if (!v) return fallback;
  if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int))
    throw Fail{std::string("\"") + key + "\" is not a number"};
  const double d = json_object_get_double(v);
  // The bound keeps later float arithmetic and integer casts in a known range. NaN and infinity
  // are refused here, so the range comparisons made by callers need no case for them.
  if (!std::isfinite(d) || std::fabs(d) > 1e9) throw Fail{std::string("\"") + key + "\" is out of range"};
  return float(d);
}

std::string Str(json_object* obj, const char* key, const std::string& fallback) {
  json_object* v = Get(obj, key);
  if (!v || json_object_is_type(v, json_type_null)) return fallback;
  if (!json_object_is_type(v, json_type_string)) throw Fail{std::string("\"") + key + "\" is not a string"};
  // Built from pointer and length, so a zero character inside the string does not cut it short.
  return std::string(json_object_get_string(v), size_t(json_object_get_string_len(v)));
}

bool Bool(json_object* obj, const char* key, bool fallback) {
  json_object* v = Get(obj, key);
  if (!v) return fallback;
  if (!json_object_is_type(v, json_type_boolean)) throw Fail{std::string("\"") + key + "\" is not true or false"};
  return json_object_get_boolean(v) != 0;
}

json_object* Array(json_object* obj, const char* key) {
  json_object* v = Get(obj, key);
  if (!v) return nullptr;
  if (!json_object_is_type(v, json_type_array)) throw Fail{std::string("\"") + key + "\" is not an array"};
  // This coarse limit of 65536 * 8 = 524288 elements leaves room for flat number arrays, where one
  // vertex takes several entries. Callers that read lists of items apply the tighter kMaxItems
  // themselves.
  if (json_object_array_length(v) > kMaxItems * 8) throw Fail{std::string("\"") + key + "\" is too long"};
  return v;
}

json_object* Object(json_object* obj, const char* key) {
  json_object* v = Get(obj, key);
  if (!v) return nullptr;
  if (!json_object_is_type(v, json_type_object)) throw Fail{std::string("\"") + key + "\" is not an object"};
  return v;
}

// A missing key gives an empty vector, so callers that need values have to check the size. A null
// element is refused, since it is neither of the two number types.
std::vector<float> Floats(json_object* obj, const char* key) {
  std::vector<float> out;
  json_object* arr = Array(obj, key);
  if (!arr) return out;
  const size_t n = json_object_array_length(arr);
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    json_object* v = json_object_array_get_idx(arr, i);
    if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int))
      throw Fail{std::string("\"") + key + "\" holds something other than numbers"};
    const double d = json_object_get_double(v);
    if (!std::isfinite(d) || std::fabs(d) > 1e9) throw Fail{std::string("\"") + key + "\" is out of range"};
    out.push_back(float(d));
  }
  return out;
}

// "rrggbbaa" in hexadecimal.
Color ReadColor(const std::string& hex) {
  // Checking length and digits first means strtol sees exactly two hex digits per channel, never a
  // sign, a space or an early end. "ff800000" gives r = 1, g = 128 / 255 = about 0.502, b = 0 and
  // a = 0.
  if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    throw Fail{"bad colour \"" + hex + "\""};
  Color c;
  float* ch[4] = {&c.r, &c.g, &c.b, &c.a};
  for (int i = 0; i < 4; ++i) *ch[i] = float(std::strtol(hex.substr(size_t(i) * 2, 2).c_str(), nullptr, 16)) / 255.0f;
  return c;
}

// The array's length decides the layout. Two values per vertex means plain pairs; anything else is
// parsed as weighted. The two cannot be confused, because a weighted vertex takes at least 1 + 4 =
// 5 values. Bones must already be in data, as the indexes are checked against them.
void ReadVertices(json_object* map, size_t vertex_count, const SkeletonData& data, VertexSet* out) {
  std::vector<float> v = Floats(map, "vertices");
  if (vertex_count > kMaxVertices) throw Fail{"too many vertices"};
  if (v.size() == vertex_count * 2) {
    out->weighted = false;
    out->plain = std::move(v);
    return;
  }
  // Weighted: per vertex a bone count, then (bone index, x, y, weight) per bone.
  out->weighted = true;
  size_t i = 0;
  for (size_t vert = 0; vert < vertex_count; ++vert) {
    if (i >= v.size()) throw Fail{"weighted vertices end early"};
    const float count = v[i++];
    // The count is still a float here, so it is proved whole and within 1..bones.size() before it
    // is cast to an integer.
    if (count < 1 || count > float(data.bones.size()) || count != std::floor(count))
      throw Fail{"bad bone count of a weighted vertex"};
    // All four values of every influence are known to exist before the inner loop reads them. i
    // never exceeds v.size(), so the subtraction cannot wrap around.
    if (size_t(count) * 4 > v.size() - i) throw Fail{"weighted vertices end early"};
    out->counts.push_back(int32_t(count));
    for (int32_t k = 0; k < int32_t(count); ++k) {
      const float bone = v[i];
      if (bone < 0 || bone >= float(data.bones.size()) || bone != std::floor(bone))
        throw Fail{"weighted vertex names a bone that does not exist"};
      out->influences.push_back({int32_t(bone), v[i + 1], v[i + 2], v[i + 3]});
      i += 4;
    }
  }
  // Leftover values mean the vertex count and the array disagree. For example, two vertices with
  // one bone each use exactly 10 values, so an array of 11 is refused here.
  if (i != v.size()) throw Fail{"vertices hold more values than the vertex count needs"};
}

// The returned attachment keeps a bare pointer into the atlas's regions, so the atlas has to
// outlive the skeleton data and its region vector must not be changed meanwhile. Names fall back
// in steps: "name" defaults to the skin's key, and "path" defaults to that name.
std::shared_ptr<Attachment> ReadAttachment(json_object* map, const std::string& name, const SkeletonData& data,
                                           const Atlas* atlas) {
  auto att = std::make_shared<Attachment>();
  att->name = Str(map, "name", name);
  att->path = Str(map, "path", att->name);
  const std::string type = Str(map, "type", "region");
  att->color = ReadColor(Str(map, "color", "ffffffff"));
  auto find_region = [&] {
    // With no atlas the region stays null and UpdateOffset and UpdateUVs use the attachment's own
    // size and the full 0..1 range. With an atlas, an unknown path is an error.
    if (!atlas) return;
    att->region = atlas->FindRegion(att->path);
    if (!att->region) throw Fail{"region \"" + att->path + "\" is not in the atlas"};
  };
  if (type == "region") {
    att->type = AttachmentType::kRegion;
    att->x = Num(map, "x", 0);
    att->y = Num(map, "y", 0);
    att->rotation = Num(map, "rotation", 0);
    att->scale_x = Num(map, "scaleX", 1);
    att->scale_y = Num(map, "scaleY", 1);
    att->width = Num(map, "width", 32);
    att->height = Num(map, "height", 32);
    // The region has to be found first, since both updates below read its trim and page
    // coordinates.
    find_region();
    att->UpdateOffset();
    att->UpdateUVs();
  } else if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
    att->type = AttachmentType::kMesh;
    att->region_uvs = Floats(map, "uvs");
    if (att->region_uvs.size() % 2 != 0 || att->region_uvs.empty()) throw Fail{"mesh uvs are not pairs"};
    // The uvs set the vertex count; the positions in ReadVertices and the triangle indexes are
    // both checked against it.
    const size_t count = att->region_uvs.size() / 2;
    ReadVertices(map, count, data, &att->vertices);
    const std::vector<float> tri = Floats(map, "triangles");
    if (tri.size() % 3 != 0) throw Fail{"mesh triangles are not in threes"};
    for (float t : tri) {
      // ReadVertices has already limited count to 65535, so the largest index that passes here is
      // 65534 and the cast to uint16_t loses nothing.
      if (t < 0 || t >= float(count) || t != std::floor(t)) throw Fail{"mesh triangle names a missing vertex"};
      att->triangles.push_back(uint16_t(t));
    }
    att->hull = int32_t(Num(map, "hull", 0));
    att->width = Num(map, "width", 0);
    att->height = Num(map, "height", 0);
    find_region();
    att->UpdateUVs();
  } else if (type == "boundingbox") {
    att->type = AttachmentType::kBoundingBox;
    // Read here only for its length; ReadVertices reads the same array again and stores it.
    const std::vector<float> plain = Floats(map, "vertices");
    // A bounding box gives its vertex count when weighted; plain vertices are pairs.
    size_t count = plain.size() / 2;
    // With vertexCount 4, an array of 8 numbers is plain and one of 20 is weighted with one bone
    // per vertex. Without vertexCount the count is half the array's length, which makes
    // ReadVertices take the plain layout.
    if (Get(map, "vertexCount")) {
      const float n = Num(map, "vertexCount", 0);
      if (n < 0 || n > float(kMaxVertices) || n != std::floor(n)) throw Fail{"bad vertexCount"};
      count = size_t(n);
    } else if (plain.size() % 2 != 0) {
      throw Fail{"bounding-box vertices are not pairs"};
    }
    ReadVertices(map, count, data, &att->vertices);
  } else {
    throw Fail{"attachment type \"" + type + "\" is not read"};
  }
  return att;
}

// A key without a curve keeps the Curve default, which is linear. Otherwise the value is a known
// word or an array of four numbers; any other type fails inside Floats.
void ReadCurve(json_object* key, Curve* curve) {
  json_object* c = Get(key, "curve");
  if (!c) return;
  if (json_object_is_type(c, json_type_string)) {
    const std::string s = json_object_get_string(c);
    if (s == "stepped")
      curve->kind = Curve::kStepped;
    else if (s != "linear")
      throw Fail{"bad curve \"" + s + "\""};
    return;
  }
  const std::vector<float> v = Floats(key, "curve");
  if (v.size() != 4) throw Fail{"a bezier curve has four numbers"};
  curve->kind = Curve::kBezier;
  // Only the x values are clamped. Curve::Apply searches for the parameter with a given x, which
  // needs x never to turn back; y may leave 0..1 so that a motion can overshoot its target.
  curve->cx1 = std::clamp(v[0], 0.0f, 1.0f);
  curve->cy1 = v[1];
  curve->cx2 = std::clamp(v[2], 0.0f, 1.0f);
  curve->cy2 = v[3];
}

// The keys of one timeline; returns the last key's time.
float ReadKeys(json_object* keys, Timeline* tl) {
  // The caller must have set tl->type, because it selects which fields of each key are read. Times
  // and curves grow by one entry per key, so one index serves both.
  if (!json_object_is_type(keys, json_type_array)) throw Fail{"a timeline is not an array"};
  const size_t n = json_object_array_length(keys);
  if (n == 0) throw Fail{"a timeline has no keys"};
  if (n > kMaxItems) throw Fail{"a timeline has too many keys"};
  float last = -1;
  for (size_t i = 0; i < n; ++i) {
    json_object* key = json_object_array_get_idx(keys, i);
    if (!json_object_is_type(key, json_type_object)) throw Fail{"a key is not an object"};
    const float time = Num(key, "time", 0);
    // Equal times are accepted, so 0, 0.5, 0.5, 1 passes while 0.5, 0.2 fails. Code that divides
    // by the gap between two keys has to allow for a gap of zero.
    if (time < 0 || time < last) throw Fail{"key times go backwards"};
    last = time;
    tl->times.push_back(time);
    // Each case must push as many values as Timeline::Width reports for its type, or the flat
    // array goes out of step with the times. Attachment keys push none and fill names instead.
    switch (tl->type) {
      case TimelineType::kRotate:
        tl->values.push_back(Num(key, "angle", 0));
        break;
      case TimelineType::kTranslate:
        tl->values.push_back(Num(key, "x", 0));
        tl->values.push_back(Num(key, "y", 0));
        break;
      case TimelineType::kScale:
        // A missing scale component means 1, no change of size, where a missing angle or offset
        // means 0.
        tl->values.push_back(Num(key, "x", 1));
        tl->values.push_back(Num(key, "y", 1));
        break;
      case TimelineType::kColor: {
        const Color c = ReadColor(Str(key, "color", "ffffffff"));
        tl->values.insert(tl->values.end(), {c.r, c.g, c.b, c.a});
        break;
      }
      case TimelineType::kAttachment:
        tl->names.push_back(Str(key, "name", ""));
        break;
    }
    Curve curve;
    ReadCurve(key, &curve);
    tl->curves.push_back(curve);
  }
  return last;
}

// Resolves bone and slot names to indexes, so bones and slots must be complete before any
// animation is read. A name that is not found refuses the whole skeleton, while a timeline of an
// unknown kind is skipped.
void ReadAnimation(json_object* map, const std::string& name, SkeletonData* data) {
  Animation anim;
  anim.name = name;
  float duration = 0;
  if (json_object* bones = Object(map, "bones")) {
    json_object_object_foreach(bones, bone_name, timelines) {
      const int32_t bone = data->FindBone(bone_name);
      if (bone < 0) throw Fail{"animation names the missing bone \"" + std::string(bone_name) + "\""};
      if (!json_object_is_type(timelines, json_type_object)) throw Fail{"bone timelines are not an object"};
      json_object_object_foreach(timelines, kind, keys) {
        Timeline tl;
        tl.target = bone;
        const std::string k = kind;
        if (k == "rotate")
          tl.type = TimelineType::kRotate;
        else if (k == "translate")
          tl.type = TimelineType::kTranslate;
        else if (k == "scale")
          tl.type = TimelineType::kScale;
        else
          continue;  // shear and others are not read
        // The animation lasts until the latest last key of its timelines. If a rotation ends at
        // 0.8 and a translation at 1.2, the duration is 1.2. Skipped kinds do not lengthen it.
        duration = std::max(duration, ReadKeys(keys, &tl));
        anim.timelines.push_back(std::move(tl));
      }
    }
  }
  if (json_object* slots = Object(map, "slots")) {
    json_object_object_foreach(slots, slot_name, timelines) {
      const int32_t slot = data->FindSlot(slot_name);
      if (slot < 0) throw Fail{"animation names the missing slot \"" + std::string(slot_name) + "\""};
      if (!json_object_is_type(timelines, json_type_object)) throw Fail{"slot timelines are not an object"};
      json_object_object_foreach(timelines, kind, keys) {
        Timeline tl;
        tl.target = slot;
        const std::string k = kind;
        if (k == "attachment")
          tl.type = TimelineType::kAttachment;
        else if (k == "color")
          tl.type = TimelineType::kColor;
        else
          continue;
        duration = std::max(duration, ReadKeys(keys, &tl));
        anim.timelines.push_back(std::move(tl));
      }
    }
  }
  if (anim.timelines.size() > kMaxItems) throw Fail{"too many timelines"};
  anim.duration = duration;
  data->animations.push_back(std::move(anim));
}

// Drops the one reference held on the root, which frees the tree. The child pointers used while
// reading are borrowed and must not be released on their own.
struct JsonFree {
  void operator()(json_object* o) const { json_object_put(o); }
};

// The order of sections matters: slots refer to bones, skins to slots and bones, and animations to
// bones and slots, each by looking up what is already stored. A failure leaves data half filled,
// so the caller has to discard it.
void ReadAll(json_object* root, const Atlas* atlas, SkeletonData* data) {
  if (!json_object_is_type(root, json_type_object)) throw Fail{"the skeleton is not a JSON object"};
  if (json_object* sk = Object(root, "skeleton")) {
    data->hash = Str(sk, "hash", "");
    data->version = Str(sk, "spine", "");
    data->width = Num(sk, "width", 0);
    data->height = Num(sk, "height", 0);
  }
  json_object* bones = Array(root, "bones");
  if (!bones || json_object_array_length(bones) == 0) throw Fail{"the skeleton has no bones"};
  if (json_object_array_length(bones) > kMaxItems) throw Fail{"too many bones"};
  for (size_t i = 0; i < json_object_array_length(bones); ++i) {
    json_object* b = json_object_array_get_idx(bones, i);
    BoneData bd;
    bd.name = Str(b, "name", "");
    if (bd.name.empty()) throw Fail{"a bone has no name"};
    // FindBone returns the first match, so a second bone of the same name could never be reached
    // by name.
    if (data->FindBone(bd.name) >= 0) throw Fail{"two bones are named \"" + bd.name + "\""};
    const std::string parent = Str(b, "parent", "");
    if (!parent.empty()) {
      // A parent comes before its children, so world transforms can go in bone order.
      bd.parent = data->FindBone(parent);
      if (bd.parent < 0) throw Fail{"bone \"" + bd.name + "\" has the unknown parent \"" + parent + "\""};
    } else if (i != 0) {
      throw Fail{"only the first bone is a root"};
    }
    bd.length = Num(b, "length", 0);
    bd.x = Num(b, "x", 0);
    bd.y = Num(b, "y", 0);
    bd.rotation = Num(b, "rotation", 0);
    bd.scale_x = Num(b, "scaleX", 1);
    bd.scale_y = Num(b, "scaleY", 1);
    bd.inherit_rotation = Bool(b, "inheritRotation", true);
    bd.inherit_scale = Bool(b, "inheritScale", true);
    data->bones.push_back(std::move(bd));
  }
  if (json_object* slots = Array(root, "slots")) {
    if (json_object_array_length(slots) > kMaxItems) throw Fail{"too many slots"};
    for (size_t i = 0; i < json_object_array_length(slots); ++i) {
      json_object* s = json_object_array_get_idx(slots, i);
      SlotData sd;
      sd.name = Str(s, "name", "");
      if (sd.name.empty()) throw Fail{"a slot has no name"};
      if (data->FindSlot(sd.name) >= 0) throw Fail{"two slots are named \"" + sd.name + "\""};
      const std::string bone = Str(s, "bone", "");
      sd.bone = data->FindBone(bone);
      if (sd.bone < 0) throw Fail{"slot \"" + sd.name + "\" names the unknown bone \"" + bone + "\""};
      sd.color = ReadColor(Str(s, "color", "ffffffff"));
      // Stored as a name without a check, because the skins that hold the attachments are read
      // later.
      sd.attachment = Str(s, "attachment", "");
      data->slots.push_back(std::move(sd));
    }
  }
  // Counts over all skins together, so many skins cannot multiply the limit.
  size_t attachments = 0;
  if (json_object* skins = Object(root, "skins")) {
    json_object_object_foreach(skins, skin_name, slot_map) {
      if (data->skins.size() >= kMaxItems) throw Fail{"too many skins"};
      if (!json_object_is_type(slot_map, json_type_object)) throw Fail{"a skin is not an object"};
      Skin skin;
      skin.name = skin_name;
      json_object_object_foreach(slot_map, slot_name, att_map) {
        const int32_t slot = data->FindSlot(slot_name);
        if (slot < 0) throw Fail{"skin names the missing slot \"" + std::string(slot_name) + "\""};
        if (!json_object_is_type(att_map, json_type_object)) throw Fail{"a skin slot is not an object"};
        json_object_object_foreach(att_map, att_name, att) {
          if (++attachments > kMaxItems) throw Fail{"too many attachments"};
          if (!json_object_is_type(att, json_type_object)) throw Fail{"an attachment is not an object"};
          // The map key is the name used in the skin, even when the attachment's own "name" field
          // differs. Skin::Find looks up by this key.
          skin.attachments[{slot, std::string(att_name)}] = ReadAttachment(att, att_name, *data, atlas);
        }
      }
      // Taken before push_back, when the size is still the index this skin is about to get.
      // Without a skin of this name default_skin stays -1.
      if (skin.name == "default") data->default_skin = int32_t(data->skins.size());
      data->skins.push_back(std::move(skin));
    }
  }
  if (json_object* anims = Object(root, "animations")) {
    json_object_object_foreach(anims, anim_name, anim) {
      if (data->animations.size() >= kMaxItems) throw Fail{"too many animations"};
      if (!json_object_is_type(anim, json_type_object)) throw Fail{"an animation is not an object"};
      ReadAnimation(anim, anim_name, data);
    }
  }
}

}  // namespace

std::unique_ptr<SkeletonData> SkeletonJson_Read(const char* text, size_t length, const Atlas* atlas,
                                                std::string* error) {
  // json_tokener_parse_ex takes the length as an int, so a larger size could not be passed on
  // unchanged.
  if (length > size_t(INT32_MAX)) {
    *error = "the skeleton JSON is too large";
    return nullptr;
  }
  // The argument limits how deeply the JSON may nest, which bounds the parser's work on input made
  // of nothing but brackets.
  json_tokener* tok = json_tokener_new_ex(64);
  if (!tok) {
    *error = "out of memory";
    return nullptr;
  }
  std::unique_ptr<json_object, JsonFree> root(json_tokener_parse_ex(tok, text, int(length)));
  // The error has to be read before the tokener that holds it is freed. The parsed tree is
  // separate and survives that.
  const json_tokener_error jerr = json_tokener_get_error(tok);
  json_tokener_free(tok);
  // A null root can come with a success code, since json-c gives a null pointer for the JSON
  // literal null. The message then borrows the text for incomplete input instead of reporting
  // success.
  if (!root || jerr != json_tokener_success) {
    *error = std::string("bad JSON: ") +
             json_tokener_error_desc(jerr == json_tokener_success ? json_tokener_continue : jerr);
    return nullptr;
  }
  auto data = std::make_unique<SkeletonData>();
  try {
    ReadAll(root.get(), atlas, data.get());
  } catch (const Fail& f) {
    *error = f.why;
    // Returning here destroys the partly filled data and the JSON tree, so the caller never sees
    // an incomplete skeleton.
    return nullptr;
  }
  error->clear();
  return data;
}

}  // namespace skel
