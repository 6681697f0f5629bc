/*
 * Spares a render target the redrawing of pixels that come out the same time after time. Calls are
 * hashed into names, and PixelCall strings them into a course that opens at a clear of the whole
 * target and closes when its pixels are read. Where a course repeats the last one, Fill copies the
 * pixels so far into a cache texture. A later course with the same start is held back: at the
 * cache's end a clear and a copy replace it, and if it strays ReleaseAll sends it on as it came.
 * Meanwhile later calls queue behind it to keep their order.
 */
#include "platform/video/lazy/reuse_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/sys/word_hash.h"
#include "platform/video/faded_quads.h"
#include "platform/video/lazy/rules.h"

namespace {
// A cache is first filled only where it stands for this many screens of the target's pixels: its
// copy costs one, and one more the frame it is filled. Taken further along a course that has stayed
// still past it, it costs one copy once and saves what it then stands for every frame.
constexpr double kWorthScreens = 1.5;
constexpr double kWorthFurtherScreens = 0.5;
// Shared by the caches of all targets. At four bytes a pixel a 1920 x 1080 cache takes 8,294,400
// bytes, so eight of them fit and Fill makes no ninth.
constexpr size_t kMaxCacheBytes = size_t(64) << 20;
// Past this much held vertex and pixel data everything held is sent on.
constexpr size_t kMaxHeldBytes = size_t(64) << 20;

// Gives both the row length of a held upload and the bytes a cache counts against its budget,
// where Fill and DropCache must add and subtract the same figure.
int BytesPerPixel(VideoFormat format) { return format == VFMT_A4R4G4B4 || format == VFMT_R16F ? 2 : 4; }

// Two independent 64-bit lanes, so that two different calls share a name only by a chance too
// small to matter.
class Namer {
 public:
  // The last word carries its count of data bytes in its top byte, the whole count last.
  void Add(const void* data, size_t bytes) {
    WordHash_Split(data, bytes, [this](uint64_t w, size_t used) { Word(used == 8 ? w : w ^ (uint64_t(used) << 56)); });
    Word(bytes);
  }
  void Add(uint64_t v) { Word(v); }
  void Add(const ReusePass::Name& n) { Word(n.a), Word(n.b); }
  ReusePass::Name Done() const { return {Mix(a_ ^ 0x9E3779B97F4A7C15ull), Mix(b_ + 0xC2B2AE3D27D4EB4Full)}; }

 private:
  // Each step can be undone (a shifted xor, or a multiply by an odd number), so two different lane
  // values cannot mix to the same one.
  static uint64_t Mix(uint64_t x) {
    x ^= x >> 30, x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27, x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }
  // Both lanes fold the word into what came before, so order counts: the same draws in another
  // order get another name.
  void Word(uint64_t w) {
    a_ = (a_ ^ w) * 0x100000001B3ull, a_ ^= a_ >> 29;
    b_ = ((b_ + w) ^ (b_ >> 23)) * 0x9FB21C651E98DF25ull, b_ = (b_ << 31) | (b_ >> 33);
  }
  uint64_t a_ = 0xCBF29CE484222325ull, b_ = 0x84222325CBF29CE4ull;
};

// Hashes the raw bytes, padding included. Padding that differs can only make equal values look
// different, which costs a missed match and not a wrong picture.
template <typename T>
void AddValue(Namer& n, const T& v) { n.Add(&v, sizeof v); }


// The area of a triangle's part inside [x0, x1] x [y0, y1]. An edge at most doubles the corners
// (one more for a convex polygon, but rounding may bend one), so four edges leave no more than 48:
// the polygon lives on the stack, as this runs for every triangle drawn.
double ClippedArea(const double (*tri)[2], double x0, double y0, double x1, double y1) {
  using Point = std::array<double, 2>;
  constexpr size_t kMost = 48;
  std::array<Point, kMost> first, second;
  first[0] = {tri[0][0], tri[0][1]}, first[1] = {tri[1][0], tri[1][1]}, first[2] = {tri[2][0], tri[2][1]};
  Point* poly = first.data();
  Point* out = second.data();
  size_t corners = 3;
  // Keeps the corners inside one edge and adds one where a side crosses it. The division is
  // reached only with one end in and the other out, so the two ends differ along the axis and it
  // is never by zero.
  auto clip = [&](int axis, double edge, bool keepBelow) {
    size_t kept = 0;
    for (size_t i = 0; i < corners; ++i) {
      const Point& a = poly[i];
      const Point& b = poly[(i + 1) % corners];
      const bool ina = keepBelow ? a[axis] <= edge : a[axis] >= edge;
      const bool inb = keepBelow ? b[axis] <= edge : b[axis] >= edge;
      if (ina) out[kept++] = a;
      if (ina != inb) {
        const double t = (edge - a[axis]) / (b[axis] - a[axis]);
        out[kept++] = {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
      }
    }
    std::swap(poly, out);
    corners = kept;
  };
  // For the triangle (0,0) (4,0) (0,4) in a window from 0 to 2 both ways, the cut at x = 2 leaves
  // (0,0) (2,0) (2,2) (0,4), and the cut at y = 2 leaves a square of area 4. A corner that appears
  // twice adds nothing to the area.
  clip(0, x0, false), clip(0, x1, true), clip(1, y0, false), clip(1, y1, true);
  double area = 0;
  for (size_t i = 0; i < corners; ++i) {
    const Point& a = poly[i];
    const Point& b = poly[(i + 1) % corners];
    area += a[0] * b[1] - a[1] * b[0];
  }
  // The shoelace sum takes its sign from the winding, which does not matter here. With no corners
  // left it is zero.
  return std::abs(area) / 2;
}
}  // namespace

ReusePass::ReusePass(LazyDevice* lazy) : lazy_(lazy) {
  back_.contents = Fresh();
}

ReusePass::~ReusePass() {
  // Held calls go first, as they may still copy from the caches. With nothing held, the destroys
  // that follow are sent at once.
  ReleaseAll();
  for (auto& [texture, facts] : textures_) DropCache(&facts);
  DropCache(&back_);
}

// A name that, but for a hash clash, equals no other: the serial sets it apart within this pass,
// the address from other passes. Given to contents that cannot be followed, it keeps draws that
// sample them from matching earlier ones.
ReusePass::Name ReusePass::Fresh() {
  Namer n;
  n.Add(serial_++);
  n.Add(reinterpret_cast<uintptr_t>(this));
  return n.Done();
}

ReusePass::TextureFacts* ReusePass::FactsOf(const VideoTexture* texture) {
  if (!texture) return nullptr;
  auto it = textures_.find(texture);
  return it == textures_.end() ? nullptr : &it->second;
}

// Pixels are worth counting only while the course still matches the last one, because Fill is
// called only for a length that matched. Once it has strayed, the sums in covered go unused.
bool ReusePass::Weighed(const TextureFacts* target) {
  return target && target->course.open && target->course.matchesLast;
}

ReusePass::TextureFacts* ReusePass::BackFacts() {
  int width = 0, height = 0;
  lazy_->GetBackBufferSize(&width, &height);
  if (width != back_.backSize[0] || height != back_.backSize[1]) {
    // A cache of another size stands for nothing the back buffer can now hold.
    if (back_.course.hold) ReleaseAll();
    // Dropped before the new size is stored, since the cache's bytes are taken off the budget by
    // the size it was made with.
    DropCache(&back_);
    back_.course = Course{};
    back_.contents = Fresh();
    back_.backSize = {width, height};
  }
  return &back_;
}

// Null means the back buffer here, whereas FactsOf answers null for it. A texture not known to
// this pass gives null from both.
ReusePass::TextureFacts* ReusePass::TargetFacts(VideoTexture* texture) {
  return texture ? FactsOf(texture) : BackFacts();
}

void ReusePass::DrawnIntoSeveral() {
  for (int slot = 0; slot < 4; ++slot) {
    // Only slot 0 falls back to the back buffer; an empty later slot is simply not drawn into.
    TextureFacts* facts = slot == 0 ? TargetFacts(lazy_->Target(0)) : FactsOf(lazy_->Target(slot));
    // Read comes first, so that the finished course can still be copied before the coming call
    // changes the pixels. The fresh name then says the contents are no longer followed.
    if (facts) Read(facts), facts->contents = Fresh();
  }
}

ReusePass::Call ReusePass::Copy(VideoTexture* from, VideoTexture* to, int width, int height) {
  const std::array<int, 4> whole = {0, 0, width, height};
  return {.kind = CallKind::kStretchRect, .hasFrom = true, .hasTo = true, .texture = from, .dest = to,
          .from = whole, .to = whole};
}

// Joins the end of the list while any course is held, so that a copy or destroy made here keeps
// its place among the held calls.
void ReusePass::Emit(Call call) {
  if (Holding()) PushHeld(Held{.call = std::move(call)});
  else Send(call);
}

void ReusePass::Send(const Call& call) {
  // What the pass makes of its own lends nothing: a copy, a clear, or an end of a resource.
  static const CallStore kNothingLent;
  Call_Replay(call, nullptr, kNothingLent, lazy_);
}

void ReusePass::PushHeld(Held&& h) {
  // Taken now because the call may be moved away on the next line.
  const CallKind kind = h.call.kind;
  const size_t at = kind == CallKind::kDrawUser ? lazy_->KeepHeldDraw(h.draw, h.vertices, h.bytes, h.quads)
                                                : lazy_->KeepHeld(std::move(h.call), kind == CallKind::kDrawVertexBuffer ? &h.draw : nullptr);
  // The mark remembers the call's place in the list and shares its hold, whose outcome RunHeld
  // looks up once it is known. Calls that merely wait behind a course get no mark.
  if (h.hold) marks_.push_back({at, std::move(h.hold), h.first});
}

KeptState& ReusePass::HeldState(CallKind kind) { return lazy_->KeepHeldState(kind); }

// Gives up on the courses still held. Their holds stay unreached, so RunHeld enters their calls
// unchanged, while courses in the same list that did reach their cache are still replaced.
void ReusePass::ReleaseAll() {
  for (auto& [texture, facts] : textures_) {
    Course& c = facts.course;
    if (c.hold) c.hold->pending = false, c.hold.reset();
  }
  if (back_.course.hold) back_.course.hold->pending = false, back_.course.hold.reset();
  holding_ = 0;
  RunHeld();
}

// Called only when no course is undecided: ReleaseAll lets go of them first, and ReachCache waits
// for the last one. Marks are places in this list, so they are cleared with it.
void ReusePass::RunHeld() {
  // A reached course's first call stands for its clear and copy, the rest of it for nothing;
  // every other held call is entered as it came.
  fates_.assign(lazy_->Held(), {});
  for (const HeldMark& m : marks_)
    if (m.hold->reached) fates_[m.at] = m.first ? LazyDevice::HeldFate{.instead = &m.hold->instead} : LazyDevice::HeldFate{.enter = false};
  lazy_->EnterHeld(fates_);
  marks_.clear();
  heldBytes_ = 0;
}

// Hashes the state that shapes a draw and keeps the name until something changes, so a run of
// draws under one state hashes it once. Bound textures are left out because DrawName adds them by
// contents. State beyond what the lazy device is asked for, such as lights and later samplers,
// comes from this pass's own copies.
ReusePass::Name ReusePass::StateName() {
  if (!stateDirty_) return stateName_;
  Namer n;
  lazy_->RenderStates().ForEach([&](uint32_t state, uint32_t value) { n.Add(uint64_t(state) << 32 | value); });
  // Markers like this one part the groups, so that an entry at the end of one is not taken for the
  // start of the next.
  n.Add(0x51);
  lazy_->Stage0Samplers().ForEach([&](uint32_t type, uint32_t value) { n.Add(uint64_t(type) << 32 | value); });
  for (const auto& [key, value] : samplers_) n.Add(uint64_t(key.first) << 48 | uint64_t(key.second) << 32 | value);
  n.Add(0x52);
  n.Add(uint64_t(int64_t(lazy_->Modulate())));
  for (int slot = 0; slot < 3; ++slot) {
    const std::array<float, 16>* m = lazy_->Transform(slot);
    // The low bit says whether the matrix is set, so an unset transform is named differently from
    // one that holds zeros.
    n.Add(uint64_t(slot) << 1 | (m != nullptr));
    if (m) n.Add(m->data(), sizeof *m);
  }
  for (const auto& [kind, m] : transforms_) n.Add(kind), n.Add(m.data(), sizeof m);
  n.Add(0x53);
  for (const auto& [index, light] : lights_) n.Add(uint64_t(index)), AddValue(n, light);
  for (const auto& [index, on] : lightsOn_) n.Add(uint64_t(index) << 1 | on);
  n.Add(0x54);
  if (materialSet_) AddValue(n, material_);
  n.Add(lazy_->ViewportKnown());
  n.Add(lazy_->Viewport(), 4 * sizeof(int)), n.Add(lazy_->DepthRange(), 2 * sizeof(float));
  if (const VideoShader* shader = lazy_->Shader()) {
    // One destroyed while bound is named as no shader made here.
    const auto id = shaderIds_.find(shader);
    // A serial is used rather than the address, which a later shader could be given again.
    n.Add(id == shaderIds_.end() ? 0 : id->second);
    if (const auto constants = constants_.find(shader); constants != constants_.end())
      for (const auto& [handle, bytes] : constants->second) n.Add(uint64_t(handle)), n.Add(bytes.data(), bytes.size());
  }
  stateName_ = n.Done();
  stateDirty_ = false;
  return stateName_;
}

// Sampling a target needs its real pixels, so a course still held there is let go, and one that is
// open ends here and may be cached whole.
void ReusePass::ReadSampled() {
  for (const auto& [stage, t] : lazy_->StageTextures())
    if (TextureFacts* facts = FactsOf(t)) Read(facts);
}

// Two draws share a name when state, shape, layout, vertex bytes and sampled contents agree.
// Neither the buffer nor the texture's address is part of it, so the same bytes from another
// offset still match.
ReusePass::Name ReusePass::DrawName(int kind, int primitiveType, int primitiveCount, const uint8_t* vertices,
                                        size_t bytes, const VideoVertexLayout& layout) {
  Namer n;
  n.Add(StateName());
  // Packed so that the parts do not overlap: kind 1, type 4 and count 2 give 0x0000010400000002.
  n.Add(uint64_t(kind) << 40 | uint64_t(uint32_t(primitiveType)) << 32 | uint32_t(primitiveCount));
  n.Add(uint64_t(uint32_t(layout.stride)) << 32 | uint32_t(layout.count));
  for (int i = 0; i < layout.count; ++i) {
    const VideoVertexElement& e = layout.elements[i];
    n.Add(uint64_t(e.usage) << 40 | uint64_t(e.type) << 32 | uint64_t(e.usageIndex) << 16 | e.offset);
  }
  n.Add(vertices, bytes);
  for (const auto& [stage, t] : lazy_->StageTextures()) {
    if (!t) continue;
    n.Add(uint64_t(stage));
    const TextureFacts* facts = FactsOf(t);
    // A texture without facts could hold anything, so the fresh name makes this draw match no
    // earlier one.
    n.Add(facts ? facts->contents : Fresh());
  }
  return n.Done();
}

const std::vector<bool>* ReusePass::FadedOf(const DrawFacts& facts, std::vector<bool>* faded) {
  faded->clear();
  // The one decision the lazy device's pass makes, in the same facts.
  return facts.quads && Rule_QuadsChangingNothing(facts, faded) ? faded : nullptr;
}

double ReusePass::Covered(const DrawFacts& f, const std::vector<bool>* faded) {
  // Points and lines, and draws under an unknown viewport, count as nothing. That errs towards
  // making no cache.
  if (f.primitiveType < VPT_TRIANGLELIST || !f.viewportKnown) return 0;
  const double vx = f.viewport[0], vy = f.viewport[1], vw = f.viewport[2], vh = f.viewport[3];
  const double whole = std::max(0.0, vw) * std::max(0.0, vh);
  // Untransformed, only what the facts follow: three floats through transforms all set; a corner
  // behind the eye or past the depth range leaves what the draw covers not followed.
  const DrawFacts::Landing landing = f.Land();
  // Without a position the draw counts as one full viewport, however many triangles it has.
  if (landing == DrawFacts::Landing::kNoPosition) return whole;
  const bool followed = landing == DrawFacts::Landing::kLanded;
  const auto corner = [&](int i, double* to) {
    const CoverPoint& p = f.Points()[static_cast<size_t>(i)];
    to[0] = p.x, to[1] = p.y;
  };
  double total = 0;
  auto triangle = [&](int a, int b, int c) {
    // Where the corners cannot be followed, each triangle counts as a full viewport, so two of
    // them count as two.
    if (!followed) {
      total += whole;
      return;
    }
    double tri[3][2];
    corner(a, tri[0]), corner(b, tri[1]), corner(c, tri[2]);
    total += ClippedArea(tri, vx, vy, vx + vw, vy + vh);
  };
  const int count = f.count;
  // Overlaps are counted again, since the sum stands for work and not for area touched. Four
  // vertices give 0,1,2 and 1,2,3 as a strip but 0,1,2 and 0,2,3 as a fan. In a list, vertices 6
  // to 11 are quad 1, hence i / 6.
  for (int i = 0; i + 2 < count;) {
    // A faded quad's two triangles are drawn by nobody behind: they cover nothing.
    if (f.primitiveType == VPT_TRIANGLELIST && faded && (*faded)[static_cast<size_t>(i / 6)]) i += 3;
    else if (f.primitiveType == VPT_TRIANGLELIST) triangle(i, i + 1, i + 2), i += 3;
    else if (f.primitiveType == VPT_TRIANGLESTRIP) triangle(i, i + 1, i + 2), ++i;
    else triangle(0, i + 1, i + 2), ++i;
  }
  return total;
}

// For calls that belong to no held course but may not overtake one. The record is built only if it
// is needed; false leaves the sending to the caller.
template <typename RecordFn>
bool ReusePass::HeldBehind(const RecordFn& record) {
  if (!Holding()) return false;
  PushHeld(record());
  return true;
}

// Answers true when the call went into the held list, and the caller must then not send it; on
// false the caller sends it. The contents' name is brought up to date either way, so that draws
// sampling the target can be named while its pixels are still owed.
template <typename RecordFn>
bool ReusePass::PixelCall(TextureFacts* target, const Name& call, double pixels, bool wholeClear, bool tested,
                            const RecordFn& record) {
  if (!target || !target->RenderTarget()) {
    if (target) target->contents = Fresh();
    return HeldBehind(record);
  }
  Course& c = target->course;
  if (wholeClear) {
    EndCourse(target);
    // After a whole clear nothing earlier shows, so the name starts from size, format and the
    // clear alone. Two such targets drawn alike then share a name.
    Namer seed;
    seed.Add(uint64_t(uint32_t(target->Width())) << 32 | uint32_t(target->Height()));
    seed.Add(uint64_t(target->Format()));
    seed.Add(call);
    target->contents = seed.Done();
    c.open = true;
    c.matchesLast = true;
    c.reachedCache = false;
    c.calls.clear();
    c.covered.clear();
  } else {
    // Chained on the old name, so it stands for the whole history since the last start.
    Namer next;
    next.Add(target->contents);
    next.Add(call);
    target->contents = next.Done();
  }
  // The outcome of a tested draw hangs on depth or stencil values that its name does not include.
  // The course is closed before the draw joins it, and what came earlier may still be cached.
  if (c.open && tested) Read(target);
  if (!c.open) return HeldBehind(record);
  const size_t i = c.calls.size();
  c.calls.push_back(call);
  // A running sum: a clear and draws of 8,000 and 9,000 pixels give 0, 8,000 and 17,000, so Fill
  // can price any prefix with one look.
  c.covered.push_back((i ? c.covered[i - 1] : 0) + pixels);
  // Once one call differs, the course no longer matches, even if later calls line up again.
  const bool matchesLast = c.matchesLast && i < c.last.size() && c.last[i] == call;
  const std::vector<Name>& cached = c.cache.calls;
  if (c.hold) {
    if (i < cached.size() && cached[i] == call && heldBytes_ < kMaxHeldBytes) {
      Held h = record();
      h.hold = c.hold;
      PushHeld(std::move(h));
      c.matchesLast = matchesLast;
      if (i + 1 == cached.size()) {
        ReachCache(&c);
      }
      return true;
    }
    // The course has left the cache's calls, or too much is held. The earlier calls must reach the
    // target before this one, and before the copy Fill may make below.
    ReleaseAll();
  } else if (wholeClear && c.cache.texture && !cached.empty() && cached[0] == call) {
    // From here the target's pixels are owed: they arrive when the cache's last call is matched or
    // when the hold is let go.
    c.hold = std::make_shared<Hold>();
    // The clear still runs, so that the target's earlier pixels are known gone to the devices under.
    Held first = record();
    c.hold->instead = {first.call, Copy(c.cache.texture, target->self, target->Width(), target->Height())};
    ++holding_;
    first.hold = c.hold, first.first = true;
    PushHeld(std::move(first));
    c.matchesLast = matchesLast;
    if (cached.size() == 1) {
      ReachCache(&c);
    }
    return true;
  }
  // Must come before this call is sent, as the target now shows just the first i calls. If the
  // sixth call differs, i is 5 and the cache stands for the five before it.
  if (c.matchesLast && !matchesLast) Fill(target, i);
  c.matchesLast = matchesLast;
  return HeldBehind(record);
}

// A held course that has come to the end of its cache: what it drew to here is what the cache
// holds, so the copy stands for it.
void ReusePass::ReachCache(Course* c) {
  c->hold->reached = true, c->hold->pending = false;
  // The marks still share the hold, so RunHeld can read its outcome after the course has let it
  // go.
  c->hold.reset();
  c->reachedCache = true;
  ++reused_;
  // Calls of several courses may be mixed in the one list, so it waits until the last of them is
  // decided.
  if (--holding_ == 0) RunHeld();
}

void ReusePass::Fill(TextureFacts* facts, size_t length) {
  Course& c = facts->course;
  // Only colour targets of the common format: a copy between float targets is not one every device makes.
  if (length == 0 || facts->Format() != VFMT_A8R8G8B8) return;
  const double screen = double(facts->Width()) * facts->Height();
  // Once the cache has stood for the start of this course, only drawing past it would be newly
  // saved.
  const double drawn = c.covered[length - 1] - (c.reachedCache ? c.cache.pixels : 0);
  // On a 100 x 100 target a first cache needs 15,000 drawn pixels. Past a reached cache that
  // stands for 20,000, a new copy needs 25,000 in all, half a screen more.
  if (drawn < (c.reachedCache ? kWorthFurtherScreens : kWorthScreens) * screen) return;
  const size_t bytes = size_t(facts->Width()) * facts->Height() * BytesPerPixel(facts->Format());
  if (!c.cache.texture) {
    // The budget is checked only for a new texture; filling an existing cache again overwrites it
    // and takes no more memory.
    if (cacheBytes_ + bytes > kMaxCacheBytes) return;
    // Made below whatever is held: a texture has no order to keep until it is used.
    c.cache.texture = lazy_->CreateTexture(facts->Width(), facts->Height(), facts->Format(), true);
    if (!c.cache.texture) return;
    cacheBytes_ += bytes;
  }
  Emit(Copy(facts->self, c.cache.texture, facts->Width(), facts->Height()));
  c.cache.calls.assign(c.calls.begin(), c.calls.begin() + static_cast<std::ptrdiff_t>(length));
  c.cache.pixels = c.covered[length - 1];
  // What the course drew before is now what the cache holds: later courses are matched from here.
  c.reachedCache = true;
  ++filled_;
}

// Call this before the target's pixels are used or changed outside its course. Later calls still
// alter the contents' name, but no course opens until the next whole clear, so a second read does
// nothing more.
void ReusePass::Read(TextureFacts* facts) {
  Course& c = facts->course;
  if (c.hold) ReleaseAll();
  if (!c.open) return;
  // A shorter course is enough: if the last had five calls and this one is read after three that
  // match, those three are cached.
  if (c.matchesLast) Fill(facts, c.calls.size());
  c.open = false;
  c.last = c.calls;
}

// Like Read but without filling: the pixels are about to be cleared, so a copy of them is not
// taken.
void ReusePass::EndCourse(TextureFacts* facts) {
  Course& c = facts->course;
  if (c.hold) ReleaseAll();
  if (c.open) c.last = c.calls;
  c.open = false;
}

void ReusePass::DropCache(TextureFacts* facts) {
  Cache& cache = facts->course.cache;
  if (!cache.texture) return;
  // Emitted rather than sent directly, so that held copies from the cache run before it is
  // destroyed.
  Emit({.kind = CallKind::kDestroyTexture, .texture = cache.texture});
  cacheBytes_ -= size_t(facts->Width()) * facts->Height() * BytesPerPixel(facts->Format());
  cache = Cache{};
}

bool ReusePass::Reset(const VideoPresentParams& params) {
  // Comes first, so that held calls and then the destroys of the caches reach the device before it
  // resets.
  ReleaseAll();
  for (auto& [texture, facts] : textures_) {
    DropCache(&facts);
    facts.course = Course{};
    facts.contents = Fresh();
  }
  DropCache(&back_);
  back_.course = Course{};
  back_.contents = Fresh();
  // The lazy device forgets the states it keeps as it resets.
  samplers_.clear(), transforms_.clear(), lights_.clear(), lightsOn_.clear();
  materialSet_ = false;
  Changed();
  return lazy_->Reset(params);
}

bool ReusePass::BeginScene() {
  if (!Holding()) return lazy_->BeginScene();
  Emit({.kind = CallKind::kBeginScene});
  // The held call has not run yet, so true means only that it was taken in.
  return true;
}

void ReusePass::EndScene() {
  if (!Holding()) return lazy_->EndScene();
  Emit({.kind = CallKind::kEndScene});
}

bool ReusePass::Present() {
  // A present shows the back buffer: its course ends there, kept whole when it matched the last.
  Read(BackFacts());
  // Courses on other targets may still be held, and their calls belong before the present.
  ReleaseAll();
  return lazy_->Present();
}

// Checked here because a held call can no longer report failure. A course belongs to its target
// and not to the binding, so switching away and back does not end it.
bool ReusePass::SetRenderTarget(int slot, VideoTexture* target) {
  if (slot < 0 || slot >= 4 || slot >= lazy_->Caps().maxRenderTargets) return false;
  if (target) {
    const TextureFacts* facts = FactsOf(target);
    if (!facts || !facts->RenderTarget()) return false;
  }
  if (!Holding()) return lazy_->SetRenderTarget(slot, target);
  Emit({.kind = CallKind::kSetRenderTarget, .slot = slot, .texture = target});
  return true;
}


bool ReusePass::SetDepthStencil(VideoTexture* owner) {
  if (owner) {
    const TextureFacts* facts = FactsOf(owner);
    if (!facts || !facts->RenderTarget()) return false;
  }
  if (!Holding()) return lazy_->SetDepthStencil(owner);
  Emit({.kind = CallKind::kSetDepthStencil, .texture = owner});
  return true;
}

void ReusePass::SetViewport(int x, int y, int width, int height, float minZ, float maxZ) {
  Changed();
  if (!Holding()) return lazy_->SetViewport(x, y, width, height, minZ, maxZ);
  Emit({.kind = CallKind::kSetViewport, .rect = {x, y, width, height}, .minZ = minZ, .maxZ = maxZ});
}

void ReusePass::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  const Call call{.kind = CallKind::kClear, .flags = flags, .colour = colour, .stencil = stencil, .z = z};
  if (lazy_->MoreTargets()) {
    DrawnIntoSeveral();
    Emit(call);
    return;
  }
  TextureFacts* target = TargetFacts(lazy_->Target(0));
  if (!target || !(flags & VCLEAR_TARGET)) {
    // Depth and stencil alone: no colour changes, and what tests them ends what can be cached.
    Emit(call);
    return;
  }
  Namer n;
  n.Add(StateName());
  n.Add(uint64_t(flags) << 32 | colour);
  AddValue(n, z);
  n.Add(stencil);
  const int* viewport = lazy_->Viewport();
  // Only a clear known to reach the whole target can open a course. With a 1280 x 720 target, a
  // viewport 640 wide fails as 640 < 1280, and the clear just joins the course already open.
  const bool whole = lazy_->ViewportKnown() && viewport[0] <= 0 && viewport[1] <= 0 &&
                     viewport[0] + viewport[2] >= target->Width() && viewport[1] + viewport[3] >= target->Height();
  const KnownState mask = lazy_->RenderStates().Of(VRS_COLORWRITEENABLE);
  // If a channel is masked off, as with mask 7, its old values survive the clear and the course
  // would depend on them. An unknown mask is taken as writing all four.
  const bool allChannels = !mask.known || (mask.value & 15) == 15;
  // A clear is sent on even when the cache stands for it, so it saves nothing.
  const auto record = [&] { return Held{.call = call}; };
  if (!PixelCall(target, n.Done(), 0, whole && allChannels, false, record)) lazy_->Clear(flags, colour, z, stencil);
}

VideoTexture* ReusePass::CreateTexture(int width, int height, VideoFormat format, bool renderTarget) {
  // Runs at once even while calls are held, since the caller needs the texture now.
  VideoTexture* texture = lazy_->CreateTexture(width, height, format, renderTarget);
  if (texture) {
    TextureFacts facts;
    facts.self = texture;
    facts.kept = lazy_->TextureFactsOf(texture);
    facts.contents = Fresh();
    textures_[texture] = std::move(facts);
  }
  return texture;
}

void ReusePass::DestroyTexture(VideoTexture* texture) {
  if (!texture) return;
  if (TextureFacts* facts = FactsOf(texture)) {
    if (facts->course.hold) ReleaseAll();
    DropCache(facts);
    // Forgotten before a new texture can be given the same address. The destroy itself is queued
    // last, after held draws that may still sample the texture.
    textures_.erase(texture);
  }
  // (The lazy device unbinds it as it returns.)
  Emit({.kind = CallKind::kDestroyTexture, .texture = texture});
}

bool ReusePass::UpdateTexture(VideoTexture* texture, int level, int x, int y, int width, int height,
                                const void* pixels, int pitch, std::shared_ptr<const OpacityMask> known) {
  TextureFacts* facts = FactsOf(texture);
  if (!facts || level != 0 || width <= 0 || height <= 0 || !pixels) return false;
  if (x < 0 || y < 0 || x + width > facts->Width() || y + height > facts->Height()) return false;
  // Ends the course while the target still shows only what was drawn; the upload is not one of its
  // calls. This may also release the list, so Holding is asked afterwards.
  if (facts->RenderTarget()) Read(facts);
  facts->contents = Fresh();
  if (!Holding()) return lazy_->UpdateTexture(texture, level, x, y, width, height, pixels, pitch, std::move(known));
  // A held upload goes on without its mask, which the device behind works out again from the pixels.
  const size_t row = static_cast<size_t>(width) * BytesPerPixel(facts->Format());
  Call call{.kind = CallKind::kUpdateTexture, .rect = {x, y, width, height}, .texture = texture};
  call.bytes.resize(row * height);
  for (int r = 0; r < height; ++r)
    std::memcpy(call.bytes.data() + row * r, static_cast<const uint8_t*>(pixels) + static_cast<size_t>(pitch) * r, row);
  heldBytes_ += call.bytes.size();
  Emit(std::move(call));
  return true;
}

bool ReusePass::ReadPixels(VideoTexture* source, int x, int y, int width, int height, void* out, int pitch) {
  // Everything held must have run before pixels can be returned. Read then finds nothing held, so
  // a copy it makes is sent at once.
  ReleaseAll();
  if (TextureFacts* facts = TargetFacts(source)) Read(facts);
  return lazy_->ReadPixels(source, x, y, width, height, out, pitch);
}

bool ReusePass::StretchRect(VideoTexture* source, const int sourceRect[4], VideoTexture* dest,
                              const int destRect[4], bool linear) {
  if (source == dest) return false;
  TextureFacts* from = TargetFacts(source);
  // Done before the destination is looked at, because reading the source may release the list and
  // so change whether this call is held.
  if (from) Read(from);
  std::array<int, 4> s{}, t{};
  if (sourceRect) std::copy(sourceRect, sourceRect + 4, s.begin());
  if (destRect) std::copy(destRect, destRect + 4, t.begin());
  const bool hasFrom = sourceRect != nullptr, hasTo = destRect != nullptr;
  const Call call{.kind = CallKind::kStretchRect, .hasFrom = hasFrom, .hasTo = hasTo, .linear = linear,
                  .texture = source, .dest = dest, .from = s, .to = t};
  TextureFacts* to = TargetFacts(dest);
  if (!to) {
    if (!Holding()) return lazy_->StretchRect(source, sourceRect, dest, destRect, linear);
    Emit(call);
    return true;
  }
  Namer n;
  n.Add(0x43);
  n.Add(from ? from->contents : Fresh());
  // The flags tell a missing rectangle from one given as four zeros. Render state is not part of
  // this name.
  n.Add(uint64_t(hasFrom) << 1 | hasTo), n.Add(s.data(), sizeof s), n.Add(t.data(), sizeof t), n.Add(linear);
  // The sizes are taken without sign, so a flipped rectangle counts too: 10,10 to 110,60 makes
  // 5,000 pixels.
  const double pixels = hasTo ? double(std::abs(t[2] - t[0])) * std::abs(t[3] - t[1]) : double(to->Width()) * to->Height();
  const auto record = [&] { return Held{.call = call}; };
  if (!PixelCall(to, n.Done(), pixels, false, false, record))
    lazy_->StretchRect(source, sourceRect, dest, destRect, linear);
  return true;
}

// Does not mark the state changed, since StateName leaves textures out and DrawName looks them up
// at each draw.
void ReusePass::SetTexture(int stage, VideoTexture* texture) {
  if (!Holding()) return lazy_->SetTexture(stage, texture);
  KeptState& held = HeldState(CallKind::kSetTexture);
  held.stage = stage, held.texture = texture;
}

void ReusePass::SetRenderState(uint32_t state, uint32_t value) {
  // Setting the same value again costs only a new hash, which comes out the same.
  Changed();
  if (!Holding()) return lazy_->SetRenderState(state, value);
  KeptState& held = HeldState(CallKind::kSetRenderState);
  held.state = state, held.value = value;
}

void ReusePass::SetSamplerState(int stage, uint32_t type, uint32_t value) {
  // Stage 0 is left out because StateName asks the lazy device for it.
  if (stage != 0) samplers_[{stage, type}] = value;
  Changed();
  if (!Holding()) return lazy_->SetSamplerState(stage, type, value);
  KeptState& held = HeldState(CallKind::kSetSamplerState);
  held.stage = stage, held.state = type, held.value = value;
}

void ReusePass::SetStageModulate(bool on) {
  Changed();
  if (!Holding()) return lazy_->SetStageModulate(on);
  HeldState(CallKind::kSetStageModulate).on = on;
}

void ReusePass::SetTransform(uint32_t kind, const float matrix[16]) {
  // Only kinds without a slot in the lazy device are kept here; StateName reads the others from
  // there.
  if (LazyDevice::TransformSlot(kind) < 0) std::copy(matrix, matrix + 16, transforms_[kind].begin());
  Changed();
  if (!Holding()) return lazy_->SetTransform(kind, matrix);
  KeptState& held = HeldState(CallKind::kSetTransform);
  held.state = kind, held.matrixAt = lazy_->KeepHeldMatrix(matrix);
}

void ReusePass::SetLight(int index, const VideoLight& light) {
  lights_[index] = light;
  Changed();
  if (!Holding()) return lazy_->SetLight(index, light);
  // Copied, as the caller's light may be gone by the time the list runs.
  Emit({.kind = CallKind::kSetLight, .lightIndex = index, .light = std::make_shared<const VideoLight>(light)});
}

void ReusePass::EnableLight(int index, bool on) {
  lightsOn_[index] = on;
  Changed();
  if (!Holding()) return lazy_->EnableLight(index, on);
  KeptState& held = HeldState(CallKind::kEnableLight);
  held.stage = index, held.on = on;
}

void ReusePass::SetMaterial(const VideoMaterial& material) {
  material_ = material;
  materialSet_ = true;
  Changed();
  if (!Holding()) return lazy_->SetMaterial(material);
  Emit({.kind = CallKind::kSetMaterial, .material = std::make_shared<const VideoMaterial>(material)});
}

bool ReusePass::DrawUser(const DrawFacts& facts, int primitiveCount, const DrawQuads* quads,
                         std::vector<bool>* fadedSpace, const std::vector<bool>** faded) {
  // What this device makes of the draw is worked out from its facts; then, unless a course holds it
  // (copied into the list, marked held, only then), the lazy device keeps it as it came.
  if (lazy_->MoreTargets()) {
    // After this nothing is held, so false lets the caller go on with the draw in its right order.
    ReleaseAll();
    DrawnIntoSeveral();
    return false;
  }
  // Must come before the draw is judged: it may let go of a held course, and with it everything
  // waiting in the list.
  ReadSampled();
  TextureFacts* target = TargetFacts(lazy_->Target(0));
  if (!target && !Holding()) return false;
  const int primitiveType = facts.primitiveType;
  const size_t size = static_cast<size_t>(facts.count) * facts.layout->stride;
  const Name name = DrawName(1, primitiveType, primitiveCount, facts.vertices, size, *facts.layout);
  double pixels = 0;
  if (Weighed(target)) {
    pixels = Covered(facts, FadedOf(facts, fadedSpace));
    // The lazy device takes the decision with the draw (none faded where none is marked).
    if (quads) *faded = fadedSpace;
  }
  const auto record = [&] {
    Held h{.call = {.kind = CallKind::kDrawUser},
           .draw = {.primitiveType = primitiveType, .primitiveCount = primitiveCount, .layout = *facts.layout}};
    h.vertices = facts.vertices, h.bytes = size, h.quads = quads;
    return h;
  };
  // Counted before PixelCall, which checks the limit with this draw's bytes included. If the list
  // is released there, the count returns to zero.
  if (Holding()) heldBytes_ += size;
  return PixelCall(target, name, pixels, false, DepthOrStencilTested(facts), record);
}

VideoVertexBuffer* ReusePass::CreateVertexBuffer(int bytes, bool dynamic) {
  VideoVertexBuffer* buffer = lazy_->CreateVertexBuffer(bytes, dynamic);
  // A copy of the buffer's bytes, from which draws are named and measured; it starts as zeros.
  if (buffer) buffers_[buffer].assign(static_cast<size_t>(std::max(bytes, 0)), 0);
  return buffer;
}

void ReusePass::DestroyVertexBuffer(VideoVertexBuffer* buffer) {
  buffers_.erase(buffer);
  Emit({.kind = CallKind::kDestroyVertexBuffer, .buffer = buffer});
}

bool ReusePass::UploadVertexBuffer(VideoVertexBuffer* buffer, int offset, const void* data, int bytes) {
  if (!buffer || offset < 0 || bytes < 0 || offset + static_cast<int64_t>(bytes) > buffer->bytes || (bytes && !data))
    return false;
  auto found = buffers_.find(buffer);
  // The copy changes at once even if the upload is held. Earlier draws already have their names,
  // so they are not affected.
  if (found != buffers_.end() && size_t(offset) + size_t(bytes) <= found->second.size() && bytes)
    std::memcpy(found->second.data() + offset, data, static_cast<size_t>(bytes));
  if (!Holding()) return lazy_->UploadVertexBuffer(buffer, offset, data, bytes);
  const auto* from = static_cast<const uint8_t*>(data);
  Call call{.kind = CallKind::kUploadVertexBuffer, .byteOffset = offset, .buffer = buffer,
            .bytes = std::vector<uint8_t>(from, from + bytes)};
  heldBytes_ += call.bytes.size();
  Emit(std::move(call));
  return true;
}

bool ReusePass::DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                                   const VideoVertexLayout& layout) {
  const int n = Video_VertexCountFor(primitiveType, primitiveCount);
  if (!buffer || n <= 0 || layout.stride <= 0 || byteOffset < 0) return false;
  const size_t size = static_cast<size_t>(n) * layout.stride;
  // Summed in 64 bits, so a large offset cannot wrap round and pass the check.
  if (byteOffset + static_cast<int64_t>(size) > buffer->bytes) return false;
  auto found = buffers_.find(buffer);
  if (lazy_->MoreTargets() || found == buffers_.end() ||
      size_t(byteOffset) + size > found->second.size()) {
    // With several targets, or without the vertex bytes, the draw cannot be named. The list is let
    // go, and the targets' contents count as unknown from here.
    ReleaseAll();
    DrawnIntoSeveral();
    return lazy_->DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout);
  }
  ReadSampled();
  TextureFacts* target = TargetFacts(lazy_->Target(0));
  if (!target && !Holding()) return lazy_->DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout);
  const uint8_t* bytes = found->second.data() + byteOffset;
  const Name name = DrawName(2, primitiveType, primitiveCount, bytes, size, layout);
  double pixels = 0;
  if (Weighed(target)) {
    // Only this device keeps a buffer's bytes: the lazy device works out the draw's facts from them.
    const DrawFacts facts = lazy_->FactsNow(primitiveType, n, bytes, layout);
    const SpaceLent lent(facts, &space_);
    pixels = Covered(facts);
  }
  const auto record = [&] {
    return Held{.call = {.kind = CallKind::kDrawVertexBuffer, .byteOffset = byteOffset, .buffer = buffer},
                .draw = {.primitiveType = primitiveType, .primitiveCount = primitiveCount, .layout = layout}};
  };
  if (!PixelCall(target, name, pixels, false, DepthOrStencilTested(), record))
    lazy_->DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout);
  return true;
}

VideoShader* ReusePass::CreateShader(const char* vertexSource, const char* fragmentSource, std::string* messages,
                                       int* failedStage) {
  VideoShader* shader = lazy_->CreateShader(vertexSource, fragmentSource, messages, failedStage);
  // Taken from the counter that Fresh uses, so no two shaders get the same number. The constructor
  // has already used the first value, which leaves zero for a shader without an entry.
  if (shader) shaderIds_[shader] = serial_++;
  return shader;
}

void ReusePass::DestroyShader(VideoShader* shader) {
  shaderIds_.erase(shader);
  // Otherwise a later shader at the same address would be named with these constants.
  constants_.erase(shader);
  if (lazy_->Shader() == shader) Changed();
  Emit({.kind = CallKind::kDestroyShader, .shader = shader});
}

void ReusePass::SetShader(VideoShader* shader) {
  Changed();
  if (!Holding()) return lazy_->SetShader(shader);
  Emit({.kind = CallKind::kSetShader, .shader = shader});
}

bool ReusePass::SetShaderConstant(VideoShader* shader, const VideoShaderConstant& constant, const void* registers,
                                    int registerCount) {
  if (!shader || !registers || constant.sampler || registerCount <= 0) return false;
  if (constant.handle < 0 || constant.handle >= static_cast<int>(shader->uniforms.size())) return false;
  const auto* p = static_cast<const uint8_t*>(registers);
  // A register is 16 bytes, so a matrix of four takes 64.
  std::vector<uint8_t> copy(p, p + static_cast<size_t>(registerCount) * 16);
  constants_[shader][constant.handle] = copy;
  // StateName includes only the bound shader's constants; for another shader, binding it marks the
  // state changed.
  if (shader == lazy_->Shader()) Changed();
  if (!Holding()) return lazy_->SetShaderConstant(shader, constant, registers, registerCount);
  Emit({.kind = CallKind::kSetShaderConstant, 
        .shader = shader, .constant = std::make_shared<const VideoShaderConstant>(constant), .bytes = std::move(copy)});
  return true;
}
